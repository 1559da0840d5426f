// The page around the game: checks for WebGL2, downloads ringforge.wasm and ringforge.data
// itself (so a failed download can say so and be tried again), sizes the canvas to the
// viewport at the device's pixel ratio (capped), starts Web Audio on the first tap, keeps the
// page from scrolling, zooming or selecting, registers the service worker, and offers
// window.ringforge to tests and tools:
//   ringforge.ready          a promise resolved at the game's first frame
//   ringforge.drive(line)    one automation request line (docs/automation.md) -> its answer line;
//                            the first one takes the game over (time then moves by requests)
//   ringforge.query(line)    the requests that only look (find, scene, prefs...), while it plays
//   ringforge.offline        a promise resolved once the service worker keeps the game's files
//   ringforge.stats()        the page's figures: first frame time, wasm heap (its size and the
//                            bytes allocated in it), pixel ratio used,
//                            the last 600 frames' work (game step and drawing calls) in ms
//   ringforge.benchRender({screen, frames, ratio})
//                            on a page opened with ?bench (which starts no game): the render
//                            cost of one bench screen on a fresh install, at that pixel ratio
//                            (default: the page's own), as a promise of the figures
'use strict';
(function () {
  // Above this the phone's GPU shades more pixels than the eye can tell apart on a phone
  // screen: 2 keeps a 390-point-wide phone at 780 pixels across.
  const kPixelRatioCap = 2;
  const kFiles = { wasm: 'ringforge.wasm', data: 'ringforge.data', script: 'ringforge.js' };
  // ?bench: the page only runs render benches (app/web/web_bench.cpp); its storage is kept in
  // memory, so a bench never reads or changes the player's saved progress.
  const benchPage = new URLSearchParams(window.location.search).has('bench');
  const benchStorage = benchPage ? memoryStorage() : null;
  if (benchStorage) Object.defineProperty(window, 'localStorage', { configurable: true, get: () => benchStorage });
  let benchRatio = null;  // the bench's pixel ratio, when it sets one
  let benchBusy = false;

  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const message = document.getElementById('message');
  const bar = document.getElementById('bar');
  const retry = document.getElementById('retry');

  let resolveReady;
  let running = false;
  let firstFrameMs = null;
  const frameWork = new Float64Array(600);  // the last frames' work in ms (a ring)
  let frameCount = 0;
  const ringforge = {
    ready: new Promise((resolve) => { resolveReady = resolve; }),
    offline: ('serviceWorker' in navigator) ? navigator.serviceWorker.ready.then(() => true) : Promise.resolve(false),
    drive(line) { return call('rf_web_drive', String(line)); },
    query(line) { return call('rf_web_query', String(line)); },
    benchRender(options) { return benchRender(options || {}); },
    stats() {
      return {
        firstFrameMs,
        heapBytes: window.Module && window.Module.HEAP8 ? window.Module.HEAP8.length : 0,
        heapUsedBytes: running ? window.Module._rf_web_heap_used() : 0,
        pixelRatio: pixelRatio(),
        canvas: [canvas.width, canvas.height],
        frames: frameCount,
        frameWorkMs: Array.from(frameWork.subarray(0, Math.min(frameCount, frameWork.length))),
      };
    },
  };
  window.ringforge = ringforge;
  function call(name, ...args) {
    if (!running) throw new Error('Ringforge is not running yet: wait for ringforge.ready');
    const types = args.map((a) => (typeof a === 'number' ? 'number' : 'string'));
    return window.Module.ccall(name, 'string', types, args.map((a) => (typeof a === 'number' ? a : String(a))));
  }

  function showMessage(text, canRetry) {
    status.hidden = false;
    bar.hidden = true;
    message.textContent = text;
    retry.hidden = !canRetry;
  }

  // Called by the game (app/web/web_main.cpp).
  window.ringforgePage = {
    bench: benchPage,
    firstFrame() {
      running = true;
      firstFrameMs = performance.now();
      status.hidden = true;
      resolveReady(true);
    },
    fail(text) { showMessage(text, false); },
    frameDone(ms) {
      frameWork[frameCount % frameWork.length] = ms;
      frameCount += 1;
    },
  };

  // ---- the canvas -------------------------------------------------------------------------
  function pixelRatio() { return benchRatio || Math.min(window.devicePixelRatio || 1, kPixelRatioCap); }
  function fitCanvas() {
    const ratio = pixelRatio();
    const w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
  }
  window.addEventListener('resize', fitCanvas);
  window.addEventListener('orientationchange', fitCanvas);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fitCanvas);
  fitCanvas();

  // No scrolling, zooming, text selection or context menu over the game.
  const stop = (e) => { if (e.cancelable) e.preventDefault(); };
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop);
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);
  document.addEventListener('dblclick', stop);

  // ---- sound ------------------------------------------------------------------------------
  // The engine's voices (app/web/web_audio.cpp). Browsers let a page sound only after a tap:
  // the context is made then; looping voices (the music) started before it begin with it.
  const audio = {
    ctx: null,
    refused: false,
    clips: new Map(),   // id -> { samples, rate, buffer }
    voices: new Map(),  // id -> { clip, volume, loop, source, gain }
    unlock() {
      if (this.ctx || this.refused) {
        if (this.ctx && this.ctx.state === 'suspended' && !document.hidden) this.ctx.resume().catch(() => {});
        return;
      }
      try {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) throw new Error('no Web Audio');
        this.ctx = new Context();
      } catch (e) {
        this.refused = true;  // the game plays silently
        return;
      }
      this.ctx.resume().catch(() => {});
      for (const [id, v] of this.voices) if (v.loop && !v.source) this.play(id, v);
    },
    addClip(id, samples, rate) { this.clips.set(id, { samples, rate, buffer: null }); },
    buffer(clip) {
      const c = this.clips.get(clip);
      if (!c) return null;
      if (!c.buffer) {
        c.buffer = this.ctx.createBuffer(1, Math.max(1, c.samples.length), c.rate);
        c.buffer.copyToChannel(c.samples, 0);
      }
      return c.buffer;
    },
    play(id, v) {
      const buffer = this.buffer(v.clip);
      if (!buffer) return;
      try {
        v.gain = this.ctx.createGain();
        v.gain.gain.value = v.volume;
        v.gain.connect(this.ctx.destination);
        v.source = this.ctx.createBufferSource();
        v.source.buffer = buffer;
        v.source.loop = v.loop;
        v.source.connect(v.gain);
        v.source.onended = () => { if (this.voices.get(id) === v) this.voices.delete(id); };
        v.source.start();
      } catch (e) {
        this.voices.delete(id);
      }
    },
    start(id, clip, volume, loop) {
      const v = { clip, volume, loop, source: null, gain: null };
      this.voices.set(id, v);
      if (this.ctx) this.play(id, v);
      else if (!loop) this.voices.delete(id);  // a sound from before the first tap is over by then
    },
    volume(id, volume) {
      const v = this.voices.get(id);
      if (!v) return;
      v.volume = volume;
      // A short glide, as the desktop's mixer does, so a change makes no click.
      if (v.gain) v.gain.gain.setTargetAtTime(volume, this.ctx.currentTime, 0.01);
    },
    stop(id) {
      const v = this.voices.get(id);
      if (!v) return;
      this.voices.delete(id);
      if (v.source) { try { v.source.stop(); } catch (e) { /* already ended */ } }
    },
    stopAll(forget) {
      for (const id of [...this.voices.keys()]) this.stop(id);
      if (forget) this.clips.clear();
    },
  };
  window.ringforgeAudio = audio;
  for (const type of ['pointerdown', 'touchend', 'keydown']) window.addEventListener(type, () => audio.unlock(), true);
  document.addEventListener('visibilitychange', () => {
    if (!audio.ctx) return;
    if (document.hidden) audio.ctx.suspend().catch(() => {});
    else audio.ctx.resume().catch(() => {});
  });

  // ---- saved progress ---------------------------------------------------------------------
  // The game's settings store (app/web/web_store.cpp) reads and writes localStorage, which is
  // synchronous but reaches the disk only seconds later: a browser killed in between loses the
  // last writes. Every write therefore goes to IndexedDB too, committed durably a few
  // milliseconds later, and at start the IndexedDB copy (when there is one) is what
  // localStorage holds before the game reads it.
  const kStoreMark = 'ringforge-store:mirrored';
  const store = {
    db: null,
    pending: 0,
    failed: false,
    async open() {
      try {
        this.db = await new Promise((resolve, reject) => {
          const req = indexedDB.open('ringforge', 1);
          req.onupgradeneeded = () => req.result.createObjectStore('items');
          req.onsuccess = () => resolve(req.result);
          req.onerror = () => reject(req.error);
          req.onblocked = () => reject(new Error('blocked'));
        });
        const items = await new Promise((resolve, reject) => {
          const all = {};
          const req = this.db.transaction('items', 'readonly').objectStore('items').openCursor();
          req.onsuccess = () => {
            const c = req.result;
            if (!c) { resolve(all); return; }
            all[c.key] = c.value;
            c.continue();
          };
          req.onerror = () => reject(req.error);
        });
        const owned = (k) => k.startsWith('ringforge:') || k.startsWith('ringforge-aside:');
        if (items[kStoreMark]) {
          for (let i = localStorage.length - 1; i >= 0; --i) {
            const k = localStorage.key(i);
            if (k !== null && owned(k) && !(k in items)) localStorage.removeItem(k);
          }
          for (const [k, v] of Object.entries(items)) if (owned(k)) localStorage.setItem(k, v);
        } else {
          // The first start with a mirror: it starts as what localStorage holds.
          for (let i = 0; i < localStorage.length; ++i) {
            const k = localStorage.key(i);
            if (k !== null && owned(k)) this.put(k, localStorage.getItem(k));
          }
          this.put(kStoreMark, '1');
        }
      } catch (e) {
        this.db = null;  // localStorage alone: still kept across reloads and closed tabs
        console.log('saved progress without IndexedDB: ' + (e && e.message ? e.message : e));
      }
    },
    write(fn) {
      if (!this.db) return;
      try {
        const tx = this.db.transaction('items', 'readwrite', { durability: 'strict' });
        this.pending += 1;
        tx.oncomplete = () => { this.pending -= 1; };
        tx.onerror = tx.onabort = () => { this.pending -= 1; this.failed = true; };
        fn(tx.objectStore('items'));
      } catch (e) {
        this.failed = true;
      }
    },
    put(key, value) { this.write((items) => items.put(value, key)); },
    remove(key) { this.write((items) => items.delete(key)); },
    // What the game asks (web_store.cpp): 0 written, 1 full, 2 refused.
    set(key, value) {
      try {
        localStorage.setItem(key, value);
      } catch (e) {
        return (e && (e.name === 'QuotaExceededError' || e.code === 22)) ? 1 : 2;
      }
      this.put(key, value);
      return 0;
    },
    unset(key) {
      try {
        localStorage.removeItem(key);
      } catch (e) {
        return 2;
      }
      this.remove(key);
      return 0;
    },
    // True while some write has not reached the disk yet.
    unsaved() { return this.pending > 0; },
  };
  if (!benchPage) window.ringforgeStore = store;

  // ---- the render bench (?bench) ----------------------------------------------------------
  // A Storage of the page's memory only, as localStorage's methods are.
  function memoryStorage() {
    const items = new Map();
    return {
      get length() { return items.size; },
      key(i) { return i >= 0 && i < items.size ? Array.from(items.keys())[i] : null; },
      getItem(k) { return items.has(String(k)) ? items.get(String(k)) : null; },
      setItem(k, v) { items.set(String(k), String(v)); },
      removeItem(k) { items.delete(String(k)); },
      clear() { items.clear(); },
    };
  }

  function gpuName() {
    try {
      const gl = document.createElement('canvas').getContext('webgl2');
      const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
      const name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : (gl ? gl.getParameter(gl.RENDERER) : '');
      const lose = gl && gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return name;
    } catch (e) {
      return '';
    }
  }

  // One bench: a fresh install brought to `screen`, `frames` frames drawn on the canvas at
  // `ratio` pixels a point, the page given its turn between stretches of frames.
  async function benchRender(options) {
    if (!benchPage) throw new Error('the render bench runs on a page opened with ?bench');
    if (benchBusy) throw new Error('a render bench is running already');
    const screen = String(options.screen === undefined ? 'gym' : options.screen);
    const frames = options.frames === undefined ? 300 : Number(options.frames);
    if (!Number.isInteger(frames) || frames < 1) throw new Error('frames must be a whole number above 0');
    const ratio = options.ratio === undefined ? null : Number(options.ratio);
    if (ratio !== null && !(ratio > 0 && ratio <= 4)) throw new Error('ratio must be above 0 and at most 4');
    benchBusy = true;
    try {
      await ringforge.ready;
      benchRatio = ratio;
      fitCanvas();
      benchStorage.clear();  // a fresh install every time
      const begun = JSON.parse(call('rf_web_bench_begin', screen, frames));
      if (!begun.ok) throw new Error(begun.error);
      while (window.Module._rf_web_bench_frames() > 0) await new Promise((resolve) => setTimeout(resolve, 0));
      const figures = JSON.parse(call('rf_web_bench_finish'));
      if (!figures.ok) throw new Error(figures.error);
      figures.pixelRatio = pixelRatio();
      figures.gpu = gpuName();
      return figures;
    } finally {
      benchBusy = false;
    }
  }

  // ---- start ------------------------------------------------------------------------------
  function hasWebGl2() {
    try {
      const gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return false;
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return true;
    } catch (e) {
      return false;
    }
  }

  async function download(name, done) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    const bytes = await response.arrayBuffer();
    done();
    return bytes;
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => { s.remove(); reject(new Error(src + ' did not load')); };
      document.body.appendChild(s);
    });
  }

  // ---- language ----------------------------------------------------------------------------
  // The page plays in ?lang=CODE, else the language chosen in the game's settings, else the
  // first of navigator.languages the game has, else English (the rules of
  // game/content/languages.h). Only that language's catalogue is fetched, and the Chinese font
  // only for Chinese: an English first visit downloads neither.
  const kLanguages = ['de', 'es', 'fr', 'pt_BR', 'ru', 'zh_CN'];  // data/locale/LINGUAS
  const kFonts = { zh: 'fonts/cjk.ttf' };                         // by language, without region
  function normalise(tag) {
    const [lang, region] = String(tag).split(/[-_.@]/);
    return lang ? lang.toLowerCase() + (region ? '_' + region.toUpperCase() : '') : '';
  }
  function matchLanguage(wanted) {
    for (const raw of wanted) {
      const w = normalise(raw);
      if (w === 'en' || w.startsWith('en_')) return 'en';
      if (kLanguages.includes(w)) return w;
      const base = w.split('_')[0];
      const near = kLanguages.find((l) => l.split('_')[0] === base);
      if (near) return near;
    }
    return 'en';
  }
  function savedLanguage() {
    try {
      for (let i = 0; i < localStorage.length; ++i) {
        const k = localStorage.key(i);
        if (k === null || !/^ringforge:[^:]+:Language$/.test(k)) continue;
        const v = localStorage.getItem(k) || '';
        const found = ['en'].concat(kLanguages).find((l) => new RegExp('(^|[^A-Za-z_])' + l + '($|[^A-Za-z_])').test(v));
        if (found) return found;
      }
    } catch (e) {}
    return '';
  }
  function chooseLanguage() {
    const asked = new URLSearchParams(window.location.search).get('lang');
    if (asked && (asked === 'en' || asked === 'qps' || kLanguages.includes(asked))) return asked;
    return savedLanguage() || matchLanguage(navigator.languages || [navigator.language || 'en']);
  }
  // What the language needs besides the first visit's files, as [path in the game, bytes].
  async function languageFiles(lang) {
    if (lang === 'en' || lang === 'qps') return [];
    const files = [['/content/locale/' + lang + '.po', download('locale/' + lang + '.po', () => {})]];
    const font = kFonts[lang.split('_')[0]];
    if (font) files.push(['/fonts/fallback.ttf', download(font, () => {})]);
    return Promise.all(files.map(async ([path, bytes]) => [path, new Uint8Array(await bytes)]));
  }
  // The page's own messages in the language played: read from its catalogue once fetched
  // (pageText marks them for scripts/extract-messages.py), English until then.
  let pageMessages = {};
  function pageText(id, ...args) {
    return (pageMessages[id] || id).replace(/\{(\d+)\}/g, (m, i) => (i < args.length ? String(args[i]) : m));
  }
  function readPo(text) {
    const out = {};
    let key = null, id = '', str = '';
    const unquote = (s) => JSON.parse(s);  // a .po text's escapes are JSON's
    const keep = () => { if (id && str) out[id] = str; };
    for (const raw of text.split('\n')) {
      const line = raw.trim();
      if (line.startsWith('msgid ')) { keep(); key = 'id'; id = unquote(line.substring(6)); str = ''; }
      else if (line.startsWith('msgstr ')) { key = 'str'; str = unquote(line.substring(7)); }
      else if (line.startsWith('"') && key === 'id') id += unquote(line);
      else if (line.startsWith('"') && key === 'str') str += unquote(line);
      else if (line.startsWith('#,') && line.includes('fuzzy')) key = 'fuzzy';
    }
    keep();
    return out;
  }
  let languageFetch = null;
  function languageReady(lang) {
    if (!languageFetch) {
      languageFetch = languageFiles(lang).then((files) => {
        const po = files.find(([path]) => path.endsWith('.po'));
        if (po) pageMessages = readPo(new TextDecoder().decode(po[1]));
        return files;
      }, (e) => { languageFetch = null; throw e; });
    }
    return languageFetch;
  }
  // The game switches language by starting the page again in it (the choice is saved first).
  window.ringforgeSwitchLanguage = () => setTimeout(() => window.location.reload(), 50);

  let started = false;
  async function start() {
    status.hidden = false;
    bar.hidden = false;
    retry.hidden = true;
    let got = 0;
    const step = () => { got += 1; bar.firstElementChild.style.width = (got * 100 / 3) + '%'; };
    let wasm, data, extra;
    const lang = benchPage ? 'en' : chooseLanguage();
    const failed = (e) => {
      retry.textContent = pageText('Try again');
      showMessage(pageText('Ringforge could not be downloaded ({0}). Check the connection and try again.', e.message),
                  true);
    };
    try {
      // The language's small files first, so the page speaks it from its first message.
      extra = await languageReady(lang);
      message.textContent = pageText('Loading…');
      [wasm, data] = await Promise.all([download(kFiles.wasm, step), download(kFiles.data, step)]);
    } catch (e) {
      failed(e);
      return;
    }
    if (!benchPage) await store.open();
    window.ringforgeLanguage = lang;
    window.Module = {
      canvas,
      preRun: [() => {
        for (const [path, bytes] of extra) {
          window.Module.FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
          window.Module.FS.writeFile(path, bytes);
        }
      }],
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      print: (text) => console.log(text),
      // The game's log: its errors are the page's errors, the rest is information.
      printErr: (text) => (/^\[(error|critical)\]/.test(text) ? console.error(text) : console.log(text)),
      onAbort: (what) => showMessage(pageText('Ringforge stopped: {0}. Reload the page to play again.', what), false),
    };
    try {
      await loadScript(kFiles.script);
      step();
      started = true;
    } catch (e) {
      failed(e);
    }
  }
  retry.addEventListener('click', () => { if (!started) start(); });

  if ('serviceWorker' in navigator && !benchPage) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.log('offline play is not available: ' + e.message));
  }
  if (!hasWebGl2()) {
    const say = () => showMessage(pageText('This browser cannot show Ringforge: it offers no WebGL2. A current ' +
                                           'Chrome, Firefox, Edge or Safari (version 15 or later) plays it.'), false);
    languageReady(chooseLanguage()).then(say, say);
  } else {
    start();
  }
})();
