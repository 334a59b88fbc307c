// The browser build's figures in headless chromium (SwiftShader WebGL 2 on the CPU):
//   - frames per second counted by requestAnimationFrame on the merge board during a drop and
//     on the lathe while a finger turns the wood, at 360x640 CSS pixels x2 and at 1080x1920
//     device pixels (540x960 x2);
//   - time from the navigation to the first picture and to the playable board, from a warm cache
//     (the second visit: the service worker's copy);
//   - the gzipped download a page fetches (the page's files and one of the two programs);
// all of it for the threaded program (a cross-origin-isolated page) and for the single-threaded
// one (the same build served without the isolation headers), side by side, with the ratio of
// their frame times. Each figure is the min / median / max of three rounds. Run after
// scripts/web-build.sh:
//   node --experimental-websocket bench/web/web_bench.mjs [--rounds N] [--json] [--only threads|single]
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

// What a page downloads: everything but the other program's files.
const programFiles = { threads: /^woodwright-threads\./, single: /^woodwright\.(js|wasm)$/ };
function downloadBytes(variant) {
  const other = programFiles[variant === 'threads' ? 'single' : 'threads'];
  return readdirSync(webDir).filter((f) => !other.test(f))
    .reduce((sum, f) => sum + gzipSync(readFileSync(join(webDir, f)), { level: 9 }).length, 0);
}

async function measure(variant) {
  const server = await serve(webDir, { isolated: variant === 'threads' });
  const browser = await launchChromium();
  const results = { downloadGzipBytes: downloadBytes(variant), sizes: {} };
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
    results.program = (await page.eval('window.woodwright.threads()')).program;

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
  return results;
}

const only = args.includes('--only') ? args[args.indexOf('--only') + 1] : null;
const all = {};
for (const variant of ['threads', 'single']) {
  if (!only || only === variant) all[variant] = await measure(variant);
}

if (asJson) {
  console.log(JSON.stringify(all));
} else {
  const f = (s, digits = 1) => `${s.min.toFixed(digits)} / ${s.median.toFixed(digits)} / ${s.max.toFixed(digits)}`;
  for (const [variant, results] of Object.entries(all)) {
    console.log(`== ${variant} (${results.program}.wasm)`);
    console.log(`download (gzip -9, the page and this program): ${(results.downloadGzipBytes / 1e6).toFixed(2)} MB (target <= 3 MB)`);
    console.log(`first picture, warm cache (min / median / max): ${f(results.firstPictureMs, 0)} ms (target <= 1000)`);
    console.log(`playable board, warm cache: ${f(results.playableMs, 0)} ms (target <= 2000)`);
    for (const [name, s] of Object.entries(results.sizes)) {
      console.log(`${name}: merge board during a drop ${f(s.dropFps)} fps (${(1000 / s.dropFps.median).toFixed(1)} ms a frame); ` +
        `lathe turning ${f(s.latheFps)} fps (${(1000 / s.latheFps.median).toFixed(1)} ms a frame)`);
    }
  }
  if (all.threads && all.single) {
    for (const name of Object.keys(all.threads.sizes)) {
      const t = all.threads.sizes[name], u = all.single.sizes[name];
      console.log(`${name}: threaded / single-threaded frame time, drop ${(u.dropFps.median / t.dropFps.median).toFixed(2)}x, ` +
        `lathe ${(u.latheFps.median / t.latheFps.median).toFixed(2)}x`);
    }
  }
}
