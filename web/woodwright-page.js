// The page around the game's WebAssembly program: it hands the URL's parameters to the game as
// its options, keeps the data directory in IndexedDB, lets one tab play at a time, installs the
// service worker that makes the game start offline, and offers the automation console to the
// page's own scripts as window.woodwright.command(line). A cross-origin-isolated page (served
// with COOP same-origin and COEP require-corp) loads the threaded program; any other page the
// single-threaded one, which plays the same.
'use strict';

(function () {
  const DATA_DIR = '/persist';
  const LOCK_NAME = 'woodwright-game';
  const canvas = document.getElementById('canvas');
  const message = document.getElementById('message');
  const started = performance.now();
  // Threads need memory shared with workers, which a browser gives only to an isolated page.
  const threaded = self.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';
  const program = threaded ? 'woodwright-threads' : 'woodwright';

  function show(text) {
    message.textContent = text;
    message.style.display = 'block';
  }

  // ?scene=lathe&seed=7&fixed-dt=0.02&bot=1&levels=3 -> the game's own command-line options,
  // which it checks as it does on the desktop.
  function optionsFromUrl(search) {
    const params = new URLSearchParams(search);
    const args = ['--data-dir', DATA_DIR];
    for (const name of ['scene', 'seed', 'fixed-dt', 'levels', 'frames']) {
      const value = params.get(name);
      if (value !== null && value !== '') args.push('--' + name, value);
    }
    if (params.get('bot') === '1') args.push('--bot');
    return args;
  }

  // The data directory lives in IndexedDB. A store write is durable once the sync that follows
  // it has finished: syncs run after every change of a file there (coalesced: one at a time,
  // one more if anything changed meanwhile), when the page is hidden and when it goes. Each sync
  // is one IndexedDB transaction over the files as they stand between two frames, so a reload
  // or a closed tab at any moment leaves a state between two actions.
  const persist = {
    inFlight: false,
    dirty: false,
    queued: false,
    retrying: false,
    waiters: [],
    failures: 0,
    // Asked for from inside a frame (a file just closed or renamed); begun after it, in a task of
    // its own: a frame writes its files whole within its task, so the sync never sees one half
    // written or a temporary file about to be renamed.
    schedule() {
      this.dirty = true;
      if (this.queued || this.inFlight) return;
      this.queued = true;
      setTimeout(() => this.run(), 0);
    },
    run() {
      this.queued = false;
      const FS = self.Module && Module.FS;
      if (!FS || this.inFlight) return;
      this.inFlight = true;
      this.dirty = false;
      FS.syncfs(false, (err) => {
        this.inFlight = false;
        if (err) {
          // A file gone between the listing and the copy (moved aside, wiped): one more sync
          // takes the directory as it then is. A second failure waits for the next write.
          this.failures++;
          if (!this.retrying) this.dirty = true;
          else console.warn('Woodwright: saving to IndexedDB failed (' + err + ')');
        }
        this.retrying = !!err && !this.retrying;
        if (this.dirty) {
          this.schedule();
        } else {
          const waiters = this.waiters;
          this.waiters = [];
          waiters.forEach((resolve) => resolve(!err));
        }
      });
    },
    // Resolves once everything written so far is in IndexedDB.
    durable() {
      if (!this.inFlight && !this.dirty) return Promise.resolve(true);
      return new Promise((resolve) => this.waiters.push(resolve));
    },
  };

  // Every change of a file under the data directory asks for a sync: a finished write (the
  // store's rename into place, or the close of a file written in place), a removal. In the
  // threaded program too these run here, on the page's thread: a thread's file calls are carried
  // out on it, so the syncs are always begun from here and IndexedDB is only used from here.
  function watchDataDirectory() {
    const FS = Module.FS;
    const under = (path) => typeof path === 'string' && (path === DATA_DIR || path.startsWith(DATA_DIR + '/'));
    const wrap = (name, touches) => {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        if (touches.apply(null, arguments)) persist.schedule();
        return result;
      };
    };
    wrap('rename', (from, to) => under(from) || under(to));
    wrap('unlink', (path) => under(path));
    wrap('rmdir', (path) => under(path));
    wrap('mkdir', (path) => under(path));
    wrap('close', (stream) => stream && (stream.flags & 3) !== 0 && under(stream.path));
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') persist.schedule();
    });
    window.addEventListener('pagehide', () => persist.schedule());
  }

  // The console: one line at a time; each answer is what that line printed.
  const consoleQueue = [];
  let consoleBusy = null;
  function nextLine() {
    if (consoleBusy || consoleQueue.length === 0 || !self.Module || !Module.woodwrightReady) return;
    consoleBusy = consoleQueue.shift();
    if (!Module.ccall('woodwright_command', 'number', ['string'], [consoleBusy.line])) {
      const { reject } = consoleBusy;
      consoleBusy = null;
      reject(new Error('the game is not running'));
    }
  }

  const timings = { picture: null, playable: null };
  const logLines = [];
  function onLog(text) {
    logLines.push(text);
    if (logLines.length > 500) logLines.shift();
    if (timings.picture === null && text.includes('Start-up: first picture on screen')) timings.picture = performance.now();
    if (timings.playable === null && text.includes('Start-up: scene playable')) timings.playable = performance.now();
  }

  window.woodwright = {
    // Runs one automation-console line, e.g. '{"dump":"state"}'; resolves with what it printed.
    command(line) {
      return new Promise((resolve, reject) => {
        consoleQueue.push({ line: String(line).replace(/[\r\n]+/g, ' '), resolve, reject });
        nextLine();
      });
    },
    durable: () => persist.durable(),
    // Which program runs, and whether its store writes are done on the writer's own thread.
    threads() {
      const answer = { program, crossOriginIsolated: self.crossOriginIsolated === true, threads: false, storeWritesOnThread: 0 };
      if (self.Module && Module.woodwrightReady) Object.assign(answer, JSON.parse(Module.ccall('woodwright_threads', 'string', [], [])));
      return answer;
    },
    timings,
    log: logLines,
    get ready() { return !!(self.Module && Module.woodwrightReady); },
  };

  // Sound may start only after the first touch (the browsers' autoplay rule).
  function resumeSoundOnTouch() {
    const resume = () => {
      const context = self.Module && Module.SDL2 && Module.SDL2.audioContext;
      if (context && context.state === 'suspended') context.resume();
    };
    for (const type of ['pointerdown', 'touchstart', 'keydown']) {
      window.addEventListener(type, resume, { capture: true, passive: true });
    }
  }

  async function readSettings() {
    // The outside services' key and token, for a release build: config.json beside the page,
    // with the keys of services.json. They go to the game as its environment does on the
    // desktop, checked there the same way, and are never logged or shown.
    try {
      const response = await fetch('config.json', { cache: 'no-cache' });
      if (!response.ok) return {};
      const settings = await response.json();
      return settings && typeof settings === 'object' ? settings : {};
    } catch (e) {
      return {};
    }
  }

  async function start() {
    const settings = await readSettings();
    window.Module = {
      canvas,
      arguments: optionsFromUrl(location.search),
      print: (text) => { onLog(text); console.log(text); },
      printErr: (text) => { onLog(text); console.warn(text); },
      preRun: [() => {
        const { FS, ENV } = Module;
        if (typeof settings.adMediationSdkKey === 'string') ENV.WOODWRIGHT_AD_MEDIATION_SDK_KEY = settings.adMediationSdkKey;
        if (typeof settings.attributionAppToken === 'string') ENV.WOODWRIGHT_ATTRIBUTION_APP_TOKEN = settings.attributionAppToken;
        FS.mkdir(DATA_DIR);
        FS.mount(FS.filesystems.IDBFS, {}, DATA_DIR);
        Module.addRunDependency('persist');
        FS.syncfs(true, (err) => {
          if (err) console.warn('Woodwright: the saved progress could not be read (' + err + ')');
          watchDataDirectory();
          Module.removeRunDependency('persist');
        });
      }],
      onRuntimeInitialized: () => {
        Module.woodwrightReady = true;
        setTimeout(nextLine, 0);
      },
      woodwrightAnswer: (text) => {
        const done = consoleBusy;
        consoleBusy = null;
        if (done) done.resolve(text);
        nextLine();
      },
      woodwrightVibrate: (ms) => (navigator.vibrate ? (navigator.vibrate(ms) ? 1 : 0) : 0),
      woodwrightEnded: (code) => {
        persist.schedule();
        if (code !== 0) show('The game stopped (status ' + code + ').');
      },
      onAbort: (what) => show('The game stopped: ' + what),
    };
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('webglcontextlost', (e) => {
      e.preventDefault();
      show('The graphics were lost; reload the page to go on.');
    });
    resumeSoundOnTouch();
    const script = document.createElement('script');
    script.src = program + '.js';
    script.onerror = () => show('The game could not be loaded. Check the connection and reload.');
    document.body.appendChild(script);
  }

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('Woodwright: no offline start (' + e + ')'));
  }

  // One tab plays at a time: a second one on the same origin would write the same progress.
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request(LOCK_NAME, { ifAvailable: true }, (lock) => {
      if (!lock) {
        show('Woodwright is already open in another tab or window. Close it there to play here.');
        window.woodwright.openElsewhere = true;
        return undefined;
      }
      start();
      return new Promise(() => {});  // held for as long as this page lives
    });
  } else {
    start();
  }
  window.woodwright.startedAt = started;
})();
