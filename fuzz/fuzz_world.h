// The Windows world the fuzz targets run in: a TempWorld made on first use
// and removed at exit, whose drive map lists only folders inside it (the
// default Z: over the whole file system is removed), so that whatever path
// bytes a target hands to the system, nothing outside the temporary folder
// is touched.
//
// Drives: C fixed, D removable, E CD-ROM, R RAM disk, N without a volume, and
// the share \\srv\share; each a folder under <home>/world. A host database is
// created, with one data set and user "fuzz" logged in with it selected.
#ifndef QUILL_FUZZ_FUZZ_WORLD_H_
#define QUILL_FUZZ_FUZZ_WORLD_H_

#include <cstddef>
#include <cstdint>
#include <string>

// Sets the world up on the first call; the home folder (POSIX).
const std::string& FuzzHome();

// Puts the drive folders back to their starting content (drive C holds the
// folder "out" and the file "out\old.csv"; the others are empty).
void FuzzResetDrives();

// Writes bytes to a POSIX path; aborts on failure (the harness is broken
// then, not the system).
void FuzzWriteFile(const std::string& posixPath, const std::uint8_t* data, std::size_t size);

// Aborts with a message when `ok` is false: a broken invariant is a finding.
void FuzzCheck(bool ok, const char* what);

#endif  // QUILL_FUZZ_FUZZ_WORLD_H_
