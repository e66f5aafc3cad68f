// The page with the keyboard alone, and its messages, in headless Chromium:
// - from load to a save and back: the panel has the focus and a ring, the
//   card's page key leaves it (to a message's dismiss button, else to the
//   toolbar, leaving full screen), Tab reaches every control and comes back
//   to the panel, Enter and Space work them (full screen at 1.5x at
//   1366x768), the Sound switch and the volume keep the focus,
//   Esc on a message dismisses it, a scenario chosen and started, saved
//   with "=", downloaded from your files;
// - messages lie beside or under the panel, never over it; Esc at the first
//   prompt says no dive began; a "loading" line until the runtime is up and
//   a message when it does not come up; Open .keys keeps the replay speed;
// - the virtual-clock run's failures name the person's file, are drawn on
//   the canvas and end the run for a harness at once (bathysimDone, status).
//
//   node tests/e2e/page_keyboard_test.mjs WEB_DIR [SHOTS_DIR]
//
// Exits 77 (skipped) when the page or the browser is missing.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { browserDriverOrSkip, checklist, chromium, serve, waitForPrompt } from './page_support.mjs';

const [webDir, shotsDir] = process.argv.slice(2);
const playwright = await browserDriverOrSkip(webDir);
const { check, conclude } = checklist();

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bathysim-keyboard-'));
const server = await serve([webDir, work]);
const base = server.base;
const browser = await playwright.chromium.launch({ executablePath: chromium, args: ['--no-sandbox'] });
const consoleErrors = [];
async function newPage(options = {}) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 }, ...options });
  const page = await context.newPage();
  // The files the test takes away fail to load, as they should.
  // (A newer emscripten also says that its streaming compile of the missing
  // wasm failed and that it falls back to another way, which fails too.)
  const expected = new RegExp(['404', 'Failed to load resource', 'fetching of the wasm failed',
                               'wasm streaming compile failed', 'falling back to ArrayBuffer instantiation'].join('|'));
  page.on('console', m => { if (m.type() === 'error' && !expected.test(m.text())) consoleErrors.push(m.text()); });
  page.on('pageerror', error => { if (!expected.test(error.message)) consoleErrors.push(error.message); });
  return page;
}
const focused = page => page.evaluate(() => {
  const e = document.activeElement;
  return e.id || e.textContent.trim();
});
const message = page => page.evaluate(() =>
  document.getElementById('message').hidden ? '' : document.getElementById('message-text').textContent);
const textGrid = page => page.evaluate(() => Module.bathysimCall('bathysim_text_grid'));
const rect = (page, selector) => page.evaluate(s => {
  const r = document.querySelector(s).getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
}, selector);
const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const garbage = { name: 'garbage.sub', mimeType: 'text/plain', buffer: Buffer.from('this is no scenario\n1,2,3\n') };

