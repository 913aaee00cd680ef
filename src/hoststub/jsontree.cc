#include "hoststub/jsontree.h"

#include <nlohmann/json.hpp>

#include <unordered_set>

#include "platform/mbcs.h"

namespace {

using Json = nlohmann::json;

// A ledger nests four levels; far deeper input is refused before the tree
// (whose teardown recurses) could exhaust the stack.
constexpr std::size_t kMaxDepth = 64;

// Builds the tree from the parser's events.
class TreeBuilder : public nlohmann::json_sax<Json> {
 public:
  explicit TreeBuilder(StJsonNode* root) : root_(root) {}

  bool null() override { return Add(StJsonNode()) != nullptr; }
  bool boolean(bool val) override {
    StJsonNode n;
    n.type = StJsonNode::Bool;
    n.boolean = val;
    return Add(std::move(n)) != nullptr;
  }
  bool number_integer(number_integer_t val) override { return Number(std::to_string(val)); }
  bool number_unsigned(number_unsigned_t val) override { return Number(std::to_string(val)); }
  bool number_float(number_float_t, const string_t& s) override { return Number(s); }
  bool string(string_t& val) override {
    StJsonNode n;
    n.type = StJsonNode::String;
    n.text = std::move(val);
    return Add(std::move(n)) != nullptr;
  }
  bool binary(binary_t&) override { return Fail("binary values are not JSON text"); }
  bool start_object(std::size_t) override {
    StJsonNode n;
    n.type = StJsonNode::Object;
    keys_.emplace_back();
    return Open(std::move(n));
  }
  bool key(string_t& val) override {
    StJsonNode* obj = stack_.back();
    // The open object's keys so far, hashed: a large object costs no more
    // per key than a small one.
    if (!keys_.back().insert(val).second)
      return Fail("the key \"" + val + "\" appears twice in one object");
    obj->members.push_back(StJsonMember{std::move(val), StJsonNode()});
    pendingKey_ = true;
    return true;
  }
  bool end_object() override {
    stack_.pop_back();
    keys_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    StJsonNode n;
    n.type = StJsonNode::Array;
    return Open(std::move(n));
  }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    std::string what = ex.what();
    // nlohmann prefixes its messages with "[json.exception.parse_error.101] ".
    std::size_t cut = what.find("] ");
    if (cut != std::string::npos) what = what.substr(cut + 2);
    return Fail("not valid JSON near byte " + std::to_string(position) + ": " + what);
  }

  const std::string& error() const { return error_; }

 private:
  bool Open(StJsonNode n) {
    if (stack_.size() >= kMaxDepth)
      return Fail("nested more than " + std::to_string(kMaxDepth) + " levels deep");
    StJsonNode* node = Add(std::move(n));
    if (!node) return false;
    stack_.push_back(node);
    return true;
  }

  bool Number(std::string text) {
    StJsonNode n;
    n.type = StJsonNode::Number;
    n.text = std::move(text);
    return Add(std::move(n)) != nullptr;
  }

  // Places a value: the root, the value of the pending key, or the next array
  // element. Returns the placed node (whose address stays put until its
  // container grows again, which cannot happen while it is open).
  StJsonNode* Add(StJsonNode node) {
    if (stack_.empty()) {
      *root_ = std::move(node);
      return root_;
    }
    StJsonNode* top = stack_.back();
    if (top->type == StJsonNode::Object) {
      pendingKey_ = false;
      top->members.back().value = std::move(node);
      return &top->members.back().value;
    }
    top->items.push_back(std::move(node));
    return &top->items.back();
  }

  bool Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
  }

  StJsonNode* root_;
  std::vector<StJsonNode*> stack_;
  std::vector<std::unordered_set<std::string>> keys_;  // one set per open object
  bool pendingKey_ = false;
  std::string error_;
};

}  // namespace

const StJsonNode* StJsonNode::Find(std::string_view key) const {
  for (const auto& m : members)
    if (m.key == key) return &m.value;
  return nullptr;
}

const char* StJsonNode::TypeName() const {
  switch (type) {
    case Null: return "null";
    case Bool: return "a boolean";
    case Number: return "a number";
    case String: return "a string";
    case Array: return "an array";
    case Object: return "an object";
  }
  return "a value";
}

namespace {

// Offset of the first byte that does not begin or continue a well-formed
// UTF-8 sequence, or npos.
std::size_t FirstBadUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return i;
    }
    if (n - i < len || p[i + 1] < lo || p[i + 1] > hi) return i;
    for (std::size_t k = 2; k < len; ++k)
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return i;
    i += len;
  }
  return std::string_view::npos;
}

bool LooksUtf16(std::string_view s, const char** which) {
  if (s.size() >= 2 && s[0] == '\xFF' && s[1] == '\xFE') {
    *which = "UTF-16 (little-endian)";
    return true;
  }
  if (s.size() >= 2 && s[0] == '\xFE' && s[1] == '\xFF') {
    *which = "UTF-16 (big-endian)";
    return true;
  }
  // Without a byte order mark: ASCII text with a zero byte beside each.
  if (s.size() >= 4 && s[0] != '\0' && s[1] == '\0' && s[3] == '\0') {
    *which = "UTF-16 (little-endian)";
    return true;
  }
  if (s.size() >= 4 && s[0] == '\0' && s[1] != '\0' && s[2] == '\0') {
    *which = "UTF-16 (big-endian)";
    return true;
  }
  return false;
}

constexpr char kMustBeUtf8[] = "a ledger file must be UTF-8; convert it first, for example: ";

}  // namespace

StHostStatus HostCheckJsonBytes(std::string_view json) {
  const char* utf16 = nullptr;
  if (LooksUtf16(json, &utf16))
    return StHostStatus::Error(std::string("the file is ") + utf16 + " text, not UTF-8: " +
                               kMustBeUtf8 + "iconv -f UTF-16 -t UTF-8 in.json > out.json");
  // JSON text never holds a zero byte; the parser would take one for the end
  // of the document and ignore whatever follows it.
  if (std::size_t nul = json.find('\0'); nul != std::string_view::npos)
    return StHostStatus::Error("a zero byte at byte " + std::to_string(nul) +
                               ": a ledger file is JSON text");
  std::size_t bad = FirstBadUtf8(json);
  if (bad == std::string_view::npos) return StHostStatus::Ok();
  std::string ignored;
  if (PlCp932ToUtf8(json, &ignored))
    return StHostStatus::Error(
        std::string("the file is not UTF-8 (it reads as Shift_JIS / CP932): ") + kMustBeUtf8 +
        "iconv -f CP932 -t UTF-8 in.json > out.json");
  return StHostStatus::Error("the file is not UTF-8 (a byte that UTF-8 does not allow at byte " +
                             std::to_string(bad) + "): " + kMustBeUtf8 +
                             "iconv -f CP932 -t UTF-8 in.json > out.json (if it is Shift_JIS)");
}

StHostStatus HostParseJson(std::string_view json, StJsonNode* root) {
  *root = StJsonNode();
  if (StHostStatus s = HostCheckJsonBytes(json); !s.ok()) return s;
  TreeBuilder builder(root);
  bool ok = Json::sax_parse(json.begin(), json.end(), &builder, nlohmann::detail::input_format_t::json,
                            /*strict=*/true);
  if (!ok) return StHostStatus::Error(builder.error().empty() ? "not valid JSON" : builder.error());
  return StHostStatus::Ok();
}
