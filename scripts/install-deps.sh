#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and playing Ringforge need and that
# are missing. Safe to run again: apt is asked only when something is missing.
# Usage: scripts/install-deps.sh [--play] [--web] [--cluster]
#   (no option)  what playing and every test need (scripts/test.sh, the package)
#   --play       only what building and playing the game needs (scripts/play.sh)
#   --web        also the browser build's (emscripten), and without --play its test's (chromium)
#   --cluster    also the one-node Slurm cluster of the cluster test (slurm-wlm, munge)
set -euo pipefail

# Building and playing the game.
play_packages=(
    # build tools (a fresh machine has git, g++ and cmake; the presets use Ninja)
    g++ cmake ninja-build pkg-config
    # lld, the faster linker the build uses when it is there
    lld
    # libraries
    libfmt-dev libspdlog-dev nlohmann-json3-dev libglm-dev libsqlite3-dev libsqlitecpp-dev libcli11-dev
    libsdl2-dev fonts-dejavu-core libepoxy-dev libstb-dev libimgui-dev
    # the fonts of the scripts DejaVu lacks (Chinese): the game falls back to it glyph by glyph
    fonts-droid-fallback
    # OpenGL through Mesa, including its software renderer (llvmpipe), so the game runs without
    # a GPU
    libgl1 libegl1 libglx-mesa0 libegl-mesa0 libgl1-mesa-dri
)

# The tests, benchmarks, format check and package (scripts/test.sh, cpack).
test_packages=(
    # tests and benchmarks; clang builds the sanitizer and fuzz presets (libclang-rt holds
    # its sanitizer and libFuzzer runtimes)
    libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    # the format check of the test command; the message catalogues' tools (msgfmt --check,
    # xgettext and msgmerge for scripts/extract-messages.py)
    clang-format gettext python3
    # the install test's checkers of the desktop entry, AppStream file and man page; dpkg-shlibdeps
    # for the Debian package's Depends (cpack -G DEB); lintian for scripts/check-deb.sh
    desktop-file-utils appstream groff-base dpkg-dev lintian
    # a virtual X display, so the rendering tests and the window run without a display
    xvfb xauth
)

# The browser build (--web): Debian's emscripten and the page's Chinese font, cut to the glyphs
# the catalogues use (pyftsubset), brotli and gzip for the site's compressed copies; and for its
# test, chromium with its driver for selenium. Only the web stages ask for them (scripts/test.sh,
# scripts/play.sh --web).
web_packages=(emscripten fonts-dejavu-core fonts-droid-fallback python3-fonttools brotli gzip)
web_test_packages=(chromium chromium-driver python3-selenium)

# The cluster test's scheduler (--cluster): Slurm's controller, node daemon and commands, and
# munge, which authenticates them; the test command's cluster stage asks for them.
cluster_packages=(slurm-wlm munge)

usage() { sed -n '2,8s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }

play_only=0 web=0 cluster=0
for arg in "$@"; do
    case "$arg" in
        --fuzz) ;;  # clang is in the test list for every preset that needs it
        --play) play_only=1 ;;
        --web) web=1 ;;
        --cluster) cluster=1 ;;
        -h | --help) usage; exit 0 ;;
        *) echo "install-deps.sh: unknown argument '$arg'" >&2; usage >&2; exit 2 ;;
    esac
done
packages=("${play_packages[@]}")
if [[ $play_only -eq 0 ]]; then packages+=("${test_packages[@]}"); fi
if [[ $web -eq 1 ]]; then packages+=("${web_packages[@]}"); fi
if [[ $web -eq 1 && $play_only -eq 0 ]]; then packages+=("${web_test_packages[@]}"); fi
if [[ $cluster -eq 1 ]]; then packages+=("${cluster_packages[@]}"); fi

say() { echo "install-deps.sh: $*" >&2; }

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    say "this installer needs Debian's dpkg-query and apt-get, which this system lacks."
    say "Install these packages (or your system's equivalents) yourself: ${packages[*]}"
    exit 1
fi

find_missing() {
    missing=()
    local p
    for p in "${packages[@]}"; do
        # One status line per installed architecture; any "installed" one will do.
        if ! dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null | grep -qx installed; then
            missing+=("$p")
        fi
    done
}

find_missing
if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi
say "missing packages: ${missing[*]}"

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    # Without a terminal sudo cannot ask for a password: fail at once instead of hanging.
    if [[ -t 0 ]]; then as_root=(sudo); else as_root=(sudo -n); fi
else
    say "installing them needs root, and this user is not root and has no sudo."
    say "As root, run: apt-get update && apt-get install --no-install-recommends ${missing[*]}"
    exit 1
fi

apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=300)

if ! "${apt[@]}" update; then
    say "apt-get update failed (network, sources or permissions; see above); nothing was installed."
    exit 1
fi
# The packages above name every runtime piece explicitly (Mesa's drivers, xauth), so
# recommended extras are not needed.
if ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; then
    say "apt-get install failed (see above). Needed: ${missing[*]}"
    exit 1
fi

find_missing
if [[ ${#missing[@]} -ne 0 ]]; then
    say "still missing after installing: ${missing[*]}"
    exit 1
fi
say "installed everything that was missing."
