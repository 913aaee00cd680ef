// The interruption clean-up against the run's threads: no thread the
// platform starts takes the signals, and an interruption that lands while
// threads register and forget files removes exactly the registered ones.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/file.h"
#include "platform/interrupt.h"
#include "support/signal_masks.h"
#include "temp_home.h"

namespace {

bool Blocked(int sig) {
  sigset_t now;
  pthread_sigmask(SIG_BLOCK, nullptr, &now);
  return sigismember(&now, sig) == 1;
}

TEST_F(PlHomeTest, ThreadsThePlatformStartsNeverTakeAnInterrupt) {
  ASSERT_TRUE(IsDir("drive_c"));
  ASSERT_TRUE(ThreadsTakingInterrupts().empty()) << "a thread of an earlier test is left";
  // A file opened for writing has its write-behind thread.
  PlFile file;
  ASSERT_TRUE(file.Open("C:\\behind.bin", PlOpen_Write | PlOpen_Truncate));
  std::atomic<bool> done{false};
  std::atomic<bool> blockedInside{false};
  std::thread started = PlStartThread([&] {
    blockedInside = Blocked(SIGINT) && Blocked(SIGTERM) && Blocked(SIGHUP);
    while (!done) std::this_thread::yield();
  });
  EXPECT_GE(ThreadCount(), 3);
  EXPECT_TRUE(ThreadsTakingInterrupts().empty());
  done = true;
  started.join();
  EXPECT_TRUE(blockedInside);
  // The thread that started them still takes the signals.
  EXPECT_FALSE(Blocked(SIGTERM));
  EXPECT_TRUE(file.Close());
}

// Threads register and forget files without pause while SIGTERM arrives at
// a different moment each round, on whichever thread the system picks: the
// files registered at that instant are removed, the forgotten and the
// never-registered ones stay, and the process ends as a failed export.
TEST_F(PlHomeTest, InterruptAmidRegistrationsRemovesExactlyTheRegisteredFiles) {
  constexpr int kThreads = 6;
  auto own = [](int k) { return "C:\\own" + std::to_string(k) + ".tmp"; };
  auto churn = [](int k) { return "C:\\churn-" + std::string(k + 1, 'x') + ".tmp"; };
  auto forgotten = [](int k) { return "C:\\forgotten" + std::to_string(k) + ".tmp"; };
  auto rel = [](const std::string& win) { return "drive_c/" + win.substr(3); };
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    for (int k = 0; k < kThreads; ++k) {
      WriteFile(rel(own(k)), "o");
      WriteFile(rel(churn(k)), "c");
      WriteFile(rel(forgotten(k)), "f");
    }
    WriteFile("drive_c/bystander.txt", "b");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
      std::atomic<bool> go{false};
      std::atomic<int> registered{0};
      std::vector<std::thread> threads;
      for (int k = 0; k < kThreads; ++k) {
        // Plain threads: the signal may land on one in the middle of a
        // registration.
        threads.emplace_back([&, k] {
          while (!go) std::this_thread::yield();
          PlForgetOnInterrupt(PlRemoveOnInterrupt(forgotten(k).c_str()));
          if (PlRemoveOnInterrupt(own(k).c_str()) < 0) _exit(9);
          ++registered;
          const std::string path = churn(k);
          for (;;) PlForgetOnInterrupt(PlRemoveOnInterrupt(path.c_str()));
        });
      }
      go = true;
      while (registered < kThreads) std::this_thread::yield();
      if (write(ready[1], "r", 1) != 1) _exit(8);
      for (;;) pause();
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    usleep(static_cast<useconds_t>(round % 6) * 300);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), kPlInterruptedExit);
    for (int k = 0; k < kThreads; ++k) {
      EXPECT_FALSE(Exists(rel(own(k)))) << own(k);
      EXPECT_TRUE(Exists(rel(forgotten(k)))) << forgotten(k);
    }
    EXPECT_TRUE(Exists("drive_c/bystander.txt"));
  }
}

}  // namespace
