// The page's debrief of a long recording (60,000 steps by default, a dive
// with keys all along), in headless Chromium:
// - opened at step 50,000 (?replay=NAME&at=50000): from the page's load to
//   the panel of that step drawn, before any snapshot is there;
// - the background pass: from the load until the scout has run the whole
//   recording, and the snapshots it keeps (how many, their bytes, the steps
//   between them);
// - seeks with the snapshots there, from the key (or the pointer) to the
//   panel drawn: a click on the slider from step 0 to about 50,000; at step
//   50,000 the left arrow (49,999: the snapshot before and 999 steps, the
//   longest run a seek makes) and the right arrow back; Page Down from
//   50,240 to 50,000. Five turns each, the median kept.
//
//   node bench/debrief_seek.mjs [steps]    (after tools/build-web.sh)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../tests/e2e/page_support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const steps = Number(process.argv[2] || 60000);
const target = Math.round(steps * 5 / 6);
const webDir = path.join(root, 'build-web/web');
if (!fs.existsSync(path.join(webDir, 'bathysim.js'))) throw new Error('no page: run tools/build-web.sh');

// A long dive: the first dive's start, then the trim, the pods and the
// sonars changed every 2,000 steps.
function longRecording() {
  const lines = ['# bathysim recording', '# scenario: setup', '0 s', '0 a', '0 f', '0 m', '0 5', '0 5', '0 Enter'];
  const turns = ['1', '2', '5', '6', 'Backspace', 'Enter', 'F1', 'F9'];
  for (let step = 2000, k = 0; step < steps; step += 2000, ++k) lines.push(`${step} ${turns[k % turns.length]}`);
  lines.push(`# end after ${steps} steps`);
  return lines.join('\n') + '\n';
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bathysim-debrief-bench-'));
const recording = path.join(work, 'long.keys');
fs.writeFileSync(recording, longRecording());
const server = await serve([webDir]);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Milliseconds from the event that `act` causes (a key on the slider or a
// pointer press) to the browser frame that drew the panel of the step it
// went to, with the step reached.
async function timed(page, act) {
  await page.evaluate(() => {
    window.benchSeek = new Promise(done => {
      const onEvent = event => {
        const from = event.timeStamp;
        // Registered after the slider's own handler has sought and handed
        // the frame over: this animation frame runs after the page's draw.
        requestAnimationFrame(() => done({ ms: performance.now() - from,
          step: Number(document.getElementById('timeline').getAttribute('aria-valuenow')) }));
      };
      window.addEventListener('keydown', onEvent, { once: true });
      window.addEventListener('pointerdown', onEvent, { once: true });
    });
  });
  await act();
  return page.evaluate(() => window.benchSeek);
}

try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  let page = await context.newPage();
  await page.goto(server.base + 'index.html');
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun);
  await page.setInputFiles('#open-keys', recording);
  await page.waitForURL(/replay=long\.keys/);

  // Opened at the step: no snapshot yet, the steps run from the start.
  const opened = [];
  const passes = [];
  let figures = null;
  for (let turn = 0; turn < 3; ++turn) {
    const started = Date.now();
    await page.goto(server.base + `index.html?replay=long.keys&at=${target}`);
    await page.waitForFunction(target => document.getElementById('timeline').getAttribute('aria-valuenow') === String(target),
                               target, { timeout: 60000, polling: 'raf' });
    opened.push(Date.now() - started);
    await page.waitForFunction(() => JSON.parse(Module.bathysimCall('bathysim_debrief_figures')).scouted, null,
                               { timeout: 120000, polling: 50 });
    passes.push(Date.now() - started);
    figures = JSON.parse(await page.evaluate(() => Module.bathysimCall('bathysim_debrief_figures')));
  }

  await page.focus('#timeline');
  const seeks = { click: [], left: [], right: [], pageDown: [] };
  const box = await page.locator('#timeline').boundingBox();
  let clickStep = 0;
  for (let turn = 0; turn < 5; ++turn) {
    await page.keyboard.press('Home');
    const click = await timed(page, () => page.mouse.click(box.x + box.width * target / steps, box.y + box.height / 2));
    seeks.click.push(click.ms);
    clickStep = click.step;
    await page.evaluate(target => Module._bathysim_debrief_seek(target), target);
    seeks.left.push((await timed(page, () => page.keyboard.press('ArrowLeft'))).ms);
    seeks.right.push((await timed(page, () => page.keyboard.press('ArrowRight'))).ms);
    await page.evaluate(step => Module._bathysim_debrief_seek(step), target + 240);
    seeks.pageDown.push((await timed(page, () => page.keyboard.press('PageDown'))).ms);
  }
  const ms = value => value.toFixed(1) + ' ms';
  console.log(`recording: ${steps} steps; seeks to about step ${target}`);
  console.log(`opened at step ${target} (no snapshot yet): ${median(opened)} ms from the load to the panel drawn ` +
              `(turns: ${opened.join(', ')})`);
  console.log(`background pass of the whole recording: ${median(passes)} ms from the load (turns: ${passes.join(', ')})`);
  console.log(`snapshots kept: ${figures.snapshots}, every ${figures.spacing} steps, ` +
              `${(figures.bytes / 1e6).toFixed(1)} MB`);
  console.log(`click from step 0 to step ${clickStep}: ${ms(median(seeks.click))}`);
  console.log(`ArrowLeft from ${target} to ${target - 1}: ${ms(median(seeks.left))}`);
  console.log(`ArrowRight from ${target - 1} to ${target}: ${ms(median(seeks.right))}`);
  console.log(`PageDown from ${target + 240} to ${target}: ${ms(median(seeks.pageDown))}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
