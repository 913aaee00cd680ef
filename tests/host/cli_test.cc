// quill-host as a program: exit codes, messages, nothing changed on failure.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "host_home.h"

namespace {

struct Result {
  int status;
  std::string out, err;
};

class CliTest : public HostHomeTest {
 protected:
  // Runs quill-host --home HOME with `args` (shell words).
  Result Run(const std::string& args) {
    std::string errFile = home_ + "/stderr.txt";
    std::string cmd = std::string(QUILL_HOST_TOOL) + " --home '" + home_ + "' " + args +
                      " 2>'" + errFile + "'";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
  }
};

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

TEST_F(CliTest, BadInputFailsAndChangesNothing) {
  ASSERT_EQ(Run("init").status, 0);
  std::string ledger = home_ + "/ledger.json";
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
    EXPECT_EQ(Run("list").out, before) << c.args;
  }
}

TEST_F(CliTest, GenerateLoginAndFolder) {
  ASSERT_EQ(Run("init").status, 0);
  Result r = Run("generate --assets 250 --seed 9 --data-no 12");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("quill-host: generated data set 12: 250 assets, ", 0), 0u) << r.out;
  r = Run("login 'taro' --select 12 --no1 3");
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run("folder 1 'C:\\Quill\\環境'");
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat st;
  EXPECT_EQ(stat((home_ + "/drive_c/Quill/環境").c_str(), &st), 0);
  r = Run("list");
  EXPECT_NE(r.out.find("250 assets  11 kinds"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("taro  selectedNo1 3  selectedDataNo 12  logged in"), std::string::npos);
  EXPECT_NE(r.out.find("1  C:\\Quill\\環境\\"), std::string::npos) << r.out;
}

}  // namespace
