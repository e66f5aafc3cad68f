// The page as a first-time visitor meets it, served by tools/serve_web.py
// (the server of tools/serve-web.sh) in headless Chromium:
// - the server gives the page's own files and nothing else (no listings, no
//   link or ".." out of its folder);
// - at seven window sizes: the toolbar whole (one line, wrapped on narrow
//   screens, nothing cut), the first view says what to do, the panel at the
//   largest crisp scale (quarter steps where whole ones leave most of the
//   screen black; shrunk to the width of a window narrower than it) and the
//   same size with a message up or gone;
// - a message goes when what it was about is over (a new dive, a new file,
//   its dismiss button); an unknown scenario and a missing key script are
//   said in the person's words and the page stays usable (its sound
//   too); the Open buttons are reached and opened with the keys;
// - the key card from the key table, in the page's words, no keys wrapping;
// - Start at the prompt starts the chosen scenario there; the record switch
//   starts nothing, Start then records from the start and the title says so;
// - opened files never hide a shipped scenario, also after a reload, and
//   are kept under the simulator's 8-character names.
//
//   node tests/e2e/page_first_hour_test.mjs WEB_DIR [SHOTS_DIR]
//
// Exits 77 (skipped) when the page or the browser is missing.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserDriverOrSkip, checklist, chromium, metSeconds, waitForPrompt } from './page_support.mjs';

const [webDir, shotsDir] = process.argv.slice(2);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const playwright = await browserDriverOrSkip(webDir);
const { check, conclude } = checklist();

// tools/serve_web.py on `dir` at a free port: { base, close() }.
async function servePage(dir) {
  const child = spawn('/usr/bin/python3', [path.join(root, 'tools/serve_web.py'), dir, '0'],
                      { stdio: ['ignore', 'pipe', 'ignore'] });
  const base = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', data => {
      out += data;
      const m = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve(m[0]);
    });
    child.on('exit', code => reject(new Error('serve_web.py ended with status ' + code)));
  });
  return { base, close: () => child.kill() };
}

// The status of GET `target` (sent as written, ".." included).
function statusOf(base, target) {
  const url = new URL(base);
  return new Promise((resolve, reject) => {
    http.get({ host: url.hostname, port: url.port, path: target }, response => {
      response.resume();
      resolve(response.statusCode);
    }).on('error', reject);
  });
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bathysim-first-hour-'));
const browser = await playwright.chromium.launch({ executablePath: chromium, args: ['--no-sandbox'] });
let server;
let page;
const consoleErrors = [];
async function newPage(options = {}) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, ...options });
  const opened = await context.newPage();
  opened.on('console', message => {
    // A missing key script is the one failed fetch asked for.
    if (message.type() === 'error' && !/404/.test(message.text())) consoleErrors.push(message.text());
  });
  opened.on('pageerror', error => consoleErrors.push(error.message));
  return opened;
}
const textGrid = p => p.evaluate(() => Module.bathysimCall('bathysim_text_grid'));
const message = p => p.evaluate(() => {
  const box = document.getElementById('message');
  return box.hidden ? '' : document.getElementById('message-text').textContent;
});
const canvasBox = p => p.evaluate(() => {
  const r = document.getElementById('canvas').getBoundingClientRect();
  return `${r.left},${r.top} ${r.width}x${r.height}`;
});
// The dive on the panel, its clock and its position drawn (also right
// after a reload, before the simulator's runtime is up).
const diveOn = p => p.waitForFunction(() => {
  if (!Module.calledRun) return false;
  const grid = Module.bathysimCall('bathysim_text_grid');
  return grid.includes('MET:') && /\d+\.\d+N\s+\d+\.\d+E/.test(grid);
}, null, { timeout: 10000 }).then(() => true, () => false);
// The vehicle's position as the panel shows it ("50.000N 38.600E").
const position = grid => (grid.match(/\d+\.\d+N\s+\d+\.\d+E/) || [''])[0];
const garbage = { name: 'garbage.sub', mimeType: 'text/plain', buffer: Buffer.from('this is no scenario\n1,2,3\n') };
const fileAs = (name, from) => ({ name, mimeType: 'text/plain', buffer: fs.readFileSync(path.join(root, 'data', from)) });

