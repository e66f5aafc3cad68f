// Figures of the browser build, against the native runner in the same
// session:
// - fast run, all on (see README.md), natively, under node (bathysim-run.js)
//   and in headless Chromium: the page's virtual-clock mode (the same run as
//   bathysim-run) and the page's real-time fast run (space, with the frames
//   drawn and the browser served between steps);
// - page load (local server) to the prompt on the canvas;
// - what the page downloads, plain and after gzip;
// - CPU of the page's renderer process while it waits in real time with no
//   key, over 10 s, with the page's sound off and on (and, with
//   BEFORE_WEB=<folder>, an earlier build of the page in the same turns),
//   three turns each, the least of each kept.
//
//   node bench/web_figures.mjs [steps] [--idle|--ratios]   (default 100000; after
//                                                 tools/build-web.sh and the release build;
//                                                 --idle: the idle CPU alone; --ratios: the
//                                                 node and page runs against native alone,
//                                                 as "node/native R" and "page/native R",
//                                                 the steps alone (each program's one-step
//                                                 run taken off), and
//                                                 "node-process/native-process R", the two
//                                                 whole processes, start and exit included)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { copyData, metSeconds, serve, waitForPrompt } from '../tests/e2e/page_support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const idleOnly = process.argv.includes('--idle');
const ratiosOnly = process.argv.includes('--ratios');
const steps = Number(process.argv.slice(2).find(a => !a.startsWith('--')) || 100000);
const native = path.join(root, 'build/bin/bathysim-run');
const nodeRunner = path.join(root, 'build-web/bin/bathysim-run.js');
const webDir = path.join(root, 'build-web/web');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bathysim-web-bench-'));

const allOn = ['0 f', '0 s', '0 a', ...Array(100).fill('0 ]'), '0 o', '0 Space'].join('\n') + '\n';
fs.writeFileSync(path.join(work, 'all_on.keys'), allOn);
copyData(work);

function timed(program, args) {
  const start = process.hrtime.bigint();
  execFileSync(program, args, { stdio: 'ignore' });
  return Number(process.hrtime.bigint() - start) / 1e9;
}
const runArgs = ['--steps', String(steps), '--dir', work, '--keys', path.join(work, 'all_on.keys')];
let nativeSeconds = 0;
let nodeSeconds = 0;
// The steps alone: the whole run less a one-step run of the same program
// (its start, the first step and its exit), the least of three of those.
let nativeStepSeconds = 0;
let nodeStepSeconds = 0;
if (!idleOnly) {
  const oneStep = ['--steps', '1', ...runArgs.slice(2)];
  const least = (program, args) => Math.min(...[0, 1, 2].map(() => timed(program, args)));
  const nativeStart = least(native, oneStep);
  const nodeStart = least('node', [nodeRunner, ...oneStep]);
  nativeSeconds = timed(native, runArgs);
  nodeSeconds = timed('node', [nodeRunner, ...runArgs]);
  nativeStepSeconds = nativeSeconds - nativeStart;
  nodeStepSeconds = nodeSeconds - nodeStart;
  console.log(`fast run, all on, ${steps} steps: native ${(steps / nativeSeconds).toFixed(0)} steps/s, ` +
              `node ${(steps / nodeSeconds).toFixed(0)} steps/s (${(100 * nativeSeconds / nodeSeconds).toFixed(0)} % of native)`);
  console.log(`  the steps alone (a one-step run's time taken off: native ${(1000 * nativeStart).toFixed(1)} ms, ` +
              `node ${(1000 * nodeStart).toFixed(1)} ms): native ${(steps / nativeStepSeconds).toFixed(0)} steps/s, ` +
              `node ${(steps / nodeStepSeconds).toFixed(0)} steps/s (${(100 * nativeStepSeconds / nodeStepSeconds).toFixed(0)} % of native)`);
}

const server = await serve([webDir, work]);
const base = server.base;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const grid = page => page.evaluate(() => Module.bathysimCall('bathysim_text_grid'));

