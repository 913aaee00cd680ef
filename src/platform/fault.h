// Fault injection for the operations of the platform layer and the layers
// that stand in for the system above it.
//
// Tests arm a fault point with a count N: the Nth call of that operation from
// then on fails as the operating system would (errno EIO, or ENOSPC for
// writes), once. Nothing is armed in production, where every check is a load
// and a compare. Fault tests loop N = 1, 2, ... until the operation under test
// completes without reaching the armed call. Every call to the operating
// system, of the platform layer and of the stand-in host, is made in sys.h;
// each one about files, folders, links, processes and the random source
// passes one of these points. A call that cannot fail in a way a caller
// could act on (waiting for a started process, the write whose point its
// caller passed, closing a folder, the clock, the environment, signal masks,
// memory, character set conversion) is named there as passing none.
//
// One table holds every point: the platform's below PlFault_Count, and from
// PlFault_FirstHost on the stand-in host's own (hoststub/admin.h names them),
// so one reset, one observer and one countdown serve both.
#ifndef QUILL_PLATFORM_FAULT_H_
#define QUILL_PLATFORM_FAULT_H_

enum PlFaultPoint {
  PlFault_Open = 0,     // opening a file (any mode)
  PlFault_Write,        // one write(2) of buffered file data
  PlFault_Sync,         // fsync of a file or a folder
  PlFault_Close,        // close(2) of a file
  PlFault_Rename,       // rename(2)
  PlFault_Mkdir,        // creating a folder
  PlFault_Remove,       // removing a file or a folder
  PlFault_Read,         // one read(2) of file data
  PlFault_Stat,         // the status of a name or an open file (stat, fstat, access)
  PlFault_OpenDir,      // opening a folder to list, lock or sync it
  PlFault_RealPath,     // resolving links: realpath, readlink, the current
                        // folder, the running program's own file
  PlFault_Lock,         // taking a folder's advisory lock (one try)
  PlFault_Link,         // a second name for a file (link(2), symlink(2))
  PlFault_Spawn,        // starting a process
  PlFault_Chmod,        // changing the permission bits of an open file
  PlFault_Random,       // reading the system's random source
  PlFault_Count,
  // The stand-in host's points follow the platform's.
  PlFault_FirstHost = PlFault_Count,
  PlFault_TableSize = PlFault_FirstHost + 16
};

// The Nth call (1-based) of `point` from now fails; n <= 0 disarms it.
void PlFaultArm(PlFaultPoint point, int n);
// Disarms every point and resets the counters.
void PlFaultReset();
// True when the armed call of `point` has been reached since arming.
bool PlFaultFired(PlFaultPoint point);
// Called before each operation: true means "fail now".
bool PlFaultHit(PlFaultPoint point);

// Tests that end the process at a chosen call (a crash, a signal) watch
// every call: the observer gets the point and the 1-based count of its calls
// since the last reset, before the call is made. Null stops watching.
using PlFaultObserver = void (*)(PlFaultPoint point, int call);
void PlFaultObserve(PlFaultObserver observer);

#endif  // QUILL_PLATFORM_FAULT_H_
