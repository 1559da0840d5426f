#!/usr/bin/python3
"""The browser build played in a real browser: Debian's chromium, headless, drawing WebGL2 with
SwiftShader, at a phone's viewport (390 x 844 CSS pixels, pixel ratio 3, touch).

It serves the built site on 127.0.0.1, then: waits for the loading scene and then the run;
plays the first level to the win with touch events through the page's own input (the page's
ringforge.query only tells where things are); plays it once more through
window.ringforge.drive; reloads and finds the saved progress; runs the page's render bench
(?bench) and finds sane figures and the stored progress untouched; stops the server and loads the
page again from the service worker's copy; checks the page's messages without WebGL2 and when
the game's files cannot be downloaded. Any error in the game's page console fails it.

Usage: web_test.py SITE_DIR [--shots DIR] [--figures FILE]
  --shots DIR     phone-size screenshots of the page (web-*.png) go there
  --figures FILE  the page's figures (first frame, frame times, heap) as JSON
"""
import argparse
import base64
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts'))
import serve_site  # noqa: E402 (the play script's server, found beside the test)
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SLOT = 'Canvas/Hud/MergeDisplay/MergeArea/Slot{}'
WEAPON_SLOT = 'Canvas/Hud/MergeDisplay/WeaponSlot'
PUNCH = 'Canvas/Hud/FightinArea/BtnPunch'
CLAIM = 'Canvas/WinPanel/Card/BtnClaim'
FIGHT = 'Canvas/Hud/BtnFight'
RUNNING, ON_BOARD, FIGHTING, WON, DOWN = 3, 4, 5, 6, 7


class Failure(Exception):
    pass


class Site:
    """The site served by scripts/serve_site.py (compressed copies, cache headers) on a free
    loopback port, counting what it sends; stoppable for the offline load."""

    def __init__(self, root):
        self.root = root
        self.sent = []  # (path, status, body bytes, content coding)
        self.server = serve_site.make_server(root, sent=self.sent)
        self.url = 'http://127.0.0.1:{}/'.format(self.server.server_address[1])
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None


def open_browser(profile, extra=()):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
            '--disable-background-networking', '--disable-component-update', '--disable-default-apps',
            '--disable-sync', '--no-first-run', '--no-default-browser-check', '--metrics-recording-only',
            '--disable-features=Translate,MediaRouter,OptimizationHints', '--user-data-dir=' + profile]
    args += list(extra)
    if os.geteuid() == 0:
        args.append('--no-sandbox')  # chromium's sandbox refuses to run as root
    for a in args:
        options.add_argument(a)
    options.add_experimental_option('mobileEmulation', {
        'deviceMetrics': {'width': 390, 'height': 844, 'pixelRatio': 3.0, 'touch': True},
        'userAgent': 'Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) '
                     'Chrome/120.0 Mobile Safari/537.36',
    })
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    browser = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    browser.set_script_timeout(120)
    browser.set_page_load_timeout(60)
    return browser


