#!/usr/bin/env bash
# The end of a sweep: each setting's parts merged into its run, each run compared with the
# first setting's, and one report over them all.
set -euo pipefail
# shellcheck source=/dev/null
source "${SWEEP_ENV:?run by sweep.sh through sbatch}"
mapfile -t settings < "$SWEEP_OUT/settings.txt"
runs=()
for k in "${!settings[@]}"; do
  name=default
  [ "${settings[$k]}" = - ] || name=$(basename "${settings[$k]}" .json)
  run="$SWEEP_OUT/$k-$name.json"
  "$SWEEP_SIM" merge "$SWEEP_OUT"/parts/setting-"$k"-shard-*.json --out "$run"
  runs+=("$run")
done
for ((k = 1; k < ${#runs[@]}; k++)); do
  "$SWEEP_SIM" compare "${runs[0]}" "${runs[$k]}" --report "$SWEEP_OUT/compare-$k" > "$SWEEP_OUT/compare-$k.txt"
done
"$SWEEP_SIM" report "${runs[@]}" --report "$SWEEP_OUT/report"
