#!/usr/bin/env bash
# Builds everything twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; builds the
# Release configuration a packager uses, packs it as a Debian package and
# tests the installed product; then fuzzes briefly. Warnings are errors here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

# Some tests run again as an ordinary user: from root (as CI runs) they drop
# to uid 65534, which must be able to reach the checkout and read the build.
# Files are made readable by others; folders above the checkout get only the
# search bit for others, never the read bit.
umask 022
if [ "$(id -u)" -eq 0 ]; then
  chmod -R o+rX .
  d=$(dirname "$PWD")
  while [ "$d" != / ]; do
    [ -n "$(find "$d" -maxdepth 0 -perm -o=x)" ] || chmod o+x "$d"
    d=$(dirname "$d")
  done
fi
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_WERROR=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON -DQUILL_BUILD_BENCH=OFF \
  -DQUILL_WERROR=ON
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs")

# Release (-O3), as packaged, with g++ and with clang: the programs only
# (the tests ran above). The g++ one is packed as a Debian package, installed
# into a throw-away root and compared with the plain build's output.
release=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILL_WERROR=ON -DQUILL_BUILD_TESTS=OFF -DQUILL_BUILD_BENCH=OFF)
cmake -S . -B build-package "${release[@]}"
cmake --build build-package -j"$jobs"
CC=clang CXX=clang++ cmake -S . -B build-clang "${release[@]}"
cmake --build build-clang -j"$jobs"
tests/install/install_test.sh build-package build/bin

# Fuzzing: the libFuzzer targets, built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, each for a short while from its seed corpus
# (two at a time); any finding fails the run. bench/fuzz 600 runs them for
# longer.
QUILL_FUZZ_BUILD=build-fuzz QUILL_FUZZ_JOBS=2 bench/fuzz 20
