/*
 * Implements GetPrivateProfileStringA over the drive map. The file name becomes a Windows path,
 * with bare names placed in the Windows folder. That path is mapped to POSIX, read whole and
 * searched with PlIniFind. Any failure along the way falls back to the default value, which is
 * then truncated into the caller's buffer.
 */
#include "platform/wintypes.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/inifile.h"
#include "platform/winworld.h"

namespace {

// A bare file name lives in the Windows folder, as for Windows itself.
std::string ProfilePath(const char* fileName) {
  std::string_view name = fileName ? fileName : "";
  // A name with no backslash, slash or colon counts as bare: "app.ini" becomes the Windows folder
  // plus "\app.ini".
  if (name.find_first_of("\\/:") == std::string_view::npos) {
    char dir[MAX_PATH + 1];
    // When the Windows folder is unknown, the bare name is used as it stands.
    if (GetWindowsDirectoryA(dir, sizeof dir) != 0) return std::string(dir) + "\\" + std::string(name);
  }
  return std::string(name);
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* buf, DWORD size, const char* fileName) {
  // With size 0 nothing is written, not even the NUL.
  if (buf == nullptr || size == 0) return 0;
  buf[0] = '\0';
  if (section == nullptr || key == nullptr) return 0;
  std::string_view value = defaultValue ? defaultValue : "";
  std::string path, text;
  std::string_view found;
  const std::string winPath = ProfilePath(fileName);
  if (!winPath.empty() && PlMapPath(winPath.c_str(), &path) && PlReadWholeFile(path, &text) &&
      PlIniFind(text, section, key, &found))
    value = found;
  // Example: size 4 and value "hello" copy "hel" and return 3.
  const std::size_t n = value.size() < size - 1 ? value.size() : size - 1;
  std::memcpy(buf, value.data(), n);
  buf[n] = '\0';
  return static_cast<DWORD>(n);
}
