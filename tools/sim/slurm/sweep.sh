#!/usr/bin/env bash
# A sweep of the economy over a Slurm cluster: every settings file × every shard of the rounds
# is one task of an array job; a last job, started when all of them have ended well, merges each
# setting's shards into its run, compares every setting with the first and writes one report.
#   sweep.sh --sim CORVEL_SIM --out DIR --shards N --games G --seed S [--area A[,B…]]
#            [--strategy random|greedy] [--rules-only] [--wait] [SETTINGS.json…]
# "-" stands for the game's own settings, which are swept when no file is given. DIR must be on storage every node
# sees. Slurm options (partition, account, time) come from the usual SBATCH_* variables.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sim= out= shards= games= seed= area=USD strategy=random mode=() wait=()
settings=()
while [ $# -gt 0 ]; do
  case $1 in
    --sim) sim=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --shards) shards=$2; shift 2 ;;
    --games) games=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --area) area=$2; shift 2 ;;
    --strategy) strategy=$2; shift 2 ;;
    --rules-only) mode=(--rules-only); shift ;;
    --wait) wait=(--wait); shift ;;
    -) settings+=(-); shift ;;  # the game's own settings
    -*) echo "sweep: unknown option $1" >&2; exit 2 ;;
    *) settings+=("$(realpath "$1")"); shift ;;
  esac
done
for v in sim out shards games seed; do
  [ -n "${!v}" ] || { echo "sweep: --$v is needed" >&2; exit 2; }
done
[ ${#settings[@]} -gt 0 ] || settings=(-)
sim=$(realpath "$sim")
mkdir -p "$out/parts" "$out/logs"
out=$(realpath "$out")
printf '%s\n' "${settings[@]}" > "$out/settings.txt"
# The tasks read the sweep from a file beside the results (Slurm's --export splits at commas).
{
  printf 'SWEEP_SIM=%q\nSWEEP_OUT=%q\nSWEEP_SHARDS=%q\nSWEEP_GAMES=%q\n' "$sim" "$out" "$shards" "$games"
  printf 'SWEEP_SEED=%q\nSWEEP_AREA=%q\nSWEEP_STRATEGY=%q\nSWEEP_MODE=%q\n' "$seed" "$area" "$strategy" "${mode[*]:-}"
} > "$out/sweep.env"
tasks=$(( ${#settings[@]} * shards ))
array=$(sbatch --parsable --job-name=corvel-sweep --array=0-$((tasks - 1)) \
  --output="$out/logs/task-%a.log" --export=ALL,SWEEP_ENV="$out/sweep.env" "$here/sweep-task.sh")
merge=$(sbatch --parsable --job-name=corvel-merge --dependency=afterok:"$array" \
  --output="$out/logs/merge.log" --export=ALL,SWEEP_ENV="$out/sweep.env" "${wait[@]}" \
  "$here/sweep-merge.sh")
echo "sweep: array job $array ($tasks tasks), merge job $merge; results in $out"
