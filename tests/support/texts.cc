/*
 * Converters that turn a failed CP932 conversion into a marker string, and splitters for CR LF
 * lines and comma fields.
 */
#include "support/texts.h"

#include "platform/mbcs.h"

std::string Utf8(const std::string& cp932) {
  std::string out;
  if (!PlCp932ToUtf8(cp932, &out)) return "<not CP932>";
  return out;
}

std::string Sjis(const std::string& utf8) {
  std::string out;
  if (!PlUtf8ToCp932(utf8, &out)) return "<not representable>";
  return out;
}

// A bare LF stays inside its line, and a final CR LF adds no empty line: "a\r\nb\r\n" gives {a,
// b}.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// There is always at least one field: "" gives {""}; at npos, substr takes the rest of the line.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}
