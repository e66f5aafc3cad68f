// The page's bundle as a host would serve it: tools/package.sh web writes
// bathysim-web-VERSION.tar.gz; it is unpacked under a sub-path
// (/games/deep/) of a plain static server (python3 -m http.server) and
// opened in headless Chromium, which must load every file from there (the
// WebAssembly compiled as it streams in, so served as application/wasm),
// show the version at the foot of the page, and dive: Enter at the prompt
// opens the default sea, the mission clock runs, and a key moves a pod.
// Opened from the disk (file://) the page says that it needs a server.
//
//   node tests/e2e/page_bundle_test.mjs VERSION
//
// Exits 77 (skipped) without emscripten, the browser or playwright-core.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { metSeconds, waitForPrompt } from './page_support.mjs';

const [version] = process.argv.slice(2);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const chromium = '/usr/bin/chromium';
const skip = why => { console.log(`SKIP: ${why}`); process.exit(77); };
if (!fs.existsSync(chromium)) skip('no chromium');
if (!fs.existsSync('/usr/bin/emcc')) skip('no emscripten to build the page');
let playwright;
try {
  playwright = await import('playwright-core');
} catch {
  skip('no playwright-core (npm ci)');
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bathysim-bundle-'));
execFileSync(path.join(root, 'tools/package.sh'), ['web'], { env: { ...process.env, OUT: work }, stdio: 'inherit' });
const bundle = path.join(work, `bathysim-web-${version}.tar.gz`);
const site = path.join(work, 'site', 'games', 'deep');
fs.mkdirSync(site, { recursive: true });
execFileSync('tar', ['-xzf', bundle, '-C', site]);
const top = fs.readdirSync(site);
const files = fs.readdirSync(path.join(site, `bathysim-web-${version}`)).sort();
const failures = [];
const expect = (ok, what) => { if (!ok) failures.push(what); };
expect(top.length === 1 && top[0] === `bathysim-web-${version}`, `the bundle's top folder: ${top}`);
const pageFiles = [...fs.readdirSync(path.join(root, 'web/page')), 'bathysim.data', 'bathysim.js', 'bathysim.wasm'];
expect(JSON.stringify(files) === JSON.stringify(pageFiles.sort()), `the bundle holds the page's files alone: ${files}`);

const port = await new Promise(resolve => {
  const probe = net.createServer().listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});
const server = spawn('/usr/bin/python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory',
                                          path.join(work, 'site'), String(port)], { stdio: 'ignore' });
const browser = await playwright.chromium.launch({ executablePath: chromium, args: ['--no-sandbox'] });
try {
  const url = `http://127.0.0.1:${port}/games/deep/bathysim-web-${version}/`;
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  const problems = [];
  page.on('console', message => { if (/error|wasm streaming/i.test(message.type() + message.text())) problems.push(message.text()); });
  page.on('pageerror', error => problems.push(error.message));
  page.on('response', response => { if (response.status() >= 400) problems.push(`${response.status()} ${response.url()}`); });
  for (let tries = 0; ; ++tries) {  // the server may take a moment to listen
    try {
      await page.goto(url);
      break;
    } catch (error) {
      if (tries > 50) throw error;
      await new Promise(resolve => setTimeout(resolve, 100));
    }
  }
  await waitForPrompt(page, { timeout: 60000 });
  expect(await page.textContent('#version') === `bathysim ${version}`, 'the page names its version at the foot');
  await page.click('#canvas');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => {
    const m = Module.bathysimCall('bathysim_text_grid').match(/MET:\s*(\d+):\s*(\d+):\s*(\d+)/);
    return m && Number(m[3]) + 60 * Number(m[2]) >= 2;
  }, null, { timeout: 30000 });
  const grid = () => page.evaluate(() => Module.bathysimCall('bathysim_text_grid'));
  const pod = text => (text.match(/C-POD:\s*(\S+\s*\S*%)/) || [])[1];
  const before = await grid();
  await page.keyboard.press('F5');
  await page.waitForFunction(was => !Module.bathysimCall('bathysim_text_grid').includes(was),
                             `C-POD:${before.split('C-POD:')[1].split('%')[0]}%`, { timeout: 10000 });
  const after = await grid();
  expect(metSeconds(after) >= 2, `the mission clock runs: ${metSeconds(after)}`);
  expect(pod(before) !== pod(after), `F5 moves the centre pod: ${pod(before)} -> ${pod(after)}`);
  expect(problems.length === 0, `loaded without errors: ${problems.join('; ')}`);
  // Opened from the disk, where the browser loads no simulator, the page says it needs a server.
  const local = await browser.newPage();
  await local.goto('file://' + path.join(site, `bathysim-web-${version}`, 'index.html'));
  await local.waitForTimeout(1000);  // the failed loads' errors, which must not replace the message
  const said = await local.textContent('#message-text');
  expect(await local.isVisible('#message') && said.startsWith('This page must be served by a web server'),
         `opened from file:// the page says it needs a server: ${said}`);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
if (failures.length) {
  for (const failure of failures) console.log(`FAIL: ${failure}`);
  process.exit(1);
}
console.log(`the bundle bathysim-web-${version}.tar.gz loads and dives from a sub-path of a static server`);
