// The page's tests in a real browser: the built page (build-web/, or the folder given as the
// first argument) served on loopback and driven by puppeteer-core in the system's Chromium.
// The native and the node match runners (second and third arguments, or found in build/ and
// build-web/) check that a match played in the page replays to the same trace.
// Ends with "N passed, N failed" and exits 1 when any failed.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from './browser.mjs';
import { serve } from './static-server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const webDir = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const nativeSim = path.resolve(process.argv[3] || path.join(root, 'build', 'pounce-sim'));
const nodeSim = path.resolve(process.argv[4] || path.join(webDir, 'pounce-sim.js'));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pounce-web-tests-'));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until fn() (run in the page) gives a true value, for at most `ms` milliseconds.
async function until(page, fn, ms, what, arg) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await page.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
    await sleep(50);
  }
}

const frame = (page) => page.evaluate(() => Module.ccall('pounce_web_frame', 'number', [], []));

// Waits until the game has run `count` more frames.
async function frames(page, count) {
  const start = await frame(page);
  await until(page, (target) => Module.ccall('pounce_web_frame', 'number', [], []) >= target,
              count * 200 + 5000, count + ' frames', start + count);
}

// The trace lines written since the last call, parsed.
async function takeTrace(page) {
  const text = await page.evaluate(() => Module.ccall('pounce_web_take_trace', 'string', [], []));
  return text.split('\n').filter((line) => line.length > 0);
}

function cats(line) {
  const objects = JSON.parse(line).objects.filter((o) => o.type === 'Character');
  const byPlayer = {};
  for (const cat of objects) byPlayer[cat.player] = cat;
  return byPlayer;
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (message) => { if (message.type() === 'error') problems.push('console: ' + message.text()); });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('requestfailed', (request) => problems.push('request failed: ' + request.url()));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push('status ' + response.status() + ': ' + response.url());
  });
  await page.setViewport({ width: 1000, height: 640, deviceScaleFactor: 1 });
  await page.goto(url);
  await until(page, () => (Module.pounceFrames || 0) > 3, 20000, 'the first frames');
  return { page, problems };
}

// The canvas's pixels of one colour, counted in the page.
function countColour(page, rgb) {
  return page.evaluate((want) => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let count = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      if (Math.abs(pixels[i] - want[0]) < 40 && Math.abs(pixels[i + 1] - want[1]) < 40 &&
          Math.abs(pixels[i + 2] - want[2]) < 40) count++;
    }
    return count;
  }, rgb);
}

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

let browser;
let server;
let base;

test('the title is drawn on the canvas, F1 starts a match, no console errors', async () => {
  const { page, problems } = await openPage(browser, base + '/index.html?trace');
  assert.ok(await countColour(page, [255, 255, 0]) > 2000, 'the yellow title picture is on the canvas');
  await takeTrace(page);
  await page.keyboard.down('F1');
  await frames(page, 3);
  await page.keyboard.up('F1');
  await frames(page, 20);
  const lines = await takeTrace(page);
  const last = cats(lines[lines.length - 1]);
  assert.ok(last[1] && last[2], 'both cats are in the world after F1');
  assert.ok(await countColour(page, [0, 255, 255]) > 50, 'the cyan cat is drawn');
  assert.ok(await countColour(page, [255, 0, 0]) > 50, 'the red cat is drawn');
  assert.deepEqual(problems, []);
  await page.close();
});

test('two keys held at once move both cats, letting go stops them, focus loss releases every key', async () => {
  const { page, problems } = await openPage(browser, base + '/index.html?trace');
  await page.keyboard.press('F1');
  await frames(page, 40);  // both cats land
  await takeTrace(page);
  await page.keyboard.down('KeyA');  // player one runs left
  await page.keyboard.down('KeyL');  // player two runs right
  await frames(page, 8);
  let lines = await takeTrace(page);
  const before = cats(lines[0]);
  const during = cats(lines[lines.length - 1]);
  assert.ok(during[1].x < before[1].x, 'player one moved left');
  assert.ok(during[2].x > before[2].x, 'player two moved right');
  await page.keyboard.up('KeyA');
  await page.keyboard.up('KeyL');
  await frames(page, 6);
  await takeTrace(page);
  await frames(page, 6);
  lines = await takeTrace(page);
  assert.equal(cats(lines[0])[1].x, cats(lines[lines.length - 1])[1].x, 'player one stopped');
  assert.equal(cats(lines[0])[2].x, cats(lines[lines.length - 1])[2].x, 'player two stopped');

  await page.keyboard.down('KeyD');
  await frames(page, 4);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await frames(page, 4);
  await takeTrace(page);
  await frames(page, 6);
  lines = await takeTrace(page);
  assert.equal(cats(lines[0])[1].x, cats(lines[lines.length - 1])[1].x, 'the held key was let go on blur');
  await page.keyboard.up('KeyD');
  assert.deepEqual(problems, []);
  await page.close();
});

