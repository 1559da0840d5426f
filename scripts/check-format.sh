#!/usr/bin/env bash
# Checks that every C++ source in the tree follows the committed .clang-format; prints the files
# that do not and exits non-zero. `scripts/check-format.sh --fix` rewrites them in place.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp')
if [[ ${#files[@]} -eq 0 ]]; then echo "check-format.sh: no sources found" >&2; exit 1; fi

if [[ "${1:-}" == "--fix" ]]; then
    clang-format -i "${files[@]}"
    exit 0
fi

bad=()
for f in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if [[ ${#bad[@]} -ne 0 ]]; then
    echo "check-format.sh: ${#bad[@]} file(s) differ from .clang-format (run scripts/check-format.sh --fix):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "check-format.sh: ${#files[@]} files follow .clang-format"
