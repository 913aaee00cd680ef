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
#include "platform/console.h"
#include "platform/fileapi.h"
#include "platform/mbcs.h"
#include "platform/sys.h"
#include "platform/winworld.h"
#include "quill_version.h"

namespace {

// A message (UTF-8) as the console takes it.
std::string Shown(const std::string& utf8) {
  // Converts a UTF-8 message for the console; when the conversion fails, the UTF-8 text is printed
  // as it is rather than dropped.
  std::string out;
  return PlUtf8ToConsole(utf8, &out) ? out : utf8;
}

// Printed after the general usage for --help and after each command's own help; 1 matches Report's
// failure and 2 matches Usage.
constexpr char kExitStatuses[] =
    "Exit status: 0 done (an import with warnings included), 1 the command failed\n"
    "(nothing was changed), 2 the command line was not understood.\n";

// Shown on stdout for --help and on stderr after every command-line error that Usage reports.
constexpr char kUsage[] =
    "usage: quill-host [--home DIR] COMMAND ...\n"
    "       quill-host --help | --version\n"
    "       quill-host COMMAND --help\n"
    "\n"
    "  init [--force]            create an empty host database (--force: start afresh)\n"
    "  import [--strict] FILE    add a data set from a ledger file (JSON, UTF-8);\n"
    "                            a data set with the same dataNo is replaced\n"
    "  login USER --select DATANO [--no1 N]\n"
    "                            log USER in with data set DATANO selected\n"
    "  logout                    nobody is logged in afterwards\n"
    "  folder TYPE WINPATH       set the host folder TYPE (0 data, 1 settings)\n"
    "  demo                      a fresh database with the demo company, user demo\n"
    "  generate --assets N [--seed S] [--data-no D]\n"
    "                            a synthetic data set of N assets (seed 1, data set 2)\n"
    "  list                      the database, its data sets, users and selection\n"
    "  show DATANO               the data set as a ledger file, on standard output\n"
    "  remove DATANO             remove a data set\n"
    "\n"
    "--home defaults to $QUILL_HOME, else ~/.quill. The database is DIR/host.db.\n"
    "The ledger file format is described in docs/ledger-format.md.\n";

// Pairs a command name with the help text that `quill-host COMMAND --help` prints.
struct CommandHelp {
  const char* name;
  const char* text;
};

const CommandHelp kCommandHelp[] = {
    {"init",
     "usage: quill-host init [--force]\n"
     "Creates an empty host database, DIR/host.db, and the folders of drive C: when\n"
     "that drive lies inside DIR (the default, DIR/drive_c). Refuses when a database\n"
     "exists, unless --force, which starts it afresh.\n"},
    {"import",
     "usage: quill-host import [--strict] FILE\n"
     "Adds the data set of a ledger file (JSON, UTF-8; see docs/ledger-format.md).\n"
     "A data set with the same dataNo is replaced. Values the accounting application\n"
     "would not normally hold (an unknown method, an impossible date, a kind number no\n"
     "kind has, an asset without a code) are imported with a warning each;\n"
     "--strict refuses the ledger instead. FILE may be /dev/stdin.\n"},
    {"login",
     "usage: quill-host login USER --select DATANO [--no1 N]\n"
     "Logs USER in with data set DATANO selected (selectedNo1 N, default 1).\n"},
    {"logout", "usage: quill-host logout\nNobody is logged in afterwards.\n"},
    {"folder",
     "usage: quill-host folder TYPE WINPATH\n"
     "Sets the host's folder of TYPE (0: default data folder, 1: settings folder) to\n"
     "the Windows path WINPATH and creates it on its drive when it can.\n"},
    {"demo",
     "usage: quill-host demo\n"
     "Starts the database afresh with the demo company (data set 1) and logs the\n"
     "user demo in with it selected.\n"},
    {"generate",
     "usage: quill-host generate --assets N [--seed S] [--data-no D]\n"
     "Adds a synthetic data set of N assets, the same for the same seed\n"
     "(defaults: seed 1, data set 2).\n"},
    {"list",
     "usage: quill-host list\n"
     "Prints the database read, its data sets, users and the current selection.\n"},
    {"show",
     "usage: quill-host show DATANO\n"
     "Writes data set DATANO as a ledger file to standard output; importing it gives\n"
     "the identical data set, so a ledger can be corrected and imported again.\n"},
    {"remove",
     "usage: quill-host remove DATANO\n"
     "Removes data set DATANO with its kinds, assets and breakdown items.\n"},
};

// Linear search over kCommandHelp. Null for an unknown command, so `quill-host bogus --help` falls
// through to the "unknown command" error instead of printing help.
const char* HelpOf(const std::string& cmd) {
  for (const CommandHelp& h : kCommandHelp)
    if (cmd == h.name) return h.text;
  return nullptr;
}

// Writes the reason and then the whole usage to stderr, and returns 2, which main returns
// unchanged.
int Usage(const std::string& why) {
  std::fprintf(stderr, "quill-host: %s\n\n%s", Shown(why).c_str(), kUsage);
  return 2;
}

// True only when the whole text is a number that fits T. from_chars takes no leading '+' or spaces
// and no '-' for an unsigned T, and it reports overflow as an error. Trailing text fails the ptr
// check: "12x" stops at 'x', so the result is false.
template <typename T>
bool ParseInt(std::string_view text, T* out) {
  if (text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), *out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// A failed status goes to stderr with exit 1. A successful status with a message goes to stdout
// with exit 0, and a successful status with an empty message prints nothing.
int Report(const StHostStatus& s) {
  if (!s.ok()) {
    std::fprintf(stderr, "quill-host: %s\n", Shown(s.message()).c_str());
    return 1;
  }
  if (!s.message().empty()) std::printf("quill-host: %s\n", Shown(s.message()).c_str());
  return 0;
}

// Creates the host's folders on the home's C: drive, so the programs can
// write into them. Failures only warn: the database is already right.
void MakeHostFolders(const std::string& home) {
  // The home may have come from --home, so it is exported before the reload and the reset. The
  // folder paths asked for below then belong to this home.
  plsys::SetEnv("QUILL_HOME", home.c_str());
  PlWorldReload();  // lays out drive C when it lies inside the home
  HostReset();
  // Each of the two host folders is handled on its own; a problem with one only skips it.
  for (_FolderType type : {FolderType_Data, FolderType_Settings}) {
    std::string path = ClFileMgr::Inst()->GetAppFolderPath(type);
    // An unset folder has nothing to create.
    if (path.empty()) continue;
    const char* afterRoot = PathSkipRootA(path.c_str());
    // start is the length of the root that PathSkipRootA skips. For "C:\Q\Data\", afterRoot points
    // at 'Q', so start is 3 and root is "C:\". When no root is found, start is 0 and root is
    // empty.
    std::size_t start = afterRoot ? static_cast<std::size_t>(afterRoot - path.c_str()) : 0;
    std::string root = path.substr(0, start);
    // Nothing is created on a missing drive root. The warning says whether the drive maps to a
    // missing POSIX directory or is not on the drive map at all.
    if (!PathIsDirectoryA(root.c_str())) {
      std::string posix, shown, folder;
      // Host paths are CP932; they are converted to UTF-8 only for the message, and the raw bytes
      // are used when that fails.
      if (!PlCp932ToUtf8(root, &shown)) shown = root;
      if (!PlCp932ToUtf8(path, &folder)) folder = path;
      const std::string why =
          PlMapPath(root.c_str(), &posix)
              ? posix + ", which does not exist (create it, or change " + home + "/drives.ini)"
              : "not on the drive map of " + home;
      std::fprintf(stderr,
                   "quill-host: warning: the host folder %s was not created: drive %s is %s\n",
                   Shown(folder).c_str(), Shown(shown).c_str(), Shown(why).c_str());
      continue;
    }
    // Steps a whole character at a time with PlCharLen, so the trailing byte of a CP932
    // double-byte character that equals '\' is not taken for a separator. Each prefix ending
    // before a backslash is created, outermost first: "C:\A\B\" creates "C:\A" and then "C:\A\B".
    for (std::size_t i = start; i < path.size(); i += PlCharLen(path.data(), i, path.size())) {
      if (path[i] != '\\') continue;
      std::string level = path.substr(0, i);
      // Failures here are ignored; the check below is what reports them.
      if (!PathIsDirectoryA(level.c_str())) CreateDirectoryA(level.c_str(), nullptr);
    }
    if (!PathIsDirectoryA(path.c_str())) {
      std::string shown;
      if (!PlCp932ToUtf8(path, &shown)) shown = path;
      std::fprintf(stderr, "quill-host: warning: the folder %s could not be created\n",
                   Shown(shown).c_str());
    }
  }
  // Resets the host state again once the folders have been handled.
  HostReset();
}

// Command help is asked for by -h or --help anywhere among the command's arguments, not only
// first.
bool WantsHelp(const std::vector<std::string>& rest) {
  for (const std::string& a : rest)
    if (a == "--help" || a == "-h") return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string home;
  std::size_t i = 0;
  // Global options are read only up to the first argument that does not start with '-', which is
  // the command. --help and --version answer at once, whatever follows them. --home without a
  // value is reported as an unknown option.
  while (i < args.size() && args[i].rfind("-", 0) == 0) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs("\n", stdout);
      std::fputs(kExitStatuses, stdout);
      return 0;
    }
    if (args[i] == "--version") {
      std::printf("quill-host %s\n", QUILL_VERSION);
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
  std::string cmd = args[i++];
  std::vector<std::string> rest(args.begin() + static_cast<long>(i), args.end());
  // Command help is printed before the home is resolved or any database is touched.
  if (const char* help = HelpOf(cmd); help && WantsHelp(rest)) {
    std::fputs(help, stdout);
    std::fputs(kExitStatuses, stdout);
    return 0;
  }
  if (home.empty()) home = ClHostAdmin::DefaultHome();
  std::error_code ec;
  // Makes the home absolute and lexically normal, so "a/../h" becomes "<cwd>/h". On an error the
  // text stays as given.
  std::filesystem::path absolute = std::filesystem::absolute(home, ec);
  if (!ec) home = absolute.lexically_normal().string();
  ClHostAdmin admin(home);

  if (cmd == "init") {
    bool force = false;
    for (const std::string& a : rest) {
      if (a == "--force") force = true;
      else return Usage("init takes only --force, not " + a);
    }
    int rc = Report(admin.Init(force));
    // Folders are made only after a successful init; a failed init leaves the drive alone.
    if (rc == 0) MakeHostFolders(admin.home());
    return rc;
  }
  if (cmd == "import") {
    bool strict = false;
    std::string file;
    for (const std::string& a : rest) {
      if (a == "--strict") {
        strict = true;
      } else if (file.empty() && (a.rfind("--", 0) != 0 || a.size() == 2)) {
        file = a;
      } else {
        return Usage("import takes [--strict] and one ledger file, not " + a);
      }
    }
    if (file.empty()) return Usage("import takes one ledger file");
    std::vector<std::string> warnings;
    StHostStatus s = admin.ImportFile(file, strict, &warnings);
    for (const std::string& w : warnings)
      std::fprintf(stderr, "quill-host: %s%s\n", strict ? "" : "warning: ", Shown(w).c_str());
    return Report(s);
  }
  if (cmd == "login") {
    std::string user;
    std::int32_t dataNo = 0, no1 = 1;
    bool selected = false;
    for (std::size_t k = 0; k < rest.size(); ++k) {
      if (rest[k] == "--select" && k + 1 < rest.size()) {
        // ++k consumes the value. A trailing --select with no value misses this branch and ends as
        // "unexpected", since it starts with "--".
        if (!ParseInt(rest[++k], &dataNo)) return Usage("--select needs a data set number, not " + rest[k]);
        selected = true;
      } else if (rest[k] == "--no1" && k + 1 < rest.size()) {
        if (!ParseInt(rest[++k], &no1)) return Usage("--no1 needs a number, not " + rest[k]);
      } else if (user.empty() && rest[k].rfind("--", 0) != 0) {
        // User names are texts of the host, kept in UTF-8.
        if (!PlSystemTextToUtf8(rest[k], &user)) user = rest[k];
      } else {
        return Usage("login: unexpected " + rest[k]);
      }
    }
    if (user.empty()) return Usage("login needs a user");
    // --no1 may be left out (it stays 1), but --select may not.
    if (!selected) return Usage("login needs --select DATANO");
    return Report(admin.Login(user, dataNo, no1));
  }
  if (cmd == "logout") {
    if (!rest.empty()) return Usage("logout takes no arguments");
    return Report(admin.Logout());
  }
  if (cmd == "folder") {
    int type = 0;
    if (rest.size() != 2) return Usage("folder takes TYPE and WINPATH");
    // Any int passes here; this check only rejects text that is not a number.
    if (!ParseInt(rest[0], &type)) return Usage("the folder type is 0 or 1, not " + rest[0]);
    std::string winPath;  // a text of the host, kept in UTF-8
    // Falls back to the raw argument when it is not valid system text.
    if (!PlSystemTextToUtf8(rest[1], &winPath)) winPath = rest[1];
    int rc = Report(admin.SetFolder(type, winPath));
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
    // -1 marks --assets as absent, because 0 is a valid count.
    long long assets = -1;
    std::uint64_t seed = 1;
    std::int32_t dataNo = 2;
    for (std::size_t k = 0; k < rest.size(); ++k) {
      const std::string& a = rest[k];
      // Every generate option takes a value, so a last argument without one is an error before its
      // name is checked.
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
    // The listing is printed even when the command failed, after its error.
    std::fputs(out.c_str(), stdout);
    return rc;
  }
  if (cmd == "show" || cmd == "remove") {
    std::int32_t dataNo = 0;
    if (rest.size() != 1) return Usage(cmd + " takes one data set number");
    // show and remove share the parsing of their one data set number.
    if (!ParseInt(rest[0], &dataNo)) return Usage(cmd + " needs a data set number, not " + rest[0]);
    if (cmd == "remove") return Report(admin.Remove(dataNo));
    std::string out;
    int rc = Report(admin.Show(dataNo, &out));
    // The ledger is written with fwrite and flushed at once, so a write error such as a full disk
    // or a closed pipe gives exit 1 and a message, rather than being lost at exit.
    if (rc == 0 && (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() ||
                    std::fflush(stdout) != 0)) {
      std::fprintf(stderr, "quill-host: writing the ledger to standard output failed: %s\n",
                   std::strerror(errno));
      return 1;
    }
    return rc;
  }
  // Reached for any command not matched above, including a command given with --help that has no
  // help entry.
  return Usage("unknown command " + cmd);
}
