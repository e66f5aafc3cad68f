// The web page in headless Chromium (Debian's /usr/bin/chromium, driven by
// playwright-core):
// - the virtual-clock mode: for start-up, a dive with every sensor, the map
//   and the seafloor view the canvas pixels equal the native runner's
//   screenshot and the page's trace equals the native trace;
// - real time: Enter at the prompt, about 5 s later the MET shows about
//   0: 0: 5; "f", "s", "a", "m" change the panel; the fast run is paced;
// - a save survives a reload; an opened garbage .sub is refused in words and
//   the page goes on; an unreadable scenario is named on the page; items
//   left over in a scenario are named in a warning;
// - record and replay: the record switch and Start record a short real-time dive
//   into a .keys file offered for download, whose headless replay gives the
//   page's own trace; an opened recording plays with "replay" in the title
//   until a key takes over;
// - no error in the browser console.
//
//   node tests/e2e/page_test.mjs NATIVE_RUNNER WEB_DIR [SHOTS_DIR]
//
// Exits 77 (skipped) when the page or the browser is missing.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserDriverOrSkip, checklist, chromium, copyData, metSeconds, pixelsDifferingFrom, serve, waitForPrompt } from './page_support.mjs';

const [native, webDir, shotsDir] = process.argv.slice(2);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const playwright = await browserDriverOrSkip(webDir);
const { check, conclude } = checklist();

// --- the page served from here, key scripts beside it ---

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bathysim-page-'));
const server = await serve([webDir, work]);
const base = server.base;

const browser = await playwright.chromium.launch({ executablePath: chromium, args: ['--no-sandbox'] });
const consoleErrors = [];
async function newPage(context) {
  const page = await context.newPage();
  page.on('console', message => { if (message.type() === 'error') consoleErrors.push(message.text()); });
  page.on('pageerror', error => consoleErrors.push(error.message));
  return page;
}

const textGrid = page => page.evaluate(() => Module.bathysimCall('bathysim_text_grid'));
const canvasHash = page => page.evaluate(() => {
  const data = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 480).data;
  let hash = 0;
  for (let i = 0; i < data.length; i += 4) hash = (Math.imul(hash, 31) + data[i] * 65536 + data[i + 1] * 256 + data[i + 2]) | 0;
  return hash;
});