class Page:
    def __init__(self, browser, shots):
        self.b = browser
        self.shots = shots
        self.errors = []

    def collect_console(self):
        for entry in self.b.get_log('browser'):
            # The browser's word on a default kept from an event that cannot be cancelled (a
            # touchcancel) is only a warning, but it means the page handled the event wrongly.
            if entry.get('level') == 'SEVERE' or 'Ignored attempt to cancel' in entry.get('message', ''):
                self.errors.append(entry['message'])

    def load(self, url):
        self.b.get(url)
        return self.wait_ready()

    def wait_ready(self):
        stats = self.b.execute_async_script(
            'const done = arguments[0];'
            'const t = setTimeout(() => done(null), 90000);'
            'window.ringforge.ready.then(() => { clearTimeout(t); done(window.ringforge.stats()); });')
        if not stats:
            self.collect_console()
            raise Failure('the page never drew its first frame; console errors: {}'.format(self.errors))
        return stats

    def _call(self, fn, request):
        text = self.b.execute_script('return window.ringforge.{}(arguments[0]);'.format(fn), json.dumps(request))
        return json.loads(text)

    def query(self, request):
        return self._call('query', request)

    def drive(self, request):
        answer = self._call('drive', request)
        if not answer.get('ok'):
            raise Failure('drive {} answered {}'.format(request, answer))
        return answer

    def state(self, via='query'):
        a = getattr(self, via)({'cmd': 'inspect', 'path': 'Player'})
        if not a.get('ok'):
            return None
        return a['components']['PlayerFightStateManager']['CurrentState']

    def scene(self):
        return self.query({'cmd': 'scene'}).get('index')

    def wait(self, what, check, seconds=60):
        end = time.time() + seconds
        while time.time() < end:
            value = check()
            if value:
                return value
            time.sleep(0.1)
        self.collect_console()
        raise Failure('timed out waiting for {}; console errors: {}'.format(what, self.errors))

    # ---- touch through the page's input -----------------------------------------------
    def ratio(self):
        return self.b.execute_script(
            'const c = document.getElementById("canvas"); return c.width / c.getBoundingClientRect().width;')

    def centre(self, path):
        a = self.query({'cmd': 'find', 'path': path})
        if not a.get('ok') or not a.get('activeInHierarchy') or 'rect' not in a:
            return None
        r = a['rect']
        k = self.ratio()
        return ((r['x'] + r['width'] / 2) / k, (r['y'] + r['height'] / 2) / k)

    def touch(self, kind, x=None, y=None):
        points = [] if kind in ('touchEnd', 'touchCancel') else [{'x': x, 'y': y, 'id': 1}]
        self.b.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': kind, 'touchPoints': points})

    def tap(self, at, hold=0.08):
        self.touch('touchStart', *at)
        time.sleep(hold)
        self.touch('touchEnd')

    def drag(self, start, end, steps=12, last='touchEnd'):
        self.touch('touchStart', *start)
        time.sleep(0.1)
        for i in range(1, steps + 1):
            t = i / steps
            self.touch('touchMove', start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t)
            time.sleep(0.03)
        time.sleep(0.1)
        self.touch(last)
        time.sleep(0.2)

    def close_ad_by_touch(self):
        ad = self.query({'cmd': 'ad'})
        if ad.get('showing') and 'close' in ad:
            c = ad['close']
            k = self.ratio()
            self.tap(((c['x'] + c['width'] / 2) / k, (c['y'] + c['height'] / 2) / k))
            self.wait('the ad to close', lambda: not self.query({'cmd': 'ad'}).get('showing'), 20)

    def set_hidden(self, hidden):
        """The page as another tab or the phone's home screen makes it: hidden, or shown again."""
        self.b.execute_script(
            'const hidden = arguments[0];'
            'Object.defineProperty(document, "hidden", {configurable: true, get: () => hidden});'
            'Object.defineProperty(document, "visibilityState", {configurable: true,'
            '                      get: () => (hidden ? "hidden" : "visible")});'
            'document.dispatchEvent(new Event("visibilitychange"));', hidden)

    def shot(self, name):
        if self.shots:
            self.b.save_screenshot(os.path.join(self.shots, name))

    def frame_times(self, seconds=5):
        """Animation-frame intervals of the page as it plays, in milliseconds."""
        return self.b.execute_async_script(
            'const done = arguments[1], times = []; let last = null;'
            'const end = performance.now() + arguments[0] * 1000;'
            'function f(t) { if (last !== null) times.push(t - last); last = t;'
            '  if (t < end) requestAnimationFrame(f); else done(times); }'
            'requestAnimationFrame(f);', seconds)


def first_visit(page, site, figures):
    """A first visit sends each file over the network once (the service worker's install and
    the page's own download do not both fetch it); the bytes it took, as sent (the browser asks
    for brotli) and as gzip and uncompressed copies of the same files would have been."""
    page.wait('the service worker', lambda: page.b.execute_async_script(
        'const done = arguments[0]; window.ringforge.offline.then(() => done(true), () => done(false));'), 60)
    bodies = {}
    for path, status, size, coding in list(site.sent):
        if status == 200:
            bodies.setdefault(path, []).append((size, coding))
    twice = {p: v for p, v in bodies.items() if len(v) > 1}
    if twice:
        raise Failure('a first visit downloaded these files more than once: {}'.format(twice))
    sizes = {'sent': 0, 'gzip': 0, 'identity': 0}
    for path, [(size, coding)] in bodies.items():
        f = os.path.join(site.root, os.path.normpath(path.lstrip('/') or 'index.html'))
        if path.endswith('/'):
            f = os.path.join(f, 'index.html')
        sizes['sent'] += size
        sizes['identity'] += os.path.getsize(f)
        sizes['gzip'] += os.path.getsize(f + '.gz') if os.path.exists(f + '.gz') else os.path.getsize(f)
    figures['firstVisitBytes'] = sizes
    print('a first visit: {} files, each once; {:.2f} MB sent (brotli), {:.2f} MB as gzip, {:.2f} MB '
          'uncompressed'.format(len(bodies), sizes['sent'] / 1e6, sizes['gzip'] / 1e6, sizes['identity'] / 1e6))


def board_item(page, slot, via):
    a = getattr(page, via)({'cmd': 'find', 'path': SLOT.format(slot)})
    return a['children'][0] if a.get('ok') and a['children'] else None


