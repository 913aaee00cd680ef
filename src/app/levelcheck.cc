#include "app/levelcheck.h"

#include <cstdlib>
#include <cstring>

#include "host/hostapi.h"
#include "platform/fileapi.h"
#include "platform/ini.h"
#include "platform/mbcs.h"
#include "platform/winworld.h"

namespace {

constexpr int kOwnLevel = 3;

struct LevelMessage {
  int code;
  const char* text;
};

const LevelMessage kLevelMessages[] = {
    {-1, "動作環境が不正です。\nES_APRPACKAGENAMEが正しくインストールされているか確認してください。"},
    {1, "ご利用の連動コンポーネントは、インストールされているES_APRPACKAGENAMEでは使用できません。\n"
        "ES_APRPACKAGENAMEの最新版を入手してインストールしてからご利用ください。"},
    {2, "ご利用の連動コンポーネントは、インストールされているES_APRPACKAGENAMEでは使用できません。\n"
        "連動コンポーネントの最新版を入手してインストールしてからご利用ください。"},
};

// True when the last byte of text[0, n) is a 0x5C that stands on its own,
// not as the second byte of a double-byte character.
bool EndsWithBackslash(const char* text, std::size_t n) {
  std::size_t i = 0;
  std::size_t last = n;
  while (i < n) {
    last = i;
    i += PlCharLen(text, i, n);
  }
  return n > 0 && last == n - 1 && text[n - 1] == '\\';
}

}  // namespace

int ReadProgramLevelCode() {
  char folder[MAX_PATH + 1] = {};
  PlGetCurrentFolder(folder, sizeof folder);

  char path[517] = {};
  std::size_t n = std::strlen(folder);
  std::memcpy(path, folder, n);
  // The current folder is at most 260 bytes, so there is always room for
  // the separator.
  if (n > 0 && !EndsWithBackslash(path, n)) path[n++] = '\\';
  std::strncat(path, "VuzuroduDef.ini", sizeof path - 1 - n);

  int code = -1;
  if (PathFileExistsA(path)) {
    char value[16] = {};
    GetPrivateProfileStringA("ProgramLevel", "GK13", "1", value, sizeof value, path);
    if (value[0] != '\0') {
      int level = std::atoi(value);
      code = level == kOwnLevel ? 0 : (level < kOwnLevel ? 1 : 2);
    }
  }
  return code;
}

int CheckProgramLevel(int showMessage) {
  int code = ReadProgramLevelCode();
  for (const LevelMessage& m : kLevelMessages) {
    if (m.code != code) continue;
    if (showMessage != 0) {
      ClAccConnect::Inst()->DispMsg(nullptr, m.text, "減価償却", MB_OK | MB_ICONEXCLAMATION);
    }
    return 0;
  }
  return 1;
}
