/*
 * Shared TempWorld members, built on the platform-specific HomePath and PosixOfWin: whole-file
 * reads, writes and folder creation, either under the home folder or by Windows path through the
 * drive map, and host setup through ClHostAdmin. Each host step uses a fresh admin bound to home_
 * and ends with HostReset. Failures come back as false or as marker strings.
 */
#include "support/temp_world.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hoststub/admin.h"
#include "platform/fileapi.h"

namespace {

// A file that cannot be opened yields the caller's marker, so a missing file and an empty one ("")
// stay distinguishable.
std::string Slurp(const std::string& path, const char* missing) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return missing;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Folder errors go to ec and show up only as the stream failing to open; trunc drops any earlier
// content.
bool Spill(const std::string& path, const std::string& content) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return out.good();
}

}  // namespace

bool TempWorld::WriteHomeFile(const std::string& rel, const std::string& content) const {
  return Spill(HomePath(rel), content);
}

std::string TempWorld::ReadHomeFile(const std::string& rel) const {
  return Slurp(HomePath(rel), "<missing>");
}

// create_directories returns false for a folder that already exists, so is_directory decides.
bool TempWorld::MakeHomeFolder(const std::string& rel) const {
  std::error_code ec;
  std::filesystem::create_directories(HomePath(rel), ec);
  return std::filesystem::is_directory(HomePath(rel), ec);
}

bool TempWorld::WriteWinFile(const std::string& winPath, const std::string& content) const {
  const std::string posix = PosixOfWin(winPath);
  return !posix.empty() && Spill(posix, content);
}

// "<unmapped>" and "<missing>" tell a path outside the drive map from a file that is not there.
std::string TempWorld::ReadWinFile(const std::string& winPath) const {
  const std::string posix = PosixOfWin(winPath);
  if (posix.empty()) return "<unmapped>";
  return Slurp(posix, "<missing>");
}

bool TempWorld::MakeWinFolder(const std::string& winPath) const {
  const std::string posix = PosixOfWin(winPath);
  std::error_code ec;
  return !posix.empty() && (std::filesystem::create_directories(posix, ec) ||
                            std::filesystem::is_directory(posix, ec));
}


std::string TempWorld::InitHost(bool force) const {
  ClHostAdmin admin(home_);
  const StHostStatus s = admin.Init(force);
  HostReset();
  return s.ok() ? "" : s.message();
}

std::string TempWorld::ImportAndLogin(const std::string& ledgerPath, int dataNo,
                                      const std::string& user) const {
  ClHostAdmin admin(home_);
  StHostStatus s = admin.ImportFile(ledgerPath);
  // Login runs only after a successful import, so the message is that of the first failing step.
  if (s.ok()) s = admin.Login(user, dataNo);
  HostReset();
  return s.ok() ? "" : s.message();
}

std::string ReadSourceFile(const std::string& rel) {
  const std::string path = SourcePath(rel);
  // The marker names the path that was looked at; the temporary string lives until Slurp has
  // copied it.
  return Slurp(path, ("<missing " + path + ">").c_str());
}