test('keys count by position, repeats are no presses, game keys keep their browser actions off, a hidden page lets go', async () => {
  const { page, problems } = await openPage(browser, base + '/index.html?trace');
  await page.keyboard.press('F1');
  await frames(page, 40);  // both cats land
  // Synthetic events, as a keyboard of another layout or the browser would send them.
  const send = (type, init) => page.evaluate((t, i) => window.dispatchEvent(
    new KeyboardEvent(t, Object.assign({ cancelable: true, bubbles: true }, i))), type, init);
  const stillOverFrames = async (count) => {
    await takeTrace(page);
    await frames(page, count);
    const lines = await takeTrace(page);
    return cats(lines[0])[1].x === cats(lines[lines.length - 1])[1].x;
  };

  // AZERTY: the key where QWERTY has A types 'q'; it is still player one's left.
  await takeTrace(page);
  await send('keydown', { code: 'KeyA', key: 'q' });
  await frames(page, 6);
  let lines = await takeTrace(page);
  assert.ok(cats(lines[lines.length - 1])[1].x < cats(lines[0])[1].x, 'the key at A runs left whatever it types');
  await send('keyup', { code: 'KeyA', key: 'q' });
  await frames(page, 6);
  assert.ok(await stillOverFrames(6), 'letting go of it stops the cat');

  // An auto-repeat is not a press, even of a key that is not down.
  await send('keydown', { code: 'KeyD', key: 'd', repeat: true });
  assert.ok(await stillOverFrames(6), 'a repeat event pressed nothing');

  // The browser's own actions of the game's keys are blocked; its shortcuts are not.
  for (const [code, key] of [['Space', ' '], ['Tab', 'Tab'], ['F1', 'F1'], ['Quote', "'"], ['Slash', '/']]) {
    assert.equal(await send('keydown', { code, key }), false, code + ' keeps its browser action');
    await send('keyup', { code, key });
  }
  assert.equal(await send('keydown', { code: 'KeyR', key: 'r', ctrlKey: true }), true, 'Ctrl+R is the browser\'s');
  await send('keyup', { code: 'KeyR', key: 'r', ctrlKey: true });

  // A page that is hidden (another tab) lets go of every key.
  await send('keydown', { code: 'KeyD', key: 'd' });
  await frames(page, 4);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await frames(page, 4);
  assert.ok(await stillOverFrames(6), 'the held key was let go when the page was hidden');
  assert.deepEqual(problems, []);
  await page.close();
});

test('F2 starts a match against the computer, which plays player two and is named by its score', async () => {
  const { page, problems } = await openPage(browser, base + '/index.html?trace');
  await page.keyboard.press('F2');
  await frames(page, 40);  // both cats land
  await takeTrace(page);
  await frames(page, 90);
  const lines = await takeTrace(page);
  // The page seeds from the clock, so the computer plays differently each run: it may come back
  // to where it stood, but it must have moved at some frame.
  const places = lines.map((line) => cats(line)[2]).filter((cat) => cat).map((cat) => cat.x);
  assert.equal(places.length, lines.length, 'player two is in the world');
  assert.ok(places.some((x) => x !== places[0]), 'the computer moved player two with nobody at its keys');
  const labels = JSON.parse(lines[lines.length - 1]).objects.filter((o) => o.type === 'ViewObject').map((o) => o.label);
  assert.ok(labels.includes('Player 2 (normal): '), 'the level beside the score: ' + labels.join(', '));
  assert.deepEqual(problems, []);
  await page.close();
});

