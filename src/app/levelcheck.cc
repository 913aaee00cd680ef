#include "app/levelcheck.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "dialog/messages.h"
#include "host/hostapi.h"
#include "platform/fileapi.h"
#include "platform/wintypes.h"
#include "platform/mbcs.h"
#include "platform/winworld.h"

namespace {

constexpr int kOwnLevel = 3;

struct LevelMessage {
  int code;
  _MessageId message;
};

const LevelMessage kLevelMessages[] = {
    {-1, Message_LevelBroken},
    {1, Message_LevelHostOld},
    {2, Message_LevelProgramOld},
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

std::FILE* g_explainTo = nullptr;
const char* g_explainName = "";

// Reads the level file in the current folder. `path` (517 bytes) gets the
// Windows path looked at, `value` (16 bytes) the GK13 text, *exists whether
// the file is there.
int ReadLevel(char* path, char* value, bool* exists) {
  char folder[MAX_PATH + 1] = {};
  PlGetCurrentFolder(folder, sizeof folder);

  std::size_t n = std::strlen(folder);
  std::memcpy(path, folder, n);
  // The current folder is at most 260 bytes, so there is always room for
  // the separator.
  if (n > 0 && !EndsWithBackslash(path, n)) path[n++] = '\\';
  path[n] = '\0';
  std::strncat(path, "VuzuroduDef.ini", 516 - n);

  int code = -1;
  *exists = PathFileExistsA(path) != FALSE;
  if (*exists) {
    GetPrivateProfileStringA("ProgramLevel", "GK13", "1", value, 16, path);
    if (value[0] != '\0') {
      int level = std::atoi(value);
      code = level == kOwnLevel ? 0 : (level < kOwnLevel ? 1 : 2);
    }
  }
  return code;
}

std::string ToUtf8(const char* cp932) {
  std::string out;
  if (!PlCp932ToUtf8(cp932, &out)) out = cp932;
  return out;
}

// Why the check failed, in this system's own terms (UTF-8): where the file
// was looked for, on this machine too, and whether the programs' folder has
// a drive at all.
std::string Explain(const char* path, const char* value, bool exists) {
  std::string why;
  char module[MAX_PATH + 1] = {};
  if (GetModuleFileNameA(nullptr, module, MAX_PATH) == 0) {
    why = "the programs' folder " + PlProgramFolder() +
          " lies on no drive of the drive map (" + PlQuillHome() +
          "/drives.ini), so the current folder was searched instead; ";
  }
  std::string posix;
  const std::string where =
      ToUtf8(path) + (PlMapPath(path, &posix) ? " (" + posix + ")" : " (on no drive)");
  char stated[16] = {};
  if (exists) GetPrivateProfileStringA("ProgramLevel", "GK13", "?", stated, sizeof stated, path);
  if (!exists)
    why += "VuzuroduDef.ini was looked for at " + where + " and is not there";
  else if (std::strcmp(stated, "?") == 0)
    why += where + " has no GK13 in section [ProgramLevel], which counts as level 1;"
                   " this program needs level 3";
  else if (value[0] == '\0')
    why += where + " gives no value for GK13 in section [ProgramLevel]";
  else
    why += where + " states interface level " + ToUtf8(value) +
           " ([ProgramLevel] GK13); this program needs level 3";
  return why;
}

}  // namespace

void SetProgramLevelExplanation(std::FILE* out, const char* programName) {
  g_explainTo = out;
  g_explainName = programName != nullptr ? programName : "";
}

int ReadProgramLevelCode() {
  char path[517] = {};
  char value[16] = {};
  bool exists = false;
  return ReadLevel(path, value, &exists);
}

int CheckProgramLevel(int showMessage) {
  char path[517] = {};
  char value[16] = {};
  bool exists = false;
  int code = ReadLevel(path, value, &exists);
  for (const LevelMessage& m : kLevelMessages) {
    if (m.code != code) continue;
    if (showMessage != 0) {
      ClAccConnect::Inst()->DispMsg(nullptr, MessageText(m.message), kMessageCaption,
                                    MB_OK | MB_ICONEXCLAMATION);
    }
    if (g_explainTo != nullptr) {
      std::fprintf(g_explainTo, "%s: compatibility check failed: %s\n", g_explainName,
                   Explain(path, value, exists).c_str());
      std::fflush(g_explainTo);
    }
    return 0;
  }
  return 1;
}
