// Drives Debian's chromium, headless, through the DevTools protocol, and serves the browser
// build on 127.0.0.1 for it: what the web test and the web benchmark share. Needs node's
// WebSocket client (node --experimental-websocket on node 20).
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export { sleep };

// Waits for `probe` to return a truthy value (or a promise of one), polling.
export async function until(what, probe, { timeoutMs = 60000, everyMs = 100 } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what} (last: ${last instanceof Error ? last.message : JSON.stringify(last)})`);
    await sleep(everyMs);
  }
}

// The build folder on 127.0.0.1, on a free port; stop() ends the server.
export async function serve(dir = join(root, 'build', 'web'), { isolated = true } = {}) {
  const args = [join(root, 'scripts', 'web-serve.py'), '--port', '0', '--dir', dir, '--quiet'];
  if (!isolated) args.push('--no-isolation');
  const child = spawn('python3', args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const m = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve(m[0]);
    });
    child.on('exit', (code) => reject(new Error('the server ended with ' + code)));
  });
  return {
    url,
    stop: () => new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.once('exit', resolve);
      child.kill('SIGTERM');
    }),
  };
}

function findChromium() {
  if (process.env.WW_CHROMIUM) return process.env.WW_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set WW_CHROMIUM)');
}

class Session {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.id = sessionId;
    this.listeners = new Map();
  }
  send(method, params = {}) { return this.browser.call(method, params, this.id); }
  on(method, handler) {
    if (!this.listeners.has(method)) this.listeners.set(method, []);
    this.listeners.get(method).push(handler);
  }
  // Evaluates an expression in the page (promises awaited); its value, or a thrown error.
  async eval(expression, { timeoutMs = 120000 } = {}) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true, timeout: timeoutMs });
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error((d.exception && d.exception.description) || d.text);
    }
    return r.result.value;
  }
  async navigate(url) {
    const loaded = this.once('Page.loadEventFired');
    await this.send('Page.navigate', { url });
    await loaded;
  }
  async reload() {
    const loaded = this.once('Page.loadEventFired');
    await this.send('Page.reload', { ignoreCache: false });
    await loaded;
  }
  once(method) {
    return new Promise((resolve) => {
      const handler = (params) => {
        const list = this.listeners.get(method);
        list.splice(list.indexOf(handler), 1);
        resolve(params);
      };
      this.on(method, handler);
    });
  }
  // A phone: the viewport in CSS pixels at a density, touch on.
  async emulatePhone(width = 360, height = 640, scale = 2) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true,
      screenOrientation: width > height ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 } });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }
  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const { writeFileSync } = await import('node:fs');
    writeFileSync(file, Buffer.from(data, 'base64'));
  }
  // Real touch events, in CSS pixels.
  async touch(type, x, y) {
    await this.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  }
  async tap(x, y) {
    await this.touch('touchStart', x, y);
    await sleep(80);
    await this.touch('touchEnd', x, y);
  }
  async swipe(from, to, steps = 12, stepMs = 30) {
    await this.touch('touchStart', from.x, from.y);
    for (let i = 1; i <= steps; i++) {
      await sleep(stepMs);
      const t = i / steps;
      await this.touch('touchMove', from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    }
    await sleep(stepMs);
    await this.touch('touchEnd', to.x, to.y);
  }
}

export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'ww-chromium-'));
  const args = ['--headless=new', '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1',
    `--user-data-dir=${profile}`, '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic', '--use-gl=angle', '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const child = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (c) => { stderr = (stderr + c).slice(-4000); });
  const portFile = join(profile, 'DevToolsActivePort');
  const [port, path] = await until('chromium to open its DevTools port', () => {
    if (child.exitCode !== null) throw new Error('chromium ended: ' + stderr);
    if (!existsSync(portFile)) return null;
    const lines = readFileSync(portFile, 'utf8').split('\n');
    return lines.length >= 2 && lines[1] ? lines : null;
  }, { timeoutMs: 30000 });
  const socket = new WebSocket(`ws://127.0.0.1:${port}${path}`);
  await new Promise((resolve, reject) => { socket.onopen = resolve; socket.onerror = () => reject(new Error('no DevTools connection')); });
  const browser = {
    nextId: 1,
    pending: new Map(),
    sessions: new Map(),
    call(method, params, sessionId) {
      const id = this.nextId++;
      const message = { id, method, params };
      if (sessionId) message.sessionId = sessionId;
      return new Promise((resolve, reject) => {
        this.pending.set(id, { resolve, reject, method });
        socket.send(JSON.stringify(message));
      });
    },
    async newPage() {
      const { targetId } = await this.call('Target.createTarget', { url: 'about:blank' });
      const { sessionId } = await this.call('Target.attachToTarget', { targetId, flatten: true });
      const page = new Session(this, sessionId);
      page.targetId = targetId;
      this.sessions.set(sessionId, page);
      await page.send('Page.enable');
      await page.send('Runtime.enable');
      return page;
    },
    async closePage(page) {
      await this.call('Target.closeTarget', { targetId: page.targetId });
      this.sessions.delete(page.id);
    },
    async close() {
      try { await this.call('Browser.close', {}); } catch (e) { /* already gone */ }
      socket.close();
      await new Promise((resolve) => { if (child.exitCode !== null) resolve(); else child.once('exit', resolve); setTimeout(resolve, 5000); });
      if (child.exitCode === null) child.kill('SIGKILL');
      rmSync(profile, { recursive: true, force: true });
    },
  };
  socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    if (message.id) {
      const p = browser.pending.get(message.id);
      browser.pending.delete(message.id);
      if (!p) return;
      if (message.error) p.reject(new Error(`${p.method}: ${message.error.message}`));
      else p.resolve(message.result);
      return;
    }
    const page = browser.sessions.get(message.sessionId);
    const handlers = page && page.listeners.get(message.method);
    if (handlers) [...handlers].forEach((h) => h(message.params));
  };
  return browser;
}

