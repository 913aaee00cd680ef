// The written-codes index alone, at the sizes a 1,000,000- and a
// 10,000,000-asset export reach (about 1.6 codes per asset with the
// breakdown items): every code is checked once, nine six-byte asset codes to
// one eight-byte item code, scattered so that neighbours are not neighbours
// in the table, and each one is prefetched a code ahead as the row builder
// does. The figure per code is what growing the table and probing it cost;
// the larger size shows what the table's size costs on top.
#include <benchmark/benchmark.h>

#include <cstring>

#include "export/codeindex.h"

namespace {

void Code(long i, char* out, std::size_t* n) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  unsigned long v = static_cast<unsigned long>(i) * 2654435761UL % 2000000000UL;
  const std::size_t len = i % 10 == 0 ? 8 : 6;
  for (std::size_t k = len; k-- > 0; v /= 36) out[k] = kDigits[v % 36];
  out[len] = '\0';
  *n = len;
}

void BM_CheckCodes(benchmark::State& state) {
  const long codes = state.range(0);
  for (auto _ : state) {
    ClCodeIndex index;
    index.Reserve(1 << 16);
    char code[16], next[16];
    std::size_t n = 0, m = 0;
    Code(0, code, &n);
    long found = 0;
    for (long i = 0; i < codes; ++i) {
      Code(i + 1, next, &m);
      index.Prefetch(next, m);
      found += index.Check(code, n);
      std::memcpy(code, next, sizeof code);
      n = m;
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["per_code"] =
      benchmark::Counter(static_cast<double>(codes) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_CheckCodes)->Arg(1600000)->Arg(16000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