try {
  // --- the keyboard alone, from load to a save and back ---
  let page = await newPage({ acceptDownloads: true });
  await page.goto(base);
  await waitForPrompt(page, { timeout: 20000 });
  const leaveKey = await page.evaluate(() =>
    Module.bathysimCall('bathysim_key_card').split('\n').find(l => l.startsWith('page\t')).split('\t')[1]);
  // The driver names Ctrl "Control".
  const leave = leaveKey.replace('Ctrl+', 'Control+');
  const ring = await page.evaluate(() => {
    const style = getComputedStyle(document.getElementById('canvas'));
    return document.activeElement.id + ' ' + style.outlineStyle + ' ' + style.outlineWidth;
  });
  check(ring === 'canvas solid 2px', `at load the panel has the keys and a ring (${ring})`);
  const said = await page.evaluate(() => [document.getElementById('focus-line').textContent,
                                          document.getElementById('card-intro').textContent]);
  check(said.every(text => text.includes(leaveKey)), `the way out (${leaveKey}) is said beside the panel and on the key card`);

  await page.keyboard.press('Tab');
  check((await focused(page)) === 'canvas', 'Tab stays the simulator\'s key');
  // The first view's hint is up: the way out goes to its dismiss button,
  // Esc there dismisses it and gives the keys back to the panel.
  await page.keyboard.press(leave);
  check((await focused(page)) === 'dismiss', `${leaveKey} with a message up goes to its dismiss button`);
  await page.keyboard.press('Escape');
  check((await message(page)) === '' && (await focused(page)) === 'canvas', 'Esc on the message dismisses it, the panel has the keys');
  check((await textGrid(page)).includes('input file:'), 'and the simulator never saw that Esc');

  await page.keyboard.press(leave);
  const order = [await focused(page)];
  for (let i = 0; i < 12 && order[order.length - 1] !== 'canvas'; ++i) {
    await page.keyboard.press('Tab');
    order.push(await focused(page));
  }
  const want = ['scenario', 'record', 'start', 'Open .sub', 'Open .keys', 'screenshot', 'fullscreen', 'sound', 'volume'];
  check(want.every(id => order.includes(id)) && order[order.length - 1] === 'canvas',
        `${leaveKey} then Tab reach every control and come back to the panel (${order.join(' > ')})`);

  // The Sound switch and the volume keep the focus.
  await page.focus('#sound');
  const sound = [];
  for (const key of [' ', ' ']) {
    await page.keyboard.press(key);
    sound.push(await page.evaluate(() => document.activeElement.id + ':' + document.getElementById('sound').checked));
  }
  await page.focus('#volume');
  await page.keyboard.press('ArrowLeft');
  sound.push(await page.evaluate(() => document.activeElement.id + ':' + document.getElementById('volume').value));
  check(sound.join(' ') === 'sound:false sound:true volume:99', `Space switches the sound off and on again, the arrows set the volume, the focus stays (${sound.join(' ')})`);

  // Screenshot from the keyboard: downloaded, the focus stays on the button.
  await page.focus('#screenshot');
  const [shot] = await Promise.all([page.waitForEvent('download', { timeout: 5000 }).catch(() => null),
                                    page.keyboard.press('Enter')]);
  check(shot !== null && (await focused(page)) === 'screenshot', 'Enter on Screenshot downloads it and keeps the focus');

  // A scenario chosen with the keys and started; the dive takes the keys.
  await page.focus('#scenario');
  await page.keyboard.type('vents');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  check((await focused(page)) === 'start', 'Tab from the list to Start (past Record)');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => /MET:/.test(Module.bathysimCall('bathysim_text_grid')), null, { timeout: 10000 });
  check((await focused(page)) === 'canvas', 'Start gives the dive the keys');

  // Saved with "=", then downloaded from your files with the keyboard.
  await page.keyboard.press('=');
  await page.waitForFunction(() => /output file:/.test(Module.bathysimCall('bathysim_text_grid')));
  await page.keyboard.type('mine');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => [...document.querySelectorAll('#saves a')].some(a => a.textContent === 'mine.sub'),
                             null, { timeout: 10000 });
  await page.keyboard.press(leave);
  let onLink = '';
  for (let i = 0; i < 12 && onLink !== 'mine.sub'; ++i) {
    await page.keyboard.press('Tab');
    onLink = await focused(page);
  }
  const [saved] = await Promise.all([page.waitForEvent('download', { timeout: 5000 }).catch(() => null),
                                     page.keyboard.press(' ')]);
  const savedText = saved ? fs.readFileSync(await saved.path(), 'utf8') : '';
  check(onLink === 'mine.sub' && savedText.split('\n')[0].includes(','), 'the save is reached with Tab among your files and Space downloads it');
  await page.keyboard.press('Tab');
  const back = await focused(page);
  await page.keyboard.press('f');
  await page.waitForTimeout(300);
  check(back === 'canvas' && !(await textGrid(page)).includes('output file:'), 'and Tab brings the keys back to the dive');
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, 'keyboard-dive-1366x768.png') });
  await page.context().close();

  // --- Esc at the first prompt ---
  page = await newPage();
  await page.goto(base);
  await waitForPrompt(page, { timeout: 20000 });
  await page.focus('#canvas');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.getElementById('message').hidden &&
                                   /Esc/.test(document.getElementById('message-text').textContent));
  const escaped = await message(page);
  check(/before a dive began/.test(escaped) && !/dive has ended/.test(escaped), `Esc at "input file:" says what happened: "${escaped}"`);
  await page.context().close();

  // --- full screen from the keyboard: larger than 1x, and a way out ---
  page = await newPage({ screen: { width: 1366, height: 768 } });
  await page.goto(base);
  await waitForPrompt(page, { timeout: 20000 });
  await page.click('#dismiss');
  await page.focus('#fullscreen');
  await page.keyboard.press('Enter');
  // Full screen is on once the page has seen its change and given the
  // panel the keys.
  await page.waitForFunction(() => document.fullscreenElement !== null && document.activeElement.id === 'canvas',
                             null, { timeout: 3000 }).catch(() => {});
  const full = await page.evaluate(() => document.getElementById('canvas').style.width + ' ' + document.activeElement.id);
  await page.keyboard.press(leave);
  await page.waitForFunction(() => document.fullscreenElement === null && document.activeElement.id !== 'canvas',
                             null, { timeout: 3000 }).catch(() => {});
  const left = await focused(page);
  check(full === '960px canvas' && left === 'scenario',
        `full screen at 1366x768: the panel at 1.5x with the keys (${full}); ${leaveKey} leaves it for the toolbar (${left})`);
  await page.context().close();

  // --- messages beside or under the panel at four screen sizes ---
  for (const [width, height] of [[1366, 768], [1400, 1000], [1920, 1080], [800, 600]]) {
    page = await newPage({ viewport: { width, height } });
    await page.goto(base);
    await waitForPrompt(page, { timeout: 20000 });
    await page.focus('#canvas');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => /MET:/.test(Module.bathysimCall('bathysim_text_grid')));
    await page.setInputFiles('#open', garbage);
    await page.waitForFunction(() => /garbage/.test(document.getElementById('message-text').textContent));
    const canvas = await rect(page, '#canvas');
    const box = await rect(page, '#message');
    check(!overlaps(canvas, box) && box.width >= 150 && box.bottom <= height,
          `${width}x${height}: a refusal during the dive lies beside or under the panel, in sight (${box.width}x${box.height} at ${box.left},${box.top})`);
    if (shotsDir) await page.screenshot({ path: path.join(shotsDir, `refusal-in-dive-${width}x${height}.png`) });
    await page.context().close();
  }

  // --- loading, and a runtime that does not come up ---
  page = await newPage();
  await page.route('**/bathysim.wasm', route => setTimeout(() => route.continue(), 1500));
  await page.goto(base);
  const loading = await message(page);
  await waitForPrompt(page, { timeout: 20000 });
  check(/Loading/.test(loading) && !/Loading/.test(await message(page)), `a line says the simulator is loading ("${loading}") until it is up`);
  await page.context().close();
  for (const [file, what] of [['bathysim.js', 'no bathysim.js'], ['bathysim.wasm', 'no bathysim.wasm']]) {
    page = await newPage();
    await page.route('**/' + file, route => route.fulfill({ status: 404, body: '' }));
    await page.goto(base);
    await page.waitForFunction(() => !/Loading/.test(document.getElementById('message-text').textContent),
                               null, { timeout: 40000 }).catch(() => {});
    const failed = await message(page);
    check(failed !== '' && !/Loading/.test(failed), `${what}: the page says the simulator did not come up ("${failed}")`);
    await page.context().close();
  }

  // --- Open .keys keeps the replay speed ---
  page = await newPage();
  await page.goto(base + '?speed=4');
  await waitForPrompt(page, { timeout: 20000 });
  await page.setInputFiles('#open-keys', { name: 'short.keys', mimeType: 'text/plain', buffer: Buffer.from('# scenario: setup\n0.5 f\n') });
  await page.waitForURL(/replay=short\.keys/, { timeout: 10000 });
  check(/[?&]speed=4(&|$)/.test(page.url()), `Open .keys keeps the replay speed (${page.url().replace(base, '')})`);
  await page.context().close();

  // --- the virtual-clock run's failures ---
  fs.writeFileSync(path.join(work, 'badkey.keys'), '1 f\n2 nosuchkey\n');
  fs.writeFileSync(path.join(work, 'plain.keys'), '1 f\n');
  for (const [query, name, what] of [
    ['?keys=badkey.keys&steps=10', 'badkey.keys', 'a bad key'],
    ['?keys=plain.keys&steps=10&scenario=nosuch', 'nosuch', 'an unknown scenario'],
  ]) {
    page = await newPage();
    const started = Date.now();
    await page.goto(base + query);
    await page.waitForFunction(() => window.bathysimDone === true, null, { timeout: 20000 }).catch(() => {});
    const done = await page.evaluate(() => ({ done: window.bathysimDone, status: window.bathysimStatus,
                                              failure: window.bathysimFailure || '' }));
    const lit = await page.evaluate(() => {
      const data = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 480).data;
      let count = 0;
      for (let i = 0; i < data.length; i += 4) if (data[i] > 128) ++count;
      return count;
    });
    check(done.done === true && done.status !== 0 && Date.now() - started < 15000,
          `${what}: the harness learns at once (done, status ${done.status})`);
    check(done.failure.includes(name) && !/\/(run|keys\.txt|share|usr)\b/.test(done.failure) && (await message(page)) === done.failure,
          `${what}: said in the person's words: "${done.failure}"`);
    check(lit > 200, `${what}: the message is drawn on the canvas (${lit} lit pixels)`);
    if (shotsDir && what === 'a bad key') await page.screenshot({ path: path.join(shotsDir, 'virtual-run-failure.png') });
    await page.context().close();
  }

  check(consoleErrors.length === 0, `no error in the browser console${consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
conclude('the page works from the keyboard alone and its messages step aside');
