#include "platform/process.h"

#include <errno.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/mbcs.h"
#include "platform/sys.h"
#include "platform/winworld.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The POSIX path of an existing program file named by a Windows path; with
// no extension in its last component, "<name>.exe" is tried as well.
bool FindProgram(std::string_view winPath, std::string* posix) {
  std::string path(winPath);
  plsys::Status st;
  if (PlMapPath(path.c_str(), posix) && plsys::Stat(posix->c_str(), true, &st) == 0 && st.isFile)
    return true;
  const std::size_t sep = path.find_last_of("\\/:");
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) return false;
  path += ".exe";
  return PlMapPath(path.c_str(), posix) && plsys::Stat(posix->c_str(), true, &st) == 0 && st.isFile;
}

// Splits the program part off a command line. A quoted program is taken as
// quoted; an unquoted one with blanks is tried up to each blank in turn until
// an existing file is found. *rest gets the text after the program.
bool SplitProgram(std::string_view line, std::string* posix, std::string_view* rest) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  if (line.empty()) return false;
  if (line.front() == '"') {
    const std::size_t close = line.find('"', 1);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    *rest = close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
    return FindProgram(line.substr(1, end - 1), posix);
  }
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && !IsBlank(line[i])) continue;
    if (i > 0 && !IsBlank(line[i - 1]) && FindProgram(line.substr(0, i), posix)) {
      *rest = line.substr(i);
      return true;
    }
  }
  return false;
}

// The arguments by the runtime's rules: blanks separate them; double quotes
// group blanks and are dropped; 2n backslashes before a quote give n and the
// quote acts, 2n+1 give n and a literal quote; "" inside quotes is a quote.
// A backslash that is the second byte of a double-byte character is text.
void SplitArguments(std::string_view s, std::vector<std::string>* args) {
  const std::size_t n = s.size();
  std::size_t i = 0;
  for (;;) {
    while (i < n && IsBlank(s[i])) ++i;
    if (i >= n) return;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || !IsBlank(s[i]))) {
      const std::size_t len = PlCharLen(s.data(), i, n);
      if (len == 2) {
        arg.append(s.data() + i, 2);
        i += 2;
        continue;
      }
      if (s[i] == '\\') {
        std::size_t slashes = 0;
        while (i < n && s[i] == '\\') {
          ++slashes;
          ++i;
        }
        if (i < n && s[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(slashes, '\\');
        }
        continue;
      }
      if (s[i] == '"') {
        if (quoted && i + 1 < n && s[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
        continue;
      }
      arg += s[i++];
    }
    args->push_back(std::move(arg));
  }
}

}  // namespace

bool PlStartProcess(const char* commandLine, const char* currentFolder, PlProcess* process) {
  process->pid = -1;
  std::string program, folder;
  std::string_view rest;
  errno = 0;
  if (commandLine == nullptr || !SplitProgram(commandLine, &program, &rest)) {
    if (errno != EILSEQ) errno = ENOENT;
    return false;
  }
  if (currentFolder != nullptr && *currentFolder != '\0') {
    if (!PlMapPath(currentFolder, &folder)) return false;
  } else {
    char cur[MAX_PATH + 1];
    if (PlGetCurrentFolder(cur, sizeof cur) == 0 || !PlMapPath(cur, &folder)) return false;
  }
  plsys::Status st;
  if (const int err = plsys::Stat(folder.c_str(), true, &st); err != 0) {
    errno = err;
    return false;
  }
  if (!st.isFolder) {
    errno = ENOTDIR;
    return false;
  }

  // Everything the child needs is prepared here (plsys::Spawn).
  std::vector<std::string> args;
  SplitArguments(rest, &args);
  std::vector<std::string> utf8(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!PlCp932ToUtf8(args[i], &utf8[i])) {
      errno = EILSEQ;
      return false;
    }
  }
  std::vector<char*> argv;
  argv.push_back(program.data());
  for (std::string& a : utf8) argv.push_back(a.data());
  argv.push_back(nullptr);

  plsys::Pid pid;
  if (const int err = plsys::Spawn(program.c_str(), argv.data(), folder.c_str(), &pid); err != 0) {
    errno = err;
    return false;
  }
  process->pid = pid;
  return true;
}

int PlWaitProcess(PlProcess* process, PlMessagePump* pump) {
  if (process == nullptr || process->pid <= 0) {
    errno = ECHILD;
    return -1;
  }
  constexpr DWORD kPaintIntervalMs = 50;
  DWORD lastPaint = GetTickCount();
  for (;;) {
    int exitCode = 0;
    bool ended = false;
    if (const int err = plsys::Reap(process->pid, false, &ended, &exitCode); err != 0) {
      process->pid = -1;
      errno = err;
      return -1;
    }
    if (ended) {
      process->pid = -1;
      return exitCode;
    }
    const DWORD now = GetTickCount();
    if (pump != nullptr && now - lastPaint >= kPaintIntervalMs) {
      pump->DispatchPaint();
      lastPaint = now;
    }
    plsys::SleepMs(10);
  }
}
