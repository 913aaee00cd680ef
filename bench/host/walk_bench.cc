// The ledger walk as the export reads it, against a plain scan of the same
// tables, over a generated ledger of 1,000,000 assets.
//
// The ledger is generated once into $QUILL_BENCH_HOME (default
// /tmp/quill-host-bench) and reused. Each benchmark reports the growth of
// the process's peak resident memory across its run: a streaming walk keeps
// it flat.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/hostapi.h"
#include "hoststub/admin.h"
#include "platform/winworld.h"

namespace {

// PrepareLedger reuses a ledger only when the walk counts exactly this many assets; any other
// count makes it generate the ledger again.
constexpr long kAssets = 1000000;
constexpr int kDataNo = 1;

std::string BenchHome() {
  const char* home = std::getenv("QUILL_BENCH_HOME");
  return home && *home ? home : "/tmp/quill-host-bench";
}

// ru_maxrss is the process's high-water mark, in kilobytes on Linux; it never falls, so a
// difference of two readings is growth of the peak.
long PeakRssKb() {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Points the host at the bench home, generating the ledger when needed.
bool PrepareLedger() {
  std::string home = BenchHome();
  setenv("QUILL_HOME", home.c_str(), 1);
  PlWorldReload();
  HostReset();
  {
    // The rule lives in this block so that it is destroyed before HostReset and before any
    // generation starts.
    ClRuleGenkashokyaku rule;
    rule.SetCurDataID("1");
    long count = 0;
    // A walk that cannot be made ready, cannot count, or counts a different number falls through
    // to generating the ledger.
    if (rule.MoveReady(nullptr, 0, 0) == 0 && rule.GetCount(&count) == 0 && count == kAssets)
      return true;
  }
  HostReset();
  std::fprintf(stderr, "generating %ld assets into %s ...\n", kAssets, home.c_str());
  ClHostAdmin admin(home);
  // Init, Generate and Login run in that order, each only after the previous one succeeded, so the
  // first failing status is the one printed.
  StHostStatus s = admin.Init(true);
  if (s.ok()) s = admin.Generate(kAssets, 1, kDataNo);
  if (s.ok()) s = admin.Login("bench", kDataNo);
  if (!s.ok()) {
    std::fprintf(stderr, "%s\n", s.message().c_str());
    return false;
  }
  HostReset();
  return true;
}

void BM_ExportWalk(benchmark::State& state) {
  if (!PrepareLedger()) {
    state.SkipWithError("no ledger");
    return;
  }
  auto asset = std::make_unique<StKOTEISHISANINFO>();
  StKOTEINENINFO year;
  StKOTEITSUKIINFO months;
  StIKKATSUINFO item;
  long rssBefore = PeakRssKb();
  long long rows = 0;
  for (auto _ : state) {
    ClRuleGenkashokyaku rule;
    rule.SetCurDataID("1");
    long count = 0;
    rule.MoveReady(nullptr, 0, 0);
    rule.GetCount(&count);
    std::int64_t sum = 0;
    for (long i = 0; i < count; ++i) {
      // Zeroed before each Move so that a field a row leaves unset adds zero rather than the
      // previous row's value.
      std::memset(asset.get(), 0, sizeof *asset);
      std::memset(&year, 0, sizeof year);
      std::memset(&months, 0, sizeof months);
      if (rule.Move(i, asset.get(), &year, &months) != 0) state.SkipWithError("Move failed");
      // Summing a few fields makes the copies observable through DoNotOptimize.
      sum += asset->acquisitionCost + asset->assetName[0] + year.computedDepreciation;
      ++rows;
      // Assets with method 4 carry breakdown items, walked in the order MoveReadyIkkatsu,
      // GetIkkatsuCount, MoveIkkatsu per item, MoveFinishIkkatsu; each item counts as a row.
      if (asset->method == 4) {
        unsigned char key[16];
        std::memcpy(key, asset->assetKey, 16);
        long items = 0;
        rule.MoveReadyIkkatsu(key);
        rule.GetIkkatsuCount(&items);
        for (long j = 0; j < items; ++j) {
          std::memset(&item, 0, sizeof item);
          rule.MoveIkkatsu(j, &item);
          sum += item.itemAcquisitionCost + item.itemName[0];
          ++rows;
        }
        rule.MoveFinishIkkatsu();
      }
    }
    rule.MoveFinish();
    benchmark::DoNotOptimize(sum);
  }
  // rows grows across every iteration, so dividing by the iteration count gives rows per walk:
  // three walks of R rows give 3R / 3 = R.
  state.counters["rows"] = static_cast<double>(rows) / state.iterations();
  // Measured from after PrepareLedger, so generation does not count; a walk that streams rows
  // keeps this near zero.
  state.counters["peak_rss_growth_kb"] = static_cast<double>(PeakRssKb() - rssBefore);
}

void BM_PlainScan(benchmark::State& state) {
  if (!PrepareLedger()) {
    state.SkipWithError("no ledger");
    return;
  }
  sqlite3* db = nullptr;
  std::string path = BenchHome() + "/host.db";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot open the database");
    return;
  }
  sqlite3_int64 setId = 0;
  {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM datasets WHERE dataNo = 1", -1, &s, nullptr);
    // With no dataset numbered 1, setId stays 0 and the range below covers ids 0 to 2^32 - 1.
    if (sqlite3_step(s) == SQLITE_ROW) setId = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  // A dataset's rows occupy one 2^32-wide id range. For example, setId 3 gives lo = 12884901888
  // and hi = 17179869184, and items are bounded by their assetId in the same range.
  const sqlite3_int64 lo = setId << 32, hi = (setId + 1) << 32;
  long rssBefore = PeakRssKb();
  long long rows = 0;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const char* sql : {"SELECT * FROM assets WHERE id >= ?1 AND id < ?2",
                            "SELECT * FROM items WHERE assetId >= ?1 AND assetId < ?2"}) {
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
      sqlite3_bind_int64(s, 1, lo);
      sqlite3_bind_int64(s, 2, hi);
      int columns = sqlite3_column_count(s);
      // Each column is read once, by its declared type.
      bool isText[64] = {};
      for (int c = 0; c < columns && c < 64; ++c) {
        const char* type = sqlite3_column_decltype(s, c);
        // isText marks columns declared BLOB; these are read as bytes, and all others are read as
        // 64-bit integers.
        isText[c] = type && std::strncmp(type, "BLOB", 4) == 0;
      }
      while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
          if (isText[c]) {
            const void* p = sqlite3_column_blob(s, c);
            int n = sqlite3_column_bytes(s, c);
            // An empty blob adds 0, so the pointer is never dereferenced.
            sum += n ? static_cast<const unsigned char*>(p)[0] : 0;
          } else {
            sum += sqlite3_column_int64(s, c);
          }
        }
        ++rows;
      }
      sqlite3_finalize(s);
    }
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(db);
  state.counters["rows"] = static_cast<double>(rows) / state.iterations();
  state.counters["peak_rss_growth_kb"] = static_cast<double>(PeakRssKb() - rssBefore);
}

BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond)->Iterations(3);
// Because the peak is process-wide, whichever benchmark runs second reports only growth beyond the
// peak the first one reached.
BENCHMARK(BM_ExportWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