// The game in a page: its console, and touches at what it names.
export class Game {
  constructor(page) { this.page = page; }
  async ready(timeoutMs = 90000) {
    await until('the game to start', () => this.page.eval('!!(window.woodwright && window.woodwright.ready)'), { timeoutMs });
  }
  async command(line) {
    const text = await this.page.eval(`window.woodwright.command(${JSON.stringify(typeof line === 'string' ? line : JSON.stringify(line))})`);
    return text.split('\n').filter((l) => l.trim()).map((l) => JSON.parse(l));
  }
  async state() { return (await this.command({ dump: 'state' }))[0]; }
  async scene() { return (await this.command({ dump: 'scene' }))[0]; }
  // Where a console target (an object's name, {"cell":[x,y]}, {"lathe":[x,y]}) shows, in the
  // page's CSS pixels: the game's picture is letterboxed into the canvas.
  async locate(target) {
    const [at] = await this.command({ locate: target });
    const rect = await this.page.eval(`(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return { left: r.left, top: r.top, width: r.width, height: r.height }; })()`);
    const scale = Math.min(rect.width / at.width, rect.height / at.height);
    const left = rect.left + (rect.width - at.width * scale) / 2;
    const top = rect.top + (rect.height - at.height * scale) / 2;
    return { x: left + at.x * scale, y: top + (at.height - at.y) * scale };
  }
  async tap(target) {
    const p = await this.locate(target);
    await this.page.tap(p.x, p.y);
  }
  async drag(from, to) {
    const a = await this.locate(from);
    const b = await this.locate(to);
    await this.page.swipe(a, b);
  }
  // The merge board idle, its buttons there.
  async board(timeoutMs = 90000) {
    return until('the merge board', async () => {
      const s = await this.state();
      return s && s.canvases && s.canvases.ButtonCanvas && !s.canvases.LoadingCanvas && s.dropState === 'GRID' ? s : null;
    }, { timeoutMs, everyMs: 250 });
  }
}
