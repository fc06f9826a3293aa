#!/usr/bin/env bash
# Starts a one-node Slurm cluster on this machine (munge and Slurm's two daemons, with their
# files in a throw-away folder and ports of their own), runs a small economy sweep through it
# and checks that the merged shards give exactly the figures of one run. Everything it started
# is stopped at the end. Skipped, with a message, where Slurm cannot be installed or started.
#   slurm-sweep-test.sh CORVEL_SIM
set -euo pipefail
sim=$(realpath "${1:?usage: slurm-sweep-test.sh CORVEL_SIM}")
here=$(cd "$(dirname "$0")/.." && pwd)
skip() { echo "skipped: $*"; exit 77; }

if ! command -v slurmctld >/dev/null || ! command -v slurmd >/dev/null || ! command -v munged >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends slurm-wlm munge >/dev/null 2>&1 ||
      skip "slurm-wlm and munge could not be installed"
  else
    skip "slurm-wlm and munge are not installed (apt-get install slurm-wlm munge)"
  fi
fi
# slurmd starts jobs as their owner, which takes root.
[ "$(id -u)" -eq 0 ] || skip "a one-node Slurm cluster needs root to start slurmd"

# One cluster at a time on a machine: two test runs at once would have two sets of daemons
# answering each other's clients.
exec 8>/tmp/corvel-slurm-test.lock
flock 8
work=$(mktemp -d /tmp/corvel-slurm.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  sleep 0.5
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# munge, with its own key, socket and files.
mkdir -p "$work/munge" && chmod 711 "$work/munge"
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge/munge.key"
munged --foreground --force --socket="$work/munge/socket" --key-file="$work/munge/munge.key" \
  --log-file="$work/munge/log" --pid-file="$work/munge/pid" --seed-file="$work/munge/seed" > "$work/munge/out" 2>&1 &
pids+=($!)

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
host=$(hostname -s)
cpus=$(nproc)
mkdir -p "$work/state" "$work/spool" "$work/out"
cat > "$work/slurm.conf" <<CONF
ClusterName=corveltest
SlurmctldHost=$host
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge/socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
SchedulerType=sched/backfill
NodeName=$host CPUs=$cpus State=UNKNOWN
PartitionName=sweep Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$work/slurm.conf"
for i in $(seq 50); do [ -S "$work/munge/socket" ] && break; sleep 0.1; done
[ -S "$work/munge/socket" ] || skip "munged did not start: $(tail -3 "$work/munge/log" 2>/dev/null)"
slurmctld -D -f "$SLURM_CONF" > "$work/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" > "$work/slurmd.out" 2>&1 &
pids+=($!)
up=0
for i in $(seq 100); do
  if sinfo -h -o %T 2>/dev/null | grep -qE '^(idle|mixed|allocated)'; then up=1; break; fi
  sleep 0.2
done
[ $up = 1 ] || skip "the Slurm daemons did not come up: $(tail -3 "$work/slurmctld.log" 2>/dev/null) $(tail -3 "$work/slurmd.log" 2>/dev/null)"

# Two settings (the game's own and a richer ordinary wheel) × three shards.
cat > "$work/rich.json" <<'JSON'
{"name": "rich", "constants": {"WithdrawalMoney": 500000}}
JSON
# The rules-only rounds keep the sweep quick on a loaded machine (the tests' build is a sanitizer
# build); the merge is the same code for full rounds, which the simulator's own tests cover.
games=30 seed=11
"$here/tools/sim/slurm/sweep.sh" --sim "$sim" --out "$work/out" --shards 3 --games $games --seed $seed \
  --area USD,PHP --rules-only --wait - "$work/rich.json"
ls "$work/out"
[ -s "$work/out/report/index.html" ] || { echo "FAIL: the sweep wrote no report"; cat "$work/out/logs/"*.log; exit 1; }
# The merged setting equals one run of as many jobs.
"$sim" --games $games --seed $seed --area USD,PHP --rules-only --jobs 3 --out "$work/direct.json"
python3 - "$work/direct.json" "$work/out/0-default.json" <<'PY'
import json, sys
def figures(path):
    d = json.load(open(path))
    def strip(x):
        if isinstance(x, dict):
            return {k: strip(v) for k, v in x.items() if not k.startswith('wallSeconds') and k not in ('roundsPerSecond', 'roundsPerCoreSecond', 'placementsPerSecond')}
        if isinstance(x, list):
            return [strip(v) for v in x]
        return x
    return strip(d)
a, b = figures(sys.argv[1]), figures(sys.argv[2])
def first_difference(x, y, path=""):
    if type(x) != type(y):
        return path
    if isinstance(x, dict):
        for k in sorted(set(x) | set(y)):
            d = first_difference(x.get(k), y.get(k), path + "/" + k)
            if d: return d
    elif isinstance(x, list):
        if len(x) != len(y): return path + " (length)"
        for i, (u, v) in enumerate(zip(x, y)):
            d = first_difference(u, v, "%s[%d]" % (path, i))
            if d: return d
    elif x != y:
        return "%s: %r against %r" % (path, x, y)
    return None
d = first_difference(a, b)
if d:
    print("FAIL: the merged sweep differs from one run at", d)
    sys.exit(1)
print("the merged sweep equals one run:", [r["totals"]["cash"] for r in a["runs"]], "cash")
PY
cat "$work/out/compare-1.txt"
echo "sweep through Slurm: ok"
