// quill-host as a program: exit codes, messages, nothing changed on failure.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host_home.h"
#include "support/db_holder.h"

namespace {

// status is -1 when the child did not exit normally, for example when it was killed by a signal.
// err holds only what this one run wrote to standard error.
struct Result {
  int status = -1;
  std::string out, err;
};

// Each Run starts a fresh quill-host process against the fixture's home_, so the only state shared
// between runs is what the program leaves in that home.
class CliTest : public HostHomeTest {
 protected:
  // Runs quill-host --home HOME with `args` (shell words).
  Result Run(const std::string& args) {
    // popen captures only standard output, so standard error goes to a file that each run
    // overwrites. The home is single-quoted, but `args` goes in raw, so callers quote their own
    // words.
    std::string errFile = home_ + "/stderr.txt";
    // A run that hangs is cut off, so the test fails instead of waiting.
    std::string cmd = "timeout 120 " + BuildPath("bin/quill-host") + " --home '" + home_ +
                      "' " + args + " 2>'" + errFile + "'";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    // Mapping a signal death to -1 keeps it from matching any expected exit status.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
  }
};

// On an empty home, list fails with status 1. demo then creates the database, logs in user demo
// and makes the Settings folder under drive_c, all of which the second list reports.
TEST_F(CliTest, DemoThenList) {
  Result r = Run("list");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;

  r = Run("demo");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("user demo logged in"), std::string::npos) << r.out;
  struct stat st;
  EXPECT_EQ(stat((home_ + "/drive_c/Quill/Settings").c_str(), &st), 0);

  r = Run("list");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("1  id 1  \"株式会社クイル商事\"  20230401-20240331"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("demo  selectedNo1 1  selectedDataNo 1  logged in"), std::string::npos)
      << r.out;
}

// Usage mistakes exit with 2, while bad data, a missing data set or an existing database exit with
// 1. Comparing list output before and after each case shows that no failure left a partial write.
TEST_F(CliTest, BadInputFailsAndChangesNothing) {
  ASSERT_EQ(Run("init").status, 0);
  std::string ledger = home_ + "/ledger.json";
  // assets[1], the zero-based index of B2, carries method 1.5, which the first case expects import
  // to refuse.
  std::ofstream(ledger) << Ledger(4, R"({"assetCode": "A1"}, {"assetCode": "B2", "method": 1.5})");
  std::string before = Run("list").out;

  const struct {
    std::string args;
    int status;
    std::string err;  // a part of standard error
  } cases[] = {
      {"import '" + ledger + "'", 1,
       ledger + ": assets[1] (assetCode \"B2\"): method: must be an integer, not 1.5"},
      {"import", 2, "import takes one ledger file"},
      {"login u --select 4", 1, "there is no data set numbered 4"},
      {"login u", 2, "login needs --select DATANO"},
      {"login u --select x", 2, "--select needs a data set number, not x"},
      {"folder 3 'C:\\x'", 1, "the folder type is 0 (data folder) or 1 (settings folder), not 3"},
      {"generate", 2, "generate needs --assets N"},
      {"generate --assets -5", 2, "--assets needs a count, not -5"},
      {"init", 1, "a host database already exists"},
      {"frobnicate", 2, "unknown command frobnicate"},
  };
  for (const auto& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
    // The whole list output must match, not just the count of data sets.
    EXPECT_EQ(Run("list").out, before) << c.args;
  }
}

