#!/usr/bin/env bash
# Builds every fuzz target with clang into its own folder and runs each for a
# few seconds on its seed corpus: a smoke run that fails when a target
# crashes, not a fuzzing campaign. Run by scripts/test when clang++ is present.
# The targets link the program's library of the usual build (build/, or
# $RAVLO_BUILD_DIR), which is built first when missing; only the readers under
# test are compiled again, with the fuzzer's instrumentation.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${RAVLO_FUZZ_BUILD_DIR:-build-fuzz}
MAIN=${RAVLO_BUILD_DIR:-build}
SECONDS_EACH=${RAVLO_FUZZ_SECONDS:-3}
if [ ! -f "$MAIN/CMakeCache.txt" ]; then
  cmake -S . -B "$MAIN" -G Ninja -DCMAKE_BUILD_TYPE=${RAVLO_BUILD_TYPE:-Release} >/dev/null
fi
cmake --build "$MAIN" -j "$(nproc)" --target ravlo
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DRAVLO_FUZZ_LIBRARY="$(realpath "$MAIN/bin/libravlo.so")" >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target fuzz_all

export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$BUILD/fuzz-artifacts"
mkdir -p "$artifacts"
F=tests/fuzz
# target  seed folder  [dictionary]
targets=(
  "rtf          tests/data/rtf          $F/rtf.dict"
  "packet       tests/data/packets      $F/packet.dict"
  "zip          $F/corpus/zip"
  "brimholt     $F/corpus/brimholt"
  "profile      tests/data/profiles"
  "soap         $F/corpus/soap"
  "result       $F/corpus/result"
  "ini          $F/corpus/ini"
  "localfields  $F/corpus/localfields"
  "backup       $F/corpus/backup"
  "transfer     $F/corpus/transfer"
)
failed=()
for row in "${targets[@]}"; do
  read -r name seeds dict <<<"$row"
  # New inputs go to a scratch folder: the seed folders stay as they are.
  mkdir -p "$work/$name"
  args=(-max_total_time="$SECONDS_EACH" -detect_leaks=0 -print_final_stats=0
        -artifact_prefix="$artifacts/$name-")
  [ -n "${dict:-}" ] && args+=(-dict="$dict")
  if "$BUILD/bin/fuzz_$name" "${args[@]}" "$work/$name" "$seeds" >"$work/$name.log" 2>&1; then
    echo "fuzz_$name: $(grep -Eo 'Done [0-9]+ runs' "$work/$name.log" | tail -1 || true), ok"
  else
    echo "fuzz_$name crashed; its input is in $artifacts:"
    tail -n 40 "$work/$name.log"
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz targets that crashed: ${failed[*]}"
  exit 1
fi
