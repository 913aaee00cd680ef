// The file stream's cost per data row: a row of 151 short fields written one
// field at a time through PlFile (binary and text mode), against the same
// bytes through stdio. And the cost of mapping a Windows path, which every
// file function pays once.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/file.h"
#include "platform/winworld.h"

namespace {

constexpr int kColumns = 151;

// A scratch QUILL_HOME whose drive C is a temporary folder.
class Home {
 public:
  Home() {
    char tmpl[] = "/tmp/quill-platform-bench-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("QUILL_HOME", dir_.c_str(), 1);
    PlWorldReload();
  }
  ~Home() {
    const std::string cmd = "rm -rf '" + dir_ + "'";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", dir_.c_str());
  }
  std::string Posix(const char* rel) const { return dir_ + "/drive_c/" + rel; }

 private:
  std::string dir_;
};

const char* Field(int i) {
  static const char* kFields[] = {"123", "", "20210401", "パソコン", "300000", "0.250", "1台", ""};
  return kFields[i % 8];
}

void WriteRow(PlFile* f) {
  for (int i = 0; i < kColumns; ++i) {
    if (i) f->Put(',');
    f->Write(Field(i));
  }
  f->Write("\r\n", 2);
}

void BM_PlFileRowBinary(benchmark::State& state) {
  Home home;
  PlFile f;
  f.Open("C:\\rows.csv", PlOpen_Write | PlOpen_Truncate);
  f.SetBinary(true);
  for (auto _ : state) WriteRow(&f);
  if (!f.Close()) state.SkipWithError("close failed");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlFileRowBinary);

void BM_PlFileRowText(benchmark::State& state) {
  Home home;
  PlFile f;
  f.Open("C:\\rows.csv", PlOpen_Write | PlOpen_Truncate);
  for (auto _ : state) {
    for (int i = 0; i < kColumns; ++i) {
      if (i) f.Put(',');
      f.Write(Field(i));
    }
    f.Put('\n');
  }
  if (!f.Close()) state.SkipWithError("close failed");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlFileRowText);

void BM_StdioRow(benchmark::State& state) {
  Home home;
  FILE* f = fopen(home.Posix("rows.csv").c_str(), "wb");
  for (auto _ : state) {
    for (int i = 0; i < kColumns; ++i) {
      if (i) fputc(',', f);
      fputs(Field(i), f);
    }
    fwrite("\r\n", 1, 2, f);
  }
  fflush(f);
  fsync(fileno(f));
  fclose(f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdioRow);

void BM_MapPath(benchmark::State& state) {
  Home home;
  std::string posix;
  for (auto _ : state) {
    PlMapPath("c:\\WINDOWS\\temp\\export.csv", &posix);
    benchmark::DoNotOptimize(posix.data());
  }
}
BENCHMARK(BM_MapPath);

}  // namespace

BENCHMARK_MAIN();
