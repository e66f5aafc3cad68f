// What the page's tests and the page's figures share: Debian's Chromium and
// the driver for it (or the skip when either is missing), the list of
// checks, a local server for the page and its key scripts, the shipped data
// files copied into a working folder, the wait for the simulator's first
// prompt, the MET read off the text grid, and the canvas against a PNG.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

export const chromium = '/usr/bin/chromium';

// playwright-core, once the page in `webDir` and the browser are there;
// otherwise the process ends with ctest's "skipped" status and the reason.
export async function browserDriverOrSkip(webDir) {
  if (!webDir || !fs.existsSync(path.join(webDir, 'bathysim.js')) || !fs.existsSync(chromium)) {
    console.log('no page or no browser: build the web preset (tools/build-web.sh) and install chromium');
    process.exit(77);
  }
  try {
    return await import('playwright-core');
  } catch {
    console.log('no playwright-core: run npm ci');
    process.exit(77);
  }
}

// A list of checks: check(ok, what) prints each and keeps the failed ones;
// conclude(passed) ends the test, with status 1 when one failed.
export function checklist() {
  const failures = [];
  return {
    failures,
    check(ok, what) {
      console.log((ok ? 'ok   ' : 'FAIL ') + what);
      if (!ok) failures.push(what);
    },
    conclude(passed) {
      if (failures.length) {
        console.log(`${failures.length} failed`);
        process.exit(1);
      }
      console.log(passed);
    },
  };
}

// Serves the files of `dirs` by name (the first folder holding it wins) on
// 127.0.0.1 at a free port: { base, close() }, base ending in "/".
export async function serve(dirs) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    for (const dir of dirs) {
      const file = path.join(dir, path.basename(name));
      if (fs.existsSync(file) && fs.statSync(file).isFile()) {
        response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
        response.end(fs.readFileSync(file));
        return;
      }
    }
    response.writeHead(404);
    response.end();
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return { base: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// Copies the shipped data files into `dir`, made if need be.
export function copyData(dir) {
  fs.mkdirSync(dir, { recursive: true });
  for (const f of fs.readdirSync(path.join(root, 'data'))) fs.copyFileSync(path.join(root, 'data', f), path.join(dir, f));
}

// The MET on a text grid in seconds; NaN when the grid shows none.
export function metSeconds(text) {
  const m = text.match(/MET:\s*(\d+):\s*(\d+):\s*(\d+)/);
  return m ? Number(m[1]) * 3600 + Number(m[2]) * 60 + Number(m[3]) : NaN;
}

// Waits until the simulator has started and asks "input file:" on the
// canvas; `options` go to page.waitForFunction (timeout, polling).
export function waitForPrompt(page, options = {}) {
  return page.waitForFunction(() => typeof Module !== 'undefined' && Module.bathysimCall && Module.calledRun &&
                                    Module.bathysimCall('bathysim_text_grid').includes('input file:'),
                              null, options);
}

// The canvas against a PNG, decoded by the browser: the number of pixels
// that differ (-1 when the sizes differ).
export async function pixelsDifferingFrom(page, pngFile) {
  const png = fs.readFileSync(pngFile).toString('base64');
  return page.evaluate(async png => {
    const bytes = Uint8Array.from(atob(png), c => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const reference = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    reference.drawImage(bitmap, 0, 0);
    const canvas = document.getElementById('canvas');
    if (bitmap.width !== canvas.width || bitmap.height !== canvas.height) return -1;
    const want = reference.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    for (let i = 0; i < got.length; i += 4) {
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) ++differing;
    }
    return differing;
  }, png);
}