def play_level_by_touch(page):
    """The first level as a player plays it: two drags on the board, then taps on PUNCH."""
    page.wait('the boxer at the board', lambda: page.state() == ON_BOARD, 60)
    page.shot('web-run.png')
    if board_item(page, 0, 'query') != 'Hand Wraps' or board_item(page, 1, 'query') != 'Hand Wraps':
        raise Failure('the first board is not two Hand Wraps: {} / {}'.format(
            board_item(page, 0, 'query'), board_item(page, 1, 'query')))
    # The system takes the finger away in the middle of a drag: the drag is abandoned, the item
    # goes back and nothing merges.
    page.drag(page.centre(SLOT.format(0) + '/#0'), page.centre(SLOT.format(1)), last='touchCancel')
    if board_item(page, 0, 'query') != 'Hand Wraps' or board_item(page, 1, 'query') != 'Hand Wraps':
        raise Failure('a drag whose touch was cancelled changed the board: {} / {}'.format(
            board_item(page, 0, 'query'), board_item(page, 1, 'query')))
    for attempt in range(3):
        page.drag(page.centre(SLOT.format(0) + '/#0'), page.centre(SLOT.format(1)))
        if board_item(page, 1, 'query') == 'Taped Fist':
            break
    else:
        raise Failure('dragging one Hand Wraps onto the other by touch did not merge them')
    for attempt in range(3):
        page.drag(page.centre(SLOT.format(1) + '/#0'), page.centre(WEAPON_SLOT))
        if page.wait('the fight', lambda: page.state() in (FIGHTING, WON), 5):
            break
    punch = page.wait('the punch button', lambda: page.centre(PUNCH), 20)
    end = time.time() + 120
    while time.time() < end:
        s = page.state()
        if s == WON:
            break
        if s == DOWN:
            raise Failure('the boxer went down in the first level, played by touch')
        page.tap(punch)
        time.sleep(0.15)
    else:
        raise Failure('the first level was not won by touch within 120 s')
    claim = page.wait('the win panel', lambda: page.centre(CLAIM), 30)
    page.shot('web-win.png')
    page.tap(claim)
    page.wait('the gym after the win', lambda: page.scene() == 1, 30)


def play_level_by_driver(page):
    """The same level through window.ringforge.drive, as `ringforge drive` plays it."""
    d = page.drive
    d({'cmd': 'hello'})
    if d({'cmd': 'ad'}).get('showing'):
        d({'cmd': 'adclose'})
    d({'cmd': 'setpref', 'key': 'LevelCurrent', 'type': 'int', 'value': 0})
    d({'cmd': 'load', 'index': 1})
    d({'cmd': 'advance', 'seconds': 1})
    d({'cmd': 'click', 'path': FIGHT})
    for _ in range(40):
        d({'cmd': 'advance', 'seconds': 0.5})
        if d({'cmd': 'ad'}).get('showing'):
            d({'cmd': 'adclose'})
        if d({'cmd': 'scene'})['index'] == 2 and page.state('drive') == ON_BOARD:
            break
    else:
        raise Failure('the driver never reached the board of the first level')
    d({'cmd': 'drag', 'from': {'path': SLOT.format(0) + '/#0'}, 'to': {'path': SLOT.format(1)}})
    d({'cmd': 'drag', 'from': {'path': SLOT.format(1) + '/#0'}, 'to': {'path': WEAPON_SLOT}})
    for _ in range(200):
        if page.state('drive') == WON:
            break
        d({'cmd': 'click', 'path': PUNCH})
        d({'cmd': 'advance', 'seconds': 0.3})
    else:
        raise Failure('the driver did not win the first level')
    d({'cmd': 'advance', 'seconds': 2})
    shot = d({'cmd': 'screenshot', 'file': 'web-drive.png'})
    png = base64.b64decode(shot['dataUrl'].split(',', 1)[1])
    if not shot['dataUrl'].startswith('data:image/png;base64,') or png[:8] != b'\x89PNG\r\n\x1a\n':
        raise Failure('the driver\'s screenshot is not a PNG data URL')
    d({'cmd': 'click', 'path': CLAIM})
    d({'cmd': 'advance', 'seconds': 3})
    if d({'cmd': 'scene'})['index'] != 1:
        raise Failure('claiming the win did not return to the gym')


def elsewhere(b):
    """The page's "open in another tab" message with its "Play here" button, or None."""
    return b.execute_script(
        'const h = document.getElementById("here"), s = document.getElementById("status");'
        'return h && !h.hidden && !s.hidden ? document.getElementById("message").textContent : null;')


def play_here(page):
    page.b.execute_script('document.getElementById("here").click();')
    return page.wait_ready()


def refused_here(page):
    """True when this tab's game no longer answers: another tab plays it."""
    try:
        a = json.loads(page.b.execute_script(
            'return window.ringforge.drive(arguments[0]);', json.dumps({'cmd': 'prefs'})))
    except Exception:  # not running at all
        return True
    return a.get('ok') is False and 'another tab' in a.get('error', '')


def saved_play(page, probe, value):
    """A purchase, taps and a probe value, each acknowledged by the driver; the prefs then."""
    d = page.drive
    if d({'cmd': 'scene'})['index'] != 1:
        d({'cmd': 'load', 'index': 1})
        d({'cmd': 'advance', 'seconds': 1})
    if d({'cmd': 'ad'}).get('showing'):
        d({'cmd': 'adclose'})
    d({'cmd': 'setpref', 'key': 'Money', 'type': 'string', 'value': '1000000'})
    d({'cmd': 'click', 'path': 'Canvas/Hud/BtnHp'})
    for _ in range(3):
        d({'cmd': 'click', 'path': 'Canvas/TapArea'})
    d({'cmd': 'setpref', 'key': probe, 'type': 'int', 'value': value})
    return prefs(page, 'drive')


