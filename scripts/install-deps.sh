#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and playing Ringforge need and that
# are missing. Safe to run again: apt is asked only when something is missing.
# Usage: scripts/install-deps.sh [--web] [--cluster]   (--web: also the browser build's and its
# test's; --cluster: the one-node Slurm cluster of the cluster test; --fuzz is still accepted;
# clang is always installed now)
set -euo pipefail

packages=(
    # build tools (a fresh machine has git, g++ and cmake; the presets use Ninja)
    g++ cmake ninja-build pkg-config
    # lld, the faster linker the build uses when it is there
    lld
    # libraries
    libfmt-dev libspdlog-dev nlohmann-json3-dev libglm-dev libsqlite3-dev libsqlitecpp-dev libcli11-dev
    libsdl2-dev fonts-dejavu-core libepoxy-dev libstb-dev libimgui-dev
    # the fonts of the scripts DejaVu lacks (Chinese): the game falls back to it glyph by glyph
    fonts-droid-fallback
    # tests and benchmarks; clang builds the sanitizer and fuzz presets (libclang-rt holds
    # its sanitizer and libFuzzer runtimes)
    libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    # the format check of the test command; the message catalogues' tools (msgfmt --check,
    # xgettext and msgmerge for scripts/extract-messages.py)
    clang-format gettext python3
    # the install test's checkers of the desktop entry, AppStream file and man page; dpkg-shlibdeps
    # for the Debian package's Depends (cpack -G DEB); lintian for scripts/check-deb.sh
    desktop-file-utils appstream groff-base dpkg-dev lintian
    # OpenGL through Mesa, including its software renderer (llvmpipe), so the game and the
    # rendering tests run without a GPU or a display; xvfb for a virtual X display
    libgl1 libegl1 libglx-mesa0 libegl-mesa0 libgl1-mesa-dri xvfb xauth
)

# The browser build and its test (--web): Debian's emscripten, chromium with its driver for
# selenium; only the web stages ask for them (scripts/test.sh, scripts/play.sh --web).
web_packages=(emscripten chromium chromium-driver python3-selenium fonts-dejavu-core
    # the page's Chinese font: cut to the glyphs the catalogues use (pyftsubset)
    fonts-droid-fallback python3-fonttools)

# The cluster test's scheduler (--cluster): Slurm's controller, node daemon and commands, and
# munge, which authenticates them; the test command's cluster stage asks for them.
cluster_packages=(slurm-wlm munge)

usage() { sed -n '2,6s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }

for arg in "$@"; do
    case "$arg" in
        --fuzz) ;;  # clang is in the list above for every preset that needs it
        --web) packages+=("${web_packages[@]}") ;;
        --cluster) packages+=("${cluster_packages[@]}") ;;
        -h | --help) usage; exit 0 ;;
        *) echo "install-deps.sh: unknown argument '$arg'" >&2; usage >&2; exit 2 ;;
    esac
done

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
