#!/usr/bin/env bash
# Checks the Debian package on this machine as a player would get it: installs it with
# `apt install ./ringforge_<version>_amd64.deb` (pulling its Depends from the archive), asks the
# installed `ringforge --version`, checks its content and renders the gym offscreen, then
# removes the package again (unless --keep). Meant for a clean Debian 12 (a container or VM).
# Usage: scripts/check-deb.sh [--keep] [PACKAGE.deb]   (default: build/release/ringforge_*.deb)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
say() { echo "check-deb.sh: $*" >&2; }
usage() { sed -n '2,6s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }

keep=0
deb=""
for arg in "$@"; do
    case "$arg" in
        --keep) keep=1 ;;
        -h | --help) usage; exit 0 ;;
        -*) say "unknown argument '$arg'"; usage >&2; exit 2 ;;
        *) deb="$arg" ;;
    esac
done
if [[ -z "$deb" ]]; then
    shopt -s nullglob
    found=("$root"/build/release/ringforge_*_amd64.deb)
    if [[ ${#found[@]} -ne 1 ]]; then
        say "give the package, or make exactly one with: cmake --build build/release && (cd build/release && cpack -G DEB)"
        exit 2
    fi
    deb="${found[0]}"
fi
[[ -f "$deb" ]] || { say "no such package: $deb"; exit 2; }
deb="$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"  # apt installs a file only by a path
version="$(dpkg-deb -f "$deb" Version)"

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    say "installing a package needs root, and this user is not root and has no sudo"
    exit 1
fi
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=300)

if dpkg-query -W -f='${db:Status-Status}\n' ringforge 2>/dev/null | grep -qx installed; then
    say "ringforge is installed already; remove it first (apt remove ringforge) so the check starts clean"
    exit 1
fi

"${apt[@]}" update >/dev/null
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt -q -y install "$deb"
installed=1
cleanup() {
    if [[ $keep -eq 0 && ${installed:-0} -eq 1 ]]; then "${apt[@]}" remove -y ringforge >/dev/null; fi
    rm -rf "${tmp:-}"
}
trap cleanup EXIT

answer="$(ringforge --version)"
[[ "$answer" == "ringforge $version" ]] || { say "ringforge --version answered '$answer', not 'ringforge $version'"; exit 1; }
say "ringforge --version: $answer"
ringforge check-data >/dev/null || { say "the installed game finds no valid content"; exit 1; }
tmp="$(mktemp -d)"
(cd "$tmp" && env -u DISPLAY -u WAYLAND_DISPLAY ringforge --data-dir "$tmp/data" --offscreen --frames 60 \
    --screenshot shot.png >/dev/null 2>&1) || { say "the installed game does not render offscreen"; exit 1; }
[[ -s "$tmp/shot.png" ]] || { say "the installed game wrote no screenshot"; exit 1; }
say "the package installs, answers --version, finds its content and renders offscreen"
