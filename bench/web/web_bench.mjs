// The browser build's figures in headless chromium (SwiftShader WebGL 2 on the CPU):
//   - frames per second counted by requestAnimationFrame on the merge board during a drop and
//     on the lathe while a finger turns the wood, at 360x640 CSS pixels x2 and at 1080x1920
//     device pixels (540x960 x2);
//   - time from the navigation to the first picture and to the playable board, from a warm cache
//     (the second visit: the service worker's copy);
//   - the gzipped download of build/web/.
// Each figure is the min / median / max of three rounds. Run after scripts/web-build.sh:
//   node --experimental-websocket bench/web/web_bench.mjs [--rounds N] [--json]
// Targets: frame time at most 1.5x the desktop build's at the same size (bench_render_merge_frame
// for the desktop's), first picture at most 1 s, playable at most 2 s, download at most 3 MB.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve, launchChromium, Game, until, sleep, root } from '../../tests/web/cdp.mjs';

const args = process.argv.slice(2);
const rounds = Number(args[args.indexOf('--rounds') + 1]) || 3;
const asJson = args.includes('--json');
const webDir = process.env.WW_WEB_DIR || join(root, 'build', 'web');

function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[Math.floor(sorted.length / 2)], max: sorted[sorted.length - 1] };
}

const countFrames = (ms) => `new Promise((resolve) => {
  let frames = 0, first = null;
  const step = (t) => {
    if (first === null) first = t; else frames++;
    if (t - first < ${ms}) requestAnimationFrame(step); else resolve(frames * 1000 / (t - first));
  };
  requestAnimationFrame(step);
})`;

async function dropFps(page, game) {
  await game.board();
  await sleep(500);
  await game.command({ click: 'DropButton' });
  await until('the drop', async () => (await game.state()).dropState !== 'GRID', { timeoutMs: 10000 });
  await sleep(700);  // the tools on their way down, the log turning
  const fps = await page.eval(countFrames(3000));
  await game.board(60000);
  return fps;
}

async function latheFps(page, game) {
  await until('the lathe', async () => (await game.state()).state === 'Turning', { timeoutMs: 60000 });
  await sleep(500);
  const air = await game.locate({ lathe: [-1.5, -1.6] });
  const wood = await game.locate({ lathe: [1.5, -0.4] });
  const measuring = page.eval(countFrames(3000));
  let going = true;
  measuring.finally(() => { going = false; });
  (async () => {
    while (going) await page.swipe(air, wood, 20, 30);  // the finger turning the wood all along
  })();
  return measuring;
}

const downloadBytes = readdirSync(webDir).reduce((sum, f) => sum + gzipSync(readFileSync(join(webDir, f)), { level: 9 }).length, 0);

const server = await serve(webDir);
const browser = await launchChromium();
const results = { downloadGzipBytes: downloadBytes, sizes: {} };
try {
  const page = await browser.newPage();
  const game = new Game(page);
  await page.emulatePhone(360, 640, 2);
  // The first visit installs the service worker and plays the tutorial's drop; the measured
  // visits start from a warm cache.
  await page.navigate(server.url + '?seed=1');
  await game.ready();
  await game.board();
  await until('the service worker', () => page.eval('navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)'));

  const picture = [], playable = [];
  for (let r = 0; r < rounds; r++) {
    await page.navigate(server.url + '?seed=1');
    await game.ready();
    const t = await until('the start-up figures', () => page.eval('window.woodwright.timings.playable !== null ? window.woodwright.timings : null'));
    picture.push(t.picture);
    playable.push(t.playable);
  }
  results.firstPictureMs = spread(picture);
  results.playableMs = spread(playable);

  for (const [name, w, h, scale] of [['360x640x2', 360, 640, 2], ['1080x1920', 540, 960, 2]]) {
    await page.emulatePhone(w, h, scale);
    const drop = [], lathe = [];
    for (let r = 0; r < rounds; r++) {
      await page.navigate(server.url + '?scene=merge&seed=' + (r + 2));
      await game.ready();
      drop.push(await dropFps(page, game));
      await page.navigate(server.url + '?scene=lathe&seed=' + (r + 2));
      await game.ready();
      lathe.push(await latheFps(page, game));
    }
    results.sizes[name] = { dropFps: spread(drop), latheFps: spread(lathe) };
  }
} finally {
  await browser.close();
  await server.stop();
}

if (asJson) {
  console.log(JSON.stringify(results));
} else {
  const f = (s, digits = 1) => `${s.min.toFixed(digits)} / ${s.median.toFixed(digits)} / ${s.max.toFixed(digits)}`;
  console.log(`download (gzip -9, every file of build/web): ${(results.downloadGzipBytes / 1e6).toFixed(2)} MB (target <= 3 MB)`);
  console.log(`first picture, warm cache (min / median / max): ${f(results.firstPictureMs, 0)} ms (target <= 1000)`);
  console.log(`playable board, warm cache: ${f(results.playableMs, 0)} ms (target <= 2000)`);
  for (const [name, s] of Object.entries(results.sizes)) {
    console.log(`${name}: merge board during a drop ${f(s.dropFps)} fps (${(1000 / s.dropFps.median).toFixed(1)} ms a frame); ` +
      `lathe turning ${f(s.latheFps)} fps (${(1000 / s.latheFps.median).toFixed(1)} ms a frame)`);
  }
}
