// The page's tests in a real browser: the built page (build-web/, or the folder given as the
// first argument) served on loopback and driven by puppeteer-core in the system's Chromium.
// The native and the node match runners (second and third arguments, or found in build/ and
// build-web/) check that a match played in the page replays to the same trace; the room server
// (fifth argument, or build/pounce-server), started on loopback, carries the online matches.
// Ends with "N passed, N failed" and exits 1 when any failed.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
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
const roomServer = path.resolve(process.argv[5] || path.join(root, 'build', 'pounce-server'));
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
// POUNCE_WEB_ONLY=words runs only the tests whose names hold those words.
const only = process.env.POUNCE_WEB_ONLY;
const test = (name, fn) => { if (!only || name.includes(only)) tests.push({ name, fn }); };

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

test('the options screen types the rooms\' server, the ; key typing :, and the browser keeps it', async () => {
  const { page, problems } = await openPage(browser, base + '/index.html');
  await page.evaluate(() => window.localStorage.removeItem('pounce-settings'));
  await until(page, () => Module.screenText().includes('O  options'), 10000, 'the title\'s O line');
  await page.keyboard.press('KeyO');
  await until(page, () => Module.screenText().includes('Esc save and leave'), 10000, 'the options screen');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Enter');
  for (const key of ['KeyP', 'Period', 'KeyX', 'Semicolon', 'Digit9']) await page.keyboard.press(key);
  await until(page, () => Module.screenText().includes('[p.x:9_]'), 10000, 'the typed server');
  await page.keyboard.press('Enter');
  await until(page, () => Module.screenText().includes('none is now p.x:9'), 10000, 'the server set');
  await page.keyboard.press('Escape');
  const saved = await until(page, () => window.localStorage.getItem('pounce-settings'), 10000, 'the saved settings');
  assert.equal(saved, 'server = p.x:9\n');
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

// ---- the page's own words: loading, failures, leaving the page, the end ----

// Opens the page with some requests answered by `answer(request)` (a function that responds,
// aborts or returns false to let it through), before any script runs `prepare` if given.
async function openIntercepted(url, answer, prepare) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 640, deviceScaleFactor: 1 });
  if (prepare) await page.evaluateOnNewDocument(prepare);
  // The offline copy an earlier test installed would answer before the interception.
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.isInterceptResolutionHandled()) return;
    Promise.resolve(answer(request)).then((handled) => { if (!handled) request.continue(); });
  });
  await page.goto(url);
  return page;
}

const messageText = (page) => page.evaluate(() => {
  const box = document.getElementById('message');
  return box.hidden ? '' : document.getElementById('message-text').textContent;
});

test('while loading the page counts the bytes of the data and the program, then the title replaces the line', async () => {
  let releaseData;
  const dataHeld = new Promise((resolve) => { releaseData = resolve; });
  const page = await openIntercepted(base + '/index.html', async (request) => {
    if (!request.url().endsWith('/pounce.data')) return false;
    await dataHeld;  // the data waits until the test has read the line
    return false;
  });
  const wasm = fs.statSync(path.join(webDir, 'pounce.wasm')).size;
  const want = 'program ' + Math.round(wasm / 1024) + ' of ' + Math.round(wasm / 1024) + ' kB';
  const line = await until(page, (w) => {
    const text = document.getElementById('message-text').textContent;
    return text.includes(w) ? text : false;
  }, 20000, 'the program counted whole', want);
  assert.match(line, /^Loading Pounce: data \d+ (of \d+ )?kB, program \d+ of \d+ kB$/);
  assert.equal(await page.evaluate(() => Module.pounceFrames || 0), 0, 'no frame before the data');
  releaseData();
  await until(page, () => (Module.pounceFrames || 0) > 3, 20000, 'the first frames');
  assert.equal(await messageText(page), '', 'the line is gone once the title is drawn');
  await page.close();
});

test('every failure to load or start says what went wrong on the page, with a reload button', async () => {
  const missing = (name) => (request) => request.url().endsWith('/' + name) &&
    request.respond({ status: 404, contentType: 'text/plain', body: 'not here' }).then(() => true);
  const blocked = (name) => (request) => request.url().endsWith('/' + name) &&
    request.abort('blockedbyclient').then(() => true);
  const cases = [
    ['the game script missing', missing('pounce.js'), null, /could not load a file it needs \(pounce\.js\): it is missing on the server or was blocked/],
    ['the game script blocked', blocked('pounce.js'), null, /could not load a file it needs \(pounce\.js\)/],
    ['the data missing', missing('pounce.data'), null, /could not load its pictures and sounds \(pounce\.data\): the server did not give it/],
    ['the data blocked', blocked('pounce.data'), null, /could not load its pictures and sounds \(pounce\.data\): the connection failed or the file was blocked/],
    ['the program missing', missing('pounce.wasm'), null, /could not load its program \(pounce\.wasm\): the server answered 404/],
    ['the program blocked', blocked('pounce.wasm'), null, /could not load its program \(pounce\.wasm\): the connection failed or the file was blocked/],
    ['the program damaged', (request) => request.url().endsWith('/pounce.wasm') &&
      request.respond({ status: 200, contentType: 'application/wasm', body: 'this is not a program' }).then(() => true),
     null, /could not start: its program \(pounce\.wasm\) is damaged/],
    ['no WebAssembly', () => false, () => { delete window.WebAssembly; }, /cannot run Pounce: it has no WebAssembly/],
    ['no canvas for the engine', () => false,
     () => { HTMLCanvasElement.prototype.getContext = function () { return null; }; },
     /Pounce could not start: .*no canvas to draw on/],
  ];
  for (const [what, answer, prepare, want] of cases) {
    const page = await openIntercepted(base + '/index.html', answer, prepare);
    const text = await until(page, () => {
      const button = document.getElementById('message-button');
      return !button.hidden && button.textContent === 'Reload' && document.getElementById('message-text').textContent;
    }, 20000, 'a failure on the page: ' + what);
    assert.match(text, want, what);
    await page.close();
  }
});

