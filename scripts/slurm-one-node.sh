#!/usr/bin/env bash
# A one-node Slurm cluster in a folder of its own, for trying scripts/slurm-sweep.sh on this
# machine and for the cluster test: its own slurm.conf, munge key and socket, spool, state and
# log folders, the controller and the node on 127.0.0.1 on two free unprivileged ports, all
# running as the current user (root or not). Nothing of the machine's own configuration is read
# or changed (no /etc, no system service); `stop` ends the three daemons it started, by their
# process ids.
#
# Usage: scripts/slurm-one-node.sh start DIR [CPUS]   (CPUS: the node's processors, default 2)
#        scripts/slurm-one-node.sh stop DIR
# After `start`, `source DIR/env` points sbatch, squeue, scancel and scontrol at this cluster
# (SLURM_CONF). Needs Debian's slurm-wlm and munge (scripts/install-deps.sh --cluster).
set -euo pipefail

usage() { sed -n '9,12s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }
say() { echo "slurm-one-node: $*" >&2; }

# The daemons it starts, in the order they start (stopped in the reverse order).
daemons=(munged slurmctld slurmd)

pid_file() {
    case "$2" in
        munged) echo "$1/munge/munged.pid" ;;
        slurmctld) echo "$1/run/slurmctld.pid" ;;
        slurmd) echo "$1/run/slurmd.pid" ;;
    esac
}

# A TCP port from 20000 to 59999 that nothing on this machine listens on.
free_port() {
    local port hex
    for _ in $(seq 200); do
        port=$((20000 + RANDOM % 40000))
        printf -v hex '%04X' "$port"
        if ! awk -v p=":$hex" 'NR > 1 && $4 == "0A" && substr($2, length($2) - 4) == p { found = 1 } END { exit !found }' \
            /proc/net/tcp /proc/net/tcp6 2>/dev/null; then
            echo "$port"
            return
        fi
    done
    say "found no free port"
    return 1
}

stop() {
    local dir="$1" i name file pid
    for ((i = ${#daemons[@]} - 1; i >= 0; i--)); do
        name="${daemons[i]}"
        file="$(pid_file "$dir" "$name")"
        [[ -s "$file" ]] || continue
        pid="$(cat "$file")"
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            for _ in $(seq 100); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            if kill -0 "$pid" 2>/dev/null; then
                say "$name ($pid) did not stop in 10 s; killing it"
                kill -KILL "$pid" 2>/dev/null || true
            fi
        fi
        rm -f "$file"
    done
}

# Waits up to 20 s for a daemon's process id file and checks the process is alive.
wait_started() {
    local dir="$1" name="$2" file log="$3"
    file="$(pid_file "$dir" "$name")"
    for _ in $(seq 200); do
        if [[ -s "$file" ]] && kill -0 "$(cat "$file")" 2>/dev/null; then return 0; fi
        sleep 0.1
    done
    say "$name did not start; the end of its log ($log):"
    tail -n 20 "$log" >&2 || true
    return 1
}

start() {
    local dir="$1" cpus="${2:-2}"
    local missing=() tool
    for tool in munged mungekey slurmctld slurmd sbatch squeue scontrol scancel sinfo; do
        command -v "$tool" >/dev/null 2>&1 || [[ -x "/usr/sbin/$tool" ]] || missing+=("$tool")
    done
    if [[ ${#missing[@]} -ne 0 ]]; then
        say "missing ${missing[*]}: install Debian's slurm-wlm and munge (scripts/install-deps.sh --cluster)"
        return 3
    fi
    PATH="$PATH:/usr/sbin"
    mkdir -p "$dir"
    dir="$(cd "$dir" && pwd)"
    if [[ -e "$dir/slurm.conf" ]]; then
        say "$dir already holds a cluster; stop it and use an empty folder"
        return 2
    fi
    local user host ctl_port node_port
    user="$(id -un)"
    host="$(hostname -s)"
    ctl_port="$(free_port)"
    node_port="$(free_port)"
    while [[ "$node_port" == "$ctl_port" ]]; do node_port="$(free_port)"; done
    mkdir -p "$dir"/{munge,state,spool,run,log}
    # munged insists that its key and socket folder are the user's own and closed to others.
    chmod 700 "$dir/munge"
    mungekey --create --keyfile="$dir/munge/munge.key" >/dev/null
    chmod 600 "$dir/munge/munge.key"

    cat >"$dir/slurm.conf" <<EOF
# A one-node cluster made by scripts/slurm-one-node.sh; everything lives in $dir.
ClusterName=ringforge
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctl_port
SlurmdPort=$node_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool/%n
SlurmctldPidFile=$dir/run/slurmctld.pid
SlurmdPidFile=$dir/run/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
# No cgroups and no accounting database: processes are tracked through /proc.
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
MailProg=/bin/true
# Tasks share the node core by core; the node is described as configured, not probed.
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SlurmdParameters=config_overrides
ReturnToService=2
NodeName=node1 NodeAddr=127.0.0.1 NodeHostname=$host CPUs=$cpus RealMemory=1024 State=UNKNOWN
PartitionName=sweep Nodes=node1 Default=YES MaxTime=INFINITE State=UP
EOF
    echo "export SLURM_CONF=$dir/slurm.conf" >"$dir/env"
    export SLURM_CONF="$dir/slurm.conf"

    # In the foreground, as children of this script rather than daemons of their own: a test
    # runner that ends this script's process tree ends them too.
    munged --foreground --socket="$dir/munge/munge.socket" --key-file="$dir/munge/munge.key" \
        --pid-file="$dir/munge/munged.pid" --seed-file="$dir/munge/munged.seed" \
        --force </dev/null >>"$dir/log/munged.out" 2>&1 &
    echo $! >"$dir/munge/munged.pid"
    wait_started "$dir" munged "$dir/log/munged.out" || { stop "$dir"; return 1; }
    for _ in $(seq 100); do
        [[ -S "$dir/munge/munge.socket" ]] && break
        sleep 0.1
    done
    slurmctld -D -f "$dir/slurm.conf" </dev/null >>"$dir/log/slurmctld.out" 2>&1 &
    echo $! >"$dir/run/slurmctld.pid"
    wait_started "$dir" slurmctld "$dir/log/slurmctld.log" || { stop "$dir"; return 1; }
    slurmd -D -f "$dir/slurm.conf" -N node1 </dev/null >>"$dir/log/slurmd.out" 2>&1 &
    echo $! >"$dir/run/slurmd.pid"
    wait_started "$dir" slurmd "$dir/log/slurmd.log" || { stop "$dir"; return 1; }
    # Ready when the node is idle in the partition.
    for _ in $(seq 300); do
        if [[ "$(sinfo -h -n node1 -o %t 2>/dev/null)" == idle ]]; then
            say "up in $dir: controller on 127.0.0.1:$ctl_port, node1 ($cpus processors) on :$node_port, as $user"
            return 0
        fi
        sleep 0.1
    done
    say "the node did not become idle in 30 s; the end of the controller's log:"
    tail -n 20 "$dir/log/slurmctld.log" >&2 || true
    stop "$dir"
    return 1
}

case "${1:-}" in
    start) [[ $# -ge 2 && $# -le 3 ]] || { usage >&2; exit 2; }; start "$2" "${3:-2}" ;;
    stop) [[ $# -eq 2 ]] || { usage >&2; exit 2; }; stop "$(cd "$2" && pwd)" ;;
    -h | --help) usage ;;
    *) usage >&2; exit 2 ;;
esac