def same_progress(now, then):
    """Every key of `then` (the progress the other tab had acknowledged) holds its value now."""
    changed = {k: (v, now.get(k)) for k, v in then.items() if now.get(k) != v and k not in PAUSE_WRITTEN}
    return not changed, changed


# Written by the pause hooks as a tab hands over (what a phone's app writes when it goes to the
# background): the tab that takes over rightly reads the later value.
PAUSE_WRITTEN = {'QuitTime', 'LastTime', 'TimeQuit'}


def two_tabs(page, url):
    """One browser, several tabs of the site: one plays at a time, and the progress each
    acknowledged is what the next one reads, in the orders a player makes: a second tab opened
    while the first plays, writes in the first after it opened, the second taking over, the
    first taking back, a tab closed while the other plays. Answers the tab left playing."""
    b = page.b
    tab_a = b.current_window_handle
    saved_play(page, 'TabProbe', 1)
    b.switch_to.new_window('tab')
    tab_b = b.current_window_handle
    b.get(url)
    page.wait('the second tab to say the game is open elsewhere', lambda: elsewhere(b), 20)
    page.shot('web-elsewhere.png')
    if not refused_here(page):
        raise Failure('the second tab answers the driver while the first plays')
    b.switch_to.window(tab_a)
    a_then = saved_play(page, 'TabProbe', 2)  # acknowledged after the second tab opened
    b.switch_to.window(tab_b)
    play_here(page)
    ok, changed = same_progress(prefs(page, 'drive'), a_then)
    if not ok:
        raise Failure('the tab that took over lost the first tab\'s progress: {}'.format(changed))
    b_then = saved_play(page, 'TabProbe', 3)
    b.switch_to.window(tab_a)
    page.wait('the first tab to say the game is open elsewhere', lambda: elsewhere(b), 20)
    if not refused_here(page):
        raise Failure('the tab that handed over still answers the driver')
    play_here(page)
    ok, changed = same_progress(prefs(page, 'drive'), b_then)
    if not ok:
        raise Failure('taking the game back lost the second tab\'s progress: {}'.format(changed))
    b.switch_to.window(tab_b)
    page.wait('the second tab to stop', lambda: elsewhere(b), 20)
    b.close()  # a tab closed while another plays changes nothing
    b.switch_to.window(tab_a)
    a_then = saved_play(page, 'TabProbe', 4)
    # A third tab, opened after the others, takes over at once and plays on.
    b.switch_to.new_window('tab')
    b.get(url)
    page.wait('the third tab to say the game is open elsewhere', lambda: elsewhere(b), 20)
    play_here(page)
    ok, changed = same_progress(prefs(page, 'drive'), a_then)
    if not ok:
        raise Failure('the third tab lost the progress: {}'.format(changed))
    return a_then


def reward_then_kill(page, profile):
    """A rewarded upgrade (no coins: the upgrade asks for an ad), the ad closed, a few frames,
    and the browser killed a tenth of a second later: the reward must be saved by then.
    Answers the upgrade level it must have."""
    d = page.drive
    d({'cmd': 'setpref', 'key': 'Money', 'type': 'string', 'value': '0'})
    d({'cmd': 'load', 'index': 1})
    quiet = 0  # the gym's own ads (its interstitial) are over once none has shown for 2 s
    for _ in range(60):
        d({'cmd': 'advance', 'seconds': 0.5})
        ad = d({'cmd': 'ad'})
        if ad.get('showing'):
            d({'cmd': 'adclose'})
            quiet = 0
        elif 'rewarded' in ad.get('loaded', []):
            quiet += 1
            if quiet >= 4:
                break
    else:
        raise Failure('no rewarded ad loaded in the gym')
    # The coins the game holds buy upgrades until they run out; then the upgrade asks for an ad.
    # (The tabs above bought health up to this level's cap: this is the attack upgrade.)
    for _ in range(40):
        d({'cmd': 'click', 'path': 'Canvas/Hud/BtnAtk'})
        d({'cmd': 'advance', 'seconds': 0.5})
        if d({'cmd': 'ad'}).get('showing') == 'rewarded':
            break
    else:
        raise Failure('the attack upgrade never asked for a rewarded ad: {}'.format(prefs(page, 'drive')))
    level = prefs(page, 'drive').get('AttackLevel', 0)
    d({'cmd': 'adclose'})
    d({'cmd': 'advance', 'seconds': 0.05})  # the frames a phone draws in the tenth of a second
    time.sleep(0.1)
    kill_browser(page.b, profile)
    return level + 1


def kill_browser(browser, profile):
    """Ends the browser as a crash or a phone's task killer would: SIGKILL to each of its
    processes (found by the profile folder on their command line), then drops the session."""
    for pid in os.listdir('/proc'):
        if not pid.isdigit():
            continue
        try:
            with open('/proc/{}/cmdline'.format(pid), 'rb') as f:
                if profile.encode() not in f.read():
                    continue
            os.kill(int(pid), signal.SIGKILL)
        except OSError:
            pass
    time.sleep(1)
    try:
        browser.quit()
    except Exception:  # its browser is gone: the driver's answer does not matter
        pass


