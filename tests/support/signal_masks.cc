/*
 * Inspects this process's threads through /proc/self/task on Linux. It finds which threads leave
 * SIGINT, SIGTERM or SIGHUP unblocked, and counts the threads. Directory errors end the listing
 * early, so they yield fewer entries or none.
 */
#include "support/signal_masks.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The blocked set of one thread ("SigBlk:" in its status, hexadecimal, bit
// n-1 for signal n).
unsigned long long BlockedOf(const std::filesystem::path& task) {
  std::ifstream in(task / "status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("SigBlk:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 16);
  }
  // A status without a SigBlk line counts as nothing blocked, so that thread is reported.
  return 0;
}

}  // namespace

std::vector<int> ThreadsTakingInterrupts() {
  // Signal n is bit n-1, so SIGINT (2) is bit 1.
  const unsigned long long want =
      (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1)) | (1ull << (SIGHUP - 1));
  std::vector<int> out;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    const int tid = std::atoi(task.path().filename().c_str());
    // The main thread, whose id equals the process id, is skipped.
    if (tid == getpid()) continue;
    if ((BlockedOf(task.path()) & want) != want) out.push_back(tid);
  }
  return out;
}

int ThreadCount() {
  int n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
       it != std::filesystem::directory_iterator(); ++it)
    ++n;
  return n;
}
