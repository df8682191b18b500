// Load-time benchmark of the browser build: serves build-web/ (or the folder given) on loopback
// and opens the page in the system's Chromium with its network held to a given speed (CDP
// network emulation), each run in a fresh browser context with nothing cached. Prints the time
// from the start of the navigation to the first progress line and to the first drawn title,
// and the progress lines the page showed on the way.
// Usage: node bench/web/load-time.mjs [BUILD_WEB_DIR] [MBIT_PER_S] [RUNS] [RTT_MS]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from '../../web/tests/browser.mjs';
import { serve } from '../../web/tests/static-server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = path.resolve(process.argv[2] || path.join(here, '../../build-web'));
const mbit = Number(process.argv[3] || 1.5);
const runs = Number(process.argv[4] || 3);
const rtt = Number(process.argv[5] || 40);

const files = ['index.html', 'pounce-page.css', 'pounce-status.js', 'pounce-page.js', 'pounce-pads.js',
               'pounce-touch.js', 'pounce-settings.js', 'pounce-offline.js', 'pounce.js', 'pounce.wasm', 'pounce.data'];
const bytes = files.reduce((sum, name) => sum + fs.statSync(path.join(webDir, name)).size, 0);

const server = await serve(webDir);
const browser = await launch();
const times = [];
try {
  for (let run = 0; run < runs; run++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    await client.send('Network.setCacheDisabled', { cacheDisabled: true });
    const conditions = { latency: rtt, downloadThroughput: (mbit * 1e6) / 8, uploadThroughput: (mbit * 1e6) / 8 };
    try {
      // Chromium from 2025 on throttles by rule; the older call is kept for older ones.
      await client.send('Network.emulateNetworkConditionsByRule', {
        offline: false, matchedNetworkConditions: [{ urlPattern: '', ...conditions }] });
    } catch {
      await client.send('Network.emulateNetworkConditions', { offline: false, ...conditions });
    }
    // The page's line as it changes, stamped in the page from the navigation's start.
    await page.evaluateOnNewDocument(() => {
      window.seenLines = [];
      let last = null;
      const poll = setInterval(() => {
        const text = document.getElementById('message-text');
        if (text && text.textContent !== last) {
          last = text.textContent;
          window.seenLines.push([Math.round(performance.now()), last]);
        }
        if (window.Module && Module.pounceFrames) clearInterval(poll);
      }, 5);
    });
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => (window.Module && Module.pounceFrames || 0) > 0, { timeout: 120000, polling: 20 });
    const [title, lines, firstPaint] = await page.evaluate(() => [
      Math.round(performance.now()), window.seenLines,
      Math.round((performance.getEntriesByName('first-paint')[0] || { startTime: 0 }).startTime)]);
    times.push(title);
    const counted = lines.find((line) => /kB/.test(line[1])) || [0, ''];
    console.log(`run ${run + 1}: first paint ${firstPaint} ms, first count of bytes at ${counted[0]} ms, title drawn at ` +
                `${title} ms; ${lines.length} progress lines, e.g. ${JSON.stringify(lines[Math.floor(lines.length / 2)])}`);
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
times.sort((a, b) => a - b);
console.log(`${(bytes / 1024).toFixed(0)} KiB over ${mbit} Mbit/s, ${rtt} ms round trip: title drawn after ` +
            `${(times[Math.floor(times.length / 2)] / 1000).toFixed(2)} s (median of ${runs}; ` +
            `${(times[0] / 1000).toFixed(2)} to ${(times[times.length - 1] / 1000).toFixed(2)} s)`);