def page_message(url, extra):
    """What a fresh browser started with `extra` flags shows on the page at `url`."""
    browser = open_browser(tempfile.mkdtemp(prefix='ringforge-chromium-'), extra)
    try:
        try:
            browser.get(url)
        except Exception:  # a page that cannot load at all shows no message of ours
            return None, False
        end = time.time() + 20
        while time.time() < end:
            shown = browser.execute_script(
                'const s = document.getElementById("status"), m = document.getElementById("message"),'
                '      r = document.getElementById("retry");'
                'return s && !s.hidden && m && m.textContent !== "Loading…" ? [m.textContent, !r.hidden] : null;')
            if shown:
                return shown[0], shown[1]
            time.sleep(0.2)
        return None, False
    finally:
        browser.quit()


def safe_area(page):
    """A phone with a notch and a home indicator (insets emulated, CSS px): the game reads them
    from the page's env(safe-area-inset-*) and keeps the run's gear and counters below the notch."""
    page.b.execute_cdp_cmd('Emulation.setSafeAreaInsetsOverride',
                           {'insets': {'top': 47, 'right': 0, 'bottom': 34, 'left': 0}})
    try:
        page.wait('the run', lambda: page.scene() == 2, 60)
        k = page.ratio()
        want = [47 * k, 0, 34 * k, 0]
        page.wait('the safe area in the game', lambda: page.query({'cmd': 'screen'}).get('safeArea') == want, 10)
        time.sleep(0.5)
        for path in ('Canvas/Hud/BtnSetting', 'Canvas/Hud/CurrencyHeader/MoneyCounter', 'Canvas/Hud/TxtLevelNo'):
            a = page.query({'cmd': 'find', 'path': path})
            r = a.get('drawn', a.get('rect'))
            if not a.get('ok') or r['y'] < 47 * k - 0.5:
                raise Failure('{} sits under the notch: {}'.format(path, a))
        page.shot('web-safe-area.png')
    finally:
        page.b.execute_cdp_cmd('Emulation.setSafeAreaInsetsOverride', {'insets': {}})


def cross_replay(url, desktop):
    """A player's session recorded in the page (?record: the page's own frames, a merge by
    touch) and saved through ringforge.record() plays on the desktop's `ringforge replay` to
    the same final state."""
    browser = open_browser(tempfile.mkdtemp(prefix='ringforge-chromium-'))
    try:
        page = Page(browser, None)
        page.load(url + '?record')
        page.wait('the boxer at the board', lambda: page.state() == ON_BOARD, 60)
        page.drag(page.centre(SLOT.format(0) + '/#0'), page.centre(SLOT.format(1)))
        time.sleep(1)
        text = browser.execute_script('return window.ringforge.record();')
        page.collect_console()
        if page.errors:
            raise Failure('recording in the page: {}'.format(page.errors))
    finally:
        browser.quit()
    folder = tempfile.mkdtemp(prefix='ringforge-replay-')
    path = os.path.join(folder, 'page.replay')
    with open(path, 'w') as f:
        f.write(text)
    run = subprocess.run([desktop, 'replay', path], capture_output=True, text=True, timeout=300)
    if run.returncode != 0 or 'the same final state as the recording' not in run.stdout:
        raise Failure('the page\'s recording ({} lines) replays on the desktop as: {} {}'.format(
            text.count('\n'), run.stdout[-600:], run.stderr[-600:]))
    shutil.rmtree(folder, ignore_errors=True)
    return text.count('\n')


