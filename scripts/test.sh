#!/usr/bin/env bash
# Builds and tests the product in stages; with no stage named it runs them
# all, in this order (the folders are below the checkout):
#
#   plain         the plain build (build/) and every test in it
#   unprivileged  as root (as CI runs): the plain build's tests again as
#                 nobody (uid 65534), from a copy under /tmp; as anybody
#                 else there is nothing to do, the plain tests ran unprivileged
#   sanitize      a Debug build with AddressSanitizer and UndefinedBehavior-
#                 Sanitizer (build-asan/), and every test in it (as root,
#                 the unprivileged ones too)
#   release       the Release (-O3) build a packager makes, with g++, the
#                 programs only (build-package/)
#   clang         the same Release build with clang (build-clang/)
#   windows       the native Windows programs, cross-built with mingw-w64
#                 (build-windows/) and run under Wine: the unit tests that
#                 are not about POSIX or Qt, exported files the same bytes
#                 as the Linux programs', Ctrl+C, the dialog driven by keys
#                 under Xvfb, the installer installed and removed
#   package       the release build packed as a Debian package, installed into
#                 a throw-away root and compared with the plain build's output
#   fuzz          the libFuzzer targets under the sanitizers (build-fuzz/),
#                 each for a short while from its seed corpus; bench/fuzz 600
#                 runs them for longer
#
# Usage: scripts/test.sh [STAGE...]     named stages run in the order above
#        scripts/test.sh --help
# Each stage builds what it needs; warnings are errors. Exit status 2 for an
# unknown stage, else nonzero when a stage failed.
set -euo pipefail
cd "$(dirname "$0")/.."
stages=(plain unprivileged sanitize release clang windows package fuzz)

usage() {
  sed -n '2,/^$/s/^# \{0,1\}//p' "$0"
}
wanted=()
for arg in "$@"; do
  case "$arg" in
    -h | --help) usage; exit 0 ;;
  esac
  if [[ " ${stages[*]} " != *" $arg "* ]]; then
    echo "test.sh: unknown stage '$arg'; the stages are: ${stages[*]}" >&2
    exit 2
  fi
  wanted+=("$arg")
done
((${#wanted[@]})) || wanted=("${stages[@]}")

scripts/deps.sh
jobs=$(nproc)
# The package's files take their modes from the build's.
umask 022
export QT_QPA_PLATFORM=offscreen

# The plain build, configured as scripts/demo.sh configures it, so the one
# reuses what the other built.
build_plain() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_WERROR=ON
  cmake --build build -j"$jobs" "$@"
}
# The Release configuration, as packaged: the programs only (the tests run
# in the plain and sanitizer builds).
release=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILL_WERROR=ON -DQUILL_BUILD_TESTS=OFF -DQUILL_BUILD_BENCH=OFF)
build_release() {
  cmake -S . -B build-package "${release[@]}"
  cmake --build build-package -j"$jobs"
}

stage_plain() {
  build_plain
  (cd build && ctest --output-on-failure -j"$jobs" -LE unprivileged)
}
stage_unprivileged() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "unprivileged: run as uid $(id -u), so the plain stage's tests already ran unprivileged"
    return 0
  fi
  build_plain
  (cd build && ctest --output-on-failure -j"$jobs" -L unprivileged)
}
stage_sanitize() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON -DQUILL_BUILD_BENCH=OFF \
    -DQUILL_WERROR=ON
  cmake --build build-asan -j"$jobs"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j"$jobs")
}
stage_release() {
  build_release
}
stage_clang() {
  CC=clang CXX=clang++ cmake -S . -B build-clang "${release[@]}"
  cmake --build build-clang -j"$jobs"
}
stage_windows() {
  cmake -S . -B build-windows -G Ninja --toolchain cmake/toolchains/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DQUILL_WERROR=ON
  cmake --build build-windows -j"$jobs"
  # The unit tests under Wine, in a throw-away prefix (the tests clear what
  # they make on its drive C).
  (
    . tests/windows/wine_env.sh
    wine_setup
    cd build-windows && ctest -j"$jobs" --output-on-failure
  )
  # The Linux programs give the reference bytes.
  build_plain --target quill_programs
  tests/windows/e2e_wine.sh build/bin build-windows/bin
  tests/windows/interrupt_wine.sh build/bin build-windows
  # Its pictures beside the Qt dialog's.
  tests/windows/dialog_wine.sh build-windows/bin build/screenshots
  (cd build-windows && cpack)
  tests/windows/installer_wine.sh build-windows/Quill-*-win64.exe build-windows/Quill-*-win64.zip
}
stage_package() {
  build_release
  # The reference output comes from the plain build's programs.
  build_plain --target quill_programs
  tests/install/install_test.sh build-package build/bin
}
stage_fuzz() {
  # Two targets at a time; any finding fails the run.
  QUILL_FUZZ_BUILD=build-fuzz QUILL_FUZZ_JOBS=2 bench/fuzz 20
}

timings=()
for stage in "${stages[@]}"; do
  [[ " ${wanted[*]} " == *" $stage "* ]] || continue
  echo "== test.sh: $stage"
  start=$SECONDS
  "stage_$stage"
  timings+=("$stage $((SECONDS - start)) s")
done
printf -v took '%s, ' "${timings[@]}"
echo "== test.sh: passed: ${took%, }"
