// The ledger import on arbitrary JSON bytes.
//
// Every input is imported into one host database (re-creating the database
// for each input would cost more than the import; it is started afresh every
// few thousand successful imports so that it stays small). Checked besides
// memory safety: a refused ledger gets a message and leaves the database as
// it was (the data sets, users and selection listed before and after), and
// an accepted one is listed.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_world.h"
#include "hoststub/admin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ClHostAdmin admin(FuzzHome());
  static std::string listed;
  static int imported = 0;
  if (listed.empty()) FuzzCheck(admin.List(&listed).ok(), "harness cannot list the host");

  const std::string_view json(reinterpret_cast<const char*>(data), size);
  const StHostStatus s = admin.ImportJson(json, "fuzz.json");
  std::string now;
  FuzzCheck(admin.List(&now).ok(), "the host cannot be listed after an import");
  if (!s.ok()) {
    FuzzCheck(!s.message().empty(), "a refused ledger has no message");
    FuzzCheck(now == listed, "a refused ledger changed the database");
    return 0;
  }
  listed = now;
  if (++imported % 2000 == 0) {
    FuzzCheck(admin.Init(true).ok(), "harness cannot start the host afresh");
    listed.clear();
  }
  return 0;
}