try {
  let page;
  if (!idleOnly) {
    // Virtual clock in the page: the run itself, timed inside the page.
    page = await browser.newPage();
    await page.goto(`${base}index.html?keys=all_on.keys&steps=${steps}&trace=no`);
    await page.waitForFunction(() => window.bathysimDone === true, null, { timeout: 600000 });
    const pageMs = await page.evaluate(() => window.bathysimRunMs);
    console.log(`fast run, all on, ${steps} steps in Chromium (virtual clock): ${(steps / (pageMs / 1000)).toFixed(0)} steps/s ` +
                `(${(100 * nativeSeconds / (pageMs / 1000)).toFixed(0)} % of native)`);
    await page.close();
    if (ratiosOnly) {
      // The page's run is timed inside the page, without its start: it is
      // set against native's steps alone.
      console.log(`node/native ${(nativeStepSeconds / nodeStepSeconds).toFixed(3)}`);
      console.log(`node-process/native-process ${(nativeSeconds / nodeSeconds).toFixed(3)}`);
      console.log(`page/native ${(nativeStepSeconds / (pageMs / 1000)).toFixed(3)}`);
      await browser.close();
      server.close();
      fs.rmSync(work, { recursive: true, force: true });
      process.exit(0);
    }

    // Page load to the prompt on the canvas, five times.
    const loads = [];
    for (let i = 0; i < 5; ++i) {
      const context = await browser.newContext();
      page = await context.newPage();
      const start = Date.now();
      await page.goto(base + 'index.html');
      await waitForPrompt(page, { polling: 5 });
      loads.push(Date.now() - start);
      await context.close();
    }
    console.log(`page load to the prompt: ${Math.min(...loads)} to ${Math.max(...loads)} ms (five loads, fresh profile each)`);

    // Real-time fast run on the page, 10 s.
    page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
    await page.goto(base + 'index.html?pace=0');
    await waitForPrompt(page);
    await page.focus('#canvas');
    await page.keyboard.press('Enter');
    for (const key of ['f', 's', 'a']) await page.keyboard.press(key);
    for (let i = 0; i < 100; ++i) await page.keyboard.press(']');
    await page.keyboard.press('o');
    await page.waitForTimeout(1000);
    await page.keyboard.press('Space');
    await page.waitForTimeout(1000);
    const met0 = metSeconds(await grid(page));
    const t0 = Date.now();
    await page.waitForTimeout(10000);
    const met1 = metSeconds(await grid(page));
    const wall = (Date.now() - t0) / 1000;
    const fastRate = (met1 - met0) * 4 / wall;
    console.log(`real-time page, unpaced fast run (space, &pace=0), all on: ${fastRate.toFixed(0)} steps/s over ${wall.toFixed(1)} s ` +
                `(${(100 * fastRate / (steps / nativeSeconds)).toFixed(0)} % of native headless)`);
    await page.keyboard.press('Space');  // ends the fast run
    await page.close();

  }

  // The renderer's CPU while the page waits in real time with no key, with
  // the page's sound off and on, taking turns: the renderer processes (the
  // page and its AudioWorklet) and Chromium's audio service together.
  // Only this script's browser: other browsers may run on the machine.
  const parent = p => Number(fs.readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
  const ours = p => {
    for (let q = Number(p); q > 1; q = parent(q)) if (q === process.pid) return true;
    return false;
  };
  const browserProcesses = () => fs.readdirSync('/proc').filter(p => /^\d+$/.test(p)).filter(p => {
    try {
      if (!ours(p)) return false;
      const cmdline = fs.readFileSync(`/proc/${p}/cmdline`, 'utf8');
      return cmdline.includes('--type=renderer') || cmdline.includes('audio.mojom.AudioService');
    } catch { return false; }
  });
  const ticks = pids => pids.reduce((sum, p) => {
    try {
      const fields = fs.readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ');
      return sum + Number(fields[11]) + Number(fields[12]);
    } catch { return sum; }
  }, 0);
  // BEFORE_WEB=<folder of an earlier page> adds that page to the turns.
  const before = process.env.BEFORE_WEB ? await serve([process.env.BEFORE_WEB, work]) : null;
  const kinds = before ? ['before', 'off', 'on'] : ['off', 'on'];
  const least = {};
  for (let turn = 0; turn < 3; ++turn) for (const sound of kinds) {
    const context = await browser.newContext();
    await context.addInitScript(sound => localStorage.setItem('bathysim-sound', sound), sound);
    page = await context.newPage();
    await page.goto((sound === 'before' ? before.base : base) + 'index.html');
    await waitForPrompt(page);
    await page.focus('#canvas');
    await page.keyboard.press('Enter');
    await page.waitForTimeout(2000);
    const soundState = await page.evaluate(() => window.bathysimSound ? window.bathysimSound.state : 'none');
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find(m => m.name === 'TaskDuration').value;
    const pids = browserProcesses();
    const r0 = ticks(pids);
    const task0 = await task();
    const c0 = Date.now();
    await page.waitForTimeout(10000);
    const r1 = ticks(pids);
    const task1 = await task();
    const seconds = (Date.now() - c0) / 1000;
    const hz = 100;
    const cpu = 100 * (r1 - r0) / hz / seconds;
    least[sound] = Math.min(least[sound] ?? Infinity, cpu);
    console.log(`idle in real time, sound ${sound} (${soundState}), ${seconds.toFixed(1)} s: renderer and audio processes ` +
                `${cpu.toFixed(2)} % of one core (${pids.length} process(es)); ` +
                `the page's main thread busy ${(100 * (task1 - task0) / seconds).toFixed(2)} % of the time`);
    await context.close();
  }
  console.log('idle in real time, least of three: ' + kinds.map(k => `sound ${k} ${least[k].toFixed(2)} %`).join(', '));
  if (before) before.close();
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}

// What the page downloads.
let total = 0;
let totalGzip = 0;
const sizes = [];
for (const name of fs.readdirSync(webDir).sort()) {
  const bytes = fs.readFileSync(path.join(webDir, name));
  const gz = zlib.gzipSync(bytes, { level: 9 }).length;
  total += bytes.length;
  totalGzip += gz;
  sizes.push(`${name} ${(bytes.length / 1024).toFixed(1)} KiB (gzip ${(gz / 1024).toFixed(1)} KiB)`);
}
console.log('downloads: ' + sizes.join(', '));
console.log(`downloads in all: ${(total / 1024).toFixed(1)} KiB, after gzip -9 ${(totalGzip / 1024).toFixed(1)} KiB`);
