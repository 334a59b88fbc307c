// The browser build as a phone plays it: served on 127.0.0.1, in headless chromium at 360x640
// CSS pixels and density 2, driven by real touch events. A first start's tutorial by touch, its
// gold after a reload, the threaded program where the page is cross-origin isolated and the
// single-threaded one where it is not, reloads at random moments mid-play, a second tab, an
// offline start, the lathe and a landscape page. Screenshots land in WW_WEB_SHOTS (build/test/web-shots).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { serve, launchChromium, Game, until, sleep, root } from './cdp.mjs';

const shots = process.env.WW_WEB_SHOTS || join(root, 'build', 'web-shots');
const webDir = process.env.WW_WEB_DIR || join(root, 'build', 'web');
mkdirSync(shots, { recursive: true });

let server;
let browser;
let page;
let game;

before(async () => {
  server = await serve(webDir);
  browser = await launchChromium();
  page = await browser.newPage();
  await page.emulatePhone(360, 640, 2);
  game = new Game(page);
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

async function open(query) {
  await page.navigate(server.url + query);
  await game.ready();
}

function occupied(state) {
  return state.cells.filter((c) => c.state === 'OCCUPIED');
}

test('a first start plays the tutorial by touch and finds its gold after a reload', async () => {
  await open('?seed=7');
  let s = await game.board();
  assert.equal(s.tutorialState, 0, 'a first start');
  assert.equal(s.tools, 1);
  // A tool cuts the section under its own column: the tutorial's drop cuts this one's.
  const cutColumn = occupied(s)[0].id[0];
  await page.screenshot(join(shots, 'merge-board.png'));

  await game.tap('DropButton');
  await until('the drop', async () => (await game.state()).dropState !== 'GRID', { timeoutMs: 10000 });
  await sleep(2500);
  await page.screenshot(join(shots, 'drop.png'));
  s = await game.board(60000);
  assert.ok(s.gold > 100, `the drop paid (${s.gold} gold)`);

  await game.tap('DealButton');
  s = await until('the purchase', async () => {
    const now = await game.state();
    return now.tools === 2 ? now : null;
  }, { timeoutMs: 10000 });
  const [a, b] = occupied(s);
  assert.ok(a && b, 'two tools on the board: ' + JSON.stringify(s.cells));
  await sleep(1500);  // the new tool's scale-in
  await game.drag({ cell: a.id }, { cell: b.id });
  s = await until('the merge', async () => {
    const now = await game.state();
    return now.tutorialState === 1 && now.tools === 1 ? now : null;
  }, { timeoutMs: 15000 });
  assert.equal(s.mergableLevel, 2);

  assert.equal(await page.eval('window.woodwright.durable()'), true, 'the progress reached IndexedDB');
  const played = s;
  await page.reload();
  await game.ready();
  const back = await game.board();
  for (const key of ['gold', 'dealPrice', 'mergableLevel', 'tutorialState', 'saved']) {
    assert.deepEqual(back[key], played[key], key);
  }

  // Past the tutorial a drop's gold is the player's: it is written at the return to the board
  // (an unfinished tutorial starts over, as on the desktop). Under the section the first drop
  // cut a tool only breaks, so the merged tool moves to a column still to carve first.
  const [merged] = occupied(back);
  if (merged.id[0] === cutColumn) {
    const free = back.cells.find((c) => c.state === 'EMPTY' && c.id[0] !== cutColumn);
    await game.drag({ cell: merged.id }, { cell: free.id });
    await until('the move out of the cut column', async () => {
      const now = await game.state();
      const [tool] = occupied(now);
      return tool && tool.id[0] !== cutColumn ? now : null;
    }, { timeoutMs: 15000 });
  }
  // Drop takes touches again once the merge's effects are over.
  await until('the second drop', async () => {
    await game.tap('DropButton');
    await sleep(500);
    return (await game.state()).dropState !== 'GRID';
  }, { timeoutMs: 30000, everyMs: 1000 });
  s = await game.board(60000);
  assert.ok(s.gold > back.gold, `the drop paid (${back.gold} -> ${s.gold})`);
  await sleep(1500);
  s = await game.state();
  assert.equal(await page.eval('window.woodwright.durable()'), true);
  await page.reload();
  await game.ready();
  assert.equal((await game.board()).gold, s.gold, 'the drop\'s gold after a reload');
});

// The progress that makes every action possible, as the kill test of the desktop seeds it:
// plenty of gold, the tutorial done, one tier-1 tool.
const kStartGold = 1000000;
const kStartPrice = 100;
const kSeedSave = JSON.stringify({ version: 1, entries: { CurrentGold: kStartGold, DealPrice: kStartPrice, TutorialState: 1,
  AllMergablesList: [[[1.0, 2.0], 1]] } });

// What is wrong with a stored save, or '' when it is a state the game can pass through: the
// gold and the price agree with the purchases, and the tools account for every one of them.
function economyFault(text) {
  let document;
  try { document = JSON.parse(text); } catch (e) { return 'save.json does not parse: ' + text.slice(0, 200); }
  const e = document.entries || {};
  const gold = e.CurrentGold ?? 100, price = e.DealPrice ?? 100, unlocked = e.MergableLevel ?? 1;
  if (price < kStartPrice || (price - kStartPrice) % 10 !== 0) return 'price ' + price;
  const bought = (price - kStartPrice) / 10;
  const spent = bought * kStartPrice + 10 * bought * (bought - 1) / 2;
  if (gold + spent !== kStartGold) return `gold ${gold} + spent ${spent} after ${bought} purchases`;
  let worth = 0, highest = 1;
  for (const [, tier] of e.AllMergablesList || []) {
    if (tier < 1 || tier > 9) return 'a tool of tier ' + tier;
    worth += 2 ** (tier - 1);
    highest = Math.max(highest, tier);
  }
  if (worth !== bought + 1) return `the board holds ${worth} tools' worth after ${bought} purchases`;
  if (unlocked !== highest) return `unlocked tier ${unlocked}, highest tool ${highest}`;
  return '';
}

// A page served with the isolation headers runs the threaded program, whose store writes are
// done on the writer's own thread; one served without them the single-threaded program. Each
// plays a drop and finds its gold after a reload. Each on a server of its own: a new origin,
// with its own progress.
const kPrograms = [
  { isolated: true, program: 'woodwright-threads', threads: true },
  { isolated: false, program: 'woodwright', threads: false },
];
test('the page runs the threaded program only where it is cross-origin isolated, and both keep a drop\'s gold', async () => {
  for (const want of kPrograms) {
    const own = await serve(webDir, { isolated: want.isolated });
    try {
      const at = (query) => page.navigate(own.url + query).then(() => game.ready());
      await at('?scene=demo');
      await page.eval(`(() => { Module.FS.writeFile('/persist/save.json', ${JSON.stringify(kSeedSave)}); return window.woodwright.durable(); })()`);
      await at('?scene=merge&seed=11');
      const before = await game.board();
      await game.tap('DropButton');
      await until('the drop', async () => (await game.state()).dropState !== 'GRID', { timeoutMs: 10000 });
      const after = await game.board(60000);
      assert.ok(after.gold > before.gold, `${want.program}: the drop paid (${before.gold} -> ${after.gold})`);
      await sleep(1500);
      const played = await game.state();
      assert.equal(await page.eval('window.woodwright.durable()'), true);
      const running = await page.eval('window.woodwright.threads()');
      assert.equal(running.crossOriginIsolated, want.isolated, JSON.stringify(running));
      assert.equal(running.program, want.program, JSON.stringify(running));
      assert.equal(running.threads, want.threads, 'the program itself says whether it has threads');
      if (want.threads) assert.ok(running.storeWritesOnThread > 0, 'the store writes on its thread: ' + JSON.stringify(running));
      else assert.equal(running.storeWritesOnThread, 0, JSON.stringify(running));
      await page.reload();
      await game.ready();
      assert.equal((await game.board()).gold, played.gold, `${want.program}: the drop's gold after a reload`);
    } finally {
      await own.stop();
    }
  }
});

function randomPlay(random, actions) {
  const lines = [];
  const cell = () => [Math.floor(random() * 3), Math.floor(random() * 5)];
  for (let i = 0; i < actions; i++) {
    if (random() < 0.35) lines.push({ click: 'DealButton' });
    else lines.push({ drag: { from: { cell: cell() }, to: { cell: cell() } } });
    lines.push({ frames: Math.floor(random() * 12) });
  }
  return lines;
}

function mulberry32(seed) {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

test('reloads at random moments mid-play find only states the player passed through', async () => {
  // The seed is written while a scene that keeps no progress runs, then the merge board opens.
  await open('?scene=demo');
  await page.eval(`(() => { Module.FS.writeFile('/persist/save.json', ${JSON.stringify(kSeedSave)}); return window.woodwright.durable(); })()`);
  // A small page: the frames are the browser's software rasteriser's, and the loop is about
  // the stores, not the picture.
  await page.emulatePhone(240, 427, 1);
  const random = mulberry32(20270103);
  let purchases = 0;
  const reloads = 50;
  for (let round = 0; round < reloads; round++) {
    await open('?scene=merge&fixed-dt=0.016667&seed=' + (round + 1));
    const stored = await page.eval(`(() => {
      const names = Module.FS.readdir('/persist');
      return { save: names.includes('save.json') ? Module.FS.readFile('/persist/save.json', { encoding: 'utf8' }) : null, names };
    })()`);
    assert.ok(stored.save, `round ${round}: save.json is there (${stored.names})`);
    assert.equal(economyFault(stored.save), '', `round ${round}: ${stored.save}`);
    assert.ok(!stored.names.some((n) => n.includes('.corrupt-') || n.includes('.damaged-')), `round ${round}: ${stored.names}`);
    const price = JSON.parse(stored.save).entries.DealPrice ?? kStartPrice;
    const bought = (price - kStartPrice) / 10;
    assert.ok(bought >= purchases, `round ${round}: ${bought} purchases after ${purchases} were loaded before`);
    purchases = bought;
    if (round === reloads - 1) break;
    await game.board();
    // The lines run one after another in the page; the reload cuts them off wherever they are.
    const lines = randomPlay(random, 12).map((l) => JSON.stringify(l));
    await page.eval(`(() => { for (const line of ${JSON.stringify(lines)}) window.woodwright.command(line).catch(() => {}); return 0; })()`);
    await sleep(100 + Math.floor(random() * 2400));
  }
  assert.ok(purchases > 0, 'the play bought tools');
  await page.emulatePhone(360, 640, 2);
});

test('a second tab on the same origin says that the game is open elsewhere', async () => {
  const second = await browser.newPage();
  try {
    await second.emulatePhone(360, 640, 2);
    await second.navigate(server.url);
    const text = await until('the second tab\'s message', () => second.eval(
      `window.woodwright && window.woodwright.openElsewhere ? document.getElementById('message').textContent : null`), { timeoutMs: 20000 });
    assert.match(text, /open in another tab/);
    assert.equal(await second.eval('window.woodwright.ready'), false, 'the second tab does not start the game');
  } finally {
    await browser.closePage(second);
  }
});

test('after the first visit the game starts with no network', async () => {
  await open('?seed=3');
  await game.board();
  await until('the service worker to control the page', () => page.eval(
    `navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)`), { timeoutMs: 30000 });
  const url = server.url;
  await server.stop();
  server = null;
  await page.navigate(url + '?seed=3');
  await game.ready();
  const s = await game.board();
  assert.equal(s.canvases.ButtonCanvas, true);
  server = await serve(webDir);  // the rest of the tests (a new port: a new origin)
});

test('the lathe turns by touch, and a landscape page keeps the picture whole between bars', async () => {
  await open('?scene=lathe&seed=5');
  const start = await until('the lathe', async () => {
    const [s] = await game.command({ dump: 'state' });
    return s && s.scene === 'lathe' && s.state === 'Turning' ? s : null;
  }, { timeoutMs: 60000 });
  await sleep(1000);
  // The chisel follows the finger's travel: strokes from the air down into the wood.
  const air = await game.locate({ lathe: [0.0, -1.6] });
  for (const x of [-1.2, -0.4, 0.4, 1.2]) {
    const wood = await game.locate({ lathe: [x, -0.3] });
    await page.swipe(air, wood, 16, 40);
  }
  const turned = await until('the cut', async () => {
    const [s] = await game.command({ dump: 'state' });
    return JSON.stringify(s.edge) !== JSON.stringify(start.edge) ? s : null;
  }, { timeoutMs: 20000 });
  assert.equal(turned.state, 'Turning');
  await page.screenshot(join(shots, 'lathe.png'));

  await page.emulatePhone(640, 360, 2);
  await sleep(1500);
  await page.screenshot(join(shots, 'landscape.png'));
  const size = await page.eval(`(() => { const c = document.getElementById('canvas'); return [c.width, c.height]; })()`);
  assert.deepEqual(size, [1280, 720], 'the canvas has the page\'s device pixels');
  await page.emulatePhone(360, 640, 2);
});
