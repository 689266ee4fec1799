// A frame of Level0 in the browser against the native program: the same headless replay
// of the clearing ride (no drawing, fixed 1/60 s frames, the game and its physics only)
// in headless chromium and as build/release/wobble, RUNS times each; prints the wall time
// per frame of each run and the medians. Also the page's first frame (a normal, drawn
// start) and its file sizes.
//
//   NODE_PATH=~/.cache/wobble-web/node/node_modules node tools/web/frame-bench.cjs URL [RUNS]
// URL serves build/web/site (tests/web/run-browser-test.sh shows how); run from the repository root.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const url = process.argv[2];
const runs = +(process.argv[3] || 5);
// WOBBLE_BENCH_SECONDS: game seconds of each ride (default 16, the clearing ride; longer
// rides go on into the next levels and weigh the engines' warm code more).
const seconds = process.env.WOBBLE_BENCH_SECONDS || '16';
const ride = `level=Level0&seconds=${seconds}&seed=1&quiet`;
const speedLine = /(\d+) frames, (\d+) physics steps, ([\d.]+) s simulated in ([\d.]+) s wall/;
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

function nativeRun() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wobble-bench-'));
  const out = execFileSync('build/release/wobble', ['--headless', '--level', 'Level0', '--seconds', seconds, '--seed', '1',
    '--quiet', '--input', 'tests/data/Level0-clear.jsonl', '--data-dir', dir], { encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true, force: true });
  const m = out.match(speedLine);
  return (+m[4] * 1000) / +m[1];
}

(async () => {
  const args = ['--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
  const wasm = [], native = [], first = [];
  for (let i = 0; i < runs; i++) {
    const page = await browser.newPage();
    await page.setCacheEnabled(false);
    const line = new Promise((resolve) => page.on('console', (m) => { if (speedLine.test(m.text())) resolve(m.text()); }));
    await page.goto(`${url}?headless&${ride}&input=/replays/Level0-clear.jsonl&data-dir=/tmp/bench`);
    const m = (await line).match(speedLine);
    wasm.push((+m[4] * 1000) / +m[1]);
    await page.close();
    native.push(nativeRun());
    // A drawn start in a phone-sized page: navigation to the end of the first frame.
    const phone = await browser.newPage();
    await phone.setCacheEnabled(false);
    await phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await phone.goto(`${url}?seed=1&data-dir=/tmp/first`);
    await phone.waitForFunction(() => window.Module && Module.wobbleStatus && Module.wobbleStatus() && Module.wobbleStatus().firstFrameMs !== null, { timeout: 60000 });
    first.push(await phone.evaluate(() => Module.wobbleStatus().firstFrameMs));
    await phone.close();
    console.log(`run ${i + 1}: wasm ${wasm[i].toFixed(3)} ms/frame, native ${native[i].toFixed(3)} ms/frame, first frame ${first[i].toFixed(0)} ms`);
  }
  await browser.close();
  console.log(`median: wasm ${median(wasm).toFixed(3)} ms/frame, native ${median(native).toFixed(3)} ms/frame, ` +
              `ratio ${(median(wasm) / median(native)).toFixed(2)}x; first frame ${median(first).toFixed(0)} ms`);
})();
