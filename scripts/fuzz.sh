#!/usr/bin/env bash
# Builds the libFuzzer targets of the circuit parser and the spectrum file reader, each from
# only the sources it needs, and runs each for FUZZ_SECONDS (default 60) from the seeds in
# tests/fuzz/corpus. A crash, a hang (over 5 s for one input) or a runaway allocation (over
# 512 MB) fails the script and leaves the input in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
out=build-fuzz
mkdir -p "$out/include/core" "$out/include"
ln -sfn "$(pwd)/src/core/circuit" "$out/include/core/circuit"
ln -sfn "$(pwd)/src/core/resultfile" "$out/include/core/resultfile"
ln -sfn "$(pwd)/src/core/types" "$out/include/core/types"
ln -sfn "$(pwd)/src/analysis" "$out/include/analysis"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$out/include")
clang++ "${flags[@]}" tests/fuzz/fuzz_circuit.cpp src/core/circuit/Circuit.cpp \
  src/core/circuit/CircuitElement.cpp -o "$out/fuzz_circuit"
clang++ "${flags[@]}" tests/fuzz/fuzz_impedancefile.cpp src/analysis/ImpedanceFile.cpp src/analysis/ImpedancePair.cpp \
  src/analysis/ImpedanceSweep.cpp src/core/resultfile/*.cpp -o "$out/fuzz_impedancefile"
failed=0
for target in circuit impedancefile; do
  corpus="$out/corpus-$target"
  mkdir -p "$corpus"
  echo "fuzz_$target: ${seconds} s"
  status=0
  (cd "$out" && "./fuzz_$target" "corpus-$target" "../tests/fuzz/corpus/$target" \
     -max_total_time="$seconds" -timeout=5 -rss_limit_mb=512 -max_len=4096 \
     -print_final_stats=1 >"fuzz_$target.log" 2>&1) || status=$?
  tail -n 8 "$out/fuzz_$target.log"
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$target failed (exit $status); the input is in $out/, the log in $out/fuzz_$target.log"
    failed=1
  fi
done
exit "$failed"