test('F3 on the title ends the game loop', async () => {
  const { page, problems } = await openPage(browser, base + '/index.html');
  await page.keyboard.press('F3');
  await until(page, () => Module.pounceHasEnded === true, 10000, 'the loop to end');
  const shown = await page.evaluate(() => Module.pounceFrames);
  await sleep(300);
  assert.equal(await page.evaluate(() => Module.pounceFrames), shown, 'no frame after the end');
  assert.deepEqual(problems, []);
  await page.close();
});

test('every sound and music file decodes in WebAudio once a key has started the sound', async () => {
  const { page, problems } = await openPage(browser, base + '/index.html');
  const files = fs.readdirSync(path.join(root, 'sounds')).filter((name) => name.endsWith('.ogg'));
  assert.ok(files.length >= 20);
  await page.keyboard.press('KeyX');
  // Every sound is loaded under both players' labels, the music once each.
  const music = files.filter((name) => name.includes('music')).length;
  const labels = (files.length - music) * 2 + music;
  await until(page, (want) => (Module.pounceDecoded || 0) + (Module.pounceDecodeFailures || []).length >= want,
              30000, labels + ' decodes', labels);
  assert.deepEqual(await page.evaluate(() => Module.pounceDecodeFailures || []), []);
  assert.equal(await page.evaluate(() => document.getElementById('sound-note').textContent), '');
  assert.deepEqual(problems, []);
  await page.close();
});

