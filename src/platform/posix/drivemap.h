// The drive map: which POSIX folder stands behind each drive letter and
// network share of the Windows world, and the world's current folder.
//
// The map is read lazily from $QUILL_HOME/drives.ini on first use (or again
// by PlWorldReload), over the defaults C = $QUILL_HOME/drive_c and Z = /.
// Loading also lays out the Windows drive the first time a QUILL_HOME is
// used. Only the platform layer's own files see the map; the rest of the
// system goes through winworld.h.
#ifndef QUILL_PLATFORM_DRIVEMAP_H_
#define QUILL_PLATFORM_DRIVEMAP_H_

#include <string>
#include <vector>

#include "platform/posix/winpath.h"
#include "platform/wintypes.h"

struct PlDrive {
  bool present = false;
  UINT type = DRIVE_UNKNOWN;
  std::string root;      // POSIX folder, normalised; empty: no volume
  std::string realRoot;  // the same with symbolic links resolved
};

struct PlShare {
  std::string server;  // CP932, as drives.ini names it
  std::string share;
  std::string root;
  std::string realRoot;
};

struct PlWorld {
  bool loaded = false;
  std::string home;
  char windowsDrive = 'C';  // the drive that holds the Windows folder
  PlDrive drives[26];
  std::vector<PlShare> shares;
  PlWinPath current;
};

// The world, loaded first when it is not yet.
PlWorld& PlLoadedWorld();

#endif  // QUILL_PLATFORM_DRIVEMAP_H_