def storage_faults(url, shots):
    """The settings store's two faults in the page: a stored value that cannot be read, and
    storage that the browser blocks. Each in a fresh browser of its own."""
    # An unreadable value is set aside, logged, and the setting starts from its default.
    browser = open_browser(tempfile.mkdtemp(prefix='ringforge-chromium-'))
    try:
        browser.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {
            'source': 'if (!sessionStorage.getItem("planted")) { sessionStorage.setItem("planted", "1");'
                      ' localStorage.setItem("ringforge:prefs:Money", "x300"); }'})
        page = Page(browser, None)
        page.load(url)
        if 'Money' in prefs(page):
            raise Failure('an unreadable stored value was read: {}'.format(prefs(page)))
        lines = [l['text'] for l in page.query({'cmd': 'log'})['lines'] if l['level'] == 'error']
        if not any('"Money" is unreadable' in l for l in lines):
            raise Failure('an unreadable stored value was not logged: {}'.format(lines))
        aside = browser.execute_script(
            'return Object.keys(localStorage).filter((k) => k.startsWith("ringforge-aside:"))'
            '.map((k) => [k, localStorage.getItem(k)]);')
        if len(aside) != 1 or aside[0][1] != 'x300' or browser.execute_script(
                'return localStorage.getItem("ringforge:prefs:Money");') is not None:
            raise Failure('the unreadable value was not set aside: {}'.format(aside))
    finally:
        browser.quit()
    # Lines that are no request get the desktop driver's answers, through either call; a page
    # opened without ?automation keeps ringforge.drive shut (looks through query stay).
    browser = open_browser(tempfile.mkdtemp(prefix='ringforge-chromium-'))
    try:
        page = Page(browser, shots)
        page.load(url)
        for line, said in (('hello there', 'request is '),
                           ('{"cmd":"scene","pad":"' + 'x' * (1 << 20) + '"}',
                            'request line is over the limit of 1048576 bytes')):
            for call in ('query', 'drive'):
                answer = json.loads(browser.execute_script(
                    'try { return window.ringforge.' + call + '(arguments[0]); }'
                    'catch (e) { return JSON.stringify({thrown: String(e.message)}); }', line))
                if call == 'drive':
                    if '?automation' not in answer.get('thrown', ''):
                        raise Failure('ringforge.drive on a page without ?automation answered {}'.format(answer))
                    continue
                if answer.get('ok') is not False or not answer.get('error', '').startswith(said):
                    raise Failure('ringforge.query({!r:.40}) answered {}'.format(line, answer))
        safe_area(page)
    finally:
        browser.quit()
    # Blocked storage (site data refused): the game plays in memory and says so once.
    browser = open_browser(tempfile.mkdtemp(prefix='ringforge-chromium-'), [])
    try:
        browser.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {
            'source': 'Object.defineProperty(window, "localStorage", { get() { throw new DOMException('
                      '"The page has no storage", "SecurityError"); } });'
                      'Object.defineProperty(window, "indexedDB", { get() { throw new DOMException('
                      '"The page has no storage", "SecurityError"); } });'})
        page = Page(browser, None)
        page.load(url)
        page.wait('the run without storage', lambda: page.scene() == 2, 60)
        lines = [l['text'] for l in page.query({'cmd': 'log'})['lines'] if l['level'] == 'error']
        said = [l for l in lines if 'does not let this page keep data' in l]
        if len(said) != 1:
            raise Failure('blocked storage was said {} times: {}'.format(len(said), lines))
        if page.query({'cmd': 'prefs'}).get('ok') is not True:
            raise Failure('the game without storage does not answer')
        # The page hidden and shown again goes through the pause hooks as a phone's app does:
        # coming back shows the app-open ad.
        if page.query({'cmd': 'ad'}).get('showing'):
            raise Failure('an ad shows before the page was hidden')
        page.set_hidden(True)
        time.sleep(2)
        page.set_hidden(False)
        page.wait('the app-open ad on coming back', lambda: page.query({'cmd': 'ad'}).get('showing') == 'appopen', 10)
        # A rotation: the canvas follows the viewport and the game's screen the canvas.
        browser.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                {'width': 844, 'height': 390, 'deviceScaleFactor': 3, 'mobile': True})
        page.wait('the screen turned', lambda: page.query({'cmd': 'screen'}).get('width') == 1688 and
                  page.query({'cmd': 'screen'}).get('height') == 780, 10)
    finally:
        browser.quit()


def bench_render(page, options):
    return page.b.execute_async_script(
        'const done = arguments[arguments.length - 1];'
        'window.ringforge.benchRender(arguments[0]).then(done, (e) => done({ok: false, error: String(e.message)}));',
        options)


def render_bench(page, url, play_url):
    """The page's render bench (?bench): its figures at the page's own pixel ratio and at the
    phone's 3, a clear refusal of a screen it does not have, and the player's progress (the
    origin's real storage, read through a frame of the page) neither read nor changed by it."""
    page.load(url + '?bench')
    stored = ('const f = document.createElement("iframe"); document.body.appendChild(f);'
              'const s = f.contentWindow.localStorage, all = {};'
              'for (let i = 0; i < s.length; ++i) all[s.key(i)] = s.getItem(s.key(i));'
              'f.remove(); return all;')
    before = page.b.execute_script(stored)
    for ratio, size in ((None, [780, 1688]), (3, [1170, 2532])):
        options = {'screen': 'shop', 'frames': 30}
        if ratio:
            options['ratio'] = ratio
        f = bench_render(page, options)
        if not f.get('ok') or [f['width'], f['height']] != size:
            raise Failure('benchRender {} answered {}'.format(options, f))
        # A fill of the whole canvas in under 0.1 ms (tens of gigapixels a second) would mean
        # the wait for the GPU returned before it drew.
        sane = (f['fillMs'] >= 0.1 and 0 < f['medianMs'] < 10000 and 0 < f['fills'] < 1000 and f['drawCalls'] >= 1
                and f['floorMs'] >= 0.1 and 0 < f['againstFloor'] < 1000
                and 0 < f['uiQuadScreens'] < 20 and f['timedFrames'] > 0 and f['createdInSteadyState'] >= 0)
        if not sane:
            raise Failure('benchRender {} answered figures that cannot be: {}'.format(options, f))
    refused = bench_render(page, {'screen': 'nowhere', 'frames': 5})
    if refused.get('ok') is not False or 'no bench screen "nowhere"' not in refused.get('error', ''):
        raise Failure('benchRender of an unknown screen answered {}'.format(refused))
    after = page.b.execute_script(stored)
    if not any(k.startswith('ringforge:prefs:') for k in before) or after != before:
        changed = sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))
        raise Failure('the render bench changed the stored progress: {}'.format(changed or before))
    page.load(play_url)


