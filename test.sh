#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite; then the engines' suite
# again in a sanitizer build (set VELTRA_SKIP_SANITIZERS=1 to skip that for a quick local run).
source "$(dirname "$0")/scripts/common.sh"
cd "$VELTRA_ROOT"

veltra_install_packages
veltra_build build
# Most tests spend their time waiting on simulated lines, timers and child programs, not
# computing: three at a time per core keep the cores busy.
test_jobs=$(($(nproc) * 3))
ctest --test-dir build --output-on-failure -j "$test_jobs"

if [ "${VELTRA_SKIP_SANITIZERS:-0}" != 1 ]; then
  # The windows' tests ran above; the sanitizer pass covers every engine, the library,
  # the simulator and the CLI, and leaves out the Qt IDE and the benchmarks to keep the
  # suite's time down. It builds with clang, so the fuzz targets come along and their
  # regression corpora run as tests.
  veltra_build build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVELTRA_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug \
    -DVELTRA_BUILD_GUI=OFF -DVELTRA_BUILD_BENCH=OFF -DVELTRA_FUZZ=ON
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$test_jobs"

  # The bus library's threads once more under ThreadSanitizer: only its own tests (suites Bus*).
  veltra_configure build-tsan -DVELTRA_SANITIZE=thread
  cmake --build "$VELTRA_ROOT/build-tsan" -j "$(nproc)" \
    --target test_busdriver_core test_busdriver_exports test_busdriver_lifecycle \
    test_busdriver_worker test_busdriver_unload
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -R '^Bus'
fi
