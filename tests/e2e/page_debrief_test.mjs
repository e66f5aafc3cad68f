// The page's debrief of a recording, in headless Chromium, with the
// keyboard alone: the recording opened (Open .keys) plays with its timeline
// under the panel; Tab reaches the slider (and passes the panel without
// taking over), Space pauses, and the slider's
// keys (Home, Page Up, the arrows, End, Page Down) go to three steps, where
// the canvas equals the runner's --replay R --steps N --screenshot pixel for
// pixel; ?replay=NAME&at=N opens paused there; the Record switch and "Take
// over" dive on from a step, a few keys, Esc; the new recording holds the
// old keys before that step, and its replay by the runner ends on the
// page's last panel and trace. A recording's save never replaces the
// person's file of that name, and its profile marks it. At 600x900 and
// 1024x700 nothing scrolls sideways and the marks' legend is in the window.
//
//   node tests/e2e/page_debrief_test.mjs NATIVE_RUNNER WEB_DIR [SHOTS_DIR]
//
// Exits 77 (skipped) when the page or the browser is missing.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserDriverOrSkip, checklist, chromium, copyData, pixelsDifferingFrom, serve } from './page_support.mjs';

const [native, webDir, shotsDir] = process.argv.slice(2);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const playwright = await browserDriverOrSkip(webDir);
const { check, conclude } = checklist();

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bathysim-debrief-'));
const server = await serve([webDir]);
const browser = await playwright.chromium.launch({ executablePath: chromium, args: ['--no-sandbox'] });
const consoleErrors = [];

const recordingFile = path.join(root, 'tools/first-dive.keys');
const lastStep = 1800;  // its "# end after" line
const dataDir = path.join(work, 'data');
copyData(dataDir);

// The runner's screenshot of `recording` stopped after `steps` steps (all
// of it without).
function runnerShot(recording, steps) {
  const png = path.join(work, `runner-${path.basename(recording)}-${steps ?? 'end'}.png`);
  const args = ['--replay', recording, '--dir', dataDir, '--screenshot', png];
  if (steps !== undefined) args.push('--steps', String(steps));
  execFileSync(native, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  return png;
}

const stepShown = page => page.evaluate(() => Number(document.getElementById('timeline').getAttribute('aria-valuenow')));
// The canvas once the frame handed over has been drawn.
const drawn = page => page.evaluate(() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done))));
// Tab (or Shift+Tab) until the element `id` has the focus.
async function tabTo(page, id, back = false) {
  for (let i = 0; i < 40; ++i) {
    if (await page.evaluate(id => document.activeElement && document.activeElement.id === id, id)) return true;
    await page.keyboard.press(back ? 'Shift+Tab' : 'Tab');
  }
  return false;
}

