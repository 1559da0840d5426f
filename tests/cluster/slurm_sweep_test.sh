#!/usr/bin/env bash
# A sweep of two design variants through a real scheduler: starts a one-node Slurm cluster in a
# scratch folder (scripts/slurm-one-node.sh), submits the sweep as an array job with its merge
# (scripts/slurm-sweep.sh), with one task cancelled before it runs: the merge must fail and name
# that task's runs; the task submitted again, the merged summary and chart must be the bytes of
# the same sweep played at once on this machine (--jobs). Every daemon it started is stopped on
# exit. Exits 77 (skipped) when slurm-wlm or munge is not installed.
# Usage: slurm_sweep_test.sh RINGFORGE SOURCE_DIR SCRATCH_DIR
set -euo pipefail
ringforge="$1" source_dir="$2" scratch_root="$3"
one_node="$source_dir/scripts/slurm-one-node.sh"
submit="$source_dir/scripts/slurm-sweep.sh"

for tool in munged mungekey slurmctld slurmd sbatch; do
    if ! command -v "$tool" >/dev/null 2>&1 && [[ ! -x "/usr/sbin/$tool" ]]; then
        echo "SKIPPED: $tool is not installed (Debian's slurm-wlm and munge: scripts/install-deps.sh --cluster)"
        exit 77
    fi
done

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir -p "$scratch_root"
scratch="$(mktemp -d "$scratch_root/run.XXXXXX")"
cluster="$scratch/cluster"
cleanup() {
    bash "$one_node" stop "$cluster" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
cd "$scratch"

cat >variants.json <<'EOF'
{
  "shipped": [],
  "cheap": ["upgrades.json:/upgrades/*/hpPrice*=0.7", "upgrades.json:/upgrades/*/attackPrice*=0.7"]
}
EOF
sweep=(simulate --levels 4 --seeds 1-3 --variants variants.json)
summary=simulate-casual-variants-seeds1-3

# The same sweep at once on this machine.
"$ringforge" --data-dir local "${sweep[@]}" --jobs 2 >local.out || fail "the local sweep failed: $(cat local.out)"

bash "$one_node" start "$cluster" 2
# shellcheck disable=SC1091
source "$cluster/env"

# Waits for a job to end and prints its final state ("COMPLETED", "FAILED" ...).
job_state() {
    local job="$1" state=""
    for _ in $(seq 1200); do
        state="$(scontrol show job "$job" 2>/dev/null | sed -n 's/.*JobState=\([A-Z_]*\).*/\1/p' | head -n 1)"
        case "$state" in
            COMPLETED | FAILED | CANCELLED | TIMEOUT | NODE_FAIL | OUT_OF_MEMORY) echo "$state"; return ;;
        esac
        sleep 0.1
    done
    echo "still ${state:-unknown} after 120 s"
}

# Three tasks of two runs each; task 1 is cancelled before it starts.
read -r array_job merge_job < <(bash "$submit" --tasks 3 --ringforge "$ringforge" --sbatch --hold --parsable \
    -- --data-dir cluster-data "${sweep[@]}")
scancel "${array_job}_1"
scontrol release "$array_job" "$merge_job"
state="$(job_state "$merge_job")"
[[ "$state" == FAILED ]] || fail "the merge with a task missing ended $state, not FAILED"
merge_log="cluster-data/slurm/merge-$merge_job.out"
for line in "variant shipped, seed 2: cannot read" "variant cheap, seed 2: cannot read" "(task 1 of 3 plays it)" \
    "2 of 6 runs missing; no summary written. Run task 1 (of 3) again"; do
    grep -qF "$line" "$merge_log" || fail "the merge's report lacks '$line': $(cat "$merge_log")"
done
[[ ! -e "cluster-data/$summary.csv" ]] || fail "a summary was written with a task missing"

# Only the missing task again, and its merge.
read -r array_job merge_job < <(bash "$submit" --tasks 3 --array 1 --ringforge "$ringforge" --parsable \
    -- --data-dir cluster-data "${sweep[@]}")
state="$(job_state "$merge_job")"
[[ "$state" == COMPLETED ]] || fail "the merge ended $state: $(cat "cluster-data/slurm/merge-$merge_job.out")"
grep -qF "task 1 of 3: 2 of the sweep's 6 runs played" "cluster-data/slurm/task-${array_job}_1.out" ||
    fail "task 1's log: $(cat "cluster-data/slurm/task-${array_job}_1.out")"
for ext in csv svg; do
    cmp "local/$summary.$ext" "cluster-data/$summary.$ext" ||
        fail "the merged $summary.$ext differs from the local sweep's"
done
head -n 3 "cluster-data/$summary.csv"

bash "$one_node" stop "$cluster"
for pid_file in "$cluster/munge/munged.pid" "$cluster/run/slurmctld.pid" "$cluster/run/slurmd.pid"; do
    [[ ! -e "$pid_file" ]] || fail "a daemon was left running: $pid_file"
done
echo "the sweep through Slurm merged to the local sweep's bytes"
