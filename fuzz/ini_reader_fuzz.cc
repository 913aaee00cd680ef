// The INI reader on arbitrary file bytes and names.
//
// Input: a section name, a key and a default value (NUL-separated), one byte
// for the size of the caller's buffer, then the file. The file is read both
// through the parser and through GetPrivateProfileStringA over a file on
// drive C, into a buffer of exactly the size given. Checked besides memory
// safety: the copy never exceeds the buffer and is NUL-terminated at the
// length returned; the value found equals the parser's; every entry of a
// section found points into the text.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_world.h"
#include "platform/wintypes.h"
#include "platform/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = FuzzHome() + "/world/c/fuzz.ini";
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string parts[3];
  for (std::string& part : parts) {
    const std::size_t nul = in.find('\0');
    if (nul == std::string_view::npos) return 0;
    part = std::string(in.substr(0, nul));
    in.remove_prefix(nul + 1);
  }
  if (in.empty()) return 0;
  const DWORD cap = static_cast<unsigned char>(in[0]);
  in.remove_prefix(1);
  const std::string& section = parts[0];
  const std::string& key = parts[1];
  const std::string& fallback = parts[2];

  PlIniEntries entries;
  if (PlIniSection(in, section, &entries)) {
    for (const auto& [k, v] : entries) {
      FuzzCheck(k.data() >= in.data() && k.data() + k.size() <= in.data() + in.size(),
                "an entry's key lies outside the text");
      FuzzCheck(v.data() >= in.data() && v.data() + v.size() <= in.data() + in.size(),
                "an entry's value lies outside the text");
    }
  }
  std::string_view value;
  const bool found = PlIniFind(in, section, key, &value);

  FuzzWriteFile(file, reinterpret_cast<const std::uint8_t*>(in.data()), in.size());
  std::vector<char> buf(cap == 0 ? 1 : cap, '\x7f');
  const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(),
                                           cap == 0 ? nullptr : buf.data(), cap, "C:\\fuzz.ini");
  if (cap == 0) {
    FuzzCheck(n == 0, "a profile read into no buffer copied something");
    return 0;
  }
  FuzzCheck(n < cap && buf[n] == '\0', "a profile value overruns its buffer");
  const std::string_view expected = found ? value : std::string_view(fallback);
  FuzzCheck(std::string_view(buf.data(), n) == expected.substr(0, cap - 1),
            "the profile value differs from the parser's");
  return 0;
}
