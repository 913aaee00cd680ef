// A JSON document read into a small tree that keeps each number's own text.
//
// Ledger amounts must be read exactly from the digits the file holds, so
// numbers are kept as text. Objects keep their keys in file order; a
// repeated key is an error. The text must be UTF-8 and nothing may follow
// the document but blanks.
#ifndef QUILL_HOSTSTUB_JSONTREE_H_
#define QUILL_HOSTSTUB_JSONTREE_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hoststub/status.h"

struct StJsonMember;

struct StJsonNode {
  enum Type { Null, Bool, Number, String, Array, Object };
  Type type = Null;
  bool boolean = false;
  std::string text;  // the number's text, or the string (UTF-8)
  std::vector<StJsonNode> items;                              // Array
  std::vector<StJsonMember> members;                          // Object

  const StJsonNode* Find(std::string_view key) const;
  // "a number", "a string", ... for messages.
  const char* TypeName() const;
};

// One member of an object: its key and its value.
struct StJsonMember {
  std::string key;
  StJsonNode value;
};

// Parses `json`. An error with a message (naming the byte offset) on bad
// input, after HostCheckJsonBytes.
StHostStatus HostParseJson(std::string_view json, StJsonNode* root);

// Ok when `json` is UTF-8 text without zero bytes. Otherwise an error with a
// message that says what the file looks like (UTF-16, Shift_JIS / CP932) and
// how to convert it.
StHostStatus HostCheckJsonBytes(std::string_view json);

#endif  // QUILL_HOSTSTUB_JSONTREE_H_
