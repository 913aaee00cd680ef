// Replays fuzz inputs without libFuzzer: every file named on the command
// line, and every file in every folder named there (sorted by name), goes
// once through LLVMFuzzerTestOneInput. A crash, a sanitizer report or a
// broken invariant ends the program abnormally; otherwise it prints how many
// inputs ran and exits 0. Registered as a test, it replays the committed
// corpora in the normal build.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool RunFile(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
    return false;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // A buffer of exactly the input's size, so that a read past it is caught.
  std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
  static std::uint8_t none;
  LLVMFuzzerTestOneInput(input.empty() ? &none : input.data(), input.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t runs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg = argv[i];
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(arg)) {
      for (const auto& e : std::filesystem::directory_iterator(arg))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      if (files.empty()) {
        std::fprintf(stderr, "no inputs in %s\n", arg.string().c_str());
        return 1;
      }
    } else {
      files.push_back(arg);
    }
    for (const auto& p : files) {
      if (!RunFile(p)) return 1;
      ++runs;
    }
  }
  std::printf("%zu inputs replayed\n", runs);
  return runs > 0 ? 0 : 1;
}
