#include "hoststub/jsontree.h"

#include <nlohmann/json.hpp>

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
    return Open(std::move(n));
  }
  bool key(string_t& val) override {
    StJsonNode* obj = stack_.back();
    if (obj->Find(val)) return Fail("the key \"" + val + "\" appears twice in one object");
    obj->members.push_back(StJsonMember{std::move(val), StJsonNode()});
    pendingKey_ = true;
    return true;
  }
  bool end_object() override {
    stack_.pop_back();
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

bool HostParseJson(std::string_view json, StJsonNode* root, std::string* why) {
  *root = StJsonNode();
  TreeBuilder builder(root);
  bool ok = Json::sax_parse(json.begin(), json.end(), &builder, nlohmann::detail::input_format_t::json,
                            /*strict=*/true);
  if (!ok) {
    *why = builder.error().empty() ? "not valid JSON" : builder.error();
    return false;
  }
  return true;
}