try {
  // --- virtual clock against the native runner ---
  const runs = [
    { name: 'startup', steps: 8, keys: '' },
    { name: 'dive', steps: 900 },
    { name: 'map_whole', steps: 4 },
    { name: 'seafloor_view_slope', steps: 60, scenario: 'vents' },
  ];
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  for (const run of runs) {
    const keysFile = path.join(work, run.name + '.keys');
    const golden = path.join(root, 'tests/golden', run.name + '.keys');
    fs.writeFileSync(keysFile, run.keys !== undefined ? run.keys : fs.readFileSync(golden));
    const dir = path.join(work, run.name);
    copyData(dir);
    const args = ['--steps', String(run.steps), '--dir', dir, '--keys', keysFile,
                  '--trace', path.join(work, run.name + '.jsonl'), '--screenshot', path.join(work, run.name + '.png')];
    if (run.scenario) args.push('--scenario', run.scenario);
    execFileSync(native, args);

    const page = await newPage(context);
    let url = `${base}index.html?keys=${run.name}.keys&steps=${run.steps}`;
    if (run.scenario) url += `&scenario=${run.scenario}`;
    await page.goto(url);
    await page.waitForFunction(() => window.bathysimDone === true, null, { timeout: 60000 });
    const trace = await page.evaluate(() => window.bathysimTrace);
    check(trace === fs.readFileSync(path.join(work, run.name + '.jsonl'), 'utf8'),
          `${run.name}: the page's trace equals the native trace`);
    const differing = await pixelsDifferingFrom(page, path.join(work, run.name + '.png'));
    check(differing === 0, `${run.name}: the canvas equals the native screenshot (${differing} pixels differ)`);
    if (shotsDir && run.name === 'dive') await page.screenshot({ path: path.join(shotsDir, 'web-page-dive.png') });
    await page.close();
  }
  await context.close();

  // --- real time, saves, opened files ---
  const live = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  let page = await newPage(live);
  await page.goto(base + 'index.html');
  await page.waitForFunction(() => document.getElementById('card').textContent.includes('F1'));
  check((await page.textContent('#card')).includes('left pod'), 'the key card is on the page');
  await waitForPrompt(page);
  await page.focus('#canvas');
  await page.keyboard.press('Enter');
  const entered = Date.now();
  await page.waitForTimeout(5000);
  const met = metSeconds(await textGrid(page));
  const waited = (Date.now() - entered) / 1000;
  check(Math.abs(met - waited) <= 1.5, `real time: ${waited.toFixed(1)} s after Enter the MET reads ${met} s`);
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, 'web-page-real-time.png') });

  for (const key of ['f', 's', 'a', 'm']) {
    const before = await textGrid(page);
    const beforePixels = await canvasHash(page);
    await page.keyboard.press(key);
    await page.waitForTimeout(600);
    const changed = (await textGrid(page)) !== before || (await canvasHash(page)) !== beforePixels;
    check(changed, `"${key}" changes the panel`);
  }
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, 'web-page-map.png') });

  // The fast run is paced as in the window: 400 steps a second.
  const metNow = async () => metSeconds(await textGrid(page));
  await page.keyboard.press('Space');
  await page.waitForTimeout(500);
  const fast0 = await metNow();
  const fastStart = Date.now();
  await page.waitForTimeout(2000);
  const fastRate = ((await metNow()) - fast0) * 4 / ((Date.now() - fastStart) / 1000);
  await page.keyboard.press('Space');
  check(fastRate > 250 && fastRate < 480, `the fast run goes at about 400 steps a second (${fastRate.toFixed(0)})`);

  // F5 is the simulator's key while the canvas has the focus: no reload.
  await page.evaluate(() => { window.notReloaded = true; });
  await page.keyboard.press('F5');
  await page.waitForTimeout(300);
  check(await page.evaluate(() => window.notReloaded === true), 'F5 on the canvas does not reload the page');

  // A save, then a reload: the file is still there and listed.
  await page.keyboard.press('=');
  await page.waitForTimeout(400);
  await page.keyboard.type('mysave');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('saves').textContent.includes('mysave.sub'),
                             null, { timeout: 10000 }).catch(() => {});
  await page.reload();
  await page.waitForFunction(() => typeof FS !== 'undefined' && document.getElementById('card').textContent.includes('F1'));
  const listed = await page.textContent('#saves');
  const kept = await page.evaluate(() => FS.analyzePath('/saves/mysave.sub').exists);
  check(kept && listed.includes('mysave.sub'), `a save survives a reload (files listed: ${listed})`);
  check((await page.$$eval('#scenario option', options => options.map(o => o.value))).includes('mysave'),
        'the saved scenario can be chosen');

  // A garbage .sub is refused in words; the page goes on.
  await page.setInputFiles('#open', { name: 'garbage.sub', mimeType: 'text/plain', buffer: Buffer.from('this is no scenario\n1,2,3\n') });
  await page.waitForFunction(() => /garbage/.test(document.getElementById('message-text').textContent));
  const refusal = await page.textContent('#message-text');
  check(/garbage\.sub/.test(refusal) && /line/.test(refusal), `a garbage .sub is refused: "${refusal.trim()}"`);
  check(!(await page.evaluate(() => FS.analyzePath('/saves/garbage.sub').exists)), 'the refused file is not kept');
  // A scenario named ".sub" names nothing the prompt could take.
  await page.setInputFiles('#open', { name: '.sub', mimeType: 'text/plain',
                                      buffer: fs.readFileSync(path.join(root, 'data/vents.sub')) });
  await page.waitForFunction(() => /no name before/.test(document.getElementById('message-text').textContent));
  const nameless = await page.evaluate(() => [FS.readdir('/saves'), Array.from(
      document.querySelectorAll('#scenario option'), o => o.value)]);
  check(!nameless[0].includes('.sub') && !nameless[1].includes(''), `a file named ".sub" is refused: ${nameless}`);
  await page.focus('#canvas');
  await page.keyboard.press('Enter');
  const gridBefore = await textGrid(page);
  await page.waitForTimeout(1500);
  check((await textGrid(page)) !== gridBefore, 'after the refusal the simulator runs on');

  // An unreadable scenario at the prompt: said in words on the page and on
  // the panel, and "input file:" asked again.
  await page.evaluate(() => new Promise(resolve => {
    FS.writeFile('/saves/bad.sub', ' 1957 ,ocean, fifty\n');
    FS.syncfs(false, resolve);
  }));
  await page.goto(base + 'index.html?scenario=bad');
  await page.waitForFunction(() => !document.getElementById('message').hidden, null, { timeout: 10000 });
  const said = await page.textContent('#message-text');
  check(/bad\.sub/.test(said) && /line 1/.test(said), `an unreadable scenario is named on the page: "${said.trim()}"`);
  await page.focus('#canvas');
  await page.keyboard.press('Enter');
  const started = await page.waitForFunction(() => Module.bathysimCall('bathysim_text_grid').includes('MET:'),
                                             null, { timeout: 5000 }).then(() => true, () => false);
  check(started, 'and "input file:" is asked again: Enter then starts the default sea');

  // A scenario with a contact line written twice is read as it stands; the
  // warning names it in the banner and the title, and the dive's start
  // leaves it there.
  await page.evaluate(() => new Promise(resolve => {
    const lines = new TextDecoder().decode(FS.readFile('/share/bathysim/setup.sub')).split('\r\n');
    lines.splice(5, 0, lines[5]);
    FS.writeFile('/saves/twice.sub', lines.join('\r\n'));
    FS.syncfs(false, resolve);
  }));
  await page.goto(base + 'index.html?scenario=twice');
  const warned = await page.waitForFunction(() => document.getElementById('message').className === 'warning' &&
                                            Module.bathysimCall('bathysim_text_grid').includes('MET:'),
                                            null, { timeout: 10000 }).then(() => true, () => false);
  const warning = await page.textContent('#message-text');
  const title = await page.title();
  check(warned && warning.trim() === 'twice.sub: 6 items more than a scenario holds (line 19 holds 6); the rest is ignored',
        `items left over are named in the banner as the dive starts: "${warning.trim()}"`);
  check(title.includes('6 items more than a scenario holds'), `and in the title: "${title}"`);
  await page.waitForTimeout(300);
  check(await page.evaluate(() => !document.getElementById('message').hidden), 'the warning stays once the dive is on');
  await live.close();

  // --- record and replay ---
  const recorded = await browser.newContext({ viewport: { width: 1400, height: 1000 }, acceptDownloads: true });
  page = await newPage(recorded);
  await page.goto(base + 'index.html');
  await page.waitForFunction(() => document.getElementById('card').textContent.includes('F1'));
  await page.check('#record');
  await page.click('#start');
  await page.waitForURL(/record=1/);
  check(await page.isChecked('#record'), 'the record switch and Start begin the dive afresh, recorded');

  // A short dive with a few keys, a pause and a fast run, ended by Esc.
  await page.goto(base + 'index.html?scenario=setup&record=1&trace=yes');
  await page.waitForFunction(() => typeof Module.bathysimCall === 'function' &&
                                   Module.bathysimCall('bathysim_text_grid').includes('MET:'), null, { timeout: 10000 });
  await page.focus('#canvas');
  for (const [key, wait] of [['s', 700], ['a', 500], ['f', 900], ['p', 600], ['p', 300], ['Space', 600], ['Space', 400], ['m', 500]]) {
    await page.keyboard.press(key);
    await page.waitForTimeout(wait);
  }
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => typeof window.bathysimTrace === 'string', null, { timeout: 10000 });
  const pageTrace = await page.evaluate(() => window.bathysimTrace);
  // The newest recording (the names hold the time to the second): the dive the
  // record switch started above may have left its own, a second earlier.
  const link = page.locator('#saves a', { hasText: /^dive-.*\.keys$/ }).last();
  await link.waitFor({ timeout: 10000 });
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  const keysFile = path.join(work, 'recorded.keys');
  await download.saveAs(keysFile);
  const keysText = fs.readFileSync(keysFile, 'utf8');
  const keyLines = keysText.split('\n').filter(line => line && !line.startsWith('#'));
  check(/^# bathysim /.test(keysText) && /^# scenario: setup$/m.test(keysText) &&
        /# end after \d+ steps\n$/.test(keysText) && keyLines.length >= 9 &&
        keyLines.every(line => /^\d+ \S/.test(line)),
        `the downloaded ${download.suggestedFilename()} is a recording (${keyLines.length} keys)`);
  const replayDir = path.join(work, 'replayed');
  copyData(replayDir);
  execFileSync(native, ['--replay', keysFile, '--dir', replayDir, '--trace', path.join(work, 'replayed.jsonl')]);
  // All but the gate's wall-clock tick, the one field holding wall time.
  const untimed = text => text.replace(/"last_tick":[^,}]*,?/g, '');
  const replayTrace = fs.readFileSync(path.join(work, 'replayed.jsonl'), 'utf8');
  check(pageTrace.length > 0 && untimed(replayTrace) === untimed(pageTrace),
        `its headless replay gives the page's trace (${pageTrace.split('\n').length - 1} steps)`);

  // A shipped recording opened from disk plays as a replay; a key takes over.
  await page.setInputFiles('#open-keys', path.join(root, 'tools/first-dive.keys'));
  await page.waitForURL(/replay=first-dive\.keys/);
  await page.waitForFunction(() => typeof Module.bathysimCall === 'function' &&
                                   Module.bathysimCall('bathysim_text_grid').includes('MET:'), null, { timeout: 10000 });
  await page.waitForTimeout(2500);
  const replayTitle = await page.title();
  const replayMet = metSeconds(await textGrid(page));
  check(/replay/.test(replayTitle) && replayMet >= 1, `an opened recording plays: title "${replayTitle}", MET ${replayMet} s`);
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, 'web-page-replay.png') });
  await page.focus('#canvas');
  await page.keyboard.press('x');
  await page.waitForTimeout(500);
  check(!/replay/.test(await page.title()), `a key takes over (title "${await page.title()}")`);
  await recorded.close();

  check(consoleErrors.length === 0, `no error in the browser console${consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
conclude('the page passes');
