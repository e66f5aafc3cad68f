// Remakes the screenshot of the page's debrief for README.md (section
// "Debrief"): the first dive's recording (tools/first-dive.keys) with a
// pause, a save and a last run down to the seafloor added, opened on the
// page in headless Chromium paused at a step, once its profile is read;
// the panel, the timeline and the profile are kept.
//
//   node tools/make_debrief_shot.mjs [web folder] [output PNG]
//
// Defaults: build-web/web (tools/build-web.sh) and docs/images/web-page-debrief.png.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../tests/e2e/page_support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const webDir = process.argv[2] || path.join(root, 'build-web/web');
const out = process.argv[3] || path.join(root, 'docs/images/web-page-debrief.png');
const shownStep = 1520;

// The first dive's keys, with more put in at their steps.
const added = { 600: ['x', 'x'], 900: ['=', '"descent"', 'Enter'], 1700: ['5', '5', '5', 'Enter'] };
const lines = [];
for (const line of fs.readFileSync(path.join(root, 'tools/first-dive.keys'), 'utf8').split('\n')) {
  if (!line || line.startsWith('# end')) continue;
  const step = /^\d+ /.test(line) ? Number(line.split(' ')[0]) : -1;
  for (const at of Object.keys(added).map(Number).filter(at => at < step)) {
    lines.push(...added[at].map(key => `${at} ${key}`));
    delete added[at];
  }
  lines.push(line);
}
for (const at of Object.keys(added)) lines.push(...added[at].map(key => `${at} ${key}`));
lines.push('# end after 2600 steps');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bathysim-debrief-shot-'));
const recording = path.join(work, 'debrief.keys');
fs.writeFileSync(recording, lines.join('\n') + '\n');

const server = await serve([webDir]);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
  await page.goto(server.base + 'index.html');
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun);
  await page.setInputFiles('#open-keys', recording);
  await page.waitForURL(/replay=debrief\.keys/);
  await page.goto(server.base + `index.html?replay=debrief.keys&at=${shownStep}`);
  await page.waitForFunction(() => !document.getElementById('debrief').hidden &&
                             JSON.parse(Module.bathysimCall('bathysim_debrief_figures')).scouted, null,
                             { timeout: 60000 });
  await page.focus('#timeline');
  await page.waitForTimeout(500);
  const panel = await page.locator('#canvas').boundingBox();
  const debrief = await page.locator('#debrief').boundingBox();
  await page.screenshot({ path: out, clip: { x: panel.x - 4, y: panel.y - 4, width: panel.width + 8,
                                             height: debrief.y + debrief.height - panel.y + 8 } });
  console.log('wrote ' + out);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
