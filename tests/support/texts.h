// Text helpers the tests share: CP932 <-> UTF-8 for readable failure messages
// and for writing expectations in UTF-8, and splitting written files into
// lines and comma-separated fields.
#ifndef QUILL_TESTS_SUPPORT_TEXTS_H_
#define QUILL_TESTS_SUPPORT_TEXTS_H_

#include <string>
#include <vector>

// The UTF-8 form of CP932 text ("<not CP932>" when it is none).
std::string Utf8(const std::string& cp932);
// The CP932 form of UTF-8 text ("<not representable>" when it has none).
std::string Sjis(const std::string& utf8);
// The lines of a file, each without its CR LF.
std::vector<std::string> SplitLines(const std::string& text);
// A line's fields, split at every ",".
std::vector<std::string> SplitFields(const std::string& line);

#endif  // QUILL_TESTS_SUPPORT_TEXTS_H_
