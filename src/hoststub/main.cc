// quill-host: administers the stand-in host's database.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/hostapi.h"
#include "hoststub/admin.h"
#include "platform/fileapi.h"
#include "platform/mbcs.h"
#include "platform/winworld.h"

namespace {

constexpr char kUsage[] =
    "usage: quill-host [--home DIR] COMMAND ...\n"
    "\n"
    "  init [--force]            create an empty host database (--force: start afresh)\n"
    "  import FILE               add a data set from a ledger file (JSON, UTF-8);\n"
    "                            a data set with the same dataNo is replaced\n"
    "  login USER --select DATANO [--no1 N]\n"
    "                            log USER in with data set DATANO selected\n"
    "  folder TYPE WINPATH       set the host folder TYPE (0 data, 1 settings)\n"
    "  demo                      a fresh database with the demo company, user demo\n"
    "  generate --assets N [--seed S] [--data-no D]\n"
    "                            a synthetic data set of N assets (seed 1, data set 2)\n"
    "  list                      the data sets, users and current selection\n"
    "\n"
    "--home defaults to $QUILL_HOME, else ~/.quill. The database is DIR/host.db.\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "quill-host: %s\n\n%s", why.c_str(), kUsage);
  return 2;
}

template <typename T>
bool ParseInt(std::string_view text, T* out) {
  if (text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), *out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

int Report(const StHostStatus& s) {
  if (!s.ok()) {
    std::fprintf(stderr, "quill-host: %s\n", s.message().c_str());
    return 1;
  }
  if (!s.message().empty()) std::printf("%s\n", s.message().c_str());
  return 0;
}

// Creates the host's folders on the home's C: drive, so the programs can
// write into them. Failures only warn: the database is already right.
void MakeHostFolders(const std::string& home) {
  setenv("QUILL_HOME", home.c_str(), 1);
  PlWorldReload();
  HostReset();
  for (_FolderType type : {FolderType_Data, FolderType_Settings}) {
    std::string path = ClFileMgr::Inst()->GetAppFolderPath(type);
    if (path.empty()) continue;
    const char* afterRoot = PathSkipRootA(path.c_str());
    std::size_t start = afterRoot ? static_cast<std::size_t>(afterRoot - path.c_str()) : 0;
    for (std::size_t i = start; i < path.size(); i += PlCharLen(path.data(), i, path.size())) {
      if (path[i] != '\\') continue;
      std::string level = path.substr(0, i);
      if (!PathIsDirectoryA(level.c_str())) CreateDirectoryA(level.c_str(), nullptr);
    }
    if (!PathIsDirectoryA(path.c_str())) {
      std::string shown;
      if (!PlCp932ToUtf8(path, &shown)) shown = path;
      std::fprintf(stderr, "quill-host: warning: the folder %s could not be created\n",
                   shown.c_str());
    }
  }
  HostReset();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string home;
  std::size_t i = 0;
  while (i < args.size() && args[i].rfind("--", 0) == 0) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (args[i] == "--home" && i + 1 < args.size()) {
      home = args[i + 1];
      i += 2;
    } else {
      return Usage("unknown option " + args[i]);
    }
  }
  if (i >= args.size()) return Usage("no command given");
  if (home.empty()) home = ClHostAdmin::DefaultHome();
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(home, ec);
  if (!ec) home = absolute.lexically_normal().string();
  ClHostAdmin admin(home);
  std::string cmd = args[i++];
  std::vector<std::string> rest(args.begin() + static_cast<long>(i), args.end());

  if (cmd == "init") {
    bool force = false;
    for (const std::string& a : rest) {
      if (a == "--force") force = true;
      else return Usage("init takes only --force, not " + a);
    }
    int rc = Report(admin.Init(force));
    if (rc == 0) MakeHostFolders(admin.home());
    return rc;
  }
  if (cmd == "import") {
    if (rest.size() != 1) return Usage("import takes one ledger file");
    return Report(admin.ImportFile(rest[0]));
  }
  if (cmd == "login") {
    std::string user;
    std::int32_t dataNo = 0, no1 = 1;
    bool selected = false;
    for (std::size_t k = 0; k < rest.size(); ++k) {
      if (rest[k] == "--select" && k + 1 < rest.size()) {
        if (!ParseInt(rest[++k], &dataNo)) return Usage("--select needs a data set number, not " + rest[k]);
        selected = true;
      } else if (rest[k] == "--no1" && k + 1 < rest.size()) {
        if (!ParseInt(rest[++k], &no1)) return Usage("--no1 needs a number, not " + rest[k]);
      } else if (user.empty() && rest[k].rfind("--", 0) != 0) {
        user = rest[k];
      } else {
        return Usage("login: unexpected " + rest[k]);
      }
    }
    if (user.empty()) return Usage("login needs a user");
    if (!selected) return Usage("login needs --select DATANO");
    return Report(admin.Login(user, dataNo, no1));
  }
  if (cmd == "folder") {
    int type = 0;
    if (rest.size() != 2) return Usage("folder takes TYPE and WINPATH");
    if (!ParseInt(rest[0], &type)) return Usage("the folder type is 0 or 1, not " + rest[0]);
    int rc = Report(admin.SetFolder(type, rest[1]));
    if (rc == 0) MakeHostFolders(admin.home());
    return rc;
  }
  if (cmd == "demo") {
    if (!rest.empty()) return Usage("demo takes no arguments");
    int rc = Report(admin.Demo());
    if (rc == 0) MakeHostFolders(admin.home());
    return rc;
  }
  if (cmd == "generate") {
    long long assets = -1;
    std::uint64_t seed = 1;
    std::int32_t dataNo = 2;
    for (std::size_t k = 0; k < rest.size(); ++k) {
      const std::string& a = rest[k];
      if (k + 1 >= rest.size()) return Usage("generate: " + a + " needs a value");
      const std::string& v = rest[++k];
      if (a == "--assets") {
        if (!ParseInt(v, &assets) || assets < 0) return Usage("--assets needs a count, not " + v);
      } else if (a == "--seed") {
        if (!ParseInt(v, &seed)) return Usage("--seed needs a number, not " + v);
      } else if (a == "--data-no") {
        if (!ParseInt(v, &dataNo)) return Usage("--data-no needs a data set number, not " + v);
      } else {
        return Usage("generate: unknown option " + a);
      }
    }
    if (assets < 0) return Usage("generate needs --assets N");
    return Report(admin.Generate(assets, seed, dataNo));
  }
  if (cmd == "list") {
    if (!rest.empty()) return Usage("list takes no arguments");
    std::string out;
    int rc = Report(admin.List(&out));
    std::fputs(out.c_str(), stdout);
    return rc;
  }
  return Usage("unknown command " + cmd);
}
