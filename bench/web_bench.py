#!/usr/bin/python3
"""The browser build's figures (docs/performance.md, "The browser build"), in one run:
download size compressed, page load to first frame, frame times in headless chromium at phone
size against the desktop's offscreen renderer, and the wasm heap over a long play. The frame
times here are the display's intervals; bench/web_render_bench.py measures what drawing costs.

Usage: bench/web_bench.py SITE_DIR [--desktop BUILD/ringforge] [--minutes N] [--loads N]
  SITE_DIR   build/web/site (cmake --build --preset web)
  --desktop  a desktop binary (the release preset's): its bench-render runs in the same run
  --minutes  how long the heap is followed while the gym is tapped (default 10)
"""
import argparse
import gzip
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import web_test  # noqa: E402  (the browser, the server and the touch play)


def pct(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p * (len(s) - 1))))] if s else 0.0


def download_sizes(site):
    rows = []
    for name in ('ringforge.wasm', 'ringforge.data', 'ringforge.js', 'ringforge-page.js', 'index.html'):
        with open(os.path.join(site, name), 'rb') as f:
            raw = f.read()
        rows.append((name, len(raw), len(gzip.compress(raw, 9))))
    return rows


def fresh_page(site):
    browser = web_test.open_browser(tempfile.mkdtemp(prefix='ringforge-bench-'))
    return browser, web_test.Page(browser, None)


def frame_figures(page, seconds):
    intervals = page.frame_times(seconds)
    work = page.b.execute_script('return window.ringforge.stats().frameWorkMs;')
    return {
        'interval_median': statistics.median(intervals), 'interval_p99': pct(intervals, 0.99),
        'work_median': statistics.median(work), 'work_p99': pct(work, 0.99), 'frames': len(intervals),
    }


def desktop_bench(binary, scene):
    out = subprocess.run([binary, 'bench-render', '--frames', '600', '--scene', str(scene)], check=True,
                         capture_output=True, text=True).stdout
    m = re.search(r'median ([0-9.]+) ms, p99 ([0-9.]+) ms', out)
    return (float(m.group(1)), float(m.group(2))) if m else (None, None)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('site')
    ap.add_argument('--desktop')
    ap.add_argument('--minutes', type=float, default=10)
    ap.add_argument('--loads', type=int, default=3)
    args = ap.parse_args()

    total = 0
    print('download, compressed (gzip -9):')
    for name, raw, packed in download_sizes(args.site):
        total += packed
        print('  {:18} {:>9,} bytes, {:>9,} compressed'.format(name, raw, packed))
    print('  total compressed: {:.2f} MB'.format(total / 1e6))

    site = web_test.Site(args.site)
    try:
        firsts = []
        for _ in range(args.loads):
            browser, page = fresh_page(args.site)
            try:
                firsts.append(page.load(site.url)['firstFrameMs'])
            finally:
                browser.quit()
        print('page load to first frame (fresh profile, {} loads): median {:.0f} ms, max {:.0f} ms'.format(
            len(firsts), statistics.median(firsts), max(firsts)))

        browser, page = fresh_page(args.site)
        try:
            stats = page.load(site.url)
            print('canvas {} x {} at pixel ratio {} (the device has 3)'.format(stats['canvas'][0], stats['canvas'][1],
                                                                              stats['pixelRatio']))
            page.wait('the board', lambda: page.state() == web_test.ON_BOARD, 60)
            run = frame_figures(page, 10)
            web_test.play_level_by_touch(page)
            time.sleep(2)
            page.close_ad_by_touch()
            time.sleep(2)
            gym = frame_figures(page, 10)
            for name, scene, f in (('gym', 1, gym), ('run', 2, run)):
                line = ('{}: frame interval median {:.1f} ms, p99 {:.1f} ms; frame work median {:.2f} ms, '
                        'p99 {:.2f} ms').format(name, f['interval_median'], f['interval_p99'], f['work_median'],
                                                f['work_p99'])
                if args.desktop:
                    dm, dp = desktop_bench(args.desktop, scene)
                    line += '; desktop --offscreen median {:.2f} ms, p99 {:.2f} ms: page/desktop {:.1f}x, {:.1f}x'.format(
                        dm, dp, f['interval_median'] / dm, f['interval_p99'] / dp)
                print(line)

            tap = page.centre('Canvas/TapArea')
            samples = []
            start = time.time()
            next_sample = start
            while True:
                now = time.time()
                if now >= next_sample:
                    st = browser.execute_script('return window.ringforge.stats();')
                    samples.append(((now - start) / 60, st['heapBytes'], st['heapUsedBytes']))
                    print('  heap at {:4.1f} min: {:.1f} MiB, {:.2f} MiB of it allocated'.format(
                        (now - start) / 60, st['heapBytes'] / 2**20, st['heapUsedBytes'] / 2**20), flush=True)
                    next_sample += 60
                if now - start >= args.minutes * 60:
                    break
                page.close_ad_by_touch()
                if tap:
                    page.tap(tap, 0.05)
                time.sleep(0.4)
            print(('wasm heap over {:.0f} minutes of tapping the gym: {:.1f} MiB at the start, {:.1f} MiB at the end; '
                   'allocated {:.2f} MiB at the start, {:.2f} MiB at the end').format(
                args.minutes, samples[0][1] / 2**20, samples[-1][1] / 2**20, samples[0][2] / 2**20,
                samples[-1][2] / 2**20))
            page.collect_console()
            if page.errors:
                print('console errors: {}'.format(page.errors))
        finally:
            browser.quit()
    finally:
        site.stop()
    return 0


if __name__ == '__main__':
    sys.exit(main())
