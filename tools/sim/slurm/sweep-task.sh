#!/usr/bin/env bash
# One task of a sweep: setting k, shard i (from the array index), written as a part file.
set -euo pipefail
# shellcheck source=/dev/null
source "${SWEEP_ENV:?run by sweep.sh through sbatch}"
id=${SLURM_ARRAY_TASK_ID:?run by sweep.sh through sbatch}
mapfile -t settings < "$SWEEP_OUT/settings.txt"
k=$(( id / SWEEP_SHARDS )) i=$(( id % SWEEP_SHARDS + 1 ))
config=()
[ "${settings[$k]}" = - ] || config=(--config "${settings[$k]}")
# shellcheck disable=SC2086
exec "$SWEEP_SIM" --games "$SWEEP_GAMES" --seed "$SWEEP_SEED" --area "$SWEEP_AREA" \
  --strategy "$SWEEP_STRATEGY" $SWEEP_MODE "${config[@]}" --shard "$i/$SWEEP_SHARDS" \
  --out "$SWEEP_OUT/parts/setting-$k-shard-$i.json"
