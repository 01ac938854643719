#!/usr/bin/env bash
# README command 2: install, build and run the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR="${ZARVO_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j "$(nproc)" \
  --timeout 900

# CTest runs each test in a process of its own, where a test that depends
# on another one's leftovers passes. Each test binary runs once more with
# all its tests in one process, in random order, twice over.
while IFS= read -r binary; do
  echo "Shuffled twice: $binary"
  (cd "$(dirname "$binary")" && "./$(basename "$binary")" --gtest_shuffle --gtest_repeat=2 --gtest_brief=1)
done < <(find "$BUILD_DIR/tests" -type f -name 'test_*' -executable | sort)

# The engine handles raw buffers and counts that callers give: its tests run
# once more built with AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build directory of their own (the engine only, to keep the run short).
SANITIZE_DIR="${ZARVO_SANITIZE_BUILD_DIR:-$BUILD_DIR-sanitize}"
SANITIZE_FLAGS="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer"
# Configured on every run, so a directory made with other flags takes these.
# -O1 with line tables only: the sanitizers' usual setting, enough for the
# reports' stack traces, at a fraction of the compile time of -O2 -g. The
# test sources take -O0, which compiles a sixth faster than -Og when
# instrumented.
cmake -S . -B "$SANITIZE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Check -DZARVO_BUILD_BENCHMARKS=OFF \
  "-DCMAKE_CXX_FLAGS=$SANITIZE_FLAGS" "-DCMAKE_CXX_FLAGS_CHECK=-O1 -g1" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined,float-cast-overflow" \
  -DZARVO_TEST_OPTIMIZATION=-O0
cmake --build "$SANITIZE_DIR" --target test_engine --parallel "$(nproc)"
(cd "$SANITIZE_DIR/tests/engine" && ./test_engine --gtest_brief=1)