test('a match played in the page replays in the native and the node match runners to the same trace', async () => {
  const { page, problems } = await openPage(browser, base + '/index.html?trace');
  const keys = ['F1', 'KeyD', 'KeyW', 'KeyJ', 'KeyI', 'KeyF', 'KeyH', 'KeyE', 'KeyU', 'KeyS', 'KeyK', 'Semicolon', 'ShiftLeft'];
  await page.keyboard.press('F1');
  // A seeded walk over both players' keys, pressed and let go at uneven times.
  let seed = 12345;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648);
  for (let i = 0; i < 60; i++) {
    const key = keys[1 + (next() % (keys.length - 1))];
    await page.keyboard.down(key);
    await sleep(20 + (next() % 120));
    await page.keyboard.up(key);
    await sleep(next() % 60);
  }
  await frames(page, 2);
  // The download link gives the recording; the page's trace is taken in the same frame.
  const client = await page.createCDPSession();
  await client.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: work });
  const [lines] = await Promise.all([takeTrace(page), page.click('#recording')]);
  const recording = path.join(work, 'pounce-recording.txt');
  const deadline = Date.now() + 10000;
  while (!fs.existsSync(recording) && Date.now() < deadline) await sleep(50);
  assert.ok(fs.existsSync(recording), 'the recording was downloaded');
  const text = fs.readFileSync(recording, 'utf8');
  const seedLine = /^# seed (\d+)$/m.exec(text);
  assert.ok(seedLine, "the recording starts with its seed");
  assert.ok(text.split('\n').length > 60, 'the recording holds the keys');

  const frameCount = lines.length;
  const runs = [[nativeSim, []], [process.execPath, [nodeSim]]];
  for (const [program, before] of runs) {
    const trace = path.join(work, path.basename(program) + '.jsonl');
    execFileSync(program, [...before, '--frames', String(frameCount), '--seed', seedLine[1], '--input', recording,
                                  '--trace', trace],
                 { cwd: root, env: { ...process.env, NODE_PATH: '/usr/share/nodejs' }, stdio: 'pipe' });
    const replayed = fs.readFileSync(trace, 'utf8').split('\n').filter((line) => line.length > 0);
    assert.equal(replayed.length, frameCount);
    for (let i = 0; i < frameCount; i++) {
      assert.equal(replayed[i], lines[i], `${path.basename(program)}: frame ${i + 1} differs`);
    }
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test('a recording opened in the page is watched as it was played, Esc-free to its end, and another game\'s is refused', async () => {
  // A match recorded by the native match runner on the same data as the page's.
  const keys = path.join(work, 'watch-keys.txt');
  fs.writeFileSync(keys, '1 press F1\n2 release F1\n30 press D\n60 press W\n62 release W\n90 release D\n' +
                         '100 press J\n140 release J\n150 press H\n190 release H\n');
  const recording = path.join(work, 'watch-rec.txt');
  const played = path.join(work, 'watch-played.jsonl');
  execFileSync(nativeSim, ['--frames', '400', '--input', keys, '--record', recording, '--trace', played],
               { cwd: root, stdio: 'pipe' });
  const playedLines = fs.readFileSync(played, 'utf8').split('\n').filter((line) => line.length > 0);
  assert.equal(playedLines.length, 400);

  const { page, problems } = await openPage(browser, base + '/index.html?trace');
  const input = await page.$('#watch-file');
  await input.uploadFile(recording);
  await until(page, () => Module.pounceIsWatching === true, 10000, 'the replay to start');
  await page.keyboard.press('Digit5');  // x4
  await until(page, () => Module.pounceIsWatching === false, 30000, 'the replay to end and the title to come back');
  // The trace holds the page's own session, then the replay, then the new session after it:
  // each starts again from frame 1.
  const segments = [[]];
  let previous = 0;
  for (const line of await takeTrace(page)) {
    const frame = JSON.parse(line).frame;
    if (frame < previous) segments.push([]);
    segments[segments.length - 1].push(line);
    previous = frame;
  }
  assert.ok(segments.length >= 2, 'the replay started afresh from frame 1');
  let shown = 0;
  let last = 0;
  for (const line of segments[1]) {
    const frame = JSON.parse(line).frame;
    last = frame;
    assert.equal(line, playedLines[frame - 1], `frame ${frame} differs from the played one`);
    shown++;
  }
  assert.equal(last, 400, 'the replay ran to the end of the recording');
  assert.ok(shown > 100 && shown < 400, 'at x4 only some frames were shown: ' + shown);

  // The same recording said to come from another version is refused, with that reason.
  const other = fs.readFileSync(recording, 'utf8').replace(/^# version .*$/m, '# version 0.0.1');
  await page.evaluate((text) => Module.watch(text), other);
  const status = await page.evaluate(() => document.getElementById('status').textContent);
  assert.match(status, /^Cannot watch: .*recorded by pounce 0\.0\.1/);
  assert.equal(await page.evaluate(() => Module.pounceIsWatching), false);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the options screen opens with O, changes the music volume, and the browser keeps it for the next visit', async () => {
  let { page, problems } = await openPage(browser, base + '/index.html');
  await page.evaluate(() => window.localStorage.removeItem('pounce-settings'));
  await until(page, () => Module.screenText().includes('O  options'), 10000, 'the title\'s O line');
  await page.keyboard.press('KeyO');
  await until(page, () => Module.screenText().includes('Esc save and leave'), 10000, 'the options screen');
  for (let i = 0; i < 9; i++) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowLeft');
  await until(page, () => /music volume +< 90 >/.test(Module.screenText()), 10000, 'the music volume at 90');
  await page.keyboard.press('Escape');
  const saved = await until(page, () => window.localStorage.getItem('pounce-settings'), 10000, 'the saved settings');
  assert.equal(saved, 'music_volume = 90\n');
  assert.deepEqual(problems, []);
  await page.close();

  ({ page, problems } = await openPage(browser, base + '/index.html'));
  await page.keyboard.press('KeyO');
  await until(page, () => /music volume +90/.test(Module.screenText()), 10000, 'the kept music volume');
  await page.evaluate(() => window.localStorage.removeItem('pounce-settings'));
  assert.deepEqual(problems, []);
  await page.close();
});

test('the single-file page plays straight from the disk', async () => {
  const file = path.join(webDir, 'pounce-single.html');
  const { page, problems } = await openPage(browser, 'file://' + file);
  assert.ok(await countColour(page, [255, 255, 0]) > 2000, 'the title picture is on the canvas');
  assert.deepEqual(problems, []);
  await page.close();
});

let passed = 0;
let failed = 0;
try {
  server = await serve(webDir);
  base = 'http://127.0.0.1:' + server.address().port;
  browser = await launch();
  for (const { name, fn } of tests) {
    try {
      await fn();
      passed++;
      console.log('ok     ' + name);
    } catch (error) {
      failed++;
      console.log('FAILED ' + name + '\n       ' + String(error && error.stack || error).split('\n').slice(0, 6).join('\n       '));
    }
  }
} catch (error) {
  failed++;
  console.log('FAILED to start: ' + error.message);
} finally {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
