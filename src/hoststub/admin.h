// Administration of the stand-in host's database, and test hooks.
//
// ClHostAdmin works on the host database of one home folder (host.db in it):
// create it, import ledgers, log a user in, set the host's folders, make demo
// and generated data sets, list what is there. quill-host is a thin command
// line over it; tests of every layer use it to lay out a host. Each operation
// runs in one transaction and changes nothing when it fails. Results are
// StHostStatus values whose message is UTF-8 and says what went wrong and
// where.
//
// The hooks at the end let tests make the host's ledger walk fail and start
// the host afresh (after pointing QUILL_HOME elsewhere).
#ifndef QUILL_HOSTSTUB_ADMIN_H_
#define QUILL_HOSTSTUB_ADMIN_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hoststub/status.h"

class ClHostAdmin {
 public:
  // `home` is a POSIX folder; the database is `home`/host.db.
  explicit ClHostAdmin(std::string home);
  // The home named by QUILL_HOME, or ~/.quill.
  static std::string DefaultHome();

  const std::string& home() const { return home_; }
  std::string databasePath() const;

  // Creates an empty host database (and the home folder). Refuses when one
  // exists unless `force`, which starts it afresh.
  StHostStatus Init(bool force);

  // Adds the data set of a ledger file (JSON, UTF-8); a data set with the
  // same dataNo is replaced. `fileName` names the source in error messages.
  // Values the accounting application would not normally hold are imported
  // with a line each in *warnings (when given); `strict` refuses them.
  StHostStatus ImportFile(const std::string& path, bool strict = false,
                          std::vector<std::string>* warnings = nullptr);
  StHostStatus ImportJson(std::string_view json, std::string_view fileName, bool strict = false,
                          std::vector<std::string>* warnings = nullptr);

  // The data set as a ledger file (JSON, UTF-8) that imports to the
  // identical data set.
  StHostStatus Show(std::int32_t dataNo, std::string* out);

  // Removes a data set (with its kinds, assets, items and kept column
  // orders). Users who selected it keep their selection.
  StHostStatus Remove(std::int32_t dataNo);

  // Nobody is logged in afterwards.
  StHostStatus Logout();

  // Logs `userId` (UTF-8) in with the selection (selectedNo1, dataNo). The
  // data set must exist.
  StHostStatus Login(std::string_view userId, std::int32_t selectedDataNo,
                     std::int32_t selectedNo1 = 1);

  // The host folder of `type` (0 data, 1 settings), a Windows path (UTF-8).
  StHostStatus SetFolder(int type, std::string_view winPath);

  // Init (forced), the demo company (dataNo 1) and user "demo" logged in
  // with it selected.
  StHostStatus Demo();

  // A synthetic data set of `assets` assets, deterministic by `seed`.
  StHostStatus Generate(long long assets, std::uint64_t seed, std::int32_t dataNo);

  // The database read, the data sets, users and current selection, as text
  // (UTF-8).
  StHostStatus List(std::string* out);

  // The demo ledger (JSON, UTF-8), as Demo() imports it.
  static std::string DemoLedgerJson();

 private:
  std::string home_;
};

// Operations of the host's ledger walk that tests can make fail. They are
// entries of the platform's one fault table (platform/fault.h), from
// PlFault_FirstHost on: a fault observer sees them too.
enum HostFaultPoint {
  HostFault_MoveReady = 0,
  HostFault_GetCount,
  HostFault_Move,
  HostFault_MoveReadyIkkatsu,
  HostFault_GetIkkatsuCount,
  HostFault_MoveIkkatsu,
  HostFault_LoadShisanKubunInfo,
  HostFault_Count
};

// The Nth call (1-based) of `point` from now fails as a database failure
// would (non-zero, cleared records), once. n <= 0 disarms it.
void HostFaultArm(HostFaultPoint point, int n);
// Disarms every host point (the platform's stay as they are).
void HostFaultReset();
// True when the armed call of `point` has been reached since arming.
bool HostFaultFired(HostFaultPoint point);

// Closes the host's database and puts every host singleton back to its
// starting state (link, call trace, folders, message manager, faults). The
// next host call opens $QUILL_HOME/host.db afresh, so a test can point
// QUILL_HOME elsewhere, call PlWorldReload() and then this.
void HostReset();

// The host's explanation of its last failure (UTF-8), for diagnostics.
const char* HostLastError();

#endif  // QUILL_HOSTSTUB_ADMIN_H_
