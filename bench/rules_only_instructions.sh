#!/bin/sh
# Instructions per placement of the rules-only playout: callgrind counts the round loop
# (RulesRound::Play, everything it calls included) and divides by the placements the run
# reports. Counting is exact, so the figure holds on a busy machine where timings do not.
#   bench/rules_only_instructions.sh build/release/tools/sim/corvel-sim [extra corvel-sim options]
set -eu
sim=${1:?path to corvel-sim}
shift
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
    "$sim" --games 3000 --seed 5 --rules-only --totals-only "$@" >"$out/run.txt" 2>"$out/err.txt"
placements=$(sed -n 's/^placements \([0-9]*\),.*/\1/p' "$out/run.txt")
play=$(callgrind_annotate --inclusive=yes "$out/cg" 2>/dev/null |
    awk '/RulesRound::Play/ { gsub(",", "", $1); if ($1 > n) n = $1 } END { print n + 0 }')
echo "placements $placements, round loop $play instructions"
awk -v i="$play" -v p="$placements" 'BEGIN { printf "%.1f instructions per placement\n", i / p }'
