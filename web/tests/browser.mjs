// Starts the system's Chromium for the page tests and benchmarks: found on PATH (or named by
// POUNCE_CHROMIUM), headless, with a fresh profile and none of its background connections.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export function findChromium() {
  if (process.env.POUNCE_CHROMIUM) return process.env.POUNCE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch { /* not here */ }
    }
  }
  return null;
}

export async function launch(downloads) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium on PATH (install Debian\'s chromium, or set POUNCE_CHROMIUM)');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pounce-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
  // Chromium refuses to start as root with its sandbox on; users are not root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, headless: true, userDataDir: profile, args,
                                           protocolTimeout: 60000 });
  browser.on('disconnected', () => {
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
    } catch { /* Chromium's last writes; the system cleans its temporary folder */ }
  });
  if (downloads) {
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  }
  return browser;
}
