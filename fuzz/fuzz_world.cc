#include "fuzz_world.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "hoststub/admin.h"
#include "platform/winworld.h"
#include "support/temp_world.h"

namespace {

TempWorld* g_world = nullptr;

void RemoveWorld() {
  delete g_world;
  g_world = nullptr;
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
  if (g_world != nullptr) return g_world->home();
  // A memory file system where there is one: the writers make their files
  // durable, which costs a disk flush per file elsewhere.
  g_world = new TempWorld("fuzz", "20210405", access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  FuzzCheck(g_world->ok(), "harness cannot make its home folder");
  std::atexit(RemoveWorld);
  // Every drive is a folder of the world; the default Z: (the whole file
  // system) is removed, so that no path reaches outside.
  g_world->SetDrives(
      "[Drives]\nC=fixed,@/world/c\nD=removable,@/world/d\nE=cdrom,@/world/e\n"
      "R=ramdisk,@/world/r\nN=noroot\nZ=none\n[Shares]\n\\\\srv\\share=@/world/share\n");
  std::string root;
  FuzzCheck(!PlMapPath("Z:\\", &root), "harness world still maps Z: to the whole file system");
  FuzzResetDrives();
  PlWorldReload();
  FuzzCheck(g_world->InitHost().empty(), "harness cannot create the host database");
  ClHostAdmin admin(g_world->home());
  FuzzCheck(admin.ImportJson(kLedger, "fuzz.json").ok(), "harness cannot import its ledger");
  FuzzCheck(admin.Login("fuzz", 1).ok(), "harness cannot log in");
  HostReset();
  return g_world->home();
}