test('without JavaScript the page says it needs it', async () => {
  const page = await browser.newPage();
  await page.setJavaScriptEnabled(false);
  await page.goto(base + '/index.html');
  const shown = await page.$eval('noscript', (element) => element.textContent);
  assert.match(shown, /Pounce needs JavaScript, which is turned off/);
  await page.close();
});

test('leaving the page pauses a match and coming back shows the PAUSED box', async () => {
  const { page, problems } = await openPage(browser, base + '/index.html?trace');
  await page.keyboard.press('F1');
  await frames(page, 10);
  const paused = async () => {
    await frames(page, 3);
    const lines = await takeTrace(page);
    return JSON.parse(lines[lines.length - 1]).objects.some((o) => o.type === 'PauseBox');
  };
  assert.equal(await paused(), false);
  const whiteInPlay = await countColour(page, [255, 255, 255]);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  assert.equal(await paused(), true, 'another window took the focus');
  await page.keyboard.press('Escape');
  assert.equal(await paused(), false, 'Esc resumes');
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    Object.defineProperty(document, 'hidden', { value: false, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  assert.equal(await paused(), true, 'another tab was shown');
  assert.ok(await countColour(page, [255, 255, 255]) > whiteInPlay + 200, 'the PAUSED box is drawn');
  assert.deepEqual(problems, []);
  await page.close();
});

test('after F3 the page says the game has ended and its button starts it again', async () => {
  const { page, problems } = await openPage(browser, base + '/index.html');
  await page.keyboard.press('F3');
  await until(page, () => Module.pounceHasEnded === true, 10000, 'the loop to end');
  assert.equal(await messageText(page), 'The game has ended.');
  assert.equal(await page.$eval('#message-button', (b) => b.hidden ? '' : b.textContent), 'Start again');
  await Promise.all([page.waitForNavigation(), page.click('#message-button')]);
  await until(page, () => (Module.pounceFrames || 0) > 3, 20000, 'the title after the reload');
  assert.equal(await messageText(page), '');
  assert.deepEqual(problems, []);
  await page.close();
});

test('F11 and the fullscreen button put the page in fullscreen and take it out; the bar lists the page keys', async () => {
  const { page, problems } = await openPage(browser, base + '/index.html');
  assert.match(await page.$eval('#page-keys', (e) => e.textContent), /M mute .* Esc pause .* F11 fullscreen/);
  await page.keyboard.press('F11');
  await until(page, () => document.fullscreenElement !== null, 5000, 'fullscreen on F11');
  await page.keyboard.press('F11');
  await until(page, () => document.fullscreenElement === null, 5000, 'fullscreen off on F11');
  await page.click('#fullscreen');
  await until(page, () => document.fullscreenElement !== null, 5000, 'fullscreen from the button');
  assert.deepEqual(problems, []);
  await page.close();
});

// ---- gamepads, through a stubbed navigator.getGamepads ----

function stubPads() {
  window.testPads = [];
  const button = () => ({ pressed: false, value: 0 });
  window.plugPad = (index, id) => {
    window.testPads[index] = { index, id, connected: true, mapping: 'standard',
                               buttons: Array.from({ length: 17 }, button), axes: [0, 0, 0, 0] };
  };
  window.setPadButton = (index, number, down) => {
    window.testPads[index].buttons[number] = { pressed: down, value: down ? 1 : 0 };
  };
  navigator.getGamepads = () => window.testPads.slice();
}

async function openWithPads(url) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  await page.evaluateOnNewDocument(stubPads);
  await page.setViewport({ width: 1000, height: 640, deviceScaleFactor: 1 });
  await page.goto(url);
  await until(page, () => (Module.pounceFrames || 0) > 3, 20000, 'the first frames');
  return { page, problems };
}

test('gamepads: start begins a match, each pad moves its cat, the dead zone holds, a lost pad pauses', async () => {
  const { page, problems } = await openWithPads(base + '/index.html?trace');
  await page.evaluate(() => { plugPad(0, 'First Pad'); plugPad(1, 'Second Pad'); });
  await frames(page, 2);
  await page.evaluate(() => setPadButton(0, 9, true));  // start on the title: F1
  await frames(page, 2);
  await page.evaluate(() => setPadButton(0, 9, false));
  await frames(page, 40);  // both cats land
  await takeTrace(page);
  const moved = async (setup, count) => {
    await page.evaluate(setup);
    await takeTrace(page);
    await frames(page, count);
    const lines = await takeTrace(page);
    return [1, 2].map((p) => cats(lines[lines.length - 1])[p].x - cats(lines[0])[p].x);
  };
  let [one, two] = await moved(() => { testPads[0].axes[0] = -1; testPads[1].axes[0] = 1; }, 8);
  assert.ok(one < 0, 'the first pad runs player one left');
  assert.ok(two > 0, 'the second pad runs player two right');
  await page.evaluate(() => { testPads[0].axes[0] = 0; testPads[1].axes[0] = 0; });
  await frames(page, 4);
  [one, two] = await moved(() => { testPads[0].axes[0] = 0.2; testPads[1].axes[0] = -0.25; }, 8);
  assert.equal(one, 0, 'inside the dead zone player one stands');
  assert.equal(two, 0, 'inside the dead zone player two stands');

  await page.evaluate(() => { testPads[1] = null; });
  await frames(page, 3);
  const lines = await takeTrace(page);
  assert.ok(JSON.parse(lines[lines.length - 1]).objects.some((o) => o.type === 'PauseBox'), 'the lost pad paused the match');
  assert.deepEqual(problems, []);
  await page.close();
});

test('gamepads: a match played with a pad is recorded as keys and replays in the native match runner', async () => {
  const { page, problems } = await openWithPads(base + '/index.html?trace');
  await page.evaluate(() => plugPad(0, 'Only Pad'));
  await frames(page, 2);
  await page.evaluate(() => setPadButton(0, 0, true));  // south on the title: F1
  await frames(page, 2);
  await page.evaluate(() => setPadButton(0, 0, false));
  let seed = 4321;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648);
  const buttons = [0, 1, 2, 4, 5, 13];
  for (let i = 0; i < 50; i++) {
    const b = buttons[next() % buttons.length];
    const x = (next() % 3) - 1;
    await page.evaluate((n, stick) => { setPadButton(0, n, true); testPads[0].axes[0] = stick; }, b, x);
    await sleep(20 + (next() % 100));
    await page.evaluate((n) => setPadButton(0, n, false), b);
    await sleep(next() % 50);
  }
  await frames(page, 2);
  // The download link is tested above; here the recording is read where the page keeps it.
  const [lines, text] = await page.evaluate(() => [
    Module.ccall('pounce_web_take_trace', 'string', [], []),
    Module.FS.readFile(Module.ccall('pounce_web_recording_path', 'string', [], []), { encoding: 'utf8' })]);
  const recording = path.join(work, 'pads-recording.txt');
  fs.writeFileSync(recording, text);
  assert.match(text, /^\d+ press J$/m, 'the lone pad played player two: its stick is J and L');
  const traced = lines.split('\n').filter((line) => line.length > 0);
  const seedLine = /^# seed (\d+)$/m.exec(text);
  const trace = path.join(work, 'pads-native.jsonl');
  execFileSync(nativeSim, ['--frames', String(traced.length), '--seed', seedLine[1], '--input', recording, '--trace', trace],
               { cwd: root, stdio: 'pipe' });
  const replayed = fs.readFileSync(trace, 'utf8').split('\n').filter((line) => line.length > 0);
  assert.equal(replayed.length, traced.length);
  for (let i = 0; i < traced.length; i++) assert.equal(replayed[i], traced[i], `frame ${i + 1} differs`);
  assert.deepEqual(problems, []);
  await page.close();
});

