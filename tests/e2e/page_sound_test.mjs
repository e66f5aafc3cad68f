// The page's sound in headless Chromium (Debian's /usr/bin/chromium, driven
// by playwright-core, with the browsers' rule that sound starts only after
// a key or click):
// - the virtual-clock mode's sound (&audio=1, window.bathysimAudio) is the
//   native runner's --audio WAV of the same key script, byte for byte: the
//   sonar scenario swept by the bearing cursor and a dive with the pumps;
// - real time: no sound before the first key or click, then each step's
//   samples handed to Web Audio and heard at its output; none during a fast
//   run or a pause, and again after them; the volume slider sets the level
//   (its arrow keys move it and steer nothing, a click gives the keys back);
//   the Sound switch off closes the audio context, the simulator hands over
//   nothing, and the page remembers the switch after a reload;
// - the bar with the sound controls stays whole from 800 px wide up (one
//   line from 900 px, the files on a second below);
// - no error in the browser console.
//
//   node tests/e2e/page_sound_test.mjs NATIVE_RUNNER WEB_DIR [SHOTS_DIR]
//
// Exits 77 (skipped) when the page or the browser is missing.
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserDriverOrSkip, checklist, chromium, copyData, serve, waitForPrompt } from './page_support.mjs';

const [native, webDir, shotsDir] = process.argv.slice(2);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const playwright = await browserDriverOrSkip(webDir);
const { check, conclude } = checklist();

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bathysim-page-sound-'));
const server = await serve([webDir, work]);
const base = server.base;
const browser = await playwright.chromium.launch({
  executablePath: chromium, args: ['--no-sandbox', '--autoplay-policy=user-gesture-required'] });
const consoleErrors = [];
async function newPage(context) {
  const page = await context.newPage();
  page.on('console', message => { if (message.type() === 'error') consoleErrors.push(message.text()); });
  page.on('pageerror', error => consoleErrors.push(error.message));
  return page;
}

const sound = page => page.evaluate(() => ({
  state: window.bathysimSound.state,
  steps: window.bathysimSound.steps,
  context: window.bathysimSound.context ? window.bathysimSound.context.state : 'none',
  gain: window.bathysimSound.gain ? window.bathysimSound.gain.gain.value : null,
}));
// The steps handed to Web Audio over `ms` of wall time.
async function stepsOver(page, ms) {
  const before = (await sound(page)).steps;
  await page.waitForTimeout(ms);
  return (await sound(page)).steps - before;
}
// The loudest sample at the page's audio output over about half a second.
const outputPeak = page => page.evaluate(() => new Promise(resolve => {
  const { context, gain } = window.bathysimSound;
  const analyser = context.createAnalyser();
  analyser.fftSize = 2048;
  gain.connect(analyser);
  const samples = new Float32Array(analyser.fftSize);
  let peak = 0;
  const timer = setInterval(() => {
    analyser.getFloatTimeDomainData(samples);
    for (const s of samples) peak = Math.max(peak, Math.abs(s));
  }, 50);
  setTimeout(() => {
    clearInterval(timer);
    gain.disconnect(analyser);
    resolve(peak);
  }, 600);
}));

