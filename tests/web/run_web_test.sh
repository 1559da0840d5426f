#!/usr/bin/env bash
# The browser test as ctest runs it: builds the web preset (emscripten) in SOURCE/build/web,
# then plays the built site in headless chromium (tests/web/web_test.py).
# Usage: run_web_test.sh SOURCE OUT_DIR   (OUT_DIR gets the screenshots and the figures)
set -euo pipefail
src="$1"
out="$2"
jobs="${RINGFORGE_JOBS:-$(nproc)}"
for tool in emcc chromium chromedriver; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "run_web_test.sh: $tool is missing: run scripts/install-deps.sh --web" >&2
        exit 1
    fi
done
cd "$src"
cmake --preset web --log-level=WARNING
cmake --build --preset web -j "$jobs"
mkdir -p "$out"
desktop=()  # the release build, when there is one, replays a recording made in the page
if [[ -x "$src/build/release/ringforge" ]]; then desktop=(--desktop "$src/build/release/ringforge"); fi
exec /usr/bin/python3 "$src/tests/web/web_test.py" "$src/build/web/site" --shots "$out/shots" \
    --figures "$out/figures.json" "${desktop[@]}"