// ---- touch, on a phone-sized screen ----

const PHONE = { width: 844, height: 390, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

async function openPhone(url) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  await page.setViewport(PHONE);
  await page.goto(url);
  await until(page, () => (Module.pounceFrames || 0) > 3, 20000, 'the first frames');
  const client = await page.createCDPSession();
  return { page, problems, client };
}

// The middle of an element of the page.
const middle = (page, selector, across = 0.5) => page.$eval(selector, (element, a) => {
  const box = element.getBoundingClientRect();
  return { x: box.left + box.width * a, y: box.top + box.height / 2 };
}, across);

async function touches(client, type, points) {
  await client.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id === undefined ? i : p.id })) });
}

async function tap(page, client, selector) {
  const at = await middle(page, selector);
  await touches(client, 'touchStart', [at]);
  await frames(page, 2);
  await touches(client, 'touchEnd', []);
  await frames(page, 2);
}

const visible = (page, selector) => page.$eval(selector, (e) => !e.hidden && e.offsetParent !== null &&
  getComputedStyle(e).display !== 'none');

test('touch: the controls sit beside a grid of readable glyphs in landscape; portrait asks to turn the phone', async () => {
  const { page, problems } = await openPhone(base + '/index.html');
  assert.ok(await visible(page, '#run-pad'), 'the run pad is shown');
  assert.ok(await visible(page, '#moves'), 'the move buttons are shown');
  assert.equal(await visible(page, '#turn'), false);
  const font = await page.evaluate(() => Module.pounceFontPx);
  assert.ok(font >= 12, 'glyphs of ' + font + ' CSS pixels');
  // A smaller phone and a tablet too: no control lies over the grid.
  for (const [width, height] of [[844, 390], [667, 375], [1024, 768]]) {
    const layouts = await page.evaluate(() => Module.pounceLayouts);
    await page.setViewport({ ...PHONE, width, height });
    if (width !== PHONE.width) {
      await until(page, (before) => Module.pounceLayouts > before, 5000, 'the layout for the new size', layouts);
    }
    const overlap = await page.evaluate(() => {
      const grid = document.getElementById('screen').getBoundingClientRect();
      return ['run-pad', 'moves', 'screen-keys'].filter((id) => {
        const box = document.getElementById(id).getBoundingClientRect();
        return box.right > grid.left + 1 && box.left < grid.right - 1 && box.bottom > grid.top && box.top < grid.bottom;
      });
    });
    assert.deepEqual(overlap, [], `no control lies over the grid at ${width}x${height}`);
  }
  await page.setViewport({ ...PHONE, width: 390, height: 844 });
  await until(page, () => !document.getElementById('turn').hidden, 5000, 'the request to turn the phone');
  assert.match(await page.$eval('#turn', (e) => e.textContent), /Turn the phone sideways/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('touch: F1 tapped starts a match, run and jump held at once move the cat, Esc and Enter pause and leave', async () => {
  const { page, problems, client } = await openPhone(base + '/index.html?trace');
  assert.ok(await visible(page, '[data-tap="F1"]'), 'F1 is on the title');
  assert.equal(await visible(page, '[data-tap="ESCAPE"]'), false, 'no Esc on the title');
  await tap(page, client, '[data-tap="F1"]');
  await frames(page, 40);  // both cats land
  assert.equal(await visible(page, '[data-tap="F1"]'), false, 'no F1 in a match');
  await takeTrace(page);

  const right = await middle(page, '#run-pad', 0.9);
  const jump = await middle(page, '[data-move="jump"]');
  // The run first (a cat leaving the ground keeps the speed it had), then both fingers down.
  await touches(client, 'touchStart', [{ ...right, id: 1 }]);
  await frames(page, 3);
  await touches(client, 'touchStart', [{ ...right, id: 1 }, { ...jump, id: 2 }]);
  await frames(page, 8);
  let lines = await takeTrace(page);
  const start = cats(lines[0])[1];
  const highest = Math.min(...lines.map((line) => cats(line)[1].y));
  assert.ok(cats(lines[lines.length - 1])[1].x > start.x, 'player one ran right');
  assert.ok(highest < start.y, 'and jumped while running');
  await touches(client, 'touchEnd', [{ ...right, id: 1 }]);
  await touches(client, 'touchEnd', []);
  await frames(page, 30);
  await takeTrace(page);
  await frames(page, 6);
  lines = await takeTrace(page);
  assert.equal(cats(lines[0])[1].x, cats(lines[lines.length - 1])[1].x, 'letting go stopped the cat');

  await tap(page, client, '[data-tap="ESCAPE"]');
  await frames(page, 2);
  lines = await takeTrace(page);
  assert.ok(JSON.parse(lines[lines.length - 1]).objects.some((o) => o.type === 'PauseBox'), 'Esc paused');
  await until(page, () => document.body.classList.contains('on-paused'), 5000, 'the pause buttons');
  await tap(page, client, '[data-tap="RETURN"]');
  await frames(page, 4);
  lines = await takeTrace(page);
  assert.ok(!JSON.parse(lines[lines.length - 1]).objects.some((o) => o.type === 'Character'), 'Enter left the match');
  assert.deepEqual(problems, []);
  await page.close();
});

test('touch: F2 tapped plays the computer with touch alone', async () => {
  const { page, problems, client } = await openPhone(base + '/index.html?trace');
  await tap(page, client, '[data-tap="F2"]');
  // Run at once, while both cats still fall in: the computer (seeded from the clock) can
  // knock player one out soon after landing.
  await takeTrace(page);
  const left = await middle(page, '#run-pad', 0.1);
  await touches(client, 'touchStart', [left]);
  await frames(page, 8);
  await touches(client, 'touchEnd', []);
  const lines = await takeTrace(page);
  assert.ok(cats(lines[lines.length - 1])[1].x < cats(lines[0])[1].x, 'player one ran left');
  const labels = JSON.parse(lines[lines.length - 1]).objects.filter((o) => o.type === 'ViewObject').map((o) => o.label);
  assert.ok(labels.includes('Player 2 (normal): '), 'the computer plays player two');
  assert.deepEqual(problems, []);
  await page.close();
});

// ---- the page's settings ----

// Player one's height over some frames after a key is pressed: the least y reached.
async function heightAfter(page, key) {
  await takeTrace(page);
  await page.keyboard.down(key);
  await frames(page, 6);
  await page.keyboard.up(key);
  const lines = await takeTrace(page);
  return [cats(lines[0])[1].y, Math.min(...lines.map((line) => cats(line)[1].y))];
}

test('settings: a key set by pressing it and the volumes are kept, apply after the restart, and reset', async () => {
  const { page, problems } = await openPage(browser, base + '/index.html?trace');
  // A settings file the options screen kept: its other lines stay as they are.
  await page.evaluate(() => localStorage.setItem('pounce-settings', '# kept\ninput_delay = 2\n'));
  await page.click('#settings-open');
  const one = (role) => `#settings button[data-player="1"][data-role="${role}"]`;
  await page.click(one(0));
  assert.equal(await page.$eval(one(0), (b) => b.textContent), 'press a key');
  await page.keyboard.press('F1');
  assert.match(await page.$eval('#settings .note', (n) => n.textContent), /F1 is kept/);
  await page.keyboard.press('KeyI');
  assert.match(await page.$eval('#settings .note', (n) => n.textContent), /I is already player two's jump/);
  await page.keyboard.press('KeyX');
  assert.equal(await page.$eval(one(0), (b) => b.textContent), 'X');
  await page.$eval('#settings-music', (slider) => { slider.value = '30'; slider.dispatchEvent(new Event('input')); });
  assert.deepEqual(await page.evaluate(() => Module.pounceVolumes()), [1, 0.3], 'the music volume changes at once');
  await Promise.all([page.waitForNavigation(), page.click('#settings-save')]);
  await until(page, () => (Module.pounceFrames || 0) > 3, 20000, 'the game after the restart');
  const file = await page.evaluate(() => localStorage.getItem('pounce-settings'));
  assert.ok(file.startsWith('# kept\ninput_delay = 2\n'), file);
  assert.match(file, /^keys_one = X S Q E F LEFTSHIFT A D$/m);
  assert.match(file, /^music_volume = 30$/m);
  assert.deepEqual(await page.evaluate(() => Module.pounceVolumes()), [1, 0.3], 'the volume came back from storage');
  await page.keyboard.press('F1');
  await frames(page, 40);
  let [before, highest] = await heightAfter(page, 'KeyW');
  assert.equal(highest, before, 'W is no longer player one\'s jump');
  await frames(page, 20);
  [before, highest] = await heightAfter(page, 'KeyX');
  assert.ok(highest < before, 'X jumps');

  await page.click('#settings-open');
  await Promise.all([page.waitForNavigation(), page.click('#settings-reset')]);
  await until(page, () => (Module.pounceFrames || 0) > 3, 20000, 'the game after the reset');
  assert.equal(await page.evaluate(() => localStorage.getItem('pounce-settings')), null);
  assert.deepEqual(await page.evaluate(() => Module.pounceVolumes()), [1, 1]);
  await page.keyboard.press('F1');
  await frames(page, 40);
  [before, highest] = await heightAfter(page, 'KeyW');
  assert.ok(highest < before, 'W jumps again');
  assert.deepEqual(problems, []);
  await page.close();
});

test('settings: a stored settings file whose keys or volumes are not whole and valid leaves the defaults', async () => {
  const page = await browser.newPage();
  await page.goto(base + '/index.html');
  for (const stored of ['not a settings line', 'keys_one = W\n', 'keys_one = F1 S Q E F LEFTSHIFT A D\n',
                        'keys_one = W S Q E F LEFTSHIFT A D\nsound_volume = 500\n']) {
    await page.evaluate((text) => localStorage.setItem('pounce-settings', text), stored);
    await page.reload();
    await until(page, () => (Module.pounceFrames || 0) > 3, 20000, 'the game with ' + stored);
    assert.deepEqual(await page.evaluate(() => Module.pounceVolumes()), [1, 1], stored);
    assert.equal(await page.evaluate(() => PounceSettings.playerKeys(1)), null, stored);
  }
  await page.evaluate(() => localStorage.removeItem('pounce-settings'));
  await page.close();
});

// ---- offline ----

test('offline: once loaded the page plays without the network, and a newer build replaces the cached one', async () => {
  // A copy of the page on a server of its own, so the test can put a "newer build" there.
  const site = fs.mkdtempSync(path.join(work, 'site-'));
  for (const name of fs.readdirSync(webDir)) {
    if (/^(index\.html|pounce[-.].*)$/.test(name) && !name.startsWith('pounce-single') && !name.startsWith('pounce-sim')) {
      fs.copyFileSync(path.join(webDir, name), path.join(site, name));
    }
  }
  const own = await serve(site);
  const url = 'http://127.0.0.1:' + own.address().port + '/index.html';
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  try {
    await page.goto(url);
    await until(page, () => navigator.serviceWorker.controller !== null, 20000, 'the service worker to take over');
    const manifest = await page.evaluate(() => fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json()));
    assert.equal(manifest.name, 'Pounce');
    assert.equal(manifest.display, 'fullscreen');
    assert.ok(manifest.icons.length > 0 && manifest.start_url);
    const first = await page.evaluate(() => caches.keys());
    assert.equal(first.length, 1);

    await page.setOfflineMode(true);
    await page.reload();
    await until(page, () => (Module.pounceFrames || 0) > 3, 20000, 'the title with no network');
    assert.equal(await messageText(page), '');
    await page.setOfflineMode(false);

    // The newer build: another page title, and the worker's copy named after it.
    const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
    fs.writeFileSync(path.join(site, 'index.html'), html.replace('<title>Pounce</title>', '<title>Pounce, newer</title>'));
    const worker = fs.readFileSync(path.join(site, 'pounce-sw.js'), 'utf8');
    fs.writeFileSync(path.join(site, 'pounce-sw.js'), worker.replace(/var CACHE = 'pounce-[0-9a-f]+'/, "var CACHE = 'pounce-newer'"));
    await page.reload();  // this visit finds the newer build and fetches it
    await until(page, () => caches.keys().then((keys) => keys.length === 1 && keys[0] === 'pounce-newer'),
                20000, 'the newer copy to replace the old one');
    await page.setOfflineMode(true);
    await page.reload();
    await until(page, () => (Module.pounceFrames || 0) > 3, 20000, 'the newer build with no network');
    assert.equal(await page.title(), 'Pounce, newer');
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    own.close();
  }
});

// ---- online, through a room server on loopback ----

// A port nothing listens on: one the system gave and took back.
function closedPort() {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// pounce-server on loopback, on free ports it picks and prints; stop() ends it.
async function startRoomServer() {
  const child = spawn(roomServer, ['--bind', '127.0.0.1', '--port', '0', '--ws-port', '0'],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  const ports = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the room server did not start: ' + out)), 10000);
    const read = (chunk) => {
      out += chunk;
      const udp = /UDP port (\d+)/.exec(out);
      const ws = /WebSocket door on TCP port (\d+)/.exec(out);
      if (udp && ws) {
        clearTimeout(timer);
        resolve({ udp: Number(udp[1]), ws: Number(ws[1]) });
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error('the room server ended (' + code + '): ' + out));
    });
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  return { ...ports, url: 'ws://127.0.0.1:' + ports.ws, stop: () => { child.kill('SIGTERM'); return exited; } };
}

const onlineLine = (page) => page.evaluate(() => document.getElementById('online-status').textContent);
const onlineResult = (page, ms) => until(page, () => Module.pounceOnlineResult, ms, 'the online session to end');

// The frames of one session traced in the page, by frame number: up to where the frames start
// again from 1 (the page's own title coming back after an online session).
function byFrame(lines) {
  const frames = new Map();
  let previous = 0;
  for (const line of lines) {
    const frame = JSON.parse(line).frame;
    if (frame < previous) break;
    frames.set(frame, line);
    previous = frame;
  }
  return frames;
}

test('online: an unreachable server, an unknown room, a full one and a code that is none are said plainly, and the title comes back', async () => {
  const rooms = await startRoomServer();
  // A room with its two players: two native pounce-sims.
  const sims = [];
  const startSim = (args) => {
    const child = spawn(nativeSim, ['--server', '127.0.0.1:' + rooms.udp, ...args, '--frames', '600'],
                        { cwd: root, stdio: ['ignore', 'pipe', 'pipe'] });
    const run = { child, out: '' };
    child.stdout.on('data', (chunk) => { run.out += chunk; });
    sims.push(run);
    return run;
  };
  try {
    const host = startSim(['--room']);
    let deadline = Date.now() + 10000;
    while (!/^room ([2-9A-Z]{5})$/m.test(host.out) && Date.now() < deadline) await sleep(50);
    const full = /^room ([2-9A-Z]{5})$/m.exec(host.out);
    assert.ok(full, 'pounce-sim gave its room\'s code: ' + host.out);
    const guest = startSim(['--room', full[1]]);
    deadline = Date.now() + 10000;
    while (!/^path /m.test(guest.out) && Date.now() < deadline) await sleep(50);
    assert.match(guest.out, /^path relayed$|^path direct$/m, 'the room has its two players');
    const cases = [
      { query: '?room=new&server=ws://127.0.0.1:' + await closedPort(), said: /^Online: cannot reach the server ws:\/\/127\.0\.0\.1:\d+/ },
      { query: '?room=23456&server=' + rooms.url, said: /^Online: no such room$/ },
      { query: '?room=' + full[1] + '&server=' + rooms.url, said: /^Online: the room is full$/ },
      { query: '?room=4x&server=' + rooms.url, said: /^Cannot play online: '4x' is not a room code/ },
    ];
    for (const c of cases) {
      const { page, problems } = await openPage(browser, base + '/index.html' + c.query);
      await until(page, (said) => new RegExp(said.source).test(document.getElementById('online-status').textContent),
                  15000, 'the page to say ' + c.said, { source: c.said.source });
      assert.match(await onlineLine(page), c.said);
      // The offline title is back: its frames go on and F1 starts a match there.
      await until(page, () => /F1/.test(Module.screenText()), 10000, 'the title');
      assert.equal(await page.evaluate(() => document.getElementById('online-play').hidden), false);
      assert.deepEqual(problems.filter((p) => !/WebSocket/.test(p)), [], c.query);
      await page.close();
    }
  } finally {
    for (const run of sims) run.child.kill('SIGTERM');
    await rooms.stop();
  }
});

test('online: two pages play each other through the server; keys in one move its cat in the other\'s trace, Esc pauses both', async () => {
  const rooms = await startRoomServer();
  const pages = [];
  try {
    const host = await openPage(browser, base + '/index.html?trace&room=new&server=' + rooms.url);
    pages.push(host);
    const code = await until(host.page, () => Module.pounceRoomCode, 10000, 'the room code');
    assert.match(code, /^[2-9A-HJKMNP-Z]{5}$/);
    assert.equal(await host.page.evaluate(() => document.getElementById('room-code').textContent), code);
    const share = await host.page.evaluate(() => document.getElementById('room-link').href);
    assert.equal(new URL(share).searchParams.get('room'), code);
    assert.equal(new URL(share).searchParams.get('server'), rooms.url);

    const guest = await openPage(browser, share + '&trace');
    pages.push(guest);
    for (const { page } of pages) {
      await until(page, () => /^connected, relayed, round trip \d+ ms/.test(document.getElementById('online-status').textContent),
                  15000, 'both connected');
    }
    assert.match(await onlineLine(host.page), /you play player one/);
    assert.match(await onlineLine(guest.page), /you play player two/);
    await until(host.page, () => /Online as player one \(cyan\), relayed: connected/.test(Module.screenText()),
                10000, 'the title\'s line of the link');

    await host.page.keyboard.press('F1');
    await frames(guest.page, 60);  // both cats land
    // Player one (the host page) runs right: seen in the guest page's trace.
    const before = byFrame(await takeTrace(guest.page));
    await host.page.keyboard.down('KeyD');
    await frames(guest.page, 30);
    await host.page.keyboard.up('KeyD');
    await frames(guest.page, 30);
    const after = byFrame(await takeTrace(guest.page));
    const xs = [...after.values()].map((line) => cats(line)[1].x);
    const startX = cats([...before.values()].pop())[1].x;
    assert.ok(Math.max(...xs) > startX + 3, 'player one ran right in the other page: ' + startX + ' to ' + Math.max(...xs));

    // Esc in the guest page pauses both; the host's box says who paused.
    await guest.page.keyboard.press('Escape');
    await until(host.page, () => /paused by the other player/.test(Module.screenText()), 10000, 'the host paused');
    await until(guest.page, () => /paused by you/.test(Module.screenText()), 10000, 'the guest paused');
    await guest.page.keyboard.press('Escape');
    await frames(host.page, 20);

    // Both pages traced the same confirmed frames (the host's trace was never taken before).
    const hostFrames = byFrame(await takeTrace(host.page));
    const guestFrames = new Map([...before, ...after, ...byFrame(await takeTrace(guest.page))]);
    let compared = 0;
    for (const [frame, line] of guestFrames) {
      if (!hostFrames.has(frame)) continue;
      assert.equal(line, hostFrames.get(frame), 'frame ' + frame + ' differs between the pages');
      compared++;
    }
    assert.ok(compared > 100, 'frames compared: ' + compared);

    // The guest leaves (its page closes): the host is told, and is back on its own title.
    await guest.page.close();
    pages.pop();
    const result = await onlineResult(host.page, 15000);
    assert.ok(result.notes.some((n) => /the other player left|the connection was lost/.test(n)), result.notes.join('; '));
    assert.deepEqual(host.problems, []);
  } finally {
    for (const { page } of pages) await page.close();
    await rooms.stop();
  }
});

test('online: a page plays a native pounce-sim through a room, and both trace the same frames', async () => {
  const rooms = await startRoomServer();
  const keys = path.join(work, 'online-keys.txt');
  // The native player one starts a match and runs about; the page's player two jumps.
  fs.writeFileSync(keys, '1 press F1\n3 release F1\n40 press D\n80 release D\n90 press A\n130 release A\n' +
                         '140 press W\n142 release W\n');
  const simTrace = path.join(work, 'online-sim.jsonl');
  const FRAMES = 240;
  const sim = spawn(nativeSim, ['--server', '127.0.0.1:' + rooms.udp, '--room', '--frames', String(FRAMES),
                                '--input', keys, '--trace', simTrace], { cwd: root, stdio: ['ignore', 'pipe', 'pipe'] });
  let simOut = '';
  sim.stdout.on('data', (chunk) => { simOut += chunk; });
  sim.stderr.on('data', (chunk) => { simOut += chunk; });
  const simDone = new Promise((resolve) => sim.on('exit', resolve));
  let page;
  try {
    const deadline = Date.now() + 10000;
    while (!/^room ([2-9A-Z]{5})$/m.test(simOut) && Date.now() < deadline) await sleep(50);
    const code = /^room ([2-9A-Z]{5})$/m.exec(simOut);
    assert.ok(code, 'pounce-sim gave its room\'s code: ' + simOut);
    const opened = await openPage(browser, base + '/index.html?trace&room=' + code[1] + '&server=' + rooms.url);
    page = opened.page;
    await until(page, () => /^connected/.test(document.getElementById('online-status').textContent), 15000, 'connected');
    await frames(page, 100);
    await page.keyboard.down('KeyI');  // player two's jump, from the page
    await frames(page, 3);
    await page.keyboard.up('KeyI');
    const status = await Promise.race([simDone, sleep(60000).then(() => 'timed out')]);
    assert.equal(status, 0, 'pounce-sim played its frames: ' + simOut);
    const result = await onlineResult(page, 15000);
    assert.ok(result.notes.some((n) => /the match is over|the other player left/.test(n)), result.notes.join('; '));
    const pageFrames = byFrame(await takeTrace(page));
    const simLines = fs.readFileSync(simTrace, 'utf8').split('\n').filter((line) => line.length > 0);
    assert.equal(simLines.length, FRAMES);
    for (let i = 0; i < FRAMES; i++) {
      assert.equal(pageFrames.get(i + 1), simLines[i], 'frame ' + (i + 1) + ' differs between the page and pounce-sim');
    }
    const jumped = simLines.some((line) => { const cat = cats(line)[2]; return cat && cat.y < cats(simLines[99])[2].y - 1; });
    assert.ok(jumped, 'the page\'s player two jumped in pounce-sim\'s trace');
    assert.deepEqual(opened.problems, []);
  } finally {
    if (page) await page.close();
    sim.kill('SIGTERM');
    await rooms.stop();
  }
});

test('online: a watcher page joining mid-match shows the frames as the players traced them', async () => {
  const rooms = await startRoomServer();
  const keys = path.join(work, 'watch-online-keys.txt');
  fs.writeFileSync(keys, '1 press F1\n3 release F1\n40 press D\n120 release D\n150 press W\n152 release W\n' +
                         '200 press A\n260 release A\n');
  const FRAMES = 360;
  const traces = [path.join(work, 'watched-host.jsonl'), path.join(work, 'watched-guest.jsonl')];
  const sims = [];
  const start = (args, trace) => {
    const child = spawn(nativeSim, [...args, '--frames', String(FRAMES), '--input', keys, '--trace', trace],
                        { cwd: root, stdio: ['ignore', 'pipe', 'pipe'] });
    const run = { child, out: '', done: new Promise((resolve) => child.on('exit', resolve)) };
    child.stdout.on('data', (chunk) => { run.out += chunk; });
    child.stderr.on('data', (chunk) => { run.out += chunk; });
    sims.push(run);
    return run;
  };
  let page;
  try {
    const host = start(['--server', '127.0.0.1:' + rooms.udp, '--room'], traces[0]);
    const deadline = Date.now() + 10000;
    while (!/^room ([2-9A-Z]{5})$/m.test(host.out) && Date.now() < deadline) await sleep(50);
    const code = /^room ([2-9A-Z]{5})$/m.exec(host.out);
    assert.ok(code, 'pounce-sim gave its room\'s code: ' + host.out);
    const guest = start(['--server', '127.0.0.1:' + rooms.udp, '--room', code[1]], traces[1]);
    // Mid-match: a few seconds in (the match is 12 s of frames).
    await sleep(4000);
    const opened = await openPage(browser, base + '/index.html?trace&watch=' + code[1] + '&server=' + rooms.url);
    page = opened.page;
    const statuses = await Promise.race([Promise.all([host.done, guest.done]), sleep(60000).then(() => 'timed out')]);
    assert.deepEqual(statuses, [0, 0], 'both players played their frames: ' + host.out + guest.out);
    const result = await onlineResult(page, 20000);
    assert.ok(result.notes.some((n) => /the match is over/.test(n)), result.notes.join('; '));
    const played = fs.readFileSync(traces[0], 'utf8').split('\n').filter((line) => line.length > 0);
    assert.equal(played.length, FRAMES);
    const shown = byFrame(await takeTrace(page));
    assert.ok(shown.size > 60, 'frames shown: ' + shown.size);
    assert.ok(Math.min(...shown.keys()) > 60, 'the frames before the watcher came ran unseen: from ' + Math.min(...shown.keys()));
    assert.equal(Math.max(...shown.keys()), FRAMES, 'it followed to the last frame');
    for (const [frame, line] of shown) assert.equal(line, played[frame - 1], 'frame ' + frame + ' differs');
    assert.deepEqual(opened.problems, []);
  } finally {
    if (page) await page.close();
    for (const run of sims) run.child.kill('SIGTERM');
    await rooms.stop();
  }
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