TEST_F(CliTest, GenerateLoginAndFolder) {
  ASSERT_EQ(Run("init").status, 0);
  // --data-no picks the data set number that login --select 12 uses below.
  Result r = Run("generate --assets 250 --seed 9 --data-no 12");
  ASSERT_EQ(r.status, 0) << r.err;
  // rfind(x, 0) == 0 tests that the output begins with x; the text after "assets, " is not
  // checked.
  EXPECT_EQ(r.out.rfind("quill-host: generated data set 12: 250 assets, ", 0), 0u) << r.out;
  r = Run("login 'taro' --select 12 --no1 3");
  ASSERT_EQ(r.status, 0) << r.err;
  // Folder type 1 is the settings folder. The Windows path C:\Quill\環境 must map to
  // drive_c/Quill/環境 inside the home, and list shows it with a trailing backslash.
  r = Run("folder 1 'C:\\Quill\\環境'");
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat st;
  EXPECT_EQ(stat((home_ + "/drive_c/Quill/環境").c_str(), &st), 0);
  r = Run("list");
  EXPECT_NE(r.out.find("250 assets  11 kinds"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("taro  selectedNo1 3  selectedDataNo 12  logged in"), std::string::npos);
  EXPECT_NE(r.out.find("1  C:\\Quill\\環境\\"), std::string::npos) << r.out;
}

TEST_F(CliTest, HelpVersionAndOnePrefix) {
  Result r = Run("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Exit status: 0 done"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("show DATANO"), std::string::npos);
  r = Run("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("quill-host ", 0), 0u);
  for (const char* cmd : {"init", "import", "login", "logout", "folder", "demo", "generate", "list",
                          "show", "remove"}) {
    r = Run(std::string(cmd) + " -h");
    EXPECT_EQ(r.status, 0) << cmd;
    EXPECT_EQ(r.out.rfind(std::string("usage: quill-host ") + cmd, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Exit status:"), std::string::npos) << cmd;
  }
  struct stat st;
  // If host.db is still absent after all these runs, neither help nor version created the
  // database.
  EXPECT_NE(stat((home_ + "/host.db").c_str(), &st), 0);  // help changed nothing

  // Every message, to either stream, carries the tool's name.
  ASSERT_EQ(Run("demo").status, 0);
  std::string ledger = home_ + "/l.json";
  std::ofstream(ledger) << Ledger(3, R"({"assetCode": "A", "method": 42})");
  const std::vector<std::string> runs = {"import '" + ledger + "'", "login u --select 3", "logout",
                                         "logout", "remove 3", "remove 3", "show 3", "bogus"};
  for (const std::string& args : runs) {
    r = Run(args);
    for (const std::string* text : {&r.out, &r.err}) {
      std::istringstream lines(*text);
      for (std::string line; std::getline(lines, line);) {
        // The usage text that follows a command-line error is not a message.
        if (line.empty() || line.rfind("  ", 0) == 0 || line.rfind("usage:", 0) == 0 ||
            line.rfind("--home", 0) == 0 || line.rfind("The ledger", 0) == 0)
          continue;
        EXPECT_EQ(line.rfind("quill-host", 0), 0u) << args << ": " << line;
      }
    }
  }
}

TEST_F(CliTest, ImportWarnsShowRemoveLogout) {
  ASSERT_EQ(Run("init").status, 0);
  std::string ledger = home_ + "/l.json";
  // The three questionable values are method 42 (outside 1 to 8), the missing assetCode of
  // assets[1], and its acquisitionDate 20231341. With --strict they are errors and nothing is
  // imported; without it they are warnings and the import goes ahead.
  std::ofstream(ledger) << Ledger(3, R"({"assetCode": "A", "method": 42, "kindNo": 1},
      {"method": 6, "kindNo": 1, "acquisitionDate": 20231341})", R"({"kindNo": 1})");
  Result r = Run("import --strict '" + ledger + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("quill-host: " + ledger + ": assets[0] (assetCode \"A\"): method: 42, "
                       "expected a depreciation method 1 to 8\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("quill-host: " + ledger + ": refused: 3 values"), std::string::npos) << r.err;
  r = Run("import '" + ledger + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("quill-host: warning: " + ledger + ": assets[1]: assetCode: missing, "
                       "expected the asset's code\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("quill-host: warning: " + ledger + ": assets[1]: acquisitionDate: 20231341"),
            std::string::npos) << r.err;
  EXPECT_NE(r.out.find("; 3 values that the accounting application would not normally hold, "
                       "imported as they are"), std::string::npos) << r.out;

  r = Run("list");
  EXPECT_EQ(r.out.rfind("database: " + home_ + "/host.db\n", 0), 0u) << r.out;
  r = Run("show 3");
  ASSERT_EQ(r.status, 0) << r.err;
  // show's output is saved so that it can be imported again after remove, which checks that import
  // accepts what show prints.
  std::ofstream(home_ + "/shown.json") << r.out;
  EXPECT_NE(r.out.find("\"method\": 42"), std::string::npos);
  ASSERT_EQ(Run("login u --select 3").status, 0);
  r = Run("remove 3");
  // The two ledger assets are both reported as removed.
  EXPECT_EQ(r.out, "quill-host: removed data set 3 \"Test Co\" (2 assets)\n");
  // Removing a data set does not log the user out; list flags the selection as pointing at no data
  // set.
  EXPECT_NE(Run("list").out.find("selectedDataNo 3 (no such data set)  logged in"), std::string::npos);
  EXPECT_EQ(Run("remove 3").status, 1);
  r = Run("import '" + home_ + "/shown.json'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Run("logout").out, "quill-host: logged out u\n");
  EXPECT_EQ(Run("logout").out, "quill-host: nobody was logged in\n");
  EXPECT_EQ(Run("list").out.find("logged in"), std::string::npos);
}

// The README's drive map in a fresh home: C moves, Z stays, and init does not
// make a folder outside the home.
TEST_F(CliTest, InitWithTheReadmeDriveMap) {
  // outside is a sibling of the home. The drive map sends C there, and init must not create it.
  const std::string outside = home_ + "-quill-c";
  std::ofstream(home_ + "/drives.ini") << "[Drives]\nC=fixed," << outside
                                       << "\nD=removable,/media/stick\n[Shares]\n"
                                          "\\\\server\\share=/srv/share\n";
  Result r = Run("init");
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat st;
  // A failing stat means the directory was not created; the reason is reported on standard error
  // instead.
  EXPECT_NE(stat(outside.c_str(), &st), 0);
  EXPECT_NE(r.err.find("was not created: drive C:\\ is " + outside + ", which does not exist"),
            std::string::npos) << r.err;
}

// An import waits for a reader of the database only as long as the busy
// timeout, then fails plainly and changes nothing.
TEST_F(CliTest, ImportWhileAnotherProcessReadsFailsInTime) {
  ASSERT_EQ(Run("init").status, 0);
  std::string ledger = home_ + "/big.json";
  {
    // 20000 assets with 200-character names make the import a sizeable write.
    std::ofstream out(ledger);
    out << "{\"dataNo\": 1, \"kinds\": [{\"kindNo\": 1}], \"assets\": [";
    for (int i = 0; i < 20000; ++i)
      out << (i ? "," : "") << "{\"assetCode\": \"" << i << "\", \"kindNo\": 1, \"method\": 6,"
          << " \"assetName\": \"" << std::string(200, 'n') << "\"}";
    out << "]}";
  }
  const std::string db = home_ + "/host.db";
  Result r;
  double seconds = 0;
  {
    // The reader keeps a read transaction open for as long as it is in scope, so the import's
    // write has to wait on it. Closing the block releases it before the checks below run.
    DbHolder reader(db, "BEGIN; SELECT count(*) FROM datasets;");
    ASSERT_TRUE(reader.holding());
    const auto start = std::chrono::steady_clock::now();
    r = Run("import '" + ledger + "'");
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  EXPECT_EQ(r.status, 1);
  // The 30-second bound sits far below the 120-second timeout, so passing shows the import gave up
  // on its own rather than being killed.
  EXPECT_LT(seconds, 30.0);
  EXPECT_NE(r.err.find("quill-host: the host database " + db + " is in use by another program"),
            std::string::npos) << r.err;
  // "(none)" in list shows that the refused import wrote no data set.
  EXPECT_NE(Run("list").out.find("(none)"), std::string::npos);
  EXPECT_EQ(Run("import '" + ledger + "'").status, 0);  // once the reader is gone
}

}  // namespace
