#!/usr/bin/env bash
# Plays Ringforge: installs what is missing, builds the release preset and runs the game with
# the arguments given here (scripts/play.sh --help lists them). Build output goes to stderr.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${RINGFORGE_JOBS:-$(nproc)}"

# A subshell, so the game still starts in the caller's folder (relative --data-dir paths).
(
    bash "$root/scripts/install-deps.sh"
    cd "$root"
    cmake --preset release --log-level=WARNING
    cmake --build --preset release --target ringforge -j "$jobs"
) >&2

exec "$root/build/release/ringforge" "$@"
