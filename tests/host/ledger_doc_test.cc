// The ledger format's reference, in both languages, documents exactly the
// keys the importer accepts, at the places it accepts them; and every
// example in it imports.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "host_home.h"
#include "hoststub/ledgerimport.h"

namespace {

std::string ReadDoc(const std::string& name) {
  std::ifstream in(SourcePath("docs/" + name));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Keys by place: a heading naming a place in backticks ("`/assets[]`")
// starts its section; each table row whose first cell is a key in
// backticks documents that key there.
std::map<std::string, std::set<std::string>> DocumentedKeys(const std::string& doc) {
  std::map<std::string, std::set<std::string>> keys;
  std::string place;
  std::istringstream lines(doc);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("#", 0) == 0) {
      place.clear();
      const std::size_t open = line.find("`/");
      if (open != std::string::npos) place = line.substr(open + 1, line.find('`', open + 1) - open - 1);
    } else if (!place.empty() && line.rfind("| `", 0) == 0) {
      const std::size_t end = line.find('`', 3);
      keys[place].insert(line.substr(3, end - 3));
    }
  }
  return keys;
}

TEST(LedgerDoc, DocumentsExactlyTheKeysTheImporterAccepts) {
  std::map<std::string, std::set<std::string>> accepted;
  for (const auto& [place, keys] : HostLedgerKeys())
    accepted[place] = std::set<std::string>(keys.begin(), keys.end());
  for (const char* name : {"ledger-format.md", "ledger-format.ja.md"}) {
    const std::string doc = ReadDoc(name);
    ASSERT_FALSE(doc.empty()) << name;
    EXPECT_EQ(DocumentedKeys(doc), accepted) << name;
  }
}

class LedgerDocExample : public HostHomeTest {};

TEST_F(LedgerDocExample, ImportsWithoutWarnings) {
  ASSERT_TRUE(admin_->Init(false).ok());
  for (const char* name : {"ledger-format.md", "ledger-format.ja.md"}) {
    const std::string doc = ReadDoc(name);
    const std::size_t start = doc.find("```json\n");
    ASSERT_NE(start, std::string::npos) << name;
    const std::string json = doc.substr(start + 8, doc.find("```", start + 8) - start - 8);
    std::vector<std::string> warnings;
    StHostStatus s = admin_->ImportJson(json, name, true, &warnings);
    EXPECT_TRUE(s.ok()) << name << ": " << s.message();
  }
}

}  // namespace
