#!/usr/bin/env bash
# Plays Ringforge: installs what is missing, builds the release preset and runs the game with
# the arguments given here (scripts/play.sh --help lists them). Build output goes to stderr.
#   scripts/play.sh --web [--port N]   builds the browser build (web preset) instead and serves
#                                      it on http://127.0.0.1:N/ (8080 unless given) until Ctrl+C
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${RINGFORGE_JOBS:-$(nproc)}"

if [[ "${1:-}" == "--web" ]]; then
    shift
    port=8080
    while [[ $# -gt 0 ]]; do
        case "$1" in
            --port)
                if [[ $# -lt 2 || ! "$2" =~ ^[0-9]+$ || "$2" -lt 1 || "$2" -gt 65535 ]]; then
                    echo "play.sh: --port needs a port number from 1 to 65535" >&2
                    exit 2
                fi
                port="$2"
                shift 2
                ;;
            *) echo "play.sh: unknown argument '$1' after --web (only --port N)" >&2; exit 2 ;;
        esac
    done
    (
        bash "$root/scripts/install-deps.sh" --play --web
        cd "$root"
        cmake --preset web --log-level=WARNING
        cmake --build --preset web -j "$jobs"
    ) >&2
    echo "Ringforge in the browser: http://127.0.0.1:${port}/  (Ctrl+C stops the server)"
    # Debian's python: the one first on the PATH may be another. The server sends the build's
    # brotli and gzip copies to browsers that ask, with the right types and cache headers.
    exec /usr/bin/python3 "$root/scripts/serve_site.py" "$root/build/web/site" --port "$port" --bind 127.0.0.1
fi

# A subshell, so the game still starts in the caller's folder (relative --data-dir paths).
(
    bash "$root/scripts/install-deps.sh" --play
    cd "$root"
    # The tests and benchmarks are built along when their packages are there (scripts/test.sh
    # installs them); playing needs neither.
    tests=ON
    for p in libgtest-dev libgmock-dev libbenchmark-dev; do
        dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null | grep -qx installed || tests=OFF
    done
    cmake --preset release --log-level=WARNING -DRINGFORGE_TESTS="$tests" -DRINGFORGE_BENCH="$tests"
    cmake --build --preset release --target ringforge -j "$jobs"
) >&2

exec "$root/build/release/ringforge" "$@"
