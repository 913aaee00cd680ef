#include "fuzz_world.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "hoststub/admin.h"
#include "platform/winworld.h"

namespace {

std::string* g_home = nullptr;

void RemoveHome() {
  if (g_home != nullptr) {
    std::error_code ec;
    std::filesystem::remove_all(*g_home, ec);
  }
}

const char kLedger[] =
    "{\"dataNo\": 1, \"companyName\": \"fuzz\", \"periodStart\": 20210401,"
    " \"periodEnd\": 20220331, \"kinds\": [], \"assets\": []}";

}  // namespace

void FuzzCheck(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

void FuzzWriteFile(const std::string& posixPath, const std::uint8_t* data, std::size_t size) {
  std::ofstream f(posixPath, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  f.close();
  FuzzCheck(!f.fail(), "harness cannot write its input file");
}

void FuzzResetDrives() {
  const std::string world = FuzzHome() + "/world";
  std::error_code ec;
  std::filesystem::remove_all(world, ec);
  for (const char* d : {"c/out", "d", "e", "r", "share"}) {
    std::filesystem::create_directories(world + "/" + d, ec);
    FuzzCheck(!ec, "harness cannot lay out its drives");
  }
  const std::uint8_t old[] = "old\r\n";
  FuzzWriteFile(world + "/c/out/old.csv", old, sizeof old - 1);
}

const std::string& FuzzHome() {
  if (g_home != nullptr) return *g_home;
  // A memory file system where there is one: the writers make their files
  // durable, which costs a disk flush per file elsewhere.
  char pattern[32];
  std::strcpy(pattern, access("/dev/shm", W_OK) == 0 ? "/dev/shm/quill-fuzz-XXXXXX"
                                                     : "/tmp/quill-fuzz-XXXXXX");
  FuzzCheck(mkdtemp(pattern) != nullptr, "harness cannot make its home folder");
  g_home = new std::string(pattern);
  std::atexit(RemoveHome);
  const std::string& home = *g_home;
  const std::string world = home + "/world";
  const std::string ini = "[Drives]\nC=fixed," + world + "/c\nD=removable," + world +
                          "/d\nE=cdrom," + world + "/e\nR=ramdisk," + world +
                          "/r\nN=noroot\n[Shares]\n\\\\srv\\share=" + world + "/share\n";
  FuzzWriteFile(home + "/drives.ini", reinterpret_cast<const std::uint8_t*>(ini.data()), ini.size());
  setenv("QUILL_HOME", home.c_str(), 1);
  setenv("QUILL_TODAY", "20210405", 1);
  FuzzResetDrives();
  PlWorldReload();
  HostReset();
  ClHostAdmin admin(home);
  FuzzCheck(admin.Init(true).ok(), "harness cannot create the host database");
  FuzzCheck(admin.ImportJson(kLedger, "fuzz.json").ok(), "harness cannot import its ledger");
  FuzzCheck(admin.Login("fuzz", 1).ok(), "harness cannot log in");
  HostReset();
  return home;
}
