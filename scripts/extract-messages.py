#!/usr/bin/env python3
"""Extracts every text a player reads into the message template data/locale/ringforge.pot.

Sources: the C++ code (texts passed to Tr, TrFormat, TrCtx, N_ and NotiManager::Notify, read
by xgettext), the page's script (its messages, passed to pageText), the scene and prefab files (every Text component's "text") and the tables whose
fields are shown (the collection's titles and infos, the outfits' names).

  scripts/extract-messages.py            write the template, then merge it into every CODE.po
                                         (msgmerge: new texts arrive untranslated, changed ones fuzzy)
  scripts/extract-messages.py --check    write nothing; fail when the template is out of date,
                                         a catalogue does not pass msgfmt --check, or a catalogue
                                         leaves a text untranslated or fuzzy
"""
import glob
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LOCALE = os.path.join(ROOT, "data", "locale")
TEMPLATE = os.path.join(LOCALE, "ringforge.pot")
KEYWORDS = ["Tr", "TrFormat", "TrCtx:1c,2", "N_", "Notify"]
# Table fields the game shows: file -> the keys whose texts are read by the player.
TABLE_FIELDS = {"collection.json": ("title", "info"), "outfits.json": ("name",)}


def po_quote(text):
    out = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return '"' + out + '"'


def json_texts():
    """(text, where) of every shown text in the scene files, prefabs and tables, in file order."""
    found = []

    def walk(node, where):
        if isinstance(node, dict):
            for key, value in node.items():
                if key == "Text" and isinstance(value, dict) and isinstance(value.get("text"), str):
                    found.append((value["text"], where))
                walk(value, where)
        elif isinstance(node, list):
            for value in node:
                walk(value, where)

    files = sorted(glob.glob(os.path.join(ROOT, "data", "scenes", "*.json")))
    files += sorted(glob.glob(os.path.join(ROOT, "data", "prefabs", "**", "*.json"), recursive=True))
    for f in files:
        with open(f, encoding="utf-8") as fh:
            walk(json.load(fh), os.path.relpath(f, ROOT))

    def walk_table(node, keys, where):
        if isinstance(node, dict):
            for key, value in node.items():
                if key in keys and isinstance(value, str):
                    found.append((value, where))
                else:
                    walk_table(value, keys, where)
        elif isinstance(node, list):
            for value in node:
                walk_table(value, keys, where)

    for name, keys in TABLE_FIELDS.items():
        f = os.path.join(ROOT, "data", name)
        with open(f, encoding="utf-8") as fh:
            walk_table(json.load(fh), keys, os.path.relpath(f, ROOT))
    # A text without a letter ("0", "+", "?", "X") is the same in every language.
    return [(t, w) for t, w in found if any(c.isalpha() for c in t) and not t.startswith("@")]


def write_json_pot(path):
    seen = {}
    for text, where in json_texts():
        seen.setdefault(text, [])
        if where not in seen[text]:
            seen[text].append(where)
    with open(path, "w", encoding="utf-8") as out:
        out.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n')
        for text, wheres in seen.items():
            for w in wheres:
                out.write(f"#: {w}\n")
            out.write(f"msgid {po_quote(text)}\nmsgstr \"\"\n\n")


def make_template(path, tmp):
    sources = []
    for top in ("engine", "game", "app"):
        for ext in ("cpp", "h"):
            sources += glob.glob(os.path.join(top, "**", "*." + ext), recursive=True, root_dir=ROOT)
    sources.sort()
    code_pot = os.path.join(tmp, "code.pot")
    subprocess.run(
        ["xgettext", "--language=C++", "--from-code=UTF-8", "--add-location=file", "--no-wrap",
         "--package-name=ringforge", "--msgid-bugs-address=ringforge", "-o", code_pot]
        + ["--keyword=" + k for k in KEYWORDS] + sources,
        cwd=ROOT, check=True)
    page_pot = os.path.join(tmp, "page.pot")
    subprocess.run(
        ["xgettext", "--language=JavaScript", "--from-code=UTF-8", "--add-location=file", "--no-wrap",
         "--keyword=pageText", "-o", page_pot, "app/web/page/ringforge-page.js"],
        cwd=ROOT, check=True)
    data_pot = os.path.join(tmp, "data.pot")
    write_json_pot(data_pot)
    subprocess.run(["msgcat", "--use-first", "--no-wrap", "--add-location=file", "-o", path, data_pot, code_pot]
                   + ([page_pot] if os.path.exists(page_pot) else []),
                   check=True)
    # The date in the header would change the file on every run.
    with open(path, encoding="utf-8") as fh:
        lines = [l for l in fh if not l.startswith('"POT-Creation-Date:')]
    with open(path, "w", encoding="utf-8") as fh:
        fh.writelines(lines)


def msgids(path):
    out = subprocess.run(["msgcat", "--no-wrap", "--no-location", "--sort-output", path],
                         capture_output=True, text=True, check=True).stdout
    ids, cur, ctx = set(), None, ""
    for line in out.splitlines():
        if line.startswith("msgctxt "):
            ctx = line[8:] + "\\x04"
        elif line.startswith("msgid "):
            cur = line[6:]
        elif line.startswith("msgstr") and cur is not None:
            if cur != '""':
                ids.add(ctx + cur)
            cur, ctx = None, ""
    return ids


def catalogues():
    return sorted(glob.glob(os.path.join(LOCALE, "*.po")))


def check():
    bad = False
    with tempfile.TemporaryDirectory() as tmp:
        fresh = os.path.join(tmp, "ringforge.pot")
        make_template(fresh, tmp)
        want, have = msgids(fresh), msgids(TEMPLATE) if os.path.exists(TEMPLATE) else set()
        for m in sorted(want - have):
            print(f"data/locale/ringforge.pot: no entry for {m} (run scripts/extract-messages.py)")
            bad = True
        for m in sorted(have - want):
            print(f"data/locale/ringforge.pot: {m} is no longer shown (run scripts/extract-messages.py)")
            bad = True
    for po in catalogues():
        name = os.path.relpath(po, ROOT)
        r = subprocess.run(["msgfmt", "--check", "--statistics", "-o", os.devnull, po],
                           capture_output=True, text=True)
        if r.returncode != 0:
            print(r.stderr.strip())
            bad = True
            continue
        if "untranslated" in r.stderr or "fuzzy" in r.stderr:
            print(f"{name}: {r.stderr.strip()}")
            bad = True
        missing = want - msgids(po)
        for m in sorted(missing):
            print(f"{name}: no entry for {m}")
            bad = True
    linguas_file = os.path.join(LOCALE, "LINGUAS")
    with open(linguas_file, encoding="utf-8") as fh:
        linguas = sorted(w for line in fh for w in line.split("#")[0].split())
    have_po = sorted(os.path.basename(p)[:-3] for p in catalogues())
    if linguas != have_po:
        print(f"data/locale/LINGUAS names {' '.join(linguas)} but the catalogues are {' '.join(have_po)}")
        bad = True
    if not bad:
        print(f"messages: the template is up to date and {len(catalogues())} catalogues translate all of it")
    return 1 if bad else 0


def update():
    with tempfile.TemporaryDirectory() as tmp:
        make_template(TEMPLATE, tmp)
    for po in catalogues():
        subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-wrap", po, TEMPLATE], check=True)
    print(f"wrote {os.path.relpath(TEMPLATE, ROOT)}; merged into {len(catalogues())} catalogues")
    return 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        sys.exit(check())
    if sys.argv[1:]:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(update())
