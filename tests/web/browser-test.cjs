// The web build in a real browser: Debian's chromium, headless, as a phone (390 x 844 CSS
// pixels at pixel ratio 3, touch only). It rides Level0 with a thumb held on the screen
// the way a person would (a late first touch, a hand that drifts a few pixels, a lift
// after the end), then lets the game's human-model thumb clear it (?thumb). It checks from the page's own
// status (Module.wobbleStatus) that the level started and ended with its cause, that
// sound started with the first touch, that a hidden page pauses, that the clear was saved
// and its run recording written into the browser storage, that the saved progress is
// still there after a reload, that the picture is not blank in either orientation, that
// nothing logged an error, and that a broken start (a missing level) or what a page
// cannot do (the thumb table's child processes) is reported on the page instead of
// killing it. Prints "N passed, N failed"; exit code 1 on any failure.
//
//   node browser-test.cjs URL [OUT_DIR]     (the page served, e.g. by web/serve.py)
// Needs puppeteer-core (scripts/install-deps.sh web puts it in the web cache: NODE_PATH).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { pngStats } = require('./PngStats.cjs');

const url = process.argv[2];
const outDir = process.argv[3] || fs.mkdtempSync(path.join(os.tmpdir(), 'wobble-web-'));
if (!url) {
  console.error('usage: node browser-test.cjs URL [OUT_DIR]');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A thumb's timing: never exactly periodic.
let seed = 12345;
const jitter = (lo, hi) => {
  seed = (seed * 1103515245 + 12345) & 0x7fffffff;
  return lo + (seed / 0x7fffffff) * (hi - lo);
};

let passed = 0, failed = 0;
const results = {};
function check(name, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail !== undefined ? ': ' + detail : ''}`);
}

async function status(page) {
  return page.evaluate(() => (window.Module && Module.wobbleStatus ? Module.wobbleStatus() : null));
}

async function waitFor(page, what, predicate, timeoutMs) {
  const start = Date.now();
  for (;;) {
    const s = await status(page);
    if (s && predicate(s)) return s;
    if (s && s.state === 'failed') throw new Error(`${what}: the game failed: ${s.error}`);
    if (Date.now() - start > timeoutMs) throw new Error(`${what}: not within ${timeoutMs} ms (last status: ${JSON.stringify(s && { state: s.state, frames: s.frames, story: s.story })})`);
    await sleep(100);
  }
}

async function openPhone(browser, address) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  page.consoleErrors = [];
  page.on('console', (m) => {
    const text = m.text();
    // The game's log lines come as warnings ("[error] ..."): an error among them counts.
    if (m.type() === 'error' || /^\[(error|exception|assert)\] /.test(text)) page.consoleErrors.push(text);
  });
  page.on('pageerror', (e) => page.consoleErrors.push('pageerror: ' + e.message));
  const navigated = Date.now();
  await page.goto(address, { waitUntil: 'load' });
  page.cdp = cdp;
  page.navigatedAt = navigated;
  return page;
}

const touch = (page, type, points) => page.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });

// Rides until the level ends: the thumb lands late and a little off centre, rests there
// with a slow drift of a few pixels, and lifts a moment after the level has ended.
async function rideLevel0(page, since) {
  const cx = PHONE.width / 2, cy = PHONE.height * 0.55;
  await sleep(jitter(400, 900));  // a person looks before touching
  let x = cx + jitter(-6, 6), y = cy + jitter(-6, 6);
  await touch(page, 'touchStart', [{ x, y, id: 7 }]);
  const start = Date.now();
  let ended = null, photographed = false;
  while (Date.now() - start < 90000) {
    if (!photographed && Date.now() - start > 4000) {
      photographed = true;
      await page.screenshot({ path: path.join(outDir, 'phone-ride.png') });  // the README's picture
    }
    await sleep(jitter(40, 120));
    x += jitter(-1.5, 1.5);
    y += jitter(-1.0, 1.0);
    x = Math.min(cx + 8, Math.max(cx - 8, x));  // a thumb resting, not steering
    await touch(page, 'touchMove', [{ x, y, id: 7 }]);
    const s = await status(page);
    ended = s.events.slice(since).find((e) => e.event === 'levelEnd' || e.event === 'death');
    if (ended || s.state === 'failed') break;
  }
  await sleep(jitter(250, 600));  // reacting to the banner
  await touch(page, 'touchEnd', []);
  return ended;
}

// The game's human-model thumb rides the page's first run (?thumb: it watches the ride
// and touches through the game's input, with its reaction time, holds and aim error);
// the game goes on after it. A thumb with other errors tries again, up to three, so that
// a ride that goes wrong on a loaded machine does not hide the checks that need a clear.
async function clearWithTheThumb(page) {
  let last = null;
  for (let seed = 1; seed <= 3; seed++) {
    await page.goto(url + (url.includes('?') ? '&' : '?') + `thumb&thumb-seed=${seed}`, { waitUntil: 'load' });
    const s = await waitFor(page, 'the thumb\'s ride',
      (st) => st.events.some((e) => e.event === 'levelEnd' || e.event === 'death'), 120000);
    const end = s.events.find((e) => e.event === 'levelEnd' || e.event === 'death');
    last = s;
    if (end.event === 'levelEnd' && end.cleared) {
      // The clear is saved after the banner's wait, and its run recorded as it ends.
      last = await waitFor(page, 'the saved level index and the run recording', (st) =>
        st.events.some((e) => e.event === 'levelIndexSaved') &&
        st.events.some((e) => e.event === 'runRecorded' && e.outcome === 'cleared'), 60000).catch(() => s);
      return { status: last, seed };
    }
    console.log(`info: thumb ${seed}: ${JSON.stringify(end || s.events.find((e) => e.event === 'death') || null)}`);
  }
  return { status: last, seed: null };
}

async function screenshotStats(page, name) {
  const file = path.join(outDir, name);
  await page.screenshot({ path: file });
  return pngStats(fs.readFileSync(file));
}

(async () => {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'wobble-chromium-'));
  const args = ['--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic'];
  // Chromium refuses to start as root inside its sandbox; only then go without it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir, args,
  });
  try {
    // ---- a fresh phone: first frame, sound locked, the ride, sound unlocked ----
    const page = await openPhone(browser, url);
    const first = await waitFor(page, 'first frames', (s) => s.frames >= 3 && s.firstFrameMs !== null, 60000);
    results.firstFrameMs = first.firstFrameMs;
    check('the game runs its frames', first.state === 'running', `state ${first.state}, first frame at ${first.firstFrameMs.toFixed(0)} ms`);
    const started = first.events.find((e) => e.event === 'levelStart');
    check('Level0 started', started && started.name === 'Level0' && started.levelIndex === 0, JSON.stringify(started));
    check('full viewport at the pixel ratio (portrait)', first.window[0] === 1170 && first.window[1] === 2532, `window ${first.window}`);
    check('UI text from the packaged font', first.font && first.font.japanese && first.font.path === '/fonts/ui-cjk.otf', JSON.stringify(first.font));
    // Headless chromium lets a page's sound start without a gesture, so the state before
    // the first touch is only told; a phone's browser keeps it suspended until then.
    results.audioBeforeTouch = await page.evaluate(() => Module.wobbleAudioState());
    console.log(`info: sound before the first touch: ${results.audioBeforeTouch}`);

    // ---- a person's thumb resting on the screen: the ride ends, with its cause ----
    const ended = await rideLevel0(page, 0);
    results.restingRide = ended;
    check('Level0 ended (cleared, or a death with its cause)',
      ended && ((ended.event === 'levelEnd' && ended.name === 'Level0') || (ended.event === 'death' && ended.cause)),
      JSON.stringify(ended));
    const after = await status(page);
    results.frameMs = after.frameMs;
    const audioAfter = await page.evaluate(() => Module.wobbleAudioState());
    check('the first touch started the sound', audioAfter === 'running', audioAfter);
    const shot = await screenshotStats(page, 'phone-portrait.png');
    check('the picture is not blank (portrait)', shot.distinctColours > 200 && shot.brightnessStdDev > 8,
      `${shot.width}x${shot.height}, ${shot.distinctColours} colours, brightness spread ${shot.brightnessStdDev.toFixed(1)}`);

    // ---- turned to landscape: the canvas follows ----
    await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width });
    const turned = await waitFor(page, 'landscape', (s) => s.window[0] === 2532 && s.window[1] === 1170, 10000).catch((e) => ({ window: e.message }));
    check('full viewport at the pixel ratio (landscape)', turned.window[0] === 2532, `window ${turned.window}`);
    await sleep(500);
    const wide = await screenshotStats(page, 'phone-landscape.png');
    check('the picture is not blank (landscape)', wide.distinctColours > 200 && wide.brightnessStdDev > 8,
      `${wide.width}x${wide.height}, ${wide.distinctColours} colours`);
    await page.setViewport(PHONE);

    // ---- a hidden page pauses ----
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(800);
    const hiddenA = await status(page);
    await sleep(1200);
    const hiddenB = await status(page);
    check('a hidden page pauses', hiddenA.state === 'paused' && hiddenB.frames === hiddenA.frames,
      `state ${hiddenA.state}, frames ${hiddenA.frames} -> ${hiddenB.frames}`);
    await page.bringToFront();
    await other.close();
    const back = await waitFor(page, 'resume', (s) => s.state === 'running' && s.frames > hiddenB.frames, 10000).catch(() => null);
    check('it goes on when shown again', back !== null);

    // ---- the thumb clears Level0: the clear is saved, its run recorded ----
    const { status: rode, seed: thumbSeed } = await clearWithTheThumb(page);
    const clear = rode.events.find((e) => e.event === 'levelEnd');
    results.thumbRide = { seed: thumbSeed, end: clear || rode.events.find((e) => e.event === 'death') || null };
    const cleared = !!(clear && clear.name === 'Level0' && clear.cleared);
    check('the game\'s thumb cleared Level0', cleared, JSON.stringify(results.thumbRide));
    const save = rode.events.find((e) => e.event === 'levelIndexSaved');
    check('the clear was saved', save && save.saved && save.levelIndex === 1, JSON.stringify(save));
    const idleStart = Date.now();
    while (!(await page.evaluate(() => Module.wobbleStorageIdle())) && Date.now() - idleStart < 10000) await sleep(100);
    const flushes = await page.evaluate(() => Module.wobbleStorageFlushes);
    check('saves reached IndexedDB', flushes > 0 && (await page.evaluate(() => Module.wobbleStorageIdle())), `${flushes} copies`);
    const recorded = rode.events.find((e) => e.event === 'runRecorded' && e.outcome === 'cleared');
    const recording = recorded ? await page.evaluate((f) => Module.wobbleReadData('runs/' + f), recorded.file) : null;
    let header = null;
    try { header = recording && JSON.parse(recording.split('\n')[0]); } catch (e) { header = null; }
    check('the clear\'s run recording is in the browser storage',
      header && header.wobbleRun && header.level === 'Level0',
      recorded ? `${recorded.file}: ${recording ? recording.length + ' bytes' : 'not readable'}` : JSON.stringify(rode.events.filter((e) => e.event === 'runRecorded')));
    const analytics = await page.evaluate(() => Module.wobbleReadData('analytics-events.jsonl'));
    const lines = (analytics || '').split('\n').filter(Boolean).map((l) => JSON.parse(l));
    check('the run\'s analytics can be read back from the browser storage',
      lines.some((l) => l.event === 'level_start') && lines.some((l) => l.event === 'level_end'),
      `${lines.length} lines: ${[...new Set(lines.map((l) => l.event || 'userProperty:' + l.userProperty))].join(', ')}`);

    // ---- opened again: the saved level index survives ----
    await page.goto(url, { waitUntil: 'load' });
    const reloaded = await waitFor(page, 'frames after the reload', (s) => s.frames >= 3, 60000);
    const restart = reloaded.events.find((e) => e.event === 'levelStart');
    check('saved progress survives a reload', restart && restart.levelIndex === 1 && restart.name === 'Level1', JSON.stringify(restart));
    const kept = ((await page.evaluate(() => Module.wobbleReadData('analytics-events.jsonl'))) || '')
      .split('\n').filter(Boolean).map((l) => JSON.parse(l));
    check('the analytics lines of the first visits survive the reload',
      kept.length > lines.length && JSON.stringify(kept.slice(0, lines.length)) === JSON.stringify(lines),
      `${lines.length} lines before, ${kept.length} after`);
    check('nothing logged an error (console and game log)', page.consoleErrors.length === 0, page.consoleErrors.slice(0, 3).join(' | '));
    await page.close();

    // ---- a broken start, or what a page cannot do, is reported on the page ----
    const refusals = [
      { name: 'a missing level', query: 'level=NoSuchLevel', says: /no level named 'NoSuchLevel'/ },
      { name: 'the thumb table (child processes)', query: 'thumb-table', says: /--thumb-table runs child processes, which a page cannot/ },
    ];
    for (const c of refusals) {
      const broken = await openPhone(browser, url + (url.includes('?') ? '&' : '?') + c.query);
      // The page's own message panel must say why, within a few seconds.
      let shown = '';
      for (const start = Date.now(); Date.now() - start < 30000 && !c.says.test(shown); await sleep(200))
        shown = await broken.evaluate(() => document.getElementById('message').textContent);
      const brokenStatus = await status(broken);
      check(`${c.name} is reported on the page, not a dead page`,
        brokenStatus && brokenStatus.state === 'failed' && c.says.test(shown),
        shown.split('\n').filter(Boolean).slice(0, 3).join(' / '));
      await broken.close();
    }
  } catch (e) {
    check('the browser run', false, e.stack || String(e));
  } finally {
    await browser.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
  fs.writeFileSync(path.join(outDir, 'results.json'), JSON.stringify(results, null, 2));
  console.log(`screenshots and results in ${outDir}`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
})();
