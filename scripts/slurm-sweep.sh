#!/usr/bin/env bash
# Submits a balance sweep to Slurm as one array job and a merge job that starts when every task
# of the array has ended (done, failed or cancelled: the merge then names what is missing).
# Task i of N runs `ringforge ARGS --task i --tasks N --jobs <its processors>`, the merge
# `ringforge ARGS --merge --tasks N`; ARGS is the sweep's command line, the same for both.
#
# Usage: scripts/slurm-sweep.sh --tasks N [--array LIST] [--cpus-per-task C] [--ringforge BIN]
#                               [--sbatch 'OPTIONS'] [--parsable] -- ARGS
#   ARGS       ringforge's arguments, with --data-dir on the shared file system and the sweep's
#              simulate options: -- --data-dir /shared/sweep simulate --seeds 1-10000 --variants v.json
#   --tasks N  the array's size: the runs (seeds x variants) are cut into N shares
#   --array    only these tasks ("3,7-9"; default 0-(N-1)): to run again the ones a merge named
#   --cpus-per-task C   processors per task (default 1); each task plays C runs at once
#   --ringforge BIN     the game's binary, on the shared file system (default: ringforge on the
#                       PATH, else this tree's build/release/ringforge)
#   --sbatch 'OPTIONS'  more sbatch options for both jobs (--partition, --time, --mem, --hold)
#   --parsable          print only "ARRAY_JOB_ID MERGE_JOB_ID"
# The jobs' logs go to DATA_DIR/slurm/. Paths in ARGS are used as given from this folder, which
# the jobs start in: on a cluster it must be on the shared file system too.
set -euo pipefail

usage() { sed -n '7,20s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }
say() { echo "slurm-sweep: $*" >&2; }

# Inside the jobs: the script runs again (from Slurm's spool) with the task's or the merge's role.
if [[ "${1:-}" == --run-task || "${1:-}" == --run-merge ]]; then
    role="$1" tasks="$2" bin="$3"
    shift 3
    if [[ "$role" == --run-task ]]; then
        exec "$bin" "$@" --task "${SLURM_ARRAY_TASK_ID:?not in a Slurm array task}" --tasks "$tasks" \
            --jobs "${SLURM_CPUS_PER_TASK:-1}"
    fi
    exec "$bin" "$@" --merge --tasks "$tasks"
fi

tasks="" array="" cpus=1 bin="" extra="" parsable=0
while [[ $# -gt 0 ]]; do
    case "$1" in
        --tasks) tasks="${2:-}"; shift 2 ;;
        --array) array="${2:-}"; shift 2 ;;
        --cpus-per-task) cpus="${2:-}"; shift 2 ;;
        --ringforge) bin="${2:-}"; shift 2 ;;
        --sbatch) extra="${2:-}"; shift 2 ;;
        --parsable) parsable=1; shift ;;
        --) shift; break ;;
        -h | --help) usage; exit 0 ;;
        *) say "unknown option $1"; usage >&2; exit 2 ;;
    esac
done
args=("$@")
if ! [[ "$tasks" =~ ^[1-9][0-9]*$ ]]; then say "--tasks N wants a whole number from 1"; exit 2; fi
if ! [[ "$cpus" =~ ^[1-9][0-9]*$ ]]; then say "--cpus-per-task wants a whole number from 1"; exit 2; fi
[[ -n "$array" ]] || array="0-$((tasks - 1))"
if ! [[ "$array" =~ ^[0-9]+(-[0-9]+)?(,[0-9]+(-[0-9]+)?)*$ ]]; then
    say "--array wants task numbers such as 3,7-9"
    exit 2
fi

# The data folder, for the jobs' logs.
data=""
for ((i = 0; i < ${#args[@]}; i++)); do
    case "${args[i]}" in
        --data-dir) data="${args[i + 1]:-}" ;;
        --data-dir=*) data="${args[i]#--data-dir=}" ;;
    esac
done
if [[ -z "$data" ]]; then say "ARGS need --data-dir DIR on the shared file system"; exit 2; fi
if [[ " ${args[*]} " != *" simulate "* || " ${args[*]} " != *" --seeds "* ]]; then
    say "ARGS need a sweep: ... simulate --seeds A-B ..."
    exit 2
fi

if [[ -z "$bin" ]]; then
    if command -v ringforge >/dev/null 2>&1; then
        bin="$(command -v ringforge)"
    else
        bin="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/release/ringforge"
    fi
fi
[[ -x "$bin" ]] || { say "no ringforge binary at $bin (--ringforge BIN)"; exit 2; }
bin="$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")"

mkdir -p "$data/slurm"
logs="$(cd "$data/slurm" && pwd)"
script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
read -r -a more <<<"$extra"

array_job=$(sbatch --parsable --job-name=ringforge-sweep --array="$array" --cpus-per-task="$cpus" \
    --chdir="$PWD" --output="$logs/task-%A_%a.out" "${more[@]}" \
    "$script" --run-task "$tasks" "$bin" "${args[@]}")
array_job="${array_job%%;*}"
merge_job=$(sbatch --parsable --job-name=ringforge-merge --dependency="afterany:$array_job" \
    --chdir="$PWD" --output="$logs/merge-%j.out" "${more[@]}" \
    "$script" --run-merge "$tasks" "$bin" "${args[@]}")
merge_job="${merge_job%%;*}"

if [[ "$parsable" -eq 1 ]]; then
    echo "$array_job $merge_job"
else
    processors="$cpus processors each"
    [[ "$cpus" -ne 1 ]] || processors="1 processor each"
    echo "array job $array_job (tasks $array of $tasks, $processors), merge job $merge_job after it"
    echo "logs: $logs/task-${array_job}_<task>.out and $logs/merge-$merge_job.out"
fi
