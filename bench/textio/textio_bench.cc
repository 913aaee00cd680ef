// Writing a 151-column comma record shaped like the asset data row, through
// ClTextAccessor into a file, against writing the same bytes with one fwrite
// per record. Both sinks are run against a file in memory (/dev/shm, so the
// cost is formatting and copying into the page cache; the accessor opens only
// regular files, so /dev/null is not an option) and against a file on disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/records.h"
#include "platform/winworld.h"
#include "textio/textaccessor.h"
#include "textio/textfile.h"

namespace {

constexpr int kColumns = 151;

// A data row of the export: texts of several widths, dates and codes in
// 4-byte slots, small counts in 2-byte slots, amounts and ratios as 64-bit
// ten-thousandths with 0 or 2 decimals; a few columns masked, many texts
// empty, as in a real ledger.
struct Row {
  StTAFORMAT table[kColumns];
  int mask[kColumns];
  unsigned char buffer[4096];

  Row() {
    std::memset(buffer, 0, sizeof buffer);
    int offset = 0;
    for (int i = 0; i < kColumns; ++i) {
      StTAFORMAT& f = table[i];
      std::memset(&f, 0, sizeof f);
      std::snprintf(f.name, sizeof f.name, "col%d", i + 1);
      mask[i] = i % 17 == 5 ? 1 : 0;
      unsigned char* slot = buffer + offset;
      switch (i % 6) {
        case 0: {  // a name or memo, CP932 double-byte text
          f = {"", 32, 0, offset, 33, 0, 0};
          const char* text = i % 12 == 0 ? "\x83\x70\x83\x5c\x83\x52\x83\x93 Note PC" : "";
          std::strcpy(reinterpret_cast<char*>(slot), text);
          break;
        }
        case 1: {  // a date
          f = {"", 8, 0, offset, 4, 1, 0};
          std::int32_t v = 20210401 + i;
          std::memcpy(slot, &v, 4);
          break;
        }
        case 2: {  // a count
          f = {"", 3, 0, offset, 2, 1, 0};
          std::int16_t v = static_cast<std::int16_t>(i % 50);
          std::memcpy(slot, &v, 2);
          break;
        }
        case 3: {  // an amount in yen
          f = {"", 11, 0, offset, 8, 1, 0};
          CY v = (123456789LL + i * 1000LL) * 10000;
          std::memcpy(slot, &v, 8);
          break;
        }
        case 4: {  // a ratio or quantity with two decimals
          f = {"", 6, 2, offset, 8, 1, 0};
          CY v = 15000 + i * 37;
          std::memcpy(slot, &v, 8);
          break;
        }
        default: {  // a short code or mark
          f = {"", 8, 0, offset, 9, 0, 0};
          std::strcpy(reinterpret_cast<char*>(slot), i % 2 ? "*" : "000123");
          break;
        }
      }
      offset += f.size;
    }
  }
};

std::string Home() {
  static std::string home = [] {
    char tmpl[] = "/tmp/quill-textio-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::abort();
    setenv("QUILL_HOME", tmpl, 1);
    PlWorldReload();
    std::filesystem::create_directories(std::string(tmpl) + "/drive_c");
    return std::string(tmpl);
  }();
  return home;
}

void Configure(ClTextAccessor& acc, const Row& row) {
  acc.SetMode(Delimiter_Comma, Quote_None);
  for (int i = 0; i < kColumns; ++i) acc.SetMask(i, row.mask[i]);
}

// The bytes one Write produces, for the fwrite baseline.
// A POSIX path with backslashes.
std::string WinSeparators(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string RenderedLine(Row& row) {
  Home();
  ClTextAccessor acc("G_INFO", row.table, kColumns, row.buffer);
  Configure(acc, row);
  ClTextFile file;
  file.Open("C:\\line.csv", TFOpen_Write | TFOpen_Overwrite);
  file.Attach(&acc);
  acc.Write();
  file.Close();
  std::FILE* f = std::fopen((Home() + "/drive_c/line.csv").c_str(), "rb");
  std::string line(4096, '\0');
  line.resize(std::fread(line.data(), 1, line.size(), f));
  std::fclose(f);
  return line;
}

// The in-memory folder, or the home folder where there is none.
std::string MemoryFolder() {
  return std::filesystem::is_directory("/dev/shm") ? std::string("/dev/shm") : Home();
}
std::string AccessorTarget(bool inMemory) {
  return inMemory ? MemoryFolder() + "/quill-bench-" + std::to_string(getpid()) + ".csv"
                  : Home() + "/drive_c/bench.csv";
}
std::string PosixTarget(bool inMemory) {
  return inMemory ? MemoryFolder() + "/quill-bench-fwrite-" + std::to_string(getpid()) + ".csv"
                  : Home() + "/drive_c/bench_fwrite.csv";
}

void BM_AccessorWrite(benchmark::State& state) {
  const bool inMemory = state.range(0) != 0;
  Home();
  static Row row;
  ClTextAccessor acc("G_INFO", row.table, kColumns, row.buffer);
  Configure(acc, row);
  ClTextFile file;
  const std::string target = AccessorTarget(inMemory);
  // Z: is the whole file system, so every POSIX path has a Windows name.
  const std::string winTarget = "Z:" + WinSeparators(target);
  if (file.Open(winTarget.c_str(), TFOpen_Write | TFOpen_Overwrite) != 0) {
    state.SkipWithError("open failed");
    return;
  }
  file.Attach(&acc);
  for (auto _ : state) {
    if (acc.Write() != 0) {
      state.SkipWithError("write failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(RenderedLine(row).size()));
  file.Close();
  std::filesystem::remove(target);
}

void BM_Fwrite(benchmark::State& state) {
  const bool inMemory = state.range(0) != 0;
  static Row row;
  const std::string line = RenderedLine(row);
  const std::string target = PosixTarget(inMemory);
  std::FILE* f = std::fopen(target.c_str(), "wb");
  if (f == nullptr) {
    state.SkipWithError("open failed");
    return;
  }
  for (auto _ : state) {
    if (std::fwrite(line.data(), 1, line.size(), f) != line.size()) {
      state.SkipWithError("fwrite failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(line.size()));
  std::fclose(f);
  std::filesystem::remove(target);
}

// Arg 1: in memory; arg 0: a file on disk. Bounded, to keep the files small.
BENCHMARK(BM_AccessorWrite)->Arg(1)->Iterations(200000);
BENCHMARK(BM_Fwrite)->Arg(1)->Iterations(200000);
BENCHMARK(BM_AccessorWrite)->Arg(0)->Iterations(200000);
BENCHMARK(BM_Fwrite)->Arg(0)->Iterations(200000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Home());
  return 0;
}
