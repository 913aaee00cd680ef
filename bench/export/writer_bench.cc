// The data-row path of the export writer alone, without the host: rows of
// ordinary assets with distinct codes written to a data file and a log, so
// that the written-codes index grows as in a real export. The figure per row
// is what the column rules, the record formatter and the duplicate-code check
// cost together; at 1,000,000 rows the index no longer fits in the caches.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "export/exportwriter.h"
#include "platform/winworld.h"
#include "support/sample_records.h"

namespace {

// Row i's code: six base-36 digits, scattered so that neighbours in the
// ledger are not neighbours in the index.
void Code(long i, char* out) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  unsigned long v = static_cast<unsigned long>(i) * 2654435761UL % 2176782336UL;
  for (int k = 5; k >= 0; --k) {
    out[k] = kDigits[v % 36];
    v /= 36;
  }
  out[6] = '\0';
}

void BM_WriteRows(benchmark::State& state) {
  const long rows = state.range(0);
  std::string home = "/tmp/quill-writer-bench-" + std::to_string(getpid());
  std::filesystem::create_directories(home + "/drive_c/out");
  setenv("QUILL_HOME", home.c_str(), 1);
  PlWorldReload();
  StKOTEISHISANINFO asset = ExampleAsset();
  const StKOTEINENINFO year = ExampleYear();
  StKOTEITSUKIINFO months;
  std::memset(&months, 0, sizeof months);
  StIKKATSUINFO item;
  std::memset(&item, 0, sizeof item);
  for (auto _ : state) {
    ClExportWriter writer("QuillTalSysErr.txt");
    writer.OpenFile(OutFile_Data, "C:\\out\\assets.csv");
    writer.OpenFile(OutFile_Log, "C:\\out\\assets.csv");
    writer.ReserveCodes(static_cast<std::size_t>(rows));
    for (long i = 0; i < rows; ++i) {
      Code(i, asset.assetCode);
      writer.WriteAssetRecord(asset, year, months, item);
    }
    writer.CloseFile(OutFile_Data);
    writer.CloseFile(OutFile_Log);
    writer.DiscardFiles();
  }
  state.counters["per_row"] =
      benchmark::Counter(static_cast<double>(rows) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::filesystem::remove_all(home);
}

}  // namespace

BENCHMARK(BM_WriteRows)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
