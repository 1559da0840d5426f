#!/usr/bin/env bash
# Runs every test: installs what is missing, checks the format (scripts/check-format.sh), builds
# the release preset (g++, one object per source and the hardening flags: the configuration that
# ships) and runs its tests, packs its Debian package and has lintian judge it
# (scripts/check-deb.sh --lint-only), plays a sweep through a one-node Slurm cluster started in a
# scratch folder (the cluster stage), then builds and runs the tests again under address and
# undefined-behaviour sanitizers (asan preset, clang, unity batches; its sanitizer options are set
# in CMakePresets.json), then builds the browser build and plays it in headless chromium (the web
# stage). Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${RINGFORGE_JOBS:-$(nproc)}"
cd "$root"

bash scripts/install-deps.sh

failed=()
run_preset() {
    local preset="$1"
    echo "==> $preset: configure"
    # Explicitly on: scripts/play.sh leaves them off in the release folder when their packages
    # were missing then.
    if ! cmake --preset "$preset" -DRINGFORGE_TESTS=ON -DRINGFORGE_BENCH=ON; then
        failed+=("$preset: configure")
        return
    fi
    echo "==> $preset: build"
    if ! cmake --build --preset "$preset" -j "$jobs"; then failed+=("$preset: build"); return; fi
    echo "==> $preset: test"
    if ! ctest --preset "$preset" -j "$jobs"; then failed+=("$preset: tests"); fi
}

start=$SECONDS
echo "==> format"
if ! bash scripts/check-format.sh; then failed+=("format"); fi
run_preset release
# The package of the build just tested, judged by lintian; installing it is scripts/check-deb.sh's
# own step, as it changes the machine.
echo "==> release: package"
rm -f build/release/ringforge_*_amd64.deb
if ! cpack --preset release >/dev/null; then
    failed+=("release: package")
elif ! bash scripts/check-deb.sh --lint-only; then
    failed+=("release: lintian")
fi
# A sweep through a one-node Slurm cluster started in a scratch folder, on the release build
# just tested (ctest --preset cluster; it starts and stops its own daemons).
echo "==> cluster: install the scheduler's packages"
if ! bash scripts/install-deps.sh --cluster; then
    failed+=("cluster: packages")
elif ! ctest --preset cluster; then
    failed+=("cluster: tests")
fi
run_preset asan
# The browser build played in headless chromium (its ctest builds the web preset itself).
echo "==> web: install the browser build's packages"
if ! bash scripts/install-deps.sh --web; then
    failed+=("web: packages")
elif ! RINGFORGE_JOBS="$jobs" ctest --preset web; then
    failed+=("web: tests")
fi
elapsed=$((SECONDS - start))

if [[ ${#failed[@]} -ne 0 ]]; then
    echo "scripts/test.sh: FAILED (${elapsed}s): ${failed[*]}" >&2
    exit 1
fi
echo "scripts/test.sh: every test passed in the release and asan builds, through Slurm and in the browser, lintian passed the package (${elapsed}s)"