try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  const page = await context.newPage();
  page.on('console', message => { if (message.type() === 'error') consoleErrors.push(message.text()); });
  page.on('pageerror', error => consoleErrors.push(error.message));
  await page.goto(server.base + 'index.html');
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun);
  await page.setInputFiles('#open-keys', recordingFile);
  await page.waitForURL(/replay=first-dive\.keys/);
  await page.waitForFunction(() => !document.getElementById('debrief').hidden, null, { timeout: 20000 });
  const slider = page.locator('#timeline');
  check(await slider.getAttribute('role') === 'slider' && await slider.getAttribute('aria-valuemax') === String(lastStep),
        `the timeline is a slider over the recording's ${lastStep} steps`);
  await page.waitForTimeout(1200);
  check(/replay/.test(await page.title()) && await stepShown(page) >= 2,
        `the recording plays (title "${await page.title()}", step ${await stepShown(page)})`);

  // Again, keeping the trace of the dive to be taken over. The keyboard
  // alone: Tab from the top of the page to the slider; Space pauses; the
  // slider's keys go to the steps.
  await page.goto(server.base + 'index.html?replay=first-dive.keys&trace=yes');
  await page.waitForFunction(() => !document.getElementById('debrief').hidden, null, { timeout: 20000 });
  check(await page.evaluate(() => document.activeElement.id) === 'timeline',
        'the slider has the focus first (a key on the panel would take over)');
  check(await tabTo(page, 'scenario', true) && await tabTo(page, 'timeline'),
        'Shift+Tab reaches the bar, Tab the slider again');
  const focusRing = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
  check(focusRing !== 'none', `the slider shows its focus (outline ${focusRing})`);
  // Tab on through the controls and the panel: passing the panel is not a
  // take-over.
  const passed = await tabTo(page, 'canvas');
  await page.keyboard.press('Tab');
  await page.waitForTimeout(200);
  check(passed && await page.evaluate(() => !document.getElementById('debrief').hidden &&
                                      document.activeElement.id !== 'canvas'),
        'Tab passes the panel during the debrief without taking over');
  check(await tabTo(page, 'timeline', true), 'Shift+Tab back to the slider');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.getElementById('play').textContent === 'Play');
  const visits = [
    { keys: ['Home', 'PageUp', 'PageUp', 'ArrowRight', 'ArrowRight', 'ArrowRight'], step: 483 },
    { keys: ['End'], step: lastStep },
    { keys: ['PageDown', 'ArrowLeft'], step: lastStep - 241 },
  ];
  for (const visit of visits) {
    for (const key of visit.keys) await page.keyboard.press(key);
    await page.waitForFunction(step => document.getElementById('timeline').getAttribute('aria-valuenow') === String(step),
                               visit.step, { timeout: 10000 });
    await drawn(page);
    const differing = await pixelsDifferingFrom(page, runnerShot(recordingFile, visit.step));
    check(differing === 0, `${visit.keys.join(', ')}: step ${visit.step} equals the runner's screenshot (${differing} pixels differ)`);
  }
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, 'web-page-debrief.png') });

  // Opened paused at a step.
  const at = await context.newPage();
  await at.goto(server.base + 'index.html?replay=first-dive.keys&at=777');
  await at.waitForFunction(() => document.getElementById('timeline').getAttribute('aria-valuenow') === '777', null,
                           { timeout: 20000 });
  await at.waitForTimeout(600);
  await drawn(at);
  const atDiffering = await pixelsDifferingFrom(at, runnerShot(recordingFile, 777));
  check(await stepShown(at) === 777 && atDiffering === 0,
        `?replay=NAME&at=777 opens paused at step 777 as the runner shows it (${atDiffering} pixels differ)`);
  await at.close();

  // A recording that saves "mine.sub", a name the person's own file has:
  // the debrief (the scout's pass, the session on show going past the save)
  // leaves the person's file as it was, and shows what the runner shows.
  const savingFile = path.join(work, 'saving.keys');
  const firstDive = fs.readFileSync(recordingFile, 'utf8').split('\n');
  const saveAt = firstDive.findIndex(line => /^\d+ /.test(line) && Number(line.split(' ')[0]) > 600);
  // A pump key follows the save in its step.
  firstDive.splice(saveAt, 0, '600 =', '600 "mine"', '600 Enter', '600 5');
  fs.writeFileSync(savingFile, firstDive.join('\n'));
  const own = 'the person\'s own mine.sub\n';
  const saving = await context.newPage();
  await saving.goto(server.base + 'index.html');
  await saving.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun);
  await saving.evaluate(([recording, own]) => new Promise(done => {
    FS.writeFile('/saves/saving.keys', recording);
    FS.writeFile('/saves/mine.sub', own);
    FS.syncfs(false, done);
  }), [fs.readFileSync(savingFile, 'utf8'), own]);
  await saving.goto(server.base + 'index.html?replay=saving.keys&at=1000');
  await saving.waitForFunction(() => document.getElementById('timeline').getAttribute('aria-valuenow') === '1000' &&
                               document.getElementById('timeline-done').style.width === '100%', null, { timeout: 20000 });
  await saving.waitForTimeout(600);
  await drawn(saving);
  const savingDiffering = await pixelsDifferingFrom(saving, runnerShot(savingFile, 1000));
  const ownAfter = await saving.evaluate(() => ({
    mine: FS.readFile('/saves/mine.sub', { encoding: 'utf8' }),
    files: FS.readdir('/saves').filter(n => n.endsWith('.sub')),
    legend: document.getElementById('marks-legend').textContent,
  }));
  check(ownAfter.mine === own && ownAfter.files.join() === 'mine.sub' && savingDiffering === 0,
        `the recording's save leaves the person's mine.sub as it was (files ${ownAfter.files.join(', ')}), ` +
        `step 1000 as the runner shows it (${savingDiffering} pixels differ)`);
  check(/save 1(?!\d)/.test(ownAfter.legend), `the profile marks the save ("${ownAfter.legend}")`);
  await saving.close();

  // In a narrow window and in a short one: nothing scrolls sideways, the
  // panel is whole across the window and the marks' legend is in it.
  for (const [width, height] of [[600, 900], [1024, 700]]) {
    const view = await context.newPage();
    await view.setViewportSize({ width, height });
    await view.goto(server.base + 'index.html?replay=first-dive.keys&at=1500');
    await view.waitForFunction(() => !document.getElementById('debrief').hidden &&
                               document.getElementById('timeline-done').style.width === '100%', null, { timeout: 20000 });
    await drawn(view);
    const laid = await view.evaluate(() => {
      const panel = document.getElementById('canvas').getBoundingClientRect();
      const legend = document.getElementById('marks-legend').getBoundingClientRect();
      return { sideways: document.documentElement.scrollWidth > document.documentElement.clientWidth,
               panel: [panel.left, panel.right], legend: legend.height > 0 ? legend.bottom : Infinity,
               window: [document.documentElement.clientWidth, innerHeight] };
    });
    check(!laid.sideways && laid.panel[0] >= 0 && laid.panel[1] <= laid.window[0] && laid.legend <= laid.window[1],
          `${width}x${height}: no sideways scrolling, the panel across ${laid.panel.join('..')}, the legend's foot ` +
          `at ${laid.legend} in the window (${laid.window.join('x')})`);
    if (shotsDir) await view.screenshot({ path: path.join(shotsDir, `debrief-${width}x${height}.png`) });
    await view.close();
  }

  // Back to the first step, the Record switch on, "Take over"; a few keys
  // on the panel, Esc.
  for (const key of visits[0].keys) await page.keyboard.press(key);
  await page.waitForFunction(() => document.getElementById('timeline').getAttribute('aria-valuenow') === '483');
  check(await tabTo(page, 'record', true), 'Shift+Tab reaches the Record switch');
  await page.keyboard.press('Space');
  check(await tabTo(page, 'take-over'), 'Tab reaches "Take over"');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('debrief').hidden && document.activeElement.id === 'canvas');
  check(!/replay/.test(await page.title()) && /recording/.test(await page.title()),
        `taken over, the dive is recorded (title "${await page.title()}")`);
  for (const [key, wait] of [['5', 400], ['5', 600], ['Enter', 900], ['f', 500], ['x', 500], ['x', 700]]) {
    await page.keyboard.press(key);
    await page.waitForTimeout(wait);
  }
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('message-text').textContent.includes('has ended'), null,
                             { timeout: 10000 });
  await drawn(page);
  const made = await page.evaluate(() => {
    const name = FS.readdir('/saves').filter(n => /^dive-.*\.keys$/.test(n)).sort().pop();
    return { name, text: FS.readFile('/saves/' + name, { encoding: 'utf8' }) };
  });
  const madeFile = path.join(work, 'taken.keys');
  fs.writeFileSync(madeFile, made.text);
  const keyLines = text => text.split('\n').filter(line => /^\d+ /.test(line));
  const oldBefore = keyLines(fs.readFileSync(recordingFile, 'utf8')).filter(line => Number(line.split(' ')[0]) < 483);
  const madeKeys = keyLines(made.text);
  const steps = madeKeys.map(line => Number(line.split(' ')[0]));
  check(madeKeys.slice(0, oldBefore.length).join('\n') === oldBefore.join('\n') && madeKeys.length >= oldBefore.length + 6 &&
        steps.every((step, i) => i === 0 || step >= steps[i - 1]) && steps[oldBefore.length] >= 483,
        `${made.name} holds the ${oldBefore.length} keys before step 483, then the ${madeKeys.length - oldBefore.length} taken over, in order`);
  const endDiffering = await pixelsDifferingFrom(page, runnerShot(madeFile));
  check(endDiffering === 0, `the runner's replay of ${made.name} ends on the page's last panel (${endDiffering} pixels differ)`);
  // The steps after the take-over, but the gate's wall-clock tick.
  await page.waitForFunction(() => typeof window.bathysimTrace === 'string');
  const untimed = text => text.replace(/"last_tick":[^,}]*,?/g, '');
  const pageTrace = await page.evaluate(() => window.bathysimTrace);
  const replayedTrace = path.join(work, 'taken.jsonl');
  execFileSync(native, ['--replay', madeFile, '--dir', dataDir, '--trace', replayedTrace]);
  const replayedAfter = fs.readFileSync(replayedTrace, 'utf8').split('\n').slice(483).join('\n');
  check(pageTrace.startsWith('{"step":484,') && untimed(pageTrace) === untimed(replayedAfter),
        `its replay's trace from step 484 on is the page's (${pageTrace.split('\n').length - 1} steps)`);

  check(consoleErrors.length === 0, `no error in the browser console${consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
conclude('the debrief passes');
