// A whole export of generated ledgers of 100,000 and 1,000,000 assets through
// the stand-in host, against sqlite3 -csv dumping the same ledger's tables to
// a file.
//
// Each ledger is generated once into $QUILL_BENCH_HOME/export-<N> (default
// /tmp/quill-export-bench) and reused. Both sides run as fresh child
// processes so that their peak resident memory (reported as peak_MB) is their
// own: the export re-executes this program with --export-child. Besides the
// wall time each reports its CPU time (cpu_s), which other load on the
// machine disturbs less.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "export/exportjob.h"
#include "host/hostapi.h"
#include "hoststub/admin.h"
#include "platform/winworld.h"

namespace {

constexpr int kDataNo = 1;

std::string BenchHome(long assets) {
  const char* base = std::getenv("QUILL_BENCH_HOME");
  return std::string(base && *base ? base : "/tmp/quill-export-bench") + "/export-" +
         std::to_string(assets);
}

void UseHome(const std::string& home) {
  setenv("QUILL_HOME", home.c_str(), 1);
  PlWorldReload();
  HostReset();
}

// Points the host at the ledger of `assets` assets, generating it when needed.
bool PrepareLedger(long assets) {
  const std::string home = BenchHome(assets);
  UseHome(home);
  {
    ClRuleGenkashokyaku rule;
    ClSetData* sets = ClDataMgr::Inst()->GetSetObject(5, 1);
    long count = 0;
    if (sets && sets->GetSelectedInfo() && sets->GetSelectedInfo()->dataNo == kDataNo) {
      rule.SetCurDataID(sets->GetSelectedInfo()->dataId);
      if (rule.MoveReady(nullptr, 0, 0) == 0 && rule.GetCount(&count) == 0 && count == assets)
        return true;
    }
  }
  HostReset();
  std::fprintf(stderr, "generating %ld assets into %s ...\n", assets, home.c_str());
  ClHostAdmin admin(home);
  StHostStatus s = admin.Init(true);
  if (s.ok()) s = admin.Generate(assets, 1, kDataNo);
  if (s.ok()) s = admin.Login("bench", kDataNo);
  if (!s.ok()) {
    std::fprintf(stderr, "%s\n", s.message().c_str());
    return false;
  }
  std::filesystem::create_directories(home + "/drive_c/out");
  HostReset();
  return true;
}

// The export as the application runs it. Returns the process exit status.
int ExportChild(const char* home) {
  UseHome(home);
  StDATAINFO info;
  std::memset(&info, 0, sizeof info);
  ClSetData* sets = ClDataMgr::Inst()->GetSetObject(5, 1);
  if (sets && sets->GetSelectedInfo()) info = *sets->GetSelectedInfo();
  _ExportResult result;
  {
    ClExportJob job("QuillTalSysErr.txt");
    job.SetOutputPath("C:\\out\\assets.csv");
    job.WriteHeader(&info);
    job.WriteAssets();
    job.WriteKinds(&info);
    result = job.Outcome().result;
  }
  return result == ExportResult_Clean || result == ExportResult_Remarks ? 0 : 1;
}

struct ChildRun {
  bool ok = false;
  double seconds = 0;
  double cpuSeconds = 0;
  double peakMb = 0;
};

ChildRun RunChild(char* const argv[]) {
  ChildRun run;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    execv(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peakMb = usage.ru_maxrss / 1024.0;
  // User and system time of the child and of every process it waited for.
  run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                   usage.ru_stime.tv_usec / 1e6;
  return run;
}

void Report(benchmark::State& state, const ChildRun& run, long assets) {
  if (!run.ok) {
    state.SkipWithError("the child process failed");
    return;
  }
  state.SetIterationTime(run.seconds);
  state.counters["assets_per_s"] = assets / run.seconds;
  state.counters["cpu_s"] = run.cpuSeconds;
  state.counters["assets_per_cpu_s"] = assets / run.cpuSeconds;
  state.counters["peak_MB"] = run.peakMb;
}

void BM_Export(benchmark::State& state) {
  const long assets = state.range(0);
  if (!PrepareLedger(assets)) {
    state.SkipWithError("no ledger");
    return;
  }
  HostReset();
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string home = BenchHome(assets);
  for (auto _ : state) {
    char* argv[] = {self.data(), const_cast<char*>("--export-child"), home.data(), nullptr};
    Report(state, RunChild(argv), assets);
  }
}

void BM_SqliteCsvDump(benchmark::State& state) {
  const long assets = state.range(0);
  if (!PrepareLedger(assets)) {
    state.SkipWithError("no ledger");
    return;
  }
  HostReset();
  std::string home = BenchHome(assets);
  std::string command = "exec sqlite3 -csv '" + home + "/host.db' 'SELECT * FROM assets; SELECT * FROM items; "
                        "SELECT * FROM kinds;' > '" + home + "/dump.csv'";
  for (auto _ : state) {
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), command.data(), nullptr};
    Report(state, RunChild(argv), assets);
  }
}

BENCHMARK(BM_Export)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCsvDump)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--export-child") == 0) return ExportChild(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