try {
  // --- the server: the page's own files only ---
  const served = path.join(work, 'served');
  fs.mkdirSync(path.join(served, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(served, 'index.html'), 'page');
  fs.writeFileSync(path.join(served, 'sub', 'inner.txt'), 'inner');
  fs.writeFileSync(path.join(work, 'secret.txt'), 'secret');
  fs.symlinkSync('../secret.txt', path.join(served, 'link.txt'));
  fs.symlinkSync('..', path.join(served, 'up'));
  fs.symlinkSync('index.html', path.join(served, 'same.html'));
  server = await servePage(served);
  check(server.base.startsWith('http://127.0.0.1:'), `the server listens on this machine only (${server.base})`);
  for (const [target, want, what] of [
    ['/', 200, 'the page itself'],
    ['/index.html', 200, 'a file of the page'],
    ['/sub/inner.txt', 200, 'a file in a folder of the page'],
    ['/same.html', 200, 'a link that stays in the folder'],
    ['/sub/', 404, 'a folder without a page: no listing'],
    ['/sub', 404, 'a folder named without its slash'],
    ['/link.txt', 404, 'a link to a file outside'],
    ['/up/secret.txt', 404, 'a link to a folder outside'],
    ['/../secret.txt', 404, '".." out of the folder'],
    ['/%2e%2e/secret.txt', 404, 'an encoded ".."'],
  ]) {
    const got = await statusOf(server.base, target);
    check(got === want, `server: ${what} (${target}) answers ${got}`);
  }
  server.close();
  server = await servePage(webDir);
  const base = server.base;

  // --- four windows: the toolbar, the first view, a steady panel ---
  const sizes = [
    // width, height, device pixels per CSS pixel, panel scale in device pixels
    [1366, 768, 1, 1.5],
    [1400, 1000, 1, 1.75],  // 2 would leave no room beside it or under it for a message
    [1920, 1080, 1, 2],
    [800, 600, 1, 1],
    [1024, 700, 1, 1.25],
    [600, 900, 1, 596 / 640],  // narrower than the panel: shrunk to the window's width (ring and all)
    [1366, 768, 2, 3],
  ];
  for (const [width, height, ratio, scale] of sizes) {
    const size = `${width}x${height}${ratio > 1 ? '@' + ratio : ''}`;
    page = await newPage({ viewport: { width, height }, deviceScaleFactor: ratio });
    await page.goto(base);
    await waitForPrompt(page, { timeout: 20000 });
    const bar = await page.evaluate(() => {
      const box = document.getElementById('bar');
      const shown = [...box.children].filter(e => e.offsetParent !== null);
      const middles = shown.map(e => {
        const r = e.getBoundingClientRect();
        return Math.round(r.top + r.height / 2);
      });
      // The scenario list as wide as its longest choice needs.
      const select = document.getElementById('scenario');
      const measure = document.createElement('canvas').getContext('2d');
      measure.font = getComputedStyle(select).font;
      const longest = Math.max(...[...select.options].map(o => measure.measureText(o.textContent).width));
      return { height: box.getBoundingClientRect().height, lines: new Set(middles).size,
               cut: shown.filter(e => e.getBoundingClientRect().right > box.clientWidth || e.scrollWidth > e.clientWidth + 1)
                         .map(e => e.id || e.textContent.trim()),
               listCut: select.clientWidth < longest + 16,
               overflow: document.documentElement.scrollWidth > document.documentElement.clientWidth };
    });
    check((width < 900 || (bar.lines === 1 && bar.height < 45)) && bar.cut.length === 0 && !bar.listCut && !bar.overflow,
          `${size}: the toolbar is whole (${bar.lines} line(s), ${bar.height} px high, cut: ${bar.cut.join(', ') || 'nothing'}` +
          `${bar.listCut ? ', the scenario list' : ''}, no sideways scrolling)`);
    const hint = await message(page);
    check(/Start/.test(hint) && /input file:/.test(hint) && /Enter/.test(hint) && /[Cc]lick the panel/.test(hint),
          `${size}: the first view says what to do: "${hint}"`);
    const first = await canvasBox(page);
    const wantSize = `${640 * scale / ratio}x${480 * scale / ratio}`;
    check(first.endsWith(' ' + wantSize), `${size}: the panel is at ${scale}x screen pixels (${first})`);
    if (shotsDir) await page.screenshot({ path: path.join(shotsDir, `first-view-${size}.png`) });

    // A refusal comes and goes; the panel stays where it was.
    await page.setInputFiles('#open', garbage);
    await page.waitForFunction(() => /garbage/.test(document.getElementById('message-text').textContent));
    const withMessage = await canvasBox(page);
    if (shotsDir) await page.screenshot({ path: path.join(shotsDir, `refusal-${size}.png`) });
    await page.focus('#canvas');
    await page.keyboard.press('Enter');
    const started = await diveOn(page);
    await page.waitForTimeout(300);
    const afterStart = await message(page);
    check(withMessage === first && (await canvasBox(page)) === first,
          `${size}: the panel keeps its place and size with a message up and gone (${withMessage})`);
    check(started && afterStart === '', `${size}: a new dive ends the refusal's message ("${afterStart}")`);
    if (shotsDir) await page.screenshot({ path: path.join(shotsDir, `dive-${size}.png`) });
    await page.context().close();
  }

  // --- messages go when what they were about is over ---
  page = await newPage();
  // A listener from the start keeps the driver's file chooser catching on
  // (turned on by the first listener, it would race the first key).
  page.on('filechooser', () => {});
  await page.goto(base);
  await waitForPrompt(page, { timeout: 20000 });
  // The Open buttons are reached with Tab and opened with Enter or Space,
  // as the other buttons are; the garbage goes in through the first.
  await page.focus('#start');
  const choosers = [];
  for (const [key, label] of [['Enter', 'Open .sub'], [' ', 'Open .keys']]) {
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => document.activeElement.textContent);
    const [chooser] = await Promise.all([page.waitForEvent('filechooser', { timeout: 3000 }).catch(() => null),
                                         page.keyboard.press(key)]);
    check(focused === label && chooser !== null,
          `${label}: reached with Tab ("${focused}"), ${key === ' ' ? 'Space' : key} opens the file chooser`);
    choosers.push(chooser);
  }
  if (choosers[0]) await choosers[0].setFiles(garbage);
  else await page.setInputFiles('#open', garbage);
  await page.waitForFunction(() => /garbage/.test(document.getElementById('message-text').textContent));
  await page.setInputFiles('#open', fileAs('mine.sub', 'vents.sub'));
  await page.waitForFunction(() => /mine/.test(document.getElementById('message-text').textContent));
  const opened = await message(page);
  check(!/garbage/.test(opened) && /Opened mine\.sub/.test(opened), `a new file ends the last file's message: "${opened}"`);
  check((await page.inputValue('#scenario')) === 'mine', 'the opened scenario is chosen in the list');
  await page.click('#dismiss');
  check((await message(page)) === '', 'the dismiss button ends a message');

  // Start at the prompt types the chosen scenario there: no second way in.
  await page.evaluate(() => { window.notReloaded = true; });
  await page.focus('#canvas');
  await page.keyboard.type('xy');  // half an answer, replaced by the chosen one
  await page.selectOption('#scenario', 'vents');
  await page.click('#start');
  const ventsStarted = await diveOn(page);
  const ventsAt = position(await textGrid(page));
  check(ventsStarted && (await page.evaluate(() => window.notReloaded === true)),
        `Start at "input file:" starts the chosen scenario there (at ${ventsAt})`);
  await page.context().close();

  // What the default sea and the shipped vents scenario show at their start.
  const startPosition = async query => {
    page = await newPage();
    await page.goto(base + query);
    const on = await diveOn(page);
    const at = position(await textGrid(page));
    await page.context().close();
    return on ? at : 'no dive';
  };
  const setupAt = await startPosition('?scenario=setup');
  check(setupAt !== '' && setupAt !== ventsAt, `the default sea starts elsewhere (${setupAt})`);

  // --- an unknown scenario, a missing key script: said, and the page goes on ---
  page = await newPage();
  await page.goto(base + '?scenario=nosuch');
  await page.waitForFunction(() => /nosuch/.test(document.getElementById('message-text').textContent),
                             null, { timeout: 20000 });
  const unknown = await message(page);
  check(/your files/.test(unknown) && /shipped scenarios/.test(unknown) && !/\/(saves|share|usr)|emscripten/.test(unknown),
        `an unknown scenario names the places as the person knows them: "${unknown}"`);
  await page.focus('#canvas');
  await page.keyboard.press('Enter');
  check((await diveOn(page)) && (await message(page)) === '', 'Enter then starts the default sea and the message goes');
  await page.context().close();

  page = await newPage();
  await page.goto(base + '?keys=nosuch.keys&steps=10');
  await waitForPrompt(page, { timeout: 20000 });
  const missing = await message(page);
  const scenarios = await page.$$eval('#scenario option', options => options.map(o => o.value));
  check(/nosuch\.keys/.test(missing) && /not found/.test(missing) && !/^404/.test(missing),
        `a missing key script is named: "${missing}"`);
  check(scenarios.includes('setup') && (await page.locator('#card kbd').count()) > 50,
        `and the page is usable: scenarios ${scenarios.join(', ')}, the key card, "input file:"`);
  await page.focus('#canvas');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(2200);
  check(metSeconds(await textGrid(page)) >= 1, 'Enter starts a dive in real time');
  const fallbackSound = await page.evaluate(() => ({ state: window.bathysimSound.state,
                                                     disabled: document.getElementById('sound').disabled }));
  check(fallbackSound.state === 'on' && !fallbackSound.disabled,
        `with the real-time page's sound, started by that Enter (${JSON.stringify(fallbackSound)})`);
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, 'missing-keys.png'), fullPage: true });

  // --- the key card ---
  const card = await page.evaluate(() => {
    const rows = [...document.querySelectorAll('#card tr')].filter(r => r.querySelector('td.keys'));
    const oneLine = document.querySelector('#card kbd').getBoundingClientRect().height;
    return {
      text: document.getElementById('card-box').textContent,
      headings: [...document.querySelectorAll('#card-box h2, #card th')].map(h => h.textContent),
      wrapped: rows.filter(r => r.querySelector('td.keys').getBoundingClientRect().height > oneLine * 1.6)
                   .map(r => r.querySelector('td.keys').textContent),
      prtsc: rows.filter(r => r.textContent.startsWith('PrtSc')).map(r => r.cells[1].textContent)[0] || '',
      rows: rows.length,
    };
  });
  check(card.rows > 60 && card.wrapped.length === 0, `the key card: ${card.rows} rows, no keys wrapping (${card.wrapped.join(' | ')})`);
  check(card.headings.filter(h => /^Keys/.test(h)).length === 1 && card.headings.includes('Sensors'),
        `one "Keys" heading, then the groups (${card.headings.join(', ')})`);
  check(!/current folder/.test(card.text) && /download/.test(card.prtsc), `in the page's words (PrtSc: "${card.prtsc}")`);
  await page.context().close();

  // --- recording: choose, switch on, start (or Enter at the prompt) ---
  const ways = [
    ['Start', async () => { await page.selectOption('#scenario', 'vents'); await page.click('#start'); }],
    ['Enter at "input file:"', async () => {
      await page.focus('#canvas');
      await page.keyboard.type('ve');
      await page.keyboard.press('Backspace');
      await page.keyboard.type('ents');
      await page.keyboard.press('Enter');
    }],
  ];
  let startedByButton;
  for (const [way, begin] of ways) {
    page = await newPage({ acceptDownloads: true });
    // The simulator comes up a little late, as on a busy machine: the dive
    // is waited for after the reload Start makes, not taken as missing.
    await page.route('**/bathysim.wasm', route => setTimeout(() => route.continue(), 700));
    await page.goto(base);
    await waitForPrompt(page, { timeout: 20000 });
    await page.evaluate(() => { window.notReloaded = true; });
    await page.check('#record');
    await page.waitForTimeout(500);
    check((await page.evaluate(() => window.notReloaded === true)) && (await textGrid(page)).includes('input file:'),
          'the record switch starts nothing by itself');
    await begin();
    await page.waitForURL(/scenario=vents&record=1/);
    const recordedOn = await diveOn(page);
    const recordTitle = await page.title();
    check(recordedOn && /recording/.test(recordTitle) && position(await textGrid(page)) === ventsAt,
          `${way} then records the chosen scenario from its start: title "${recordTitle}"`);
    if (way === 'Start') startedByButton = page;
    else await page.context().close();
  }
  // The dive Start recorded: a key, then Esc.
  page = startedByButton;
  await page.focus('#canvas');
  await page.keyboard.press('f');
  await page.waitForTimeout(300);
  await page.keyboard.press('Escape');
  const link = page.locator('#saves a', { hasText: /^dive-.*\.keys$/ });
  await link.first().waitFor({ timeout: 10000 });
  const [download] = await Promise.all([page.waitForEvent('download'), link.first().click()]);
  const keysFile = path.join(work, 'recorded.keys');
  await download.saveAs(keysFile);
  const keyLines = fs.readFileSync(keysFile, 'utf8').split('\n').filter(line => line && !line.startsWith('#'));
  check(/^# scenario: vents$/m.test(fs.readFileSync(keysFile, 'utf8')) && keyLines.length === 2 && / f$/.test(keyLines[0]) && / Esc$/.test(keyLines[1]),
        `the recording holds the dive's keys only (${keyLines.join(', ')})`);
  check(!/recording/.test(await page.title()), `after the dive the title no longer says recording ("${await page.title()}")`);
  await page.context().close();

  // --- opened files and the shipped scenarios ---
  page = await newPage();
  await page.goto(base);
  await waitForPrompt(page, { timeout: 20000 });
  // An older visit's file under a shipped name, as it was kept then.
  await page.evaluate(() => new Promise(resolve => {
    FS.writeFile('/saves/sonar.sub', FS.readFile('/share/bathysim/vents.sub'));
    FS.writeFile('/saves/verylongname.sub', FS.readFile('/share/bathysim/vents.sub'));
    FS.syncfs(false, resolve);
  }));
  await page.setInputFiles('#open', [fileAs('setup.sub', 'vents.sub'), fileAs('longscenario.sub', 'vents.sub')]);
  await page.waitForFunction(() => /setup/.test(document.getElementById('message-text').textContent));
  const sameName = await message(page);
  check(/setup2\.sub/.test(sameName) && /longscen\.sub/.test(sameName),
        `files named like a shipped one or too long are kept under their own names: "${sameName}"`);
  await page.reload();
  await waitForPrompt(page, { timeout: 20000 });
  const kept = await page.evaluate(() => FS.readdir('/saves').filter(n => n.endsWith('.sub')).sort());
  const listed = await page.$$eval('#scenario option', options => options.map(o => o.value));
  check(!kept.includes('setup.sub') && !kept.includes('sonar.sub') && kept.includes('sonar2.sub'),
        `after a reload no file hides a shipped one (your files: ${kept.join(', ')})`);
  check(['setup', 'sonar', 'setup2', 'sonar2', 'longscen'].every(n => listed.includes(n)) && !listed.includes('verylongname') &&
        listed.length === new Set(listed).size,
        `the scenario list holds the names the simulator finds, once each (${listed.join(', ')})`);
  await page.context().close();
  const setupAgain = await startPosition('?scenario=setup');
  check(setupAgain === setupAt, `the default sea is still the shipped one (${setupAgain})`);

  check(consoleErrors.length === 0, `no error in the browser console${consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''}`);
} finally {
  await browser.close();
  if (server) server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
conclude('the page passes its first hour');
