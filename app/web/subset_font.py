#!/usr/bin/env python3
"""Cuts a font down to the characters some catalogues need: the page's Chinese font holds only
the glyphs of zh_CN.po's translations (a few hundred kilobytes instead of four megabytes), and
is fetched only by a page that plays in Chinese.

usage: subset_font.py FONT OUT CATALOGUE.po...
"""
import re
import subprocess
import sys
import tempfile


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    font, out, catalogues = sys.argv[1], sys.argv[2], sys.argv[3:]
    chars = set()
    for po in catalogues:
        with open(po, encoding="utf-8") as fh:
            for m in re.finditer(r'^(?:msgstr|")\s*"?(.*)"$', fh.read(), re.M):
                chars.update(c for c in m.group(1) if ord(c) >= 0x2000)
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as text:
        text.write("".join(sorted(chars)))
        text.flush()
        subprocess.run([sys.executable, "-m", "fontTools.subset", font, "--text-file=" + text.name, "--output-file=" + out,
                        "--no-hinting", "--layout-features=", "--name-IDs=*"], check=True)
    print(f"{out}: {len(chars)} characters")
    return 0


if __name__ == "__main__":
    sys.exit(main())