try {
  // --- the virtual clock's sound against the native runner's WAV ---
  const runs = [
    { name: 'sweep', steps: 800, scenario: 'sonar', keys: path.join(root, 'tools/sonar-sweep.keys') },
    { name: 'dive', steps: 900, keys: path.join(root, 'tests/golden/dive.keys') },
  ];
  const context = await browser.newContext();
  for (const run of runs) {
    fs.copyFileSync(run.keys, path.join(work, run.name + '.keys'));
    const dir = path.join(work, run.name);
    copyData(dir);
    const wav = path.join(work, run.name + '.wav');
    const args = ['--steps', String(run.steps), '--dir', dir, '--keys', run.keys, '--audio', wav];
    if (run.scenario) args.push('--scenario', run.scenario);
    execFileSync(native, args);
    const want = fs.readFileSync(wav);

    const page = await newPage(context);
    let url = `${base}index.html?keys=${run.name}.keys&steps=${run.steps}&trace=no&audio=1`;
    if (run.scenario) url += `&scenario=${run.scenario}`;
    await page.goto(url);
    await page.waitForFunction(() => window.bathysimDone === true, null, { timeout: 120000 });
    const got = await page.evaluate(async () => {
      const bytes = window.bathysimAudio;
      if (!bytes) return null;
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      return { length: bytes.length, sha256: [...digest].map(b => b.toString(16).padStart(2, '0')).join('') };
    });
    const sha256 = createHash('sha256').update(want).digest('hex');
    check(got !== null && got.length === want.length && got.sha256 === sha256,
          `${run.name}: the page's sound is the runner's WAV byte for byte ` +
          `(${got ? got.length : 'no'} bytes against ${want.length})`);
    const samples = new Int16Array(want.buffer, want.byteOffset + 44, (want.length - 44) / 2);
    check(samples.some(s => Math.abs(s) > 1000), `${run.name}: and it is not silence`);
    await page.close();
  }
  await context.close();

  // --- real time ---
  const live = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  let page = await newPage(live);
  // The dive starts by itself: steps run before any key or click.
  await page.goto(base + 'index.html?scenario=setup');
  await page.waitForFunction(() => Module.calledRun && Module.bathysimCall('bathysim_text_grid').includes('MET:'),
                             null, { timeout: 20000 });
  await page.waitForTimeout(1500);
  let now = await sound(page);
  check(now.state === 'waiting' && now.context === 'none' && now.steps === 0,
        `no sound before a key or click (${JSON.stringify(now)})`);
  await page.click('#canvas');
  await page.waitForFunction(() => window.bathysimSound.state === 'on', null, { timeout: 5000 }).catch(() => {});
  now = await sound(page);
  const running = await stepsOver(page, 2000);
  check(now.state === 'on' && now.context === 'running' && running >= 6 && running <= 10,
        `a click starts it: ${running} steps' sound handed over in 2 s (${JSON.stringify(now)})`);

  // The passive sonar on, its contacts and the own noise at the output.
  await page.keyboard.press('s');
  await page.waitForTimeout(800);
  const peak = await outputPeak(page);
  check(peak > 0.01, `the passive sonar is heard at the page's output (peak ${peak.toFixed(3)})`);
  await page.evaluate(() => {
    const slider = document.getElementById('volume');
    slider.value = '25';
    slider.dispatchEvent(new Event('input', { bubbles: true }));
  });
  check((await sound(page)).gain === 0.25, 'the volume slider at 25 sets the level to a quarter');
  // The arrow keys on the slider move it step by step and steer nothing.
  await page.focus('#volume');
  const keyed = [];
  for (const key of ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowLeft']) {
    await page.keyboard.press(key);
    keyed.push(await page.evaluate(() => document.activeElement.id + ' ' + document.getElementById('volume').value));
  }
  check(keyed.join(', ') === 'volume 26, volume 27, volume 28, volume 27',
        `the arrow keys move the slider and keep it (${keyed.join(', ')})`);
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  await page.mouse.click(...await page.locator('#volume').evaluate(e => {
    const box = e.getBoundingClientRect();
    return [box.left + box.width * 0.25, box.top + box.height / 2];
  }));
  const clicked = await page.evaluate(() => document.activeElement.id + ' ' + window.bathysimSound.gain.gain.value);
  check(clicked.startsWith('canvas '), `a click on the slider gives the keys back to the panel (${clicked})`);
  await page.evaluate(() => {
    const slider = document.getElementById('volume');
    slider.value = '25';
    slider.dispatchEvent(new Event('input', { bubbles: true }));
  });
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, 'web-page-sound.png') });

  for (const [key, what] of [['Space', 'a fast run'], ['x', 'a pause']]) {
    await page.focus('#canvas');
    await page.keyboard.press(key);
    await page.waitForTimeout(300);
    const during = await stepsOver(page, 1500);
    await page.keyboard.press(key);
    await page.waitForTimeout(300);
    const after = await stepsOver(page, 1500);
    check(during === 0 && after >= 4, `nothing during ${what} (${during} steps), sound again after it (${after})`);
  }

  // The switch off: no context, no samples, remembered after a reload.
  await page.click('#sound');
  await page.waitForTimeout(300);
  now = await sound(page);
  const off = await stepsOver(page, 1500);
  check(now.state === 'off' && now.context === 'none' && off === 0,
        `the Sound switch off: no audio context, ${off} steps handed over`);
  await page.goto(base + 'index.html');
  await waitForPrompt(page, { timeout: 20000 });
  await page.focus('#canvas');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1500);
  now = await sound(page);
  check(!(await page.isChecked('#sound')) && now.state === 'off' && now.context === 'none' && now.steps === 0,
        `after a reload the switch is still off and a key starts no sound (${JSON.stringify(now)})`);
  check(await page.inputValue('#volume') === '25', 'and the volume is kept');
  await page.click('#sound');
  await page.waitForFunction(() => window.bathysimSound.state === 'on', null, { timeout: 5000 }).catch(() => {});
  const again = await stepsOver(page, 1500);
  check(again >= 4, `the switch on again: the sound is back (${again} steps in 1.5 s)`);
  await live.close();

  // --- the bar, narrow and wide ---
  for (const width of [800, 1366]) {
    const narrow = await browser.newContext({ viewport: { width, height: 700 } });
    page = await newPage(narrow);
    await page.goto(base + 'index.html');
    await waitForPrompt(page, { timeout: 20000 });
    const bar = await page.evaluate(() => {
      const middles = [...document.getElementById('bar').children].filter(e => e.offsetParent !== null)
        .map(e => Math.round(e.getBoundingClientRect().top + e.getBoundingClientRect().height / 2));
      const box = document.getElementById('sound-box').getBoundingClientRect();
      return { lines: new Set(middles).size, shown: box.width > 0 && box.right <= window.innerWidth,
               overflow: document.documentElement.scrollWidth > document.documentElement.clientWidth };
    });
    // Below 900 px the bar wraps its list of files onto a line of its own.
    check(bar.lines === (width < 900 ? 2 : 1) && bar.shown && !bar.overflow,
          `${width} px: the bar with Sound and its volume is whole, in ${bar.lines} line(s)`);
    if (shotsDir) await page.locator('#bar').screenshot({ path: path.join(shotsDir, `web-bar-${width}.png`) });
    await narrow.close();
  }

  check(consoleErrors.length === 0, `no error in the browser console${consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
conclude('the page\'s sound passes');
