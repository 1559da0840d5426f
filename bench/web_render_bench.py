#!/usr/bin/python3
"""The render cost of every bench screen measured by the page itself (ringforge.benchRender on a
page opened with ?bench), in headless chromium at a phone's viewport (390 x 844 points, touch),
at pixel ratio 3 (the phone's own, 1170 x 2532 pixels) and at the ratio the page chooses (its
cap), each frame also against the floor (a clear and one full-screen textured quad), optionally beside the desktop's `ringforge bench-render` of the same screens, all in one
run. With two sites (an old and a new build) every screen is measured on each in turn, so both
see the same machine load; the same for two desktop binaries.

Usage: bench/web_render_bench.py SITE [NEW_SITE] [--desktop BIN [NEW_BIN]] [--frames N] [--rounds N]
                                 [--screens a,b] [--ratios 3,page] [--shots DIR] [--json FILE]
  SITE, NEW_SITE  build/web/site folders (cmake --build --preset web)
  --desktop       the release preset's ringforge binaries (old, new): bench-render --screen each
  --frames        frames per measurement (default 300; the first fifth warm the caches)
  --rounds        every screen measured this many times over (default 1), each round in turn
  --ratios        pixel ratios, "page" for the page's own choice (default 3,page)
  --shots         a screenshot of the page after each measurement goes there
  --json          every measurement's figures as JSON
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import web_test  # noqa: E402  (the browser and the server)

SCREENS = ('gym', 'run', 'fight', 'shop', 'wheel', 'collection')


def open_bench_page(site_dir, frames):
    site = web_test.Site(site_dir)
    browser = web_test.open_browser(tempfile.mkdtemp(prefix='ringforge-render-bench-'))
    browser.set_script_timeout(max(120, frames))
    page = web_test.Page(browser, None)
    page.load(site.url + '?bench')
    return site, browser, page


def page_bench(page, screen, frames, ratio):
    figures = page.b.execute_async_script(
        'const done = arguments[arguments.length - 1];'
        'const options = {screen: arguments[0], frames: arguments[1]};'
        'if (arguments[2] !== null) options.ratio = arguments[2];'
        'window.ringforge.benchRender(options).then(done, (e) => done({ok: false, error: String(e.message || e)}));',
        screen, frames, ratio)
    if not figures or not figures.get('ok'):
        raise web_test.Failure('benchRender {} at ratio {}: {}'.format(screen, ratio, figures))
    return figures


def number(pattern, text):
    m = re.search(pattern, text)
    return float(m.group(1)) if m else None


def desktop_bench(binary, screen, frames):
    out = subprocess.run([binary, 'bench-render', '--frames', str(frames), '--screen', screen], check=True,
                         capture_output=True, text=True).stdout
    size = re.search(r'at (\d+) x (\d+)', out)
    return {
        'screen': screen, 'width': int(size.group(1)) if size else None, 'height': int(size.group(2)) if size else None,
        'medianMs': number(r'median ([0-9.]+) ms', out), 'p99Ms': number(r'p99 ([0-9.]+) ms', out),
        'fills': number(r'([0-9.]+) full-screen fills', out), 'p99Fills': number(r'fills \(median\), p99 ([0-9.]+)', out),
        'emptyFrameFills': number(r'empty frame: [0-9.]+ ms, ([0-9.]+) fills', out),
        'againstFloor': number(r'against the floor: ([0-9.]+) x', out),
        'floorMs': number(r'the floor frame ([0-9.]+) ms', out),
        'fillMs': number(r'one fill ([0-9.]+) ms', out), 'drawCalls': number(r'draw calls per frame: median ([0-9]+)', out),
        'shadedScreens': number(r'shaded pixels per frame: median [0-9]+ \(([0-9.]+) screens', out),
        'uiQuadScreens': number(r'UI quads ([0-9.]+) screens', out), 'output': out,
    }


def cell(value, digits=2):
    return '—' if value is None else '{:.{}f}'.format(value, digits)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('sites', nargs='+', metavar='SITE')
    ap.add_argument('--desktop', nargs='+', default=[], metavar='BIN')
    ap.add_argument('--frames', type=int, default=300)
    ap.add_argument('--rounds', type=int, default=1)
    ap.add_argument('--screens', default=','.join(SCREENS))
    ap.add_argument('--ratios', default='3,page')
    ap.add_argument('--shots')
    ap.add_argument('--json')
    args = ap.parse_args()
    if len(args.sites) > 2 or len(args.desktop) > 2:
        ap.error('at most two sites (old, new) and two desktop binaries')
    screens = [s for s in args.screens.split(',') if s]
    unknown = [s for s in screens if s not in SCREENS]
    if unknown:
        ap.error('no bench screen {} (the screens: {})'.format(', '.join(unknown), ', '.join(SCREENS)))
    try:
        ratios = [None if r == 'page' else float(r) for r in args.ratios.split(',') if r]
    except ValueError:
        ap.error('--ratios takes numbers and "page", comma-separated')
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    labels = ['old', 'new'] if len(args.sites) == 2 else ['site']
    desktop_labels = ['old', 'new'] if len(args.desktop) == 2 else ['desktop']

    pages = []
    rows = []
    try:
        for site_dir in args.sites:
            pages.append(open_bench_page(site_dir, args.frames))
        print('{}; {} frames a measurement'.format(pages[0][2].b.execute_script(
            'return navigator.userAgent.match(/Chrome\\/[0-9.]+/)[0];'), args.frames), flush=True)
        for screen in [s for _ in range(max(args.rounds, 1)) for s in screens]:
            for ratio in ratios:
                for label, (_, browser, page) in zip(labels, pages):
                    f = page_bench(page, screen, args.frames, ratio)
                    f['build'], f['where'] = label, 'page'
                    rows.append(f)
                    print('  {} {} ratio {:g}: {:.2f} ms, {:.2f} fills, {} x the floor'.format(
                        label, screen, f['pixelRatio'], f['medianMs'], f['fills'], cell(f.get('againstFloor'))),
                        flush=True)
                    if args.shots:
                        browser.save_screenshot(os.path.join(args.shots, 'bench-{}-{}x-{}.png'.format(
                            screen, f['pixelRatio'], label)))
            for label, binary in zip(desktop_labels, args.desktop):
                f = desktop_bench(binary, screen, args.frames)
                f['build'], f['where'], f['pixelRatio'] = label, 'desktop', None
                rows.append(f)
                print('  {} {} desktop: {} ms, {} fills, {} x the floor'.format(
                    label, screen, f['medianMs'], f['fills'], cell(f.get('againstFloor'))), flush=True)
        for _, _, page in pages:
            page.collect_console()
            if page.errors:
                print('console errors: {}'.format(page.errors))
    finally:
        for site, browser, _ in pages:
            browser.quit()
            site.stop()

    gpu = next((r['gpu'] for r in rows if r.get('gpu')), '')
    print('\npage: {}; WebGL2 counts no shaded samples, so its shaded area is the UI quads\' alone'.format(gpu))
    print('| Screen | Where | Build | Pixels | Median ms | Against the floor | Floor ms | p99 ms | Fills | p99 fills '
          '| Empty frame fills | Draw calls | Shaded screens | UI quads, screens | One fill ms |')
    print('|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|')
    for r in rows:
        where = 'page, ratio {:g}'.format(r['pixelRatio']) if r['where'] == 'page' else 'desktop'
        pixels = '{} × {}'.format(r['width'], r['height']) if r.get('width') else '—'
        print('| {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} |'.format(
            r['screen'], where, r['build'], pixels, cell(r['medianMs']), cell(r.get('againstFloor')),
            cell(r.get('floorMs'), 3), cell(r['p99Ms']), cell(r['fills']),
            cell(r['p99Fills']), cell(r['emptyFrameFills']), cell(r['drawCalls'], 0), cell(r.get('shadedScreens')),
            cell(r['uiQuadScreens']), cell(r['fillMs'], 3)))
    if args.json:
        with open(args.json, 'w') as out:
            json.dump(rows, out, indent=1)
    return 0


if __name__ == '__main__':
    sys.exit(main())
