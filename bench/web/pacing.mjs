// Pacing benchmark of the browser build: serves build-web/ (or the folder given) on loopback, opens
// the page in the system's Chromium, starts a match and counts the game's frames against the page
// clock. Prints frames a second over the whole run and the slowest and fastest one-second windows.
// Usage: node bench/web/pacing.mjs [BUILD_WEB_DIR] [SECONDS]   (puppeteer-core from web/tests)
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from '../../web/tests/browser.mjs';
import { serve } from '../../web/tests/static-server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = path.resolve(process.argv[2] || path.join(here, '../../build-web'));
const seconds = Number(process.argv[3] || 20);

const server = await serve(webDir);
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.waitForFunction(() => (Module.pounceFrames || 0) > 3, { timeout: 20000 });
  await page.keyboard.press('F1');
  // Samples of (page time, frames run) at every animation frame, taken in the page.
  const samples = await page.evaluate((ms) => new Promise((resolve) => {
    const taken = [];
    const start = performance.now();
    function sample(now) {
      taken.push([now, Module.ccall('pounce_web_frame', 'number', [], [])]);
      if (now - start < ms) requestAnimationFrame(sample); else resolve(taken);
    }
    requestAnimationFrame(sample);
  }), seconds * 1000);
  const [t0, f0] = samples[0];
  const [t1, f1] = samples[samples.length - 1];
  const windows = [];
  for (let i = 0, j = 0; i < samples.length; i++) {
    while (j < samples.length && samples[j][0] - samples[i][0] < 1000) j++;
    if (j === samples.length) break;
    windows.push(samples[j][1] - samples[i][1]);
  }
  const rate = (f1 - f0) / ((t1 - t0) / 1000);
  console.log(`${(f1 - f0)} frames in ${((t1 - t0) / 1000).toFixed(2)} s of page time: ` +
              `${rate.toFixed(2)} frames a second (goal 30.30, one frame every 33 ms)`);
  console.log(`one-second windows: slowest ${Math.min(...windows)} frames, fastest ${Math.max(...windows)}, ` +
              `animation frames sampled ${samples.length}`);
} finally {
  await browser.close();
  server.close();
}