def kept_progress(now, saved):
    """The level and gems as saved, and at least the money (the gym earns while it shows)."""
    return (now.get('LevelCurrent') == saved.get('LevelCurrent') and now.get('Gem') == saved.get('Gem') and
            int(now.get('Money', '0')) >= int(saved.get('Money', '0')))


def prefs(page, via='query'):
    return {k: v['value'] for k, v in getattr(page, via)({'cmd': 'prefs'})['prefs'].items()}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('site')
    ap.add_argument('--shots')
    ap.add_argument('--figures')
    ap.add_argument('--desktop', help='the desktop build, to replay a recording made in the page')
    args = ap.parse_args()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    site = Site(args.site)
    profile = tempfile.mkdtemp(prefix='ringforge-chromium-')
    browser = open_browser(profile)
    # What the page asks of the vibration motor (headless chromium has none to feel).
    browser.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {
        'source': 'window.feltPatterns = []; navigator.vibrate = (p) => { window.feltPatterns.push(p); return true; };'})
    page = Page(browser, args.shots)
    figures = {}
    try:
        started = time.time()
        play_url = site.url + '?automation'  # ringforge.drive answers on such a page only
        stats = page.load(site.url)  # a player's first visit: played by touch below
        figures['firstFrameMs'] = stats['firstFrameMs']
        figures['canvas'] = stats['canvas']
        figures['pixelRatio'] = stats['pixelRatio']
        first_visit(page, site, figures)
        page.wait('the loading scene', lambda: page.scene() == 0, 10)
        page.shot('web-loading.png')
        page.wait('the run', lambda: page.scene() == 2, 60)
        print('loaded, first frame at {:.0f} ms; the run after {:.1f} s'.format(stats['firstFrameMs'],
                                                                               time.time() - started))
        times = page.frame_times(5)
        figures['frameMs'] = {'median': statistics.median(times),
                              'p99': sorted(times)[min(len(times) - 1, int(0.99 * len(times)))],
                              'frames': len(times)}

        play_level_by_touch(page)
        felt = browser.execute_script('return window.feltPatterns;')
        if [20, 40, 30] not in felt or [25] not in felt:
            raise Failure('the merge and the punches played by touch did not vibrate: {}'.format(felt))
        # The gym may open with an interstitial ad: its close button, touched, ends it.
        time.sleep(2)
        page.close_ad_by_touch()
        time.sleep(1)
        page.shot('web-gym.png')
        after_touch = prefs(page)
        if after_touch.get('LevelCurrent') != 1:
            raise Failure('winning the first level by touch saved LevelCurrent {}'.format(
                after_touch.get('LevelCurrent')))
        print('level 1 won by touch: money {}, gems {}'.format(after_touch.get('Money'), after_touch.get('Gem')))

        page.load(play_url)
        play_level_by_driver(page)
        after_drive = prefs(page, 'drive')
        if after_drive.get('LevelCurrent') != 1 or int(after_drive['Money']) <= int(after_touch['Money']):
            raise Failure('the driver\'s win was not saved: {}'.format(after_drive))
        print('level 1 won again through ringforge.drive: money {}'.format(after_drive['Money']))
        figures['heapBytes'] = browser.execute_script('return window.ringforge.stats().heapBytes;')
        page.collect_console()

        # The service worker must keep the files before the network goes.
        kept = browser.execute_async_script(
            'const done = arguments[0];'
            'window.ringforge.offline.then(() => caches.keys()).then((k) => done(k), () => done([]));')
        if not any(k.startswith('ringforge-') for k in kept):
            raise Failure('the service worker keeps no copy of the game (caches: {})'.format(kept))

        browser.refresh()
        figures['returningFirstFrameMs'] = page.wait_ready()['firstFrameMs']
        reloaded = prefs(page)
        if not kept_progress(reloaded, after_drive):
            raise Failure('after a reload the progress is {}, saved was {}'.format(reloaded, after_drive))
        print('reloaded: the saved progress is there (money {})'.format(reloaded['Money']))
        page.collect_console()

        # Languages: the English page fetched no catalogue and no Chinese font; ?lang=zh_CN
        # fetches its catalogue and the font, plays in Chinese and has a glyph for every text.
        fetched = browser.execute_script("return performance.getEntriesByType('resource').map((e) => e.name);")
        if any('/locale/' in u or '/fonts/' in u for u in fetched):
            raise Failure('the English page fetched language files: {}'.format(
                [u for u in fetched if '/locale/' in u or '/fonts/' in u]))
        page.load(site.url + '?lang=zh_CN')
        page.wait('a scene after loading', lambda: (page.scene() or 0) >= 1, 60)
        fetched = browser.execute_script("return performance.getEntriesByType('resource').map((e) => e.name);")
        if page.query({'cmd': 'hello'}).get('language') != 'zh_CN' or not any(
                u.endswith('/locale/zh_CN.po') for u in fetched) or not any(u.endswith('/fonts/cjk.ttf') for u in fetched):
            raise Failure('?lang=zh_CN plays {} after fetching {}'.format(page.query({'cmd': 'hello'}), fetched))
        level = page.query({'cmd': 'find', 'path': 'Canvas/Hud/TxtLevelNo'})
        if '关' not in level.get('text', '') or level.get('missingGlyphs') != 0:
            raise Failure('in Chinese the level reads {}'.format(level))
        page.shot('web-zh_CN.png')
        print('in Chinese: "{}", its catalogue and font fetched for it alone'.format(level['text']))
        page.load(site.url)

        render_bench(page, site.url, play_url)
        print('the render bench in the page answers sane figures at both pixel ratios and leaves the progress alone')

        before_tabs = prefs(page, 'drive')
        two_tabs(page, play_url)
        print('two tabs: one plays at a time; every handover keeps what the other tab saved')
        if not kept_progress(prefs(page, 'drive'), before_tabs):
            raise Failure('the tabs lost the level or gems: {}'.format(prefs(page, 'drive')))

        # A write the game has made survives the browser being killed a moment later (a tab
        # that took over, with the tab it took over from still open).
        page.drive({'cmd': 'setpref', 'key': 'WebKilledProbe', 'type': 'int', 'value': 7})
        time.sleep(0.2)
        kill_browser(browser, profile)
        browser = open_browser(profile)
        page.b = browser
        page.load(play_url)
        if (prefs(page).get('WebKilledProbe') != 7 or prefs(page).get('TabProbe') != 4 or
                not kept_progress(prefs(page), after_drive)):
            raise Failure('a write made 0.2 s before the browser was killed was lost')
        print('killed the browser 0.2 s after a write: the write is there')
        page.collect_console()

        owed = reward_then_kill(page, profile)
        browser = open_browser(profile)
        page.b = browser
        page.load(play_url)
        if prefs(page).get('AttackLevel') != owed:
            raise Failure('a rewarded upgrade closed 0.1 s before the browser was killed was lost: AttackLevel {}, '
                          'owed {}'.format(prefs(page).get('AttackLevel'), owed))
        print('killed the browser 0.1 s after closing a rewarded ad: the reward is there')
        after_drive = prefs(page)  # the upgrades above spent coins: what is saved from here on
        quit = page.drive({'cmd': 'quit'})  # a page cannot close itself: the game plays on
        if 'did' not in quit or page.query({'cmd': 'scene'}).get('ok') is not True:
            raise Failure('quit in the page answered {}'.format(quit))
        page.collect_console()

        if args.desktop:
            lines = cross_replay(site.url, args.desktop)
            print('a session recorded in the page ({} lines) replays on the desktop to the same state'.format(lines))
        else:
            print('no --desktop build given: the cross-replay is not tried')
        storage_faults(site.url, args.shots)
        print('an unreadable stored value is set aside; blocked storage plays on in memory and says so once; '
              'the page hidden and shown again brings the app-open ad; the screen follows a rotation')

        # A browser without WebGL2 is told so on the page, never left with a blank canvas.
        text, _ = page_message(site.url, ['--disable-webgl2'])
        if not text or 'WebGL2' not in text:
            raise Failure('without WebGL2 the page says {!r}'.format(text))
        print('without WebGL2: "{}"'.format(text))

        site.stop()
        browser.refresh()
        page.wait_ready()
        page.wait('the gym offline', lambda: page.scene() == 1, 60)
        if not kept_progress(prefs(page), after_drive):
            raise Failure('the offline load lost the saved progress: {}'.format(prefs(page)))
        page.shot('web-offline-gym.png')
        print('loaded again with the server stopped: served by the service worker')
        page.collect_console()

        # A first visit while the game's files cannot be downloaded says so, with a retry. The
        # page itself comes from a server that has only the page's own files.
        page_only = tempfile.mkdtemp(prefix='ringforge-page-only-')
        for name in ('index.html', 'ringforge-page.js'):
            shutil.copy(os.path.join(args.site, name), page_only)
        bare = Site(page_only)
        try:
            text, retry = page_message(bare.url, [])
        finally:
            bare.stop()
        if not text or 'could not be downloaded' not in text or not retry:
            raise Failure('a failed download shows {!r} (retry button: {})'.format(text, retry))
        print('a failed download: "{}" with a retry button'.format(text))
        if page.errors:
            raise Failure('errors in the page\'s console:\n  ' + '\n  '.join(page.errors))
    except Failure as e:
        page.collect_console()
        print('web_test: FAILED: {}'.format(e), file=sys.stderr)
        for err in page.errors:
            print('  console: ' + err, file=sys.stderr)
        return 1
    finally:
        browser.quit()
        site.stop()
    if args.figures:
        with open(args.figures, 'w') as f:
            json.dump(figures, f, indent=1)
    print('web_test: passed: {}'.format(json.dumps(figures)))
    return 0


if __name__ == '__main__':
    # Every folder the test makes (the browsers' profiles, the page-only site, the recording)
    # goes under one scratch folder of this run's own, removed when the test ends, however it
    # ends: a run leaves nothing behind in the temporary folder.
    scratch = tempfile.mkdtemp(prefix='ringforge-web-test-')
    tempfile.tempdir = scratch
    try:
        sys.exit(main())
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
