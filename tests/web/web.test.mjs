// The web build in headless Chromium: it starts, draws, answers touches and taps, and logs no errors.
// VITRAK_WEB_SITE names the built site folder (default build/web/apps/web/site); CHROMIUM the browser.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { Patience, launchChromium, site, until, waitForOfflineWorker } from './browser.mjs';
import { decodePng } from './png.mjs';
import { runKills } from './storekill.mjs';

const Width = 1280, Height = 720;
// Screenshots stay for a person to look at when something fails.
const shots = process.env.VITRAK_WEB_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'vitrak-web-'));

// Where the page draws a button ("x,y" in CSS px), once it shows.
async function buttonPoint(page, nameOrEvent) {
  const at = await page.waitForFunction((n) => Module.ccall('vitrak_button_at', 'string', ['string'], [n]), nameOrEvent,
                                        { timeout: Patience });
  return (await at.jsonValue()).split(',').map(Number);
}

// Waits until the page has drawn n more frames.
async function waitFramesOn(page, n) {
  const f = await page.evaluate(() => window.vitrakStats.frames);
  await page.waitForFunction((t) => window.vitrakStats.frames >= t, f + n, { timeout: Patience });
}

async function tapButtonOn(page, nameOrEvent) {
  const [x, y] = await buttonPoint(page, nameOrEvent);
  await page.touchscreen.tap(x, y);
}

// Waits until the latest state change the game traced is to this state.
function waitForStateOn(page, state, timeout = Patience) {
  return page.waitForFunction((s) => {
    const changes = (window.vitrakTrace || []).filter((l) => l.kind === 'state');
    return changes.length > 0 && changes[changes.length - 1].state === s;
  }, state, { timeout });
}

// What the page's store holds: { store: 'IndexedDB' or 'localStorage' (as the page reports it), items:
// { key: text } }, read once every write the page has started is complete.
async function storedItems(page) {
  await page.waitForFunction(() => window.vitrakSaves && window.vitrakSaves.done === window.vitrakSaves.started, null,
                             { timeout: Patience });
  return page.evaluate(async () => {
    const store = window.vitrakSaves.store;
    if (store === 'localStorage')
      return { store, items: Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])) };
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('vitrak');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const items = {};
    await new Promise((resolve, reject) => {
      const transaction = db.transaction('items', 'readonly');
      const request = transaction.objectStore('items').openCursor();
      request.onsuccess = () => { if (request.result) { items[request.result.key] = request.result.value; request.result.continue(); } };
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
    });
    db.close();
    return { store, items };
  });
}

// The stored preferences' values ({ key: value }), or null when there is no prefs item.
async function storedPrefs(page) {
  const { items } = await storedItems(page);
  const text = items['vitrak.prefs'];
  return text === undefined ? null : Object.fromEntries(Object.entries(JSON.parse(text).values).map(([k, v]) => [k, v.value]));
}

// Puts items into the site's IndexedDB before the game's page first opens, from another page of the site.
async function seedIndexedDb(page, origin, items) {
  await page.goto(`${origin}/icon.svg`);
  await page.evaluate(async (entries) => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('vitrak', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('items');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    await new Promise((resolve, reject) => {
      const transaction = db.transaction('items', 'readwrite');
      for (const [key, text] of entries) transaction.objectStore('items').put(text, key);
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
    });
    db.close();
  }, Object.entries(items));
}

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

// A plain server without caching headers, as a phone may meet one. `served` (optional) collects what it
// sends: one { name, bytes } for every file; `replaced` (optional) maps a name to the body to send instead
// of the file's (a new build's service worker, say); `held` (optional) maps a name to a promise its answer
// waits for.
function serve(root, served = null, replaced = {}, held = {}) {
  const server = http.createServer(async (request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (name === '/') name = '/index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root)) { response.writeHead(403).end(); return; }
    if (name in held) await held[name];
    fs.readFile(file, (error, body) => {
      if (error) { response.writeHead(404).end(); return; }
      if (name in replaced) body = Buffer.from(replaced[name]);
      if (served) served.push({ name, bytes: body.length });
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' }).end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The demo room's buttons, placed as its interface lays them out: 1920x1080 reference units anchored to
// the bottom right, scaled to the page.
function buttonCentre(bottomOffset) {
  const scale = Math.sqrt((Width / 1920) * (Height / 1080));
  const x = Width - (60 + 160) * scale;
  const y = Height - (bottomOffset + 55) * scale;
  return { x, y };
}

function greyness(png, region) {
  let worst = 0, sum = 0, sumSq = 0, n = 0;
  for (let y = region.y0; y < region.y1; y += 7) {
    for (let x = region.x0; x < region.x1; x += 7) {
      const [r, g, b] = png.pixel(x, y);
      worst = Math.max(worst, Math.abs(r - g), Math.abs(g - b), Math.abs(r - b));
      const l = (r + g + b) / 3;
      sum += l; sumSq += l * l; ++n;
    }
  }
  const mean = sum / n;
  return { worst, mean, spread: Math.sqrt(Math.max(0, sumSq / n - mean * mean)) };
}

describe('web build in Chromium', () => {
  let server, browser, context, page, origin;
  const problems = [];

  before(async () => {
    assert.ok(fs.existsSync(path.join(site, 'vitrak.wasm')), `no web build in ${site} (cmake --preset web && cmake --build --preset web)`);
    server = await serve(site);
    origin = `http://127.0.0.1:${server.address().port}`;
    browser = await launchChromium();
    context = await browser.newContext({ viewport: { width: Width, height: Height }, hasTouch: true, deviceScaleFactor: 1 });
    page = await context.newPage();
    console.log(`serving ${site} at ${origin}; screenshots in ${shots}`);
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  test('loads and draws its first frame', async () => {
    await page.goto(`${origin}/index.html?scene=demo/DemoRoom`);
    await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.firstFrameMs > 0, null, { timeout: Patience });
    const stats = await page.evaluate(() => window.vitrakStats);
    console.log(`first frame ${stats.firstFrameMs.toFixed(0)} ms after page start, ${stats.width}x${stats.height}, ${stats.drawCalls} draw calls`);
    assert.equal(stats.width, Width);
    assert.equal(stats.height, Height);
    assert.ok(await page.locator('#loading.done').count() === 1, 'the loading screen gave way');
    assert.deepEqual(problems, []);
  });

  test('a screenshot shows the room, not a blank page', async () => {
    await page.waitForFunction(() => window.vitrakStats.frames > 20, null, { timeout: Patience });
    const shot = decodePng(await page.screenshot({ path: path.join(shots, 'room.png') }));
    const view = greyness(shot, { x0: 300, y0: 150, x1: 980, y1: 450 });
    assert.ok(view.spread > 4, `the picture has detail (luminance spread ${view.spread.toFixed(1)})`);
    assert.ok(view.worst > 6, 'the room is in colour before the effect');
    assert.deepEqual(problems, []);
  });

  test('a touch drag on the look surface turns the view', async () => {
    const before = await page.evaluate(() => window.vitrakStats.cameraYaw);
    const cdp = await context.newCDPSession(page);
    const at = (x) => [{ x, y: 300, id: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(700) });
    for (let x = 710; x <= 900; x += 10) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(x) });
      await waitFramesOn(page, 1);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForFunction((yaw) => Math.abs(window.vitrakStats.cameraYaw - yaw) > 5, before, { timeout: Patience });
    const after = await page.evaluate(() => window.vitrakStats.cameraYaw);
    console.log(`yaw ${before.toFixed(1)} -> ${after.toFixed(1)} degrees after a 200 px drag`);
    assert.deepEqual(problems, []);
  });

  test('tapping GREYSCALE turns the view grey', async () => {
    const { x, y } = buttonCentre(220);
    await page.touchscreen.tap(x, y);
    const frames = await page.evaluate(() => window.vitrakStats.frames);
    await page.waitForFunction((f) => window.vitrakStats.frames > f + 5, frames, { timeout: Patience });
    const shot = decodePng(await page.screenshot({ path: path.join(shots, 'greyscale.png') }));
    const view = greyness(shot, { x0: 300, y0: 150, x1: 980, y1: 450 });
    assert.ok(view.worst <= 3, `every sampled pixel of the view is grey (worst channel gap ${view.worst})`);
    const button = shot.pixel(Math.round(x), Math.round(y - 25));
    assert.ok(button[0] > button[2] + 30, `the interface stays in colour over the effect: ${button}`);
    assert.deepEqual(problems, []);
  });

  // What a frame costs is measured by bench/web_frame.mjs.
  test('frames keep coming', async () => {
    await waitFramesOn(page, 60);
    assert.deepEqual(problems, []);
  });
});

// The game itself on a phone-sized touch screen, from a first visit (empty localStorage): consent, the
// main menu, "Play", the run, pause and "Home", all by touch at the buttons' laid-out places.
describe('the game in Chromium by touch', () => {
  const PhoneWidth = 915, PhoneHeight = 412;
  let server, browser, page;
  const problems = [];

  before(async () => {
    server = await serve(site);
    browser = await launchChromium();
    const context = await browser.newContext({ viewport: { width: PhoneWidth, height: PhoneHeight }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    page = await context.newPage();
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.frames > 5, null, { timeout: Patience });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  const trace = (kind) => page.evaluate((k) => (window.vitrakTrace || []).filter((l) => l.kind === k), kind);

  const tapButton = (name) => tapButtonOn(page, name);
  const waitForState = (state, timeout) => waitForStateOn(page, state, timeout);

  test('consent, main menu, a run, pause and home', async () => {
    await tapButton('AcceptButton');
    await page.waitForFunction(() => (window.vitrakTrace || []).some((l) => l.kind === 'scene' && l.path === 'Scenes/MainMenu'), null, { timeout: Patience });
    await page.screenshot({ path: path.join(shots, 'main-menu.png') });
    await tapButton('Play');
    await waitForState('GAMEPLAY');
    await page.waitForTimeout(1500);
    // The house's art came after the menu's first frame, and before the run's scene was read.
    const stats = await page.evaluate(() => window.vitrakStats);
    assert.ok(stats.artRequestedMs >= stats.firstFrameMs && stats.artArrivedMs > stats.artRequestedMs,
      `the art was fetched behind the menu (asked for at ${stats.artRequestedMs} ms, first frame at ${stats.firstFrameMs} ms)`);
    assert.ok(stats.drawCalls > 0, 'the house is drawn');
    await page.screenshot({ path: path.join(shots, 'gameplay.png') });
    // The intro is playing: it shows no pause button, and the phone's back button pauses.
    await page.goBack();
    await waitForState('PAUSED');
    await tapButton('Home');
    await waitForState('MAINMENU');
    const states = (await trace('state')).map((l) => l.state);
    assert.deepEqual(states, ['LOADING', 'GAMEPLAY', 'PAUSED', 'LOADING', 'MAINMENU']);
    const design = (await trace('design')).map((l) => l.name);
    for (const name of ['MainMenu:NewGameButtonTap', 'Gameplay:Pause:HomeTap'])
      assert.ok(design.includes(name), `design event ${name} was sent`);
    const stored = await storedItems(page);
    assert.equal(stored.store, 'IndexedDB');
    assert.equal(JSON.parse(stored.items['vitrak.prefs']).values.GDPR.value, 1, 'the consent is kept');
    assert.deepEqual(problems, []);
  });
});

// The paths the service worker's cache holds (empty before it has one).
function cachedPaths(page) {
  return page.evaluate(async () => {
    const name = (await caches.keys()).find((k) => k.startsWith('vitrak-'));
    if (!name) return [];
    return (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname).sort();
  });
}

// A first visit from a server without caching headers: every file comes from the server once, the service
// worker keeps the game's files as the page fetches them, and the next visit fetches none of them again.
// A new build's worker then fetches the new files once, while the page still runs from the old ones.
describe('offline files on a first visit', () => {
  const served = [];
  const replaced = {};
  let server, browser, page;
  const problems = [];

  before(async () => {
    server = await serve(site, served, replaced);
    browser = await launchChromium();
    const context = await browser.newContext({ viewport: { width: 640, height: 360 }, hasTouch: true });
    await waitForOfflineWorker(context);
    page = await context.newPage();
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  // The game's files, and the house's art and the voices of the language played (both fetched after the
  // first frame).
  const GameFiles = ['/art.pack', '/vitrak.data', '/vitrak.js', '/vitrak.wasm', '/voices/en.pack'];
  const timesServed = (name) => served.filter((s) => s.name === name).length;

  test('each file is fetched once and kept', async () => {
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html?scene=demo/DemoRoom`);
    await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.firstFrameMs > 0, null, { timeout: Patience });
    const cached = await until('the game\'s files in the cache',
                               async () => { const kept = await cachedPaths(page); return GameFiles.every((f) => kept.includes(f)) && kept; });
    for (const name of GameFiles) assert.ok(cached.includes(name), `${name} is kept for offline play (cache: ${cached})`);
    // The page's own small files may come twice: the browser fetched them before any worker existed, and
    // the worker needs its own copies to start offline. The game's files come once.
    for (const name of new Set(served.map((s) => s.name)))
      assert.ok(timesServed(name) <= (GameFiles.includes(name) ? 1 : 2), `${name} was served ${timesServed(name)} times`);
    for (const name of GameFiles) assert.equal(timesServed(name), 1, `${name} was served`);
    const bytes = served.reduce((sum, s) => sum + s.bytes, 0);
    const gameBytes = GameFiles.reduce((sum, f) => sum + fs.statSync(path.join(site, f)).size, 0);
    console.log(`first visit: ${served.length} requests, ${(bytes / 1e6).toFixed(2)} MB served for ${(gameBytes / 1e6).toFixed(2)} MB of game files`);
    assert.ok(bytes < gameBytes * 1.05, `the first visit downloads the game once (${bytes} bytes for ${gameBytes})`);
    assert.deepEqual(problems, []);
  });

  test('the next visit comes from the cache', async () => {
    await page.reload();
    await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.firstFrameMs > 0, null, { timeout: Patience });
    for (const name of GameFiles) assert.equal(timesServed(name), 1, `${name} was not fetched again`);
    assert.deepEqual(problems, []);
  });

  test('offline, the house loads from the kept art', async () => {
    await page.context().setOffline(true);
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/index.html?scene=Scenes/BaseScene/vitrakenvironment`);
      await page.waitForFunction(() => (window.vitrakTrace || []).some((l) => l.kind === 'scene' &&
                                       l.path === 'Scenes/BaseScene/vitrakenvironment'), null, { timeout: Patience });
      await page.waitForFunction(() => window.vitrakStats.drawCalls > 0, null, { timeout: Patience });
    } finally {
      await page.context().setOffline(false);
    }
    for (const name of GameFiles) assert.equal(timesServed(name), 1, `${name} came from the offline copy`);
    assert.deepEqual(problems.filter((p) => /art/.test(p)), []);
  });

  test('a new build is fetched once, ahead of the next visit', async () => {
    const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
    replaced['/sw.js'] = worker.replace(/const CACHE = 'vitrak-[^']*'/, "const CACHE = 'vitrak-next-build'");
    assert.notEqual(replaced['/sw.js'], worker, 'the worker names its cache');
    await page.reload();
    await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.firstFrameMs > 0, null, { timeout: Patience });
    // The new worker has installed (its cache holds the game) and taken over (the old cache is gone).
    await until('the new build\'s cache, alone', async () => {
      const names = await page.evaluate(() => caches.keys());
      const kept = await cachedPaths(page);
      return names.length === 1 && names[0] === 'vitrak-next-build' && GameFiles.every((f) => kept.includes(f));
    });
    assert.deepEqual(await page.evaluate(() => caches.keys()), ['vitrak-next-build'], 'the new cache replaced the old one');
    const cached = await cachedPaths(page);
    for (const name of GameFiles) {
      assert.ok(cached.includes(name), `${name} is ready for the next visit (cache: ${cached})`);
      assert.equal(timesServed(name), 2, `${name} was fetched once more, for the new build`);
    }
    assert.deepEqual(problems, []);
  });
});

// The spoken lines come per language after the first frame: a line asked for before its pack has come is
// shown unheard, later ones play their recordings, a language change fetches that language's pack, and the
// offline copy keeps each pack fetched. The server holds each pack's answer until the test lets it go.
describe('the voices of the language played', () => {
  const served = [];
  const held = {};
  const release = {};
  const problems = [];
  const logged = [];
  let server, browser, page;

  before(async () => {
    for (const code of ['en', 'es']) held[`/voices/${code}.pack`] = new Promise((resolve) => { release[code] = resolve; });
    server = await serve(site, served, {}, held);
    browser = await launchChromium();
    const context = await browser.newContext({ viewport: { width: 640, height: 360 }, hasTouch: true });
    await waitForOfflineWorker(context);
    // Each fetch of a voice pack, with how many frames the page had drawn when it was made.
    await context.addInitScript(() => {
      window.voiceFetches = [];
      const fetchFirst = window.fetch;
      window.fetch = function (resource, options) {
        const url = String((resource && resource.url) || resource);
        if (url.includes('voices/')) window.voiceFetches.push({ path: new URL(url, location.href).pathname, frames: window.vitrakStats ? window.vitrakStats.frames : 0 });
        return fetchFirst.call(this, resource, options);
      };
    });
    page = await context.newPage();
    page.on('console', (m) => { logged.push(m.text()); if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.frames > 5, null, { timeout: Patience });
  });

  after(async () => {
    for (const code in release) release[code]();
    if (browser) await browser.close();
    if (server) server.close();
  });

  const say = (sound) => page.evaluate((s) => JSON.parse(Module.ccall('vitrak_say', 'string', ['string'], [s])), sound);
  const packTaken = (code) => until(`the ${code} voices taken in`, () => logged.some((l) => l.includes(`recordings in ${code}`)));
  const timesServed = (name) => served.filter((s) => s.name === name).length;

  test('the first visit asks for its voices only after the first frame; a line before they come is read, not heard', async () => {
    const fetches = await page.evaluate(() => window.voiceFetches);
    assert.deepEqual(fetches.map((f) => f.path), ['/voices/en.pack'], 'the voices of the language played, only');
    assert.ok(fetches.every((f) => f.frames >= 1), `fetched after the first frame: ${JSON.stringify(fetches)}`);
    assert.equal(timesServed('/vitrak.data'), 1);
    const early = await say('Intro 1');
    assert.deepEqual([early.playing, early.recording], [false, ''], 'its recording is not in yet');
    assert.equal(early.subtitle, 'I find missing people. Now it is my brother.', 'its words still show');
    assert.deepEqual(problems, []);
  });

  test('once the pack has come its lines play their recordings, and the offline copy keeps it', async () => {
    release.en();
    await packTaken('en');
    const line = await say('Intro 2');
    assert.equal(line.playing, true);
    assert.equal(line.recording, 'voice/en/Intro 2');
    assert.ok(line.seconds > 1, `a recording of the words (${line.seconds} s)`);
    await until('the voices in the offline copy', async () => (await cachedPaths(page)).includes('/voices/en.pack'));
    assert.deepEqual(problems, []);
  });

  test('a language change fetches that language\'s voices, kept offline too', async () => {
    await page.evaluate(() => Module.ccall('vitrak_voice_language', null, ['string'], ['es']));
    await until('the Spanish voices asked for', () => page.evaluate(() => window.voiceFetches.length === 2));
    const waiting = await say('Intro 3');
    assert.equal(waiting.recording, 'voice/en/Intro 3', 'the English recording meanwhile');
    release.es();
    await packTaken('es');
    const line = await say('Intro 4');
    assert.equal(line.playing, true);
    assert.equal(line.recording, 'voice/es/Intro 4');
    await until('the Spanish voices in the offline copy', async () => (await cachedPaths(page)).includes('/voices/es.pack'));
    for (const pack of ['/voices/en.pack', '/voices/es.pack']) assert.equal(timesServed(pack), 1, `${pack} was served once`);
    assert.deepEqual(problems, []);
  });
});

// Stored preferences that do not read back: the item is copied aside under another key before the game
// starts from defaults, and the console gets each log line at its own level, without interface markup.
describe('a corrupt preferences item and the console', () => {
  const Broken = '{"version":1,"values":{"coins":';
  let server, browser, page;
  const messages = [];

  before(async () => {
    server = await serve(site);
    browser = await launchChromium();
    const context = await browser.newContext({ viewport: { width: 915, height: 412 }, hasTouch: true, isMobile: true });
    page = await context.newPage();
    const origin = `http://127.0.0.1:${server.address().port}`;
    await seedIndexedDb(page, origin, { 'vitrak.prefs': Broken });
    // The seeding visit shows an SVG, which names no icon, so Chromium asks for /favicon.ico; on a slow
    // machine that 404 reaches the console only after the game's page has opened. It is no line of the game's.
    page.on('console', (m) => {
      if (!m.location().url.endsWith('/favicon.ico')) messages.push({ type: m.type(), text: m.text() });
    });
    await page.goto(`${origin}/index.html`);
    await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.frames > 30, null, { timeout: Patience });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  test('the broken item is kept under another key', async () => {
    const { store, items } = await storedItems(page);
    assert.equal(store, 'IndexedDB');
    const aside = Object.keys(items).filter((k) => /^vitrak\.prefs\.corrupt-\d+$/.test(k));
    assert.equal(aside.length, 1, `one copy set aside: ${Object.keys(items)}`);
    assert.equal(items[aside[0]], Broken, 'the copy is the item as it was');
    assert.notEqual(items['vitrak.prefs'], Broken, 'the broken item is not read again');
    assert.ok(messages.some((m) => m.type === 'warning' && m.text.includes(`IndexedDB "vitrak.prefs" is not valid JSON; copied it to "${aside[0]}"`)),
              'a warning names where the copy is');
  });

  test('log lines reach the console at their level, without markup', async () => {
    assert.ok(messages.some((m) => m.type === 'log' && m.text === 'GDPR Popup Show'), 'an information line is a plain log line');
    const marked = messages.filter((m) => /<\/?(color|b|i|size)\b/.test(m.text));
    assert.deepEqual(marked, [], 'no line carries interface markup');
    const errors = messages.filter((m) => m.type === 'error');
    assert.deepEqual(errors, [], 'nothing went wrong');
  });
});

// The clock step played by touch on a phone held sideways (844x390 CSS px at a device scale of 3): walk
// with the joystick, turn by dragging, the action buttons; the note in the bedside drawer read in its
// close-up, then the clock's hands tapped to the time the note shows; then through the opened mirror.
// The close-ups are photographed at this size for a person to read.
describe('the note and the clock by touch on a phone', () => {
  const PhoneWidth = 844, PhoneHeight = 390;
  let server, browser, page, cdp;
  const problems = [];

  before(async () => {
    server = await serve(site);
    browser = await launchChromium();
    // A 3x phone: the canvas is capped at twice the page's size, the look counts the screen's own pixels.
    const context = await browser.newContext({ viewport: { width: PhoneWidth, height: PhoneHeight }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
    // A returning player: consent given, the intro seen.
    await context.addInitScript(() => {
      if (window.localStorage.getItem('vitrak.prefs')) return;
      window.localStorage.setItem('vitrak.prefs', JSON.stringify({ version: 1, values: {
        GDPR: { type: 'int', value: 1 }, introScene: { type: 'int', value: 1 } } }));
    });
    page = await context.newPage();
    cdp = await context.newCDPSession(page);
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.frames > 5, null, { timeout: Patience });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  const call = (fn, name) => page.evaluate(([f, n]) => Module.ccall(f, 'string', ['string'], [n]), [fn, name]);
  const numbers = (text) => (text ? text.split(',').map(Number) : null);
  const onScreen = async (name) => numbers(await call('vitrak_object_at', name));
  const pose = async (name) => numbers(await call('vitrak_object_pose', name));
  const design = () => page.evaluate(() => (window.vitrakTrace || []).filter((l) => l.kind === 'design').map((l) => l.name));
  const frames = () => page.evaluate(() => window.vitrakStats.frames);
  async function waitFrames(n) {
    const f = await frames();
    await page.waitForFunction((t) => window.vitrakStats.frames >= t, f + n, { timeout: Patience });
  }

  async function tapAt([x, y]) {
    await page.touchscreen.tap(x, y);
    await waitFrames(3);
  }
  const tapButton = async (name) => tapAt(await buttonPoint(page, name));

  // One finger drag through the page's touch path, a step per frame.
  async function drag(id, from, to, steps = 8) {
    const point = (t) => [{ x: from[0] + (to[0] - from[0]) * t, y: from[1] + (to[1] - from[1]) * t, id }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0) });
    for (let i = 1; i <= steps; ++i) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(i / steps) });
      await waitFrames(1);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await waitFrames(2);
  }

  // Turns the view with look drags on the right of the screen until the crosshair rests on the object:
  // each drag covers what is left of the turn (dragging right turns right, dragging down looks down). A
  // CSS pixel of drag turns the view about 0.25 degrees on this 3x phone; each drag's measured turn
  // corrects that figure, so the drags neither overshoot back and forth nor creep. `level`: turn towards
  // it but look level, as for walking there (standing close to a wall, its pivot may be higher than the
  // view can tilt).
  async function lookAt(name, level = false) {
    const wrap = (a) => ((a % 360) + 540) % 360 - 180;
    const degrees = 180 / Math.PI;
    const gain = [0.25, 0.25]; // degrees per CSS pixel: turn, tilt
    for (let i = 0; i < 30; ++i) {
      const eye = await pose('Main Camera'), target = await pose(name);
      assert.ok(eye && target, `the camera and "${name}" exist`);
      const dx = target[0] - eye[0], dy = target[1] - eye[1], dz = target[2] - eye[2];
      const turn = wrap(Math.atan2(dx, dz) * degrees - eye[4]);
      // Standing right at the object the view cannot pitch all the way to it: aim as far as the limits go.
      const pitch = level ? 0 : Math.max(-69, Math.min(69, -Math.atan2(dy, Math.hypot(dx, dz)) * degrees));
      const tilt = pitch - wrap(eye[3]);
      if (Math.abs(turn) < 0.8 && Math.abs(tilt) < 0.8) return;
      const px = (a, k) => Math.round(Math.max(-120, Math.min(120, (a / gain[k]) * 0.9)));
      const move = [px(turn, 0), px(tilt, 1)];
      await drag(2, [620, 200], [620 + move[0], 200 + move[1]], 4);
      const after = await pose('Main Camera');
      const turned = [wrap(after[4] - eye[4]), wrap(after[3] - eye[3])];
      for (const k of [0, 1]) {
        const measured = turned[k] / move[k];
        if (Math.abs(move[k]) >= 10 && measured > 0.05 && measured < 5) gain[k] = measured;
      }
    }
    assert.fail(`could not turn to "${name}" (the player at ${await pose('Player')})`);
  }

  // Holds the joystick pushed forward until `done` settles, then waits until the player stands still.
  async function push(done) {
    const stick = await onScreen('Joystick');
    assert.ok(stick, 'the joystick is on screen');
    const at = (dy) => [{ x: stick[0], y: stick[1] - dy, id: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
    await waitFrames(1);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(80) });
    await done();
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await waitFrames(2);
    // On a loaded machine the release can land frames late and the player slows down over a few frames:
    // the next look starts only once the player stands still, or it aims from where the player was.
    let last = await pose('Player');
    for (let i = 0; i < 30; ++i) {
      await waitFrames(2);
      const now = await pose('Player');
      if (Math.hypot(now[0] - last[0], now[2] - last[2]) < 0.002) return;
      last = now;
    }
  }

  // For a while of wall time: walkTo corrects the distance that covers.
  const walk = (ms) => push(() => page.waitForTimeout(ms));

  // A step of `metres` straight ahead, whatever the frame rate: through a doorway, with no object ahead to
  // walk to (the joystick at full push walks 3 m/s).
  async function step(metres) {
    const from = await pose('Player');
    await push(async () => {
      for (let i = 0; i < 10000; ++i) {
        const now = await pose('Player');
        if (Math.hypot(now[0] - from[0], now[2] - from[2]) >= metres) return;
        await waitFrames(1);
      }
      assert.fail(`could not step ${metres} m ahead (the player at ${await pose('Player')})`);
    });
  }

  // Walks towards an object, turning on the way, until the player is within `reach` metres of it (in the
  // floor plane).
  async function walkTo(name, reach) {
    for (let i = 0; i < 40; ++i) {
      const me = await pose('Player'), there = await pose(name);
      assert.ok(me && there, `the player and "${name}" exist`);
      const d = Math.hypot(there[0] - me[0], there[2] - me[2]);
      if (d <= reach) return;
      await lookAt(name, true);
      await walk(Math.min(700, Math.max(100, (d - reach) * 300)));
    }
    await page.screenshot({ path: path.join(shots, `phone-stuck-walking-to-${name.replace(/\W+/g, '-')}.png`) });
    assert.fail(`could not walk to "${name}" (the player at ${await pose('Player')})`);
  }

  // Waits until the object has turned away from its pose `from` and come to rest (a door swung open).
  async function waitUntilSwungAndStill(name, from) {
    const wrap = (a) => ((a % 360) + 540) % 360 - 180;
    const apart = (p, q, limit) => p.some((v, i) => Math.abs(i < 3 ? v - q[i] : wrap(v - q[i])) > limit);
    let last = await pose(name);
    for (let i = 0; i < 10000; ++i) {
      await waitFrames(3);
      const now = await pose(name);
      if (apart(now, from, 1) && !apart(now, last, 1e-3)) return;
      last = now;
    }
    assert.fail(`"${name}" did not swing and come to rest`);
  }

  async function waitForDesign(name, timeout = Patience) {
    await page.waitForFunction((n) => (window.vitrakTrace || []).some((l) => l.kind === 'design' && l.name === n), name, { timeout });
  }

  // The hand a dial's drawn hand points at, in quarters clockwise from twelve: from its roll on screen
  // (counter-clockwise positive) and how many of the dial's marks make a quarter.
  const quarterOf = (roll, marksPerTurn) => {
    const marks = Math.round((((-roll % 360) + 360) % 360) / (360 / marksPerTurn)) % marksPerTurn;
    return Math.round(marks / (marksPerTurn / 4)) % 4;
  };

  test('read the note, walk to the clock, set it to the note\'s time by tapping its hands, cross the opened mirror', async () => {
    await tapButton('Continue');
    await page.waitForFunction(() => (window.vitrakTrace || []).some((l) => l.kind === 'state' && l.state === 'GAMEPLAY'), null, { timeout: Patience });
    await page.waitForTimeout(1500);

    // One pixel of the screen turns the view 5/60 of a degree: a 120 CSS px drag is 360 of a 3x phone's
    // pixels, 30 degrees.
    const wrap = (a) => ((a % 360) + 540) % 360 - 180;
    const before = await pose('Main Camera');
    await drag(2, [620, 200], [740, 200], 6);
    const turned = wrap((await pose('Main Camera'))[4] - before[4]);
    console.log(`a 120 CSS px drag on a 3x phone turned ${turned.toFixed(2)} degrees`);
    assert.ok(Math.abs(turned - 30) < 1, `a 120 CSS px drag turns 30 degrees on a 3x phone (turned ${turned.toFixed(2)})`);
    await page.screenshot({ path: path.join(shots, 'phone-hall.png') });

    // Into the bedroom, the bedside drawer, the note. Doors and drawers answer within 1.4 m of the eye.
    await walkTo('Door Hall BedRoom', 1.0);
    await lookAt('Doors/Door Hall BedRoom/Hinge/Leaf');
    await tapButton('OpenDoors');
    await page.waitForTimeout(2000);
    await walkTo('Door Hall BedRoom', 0.35);
    await step(1.4);
    await walkTo('Lamp Stand', 1.3);
    await walkTo('Bedside Table', 0.8);
    await lookAt('Note'); // in the closed drawer: the view meets the drawer's front
    await tapButton('OpenDoors');
    await page.waitForTimeout(1500);
    await lookAt('Note');
    await page.screenshot({ path: path.join(shots, 'phone-note-in-view.png') });
    await tapButton('ItemPick');
    await page.waitForFunction(() => Module.ccall('vitrak_object_pose', 'string', ['string'], ['Note Hour Hand']) !== '', null, { timeout: 10000 });
    await waitFrames(5);
    await page.screenshot({ path: path.join(shots, 'phone-note-closeup.png') });
    // What the paper shows: the short hand among twelve hours, the long one among sixty minutes.
    const hourQuarter = quarterOf((await pose('Note Hour Hand'))[5], 12);
    const minuteQuarter = quarterOf((await pose('Note Minute Hand'))[5], 60);
    assert.ok(await onScreen('Numeral 12') && await onScreen('Numeral 3') && await onScreen('Numeral 6') && await onScreen('Numeral 9'),
              'the note shows the dial\'s numerals');
    await tapButton('Close Puzzle');
    await page.waitForFunction(() => Module.ccall('vitrak_object_pose', 'string', ['string'], ['Note Hour Hand']) === '', null, { timeout: 10000 });
    assert.ok(await onScreen('Joystick'), 'back in the room with the controls');

    // Out of the bedroom (into the doorway, then on the way it faces) and through the living-room door.
    await walkTo('Lamp Stand', 1.3);
    await walkTo('Door Hall BedRoom', 0.35);
    await step(1.4);
    await walkTo('Hall Runner', 0.5); // where the run began, in the middle of the hall
    await walkTo('Wall Hall MainRoom 1', 1.3);
    await lookAt('Doors/Door Hall MainRoom/Hinge/Leaf');
    const closed = await pose('Doors/Door Hall MainRoom/Hinge/Leaf');
    await tapButton('OpenDoors');
    await waitUntilSwungAndStill('Doors/Door Hall MainRoom/Hinge/Leaf', closed);
    await walkTo('Wall Hall MainRoom 1', 0.1);
    await step(1.4);

    // The clock and its close-up.
    await walkTo('Clock', 1.7);
    await lookAt('Clock');
    await page.screenshot({ path: path.join(shots, 'phone-clock-in-view.png') });
    await tapButton('ItemPick');
    await waitForDesign('Gameplay:Puzzle:ClockPuzzle:Start');
    await waitFrames(5);
    await page.screenshot({ path: path.join(shots, 'phone-clock-closeup.png') });

    // A hand turns a quarter clockwise per tap (its pivot's roll grows by 90 degrees as the clock faces
    // the room); each tap waits until the hand has come to rest. Taps go on until the hand stands where the
    // note's does: the puzzle is solved by the last of them.
    const quarterNow = async (pivot) => Math.round(((((await pose(pivot))[5] % 360) + 360) % 360) / 90) % 4;
    async function tapHand(name, pivot) {
      const angle = ((await quarterNow(pivot)) + 1) % 4 * 90;
      await tapAt(await onScreen(name));
      await page.waitForFunction(([p, a]) => {
        const z = Number(Module.ccall('vitrak_object_pose', 'string', ['string'], [p]).split(',')[5]);
        return Math.abs(((z - a) % 360 + 540) % 360 - 180) < 0.5;
      }, [pivot, angle], { timeout: Patience });
    }
    while ((await quarterNow('Hour Pivot')) !== hourQuarter) await tapHand('HourNeedle', 'Hour Pivot');
    let taps = 0;
    while ((await quarterNow('Minute Pivot')) !== minuteQuarter) {
      if (++taps === 3) await page.screenshot({ path: path.join(shots, 'phone-clock-nearly-set.png') });
      await tapHand('MinuteNeedle', 'Minute Pivot');
    }
    await waitForDesign('Gameplay:Puzzle:ClockPuzzle:Close');
    await page.waitForTimeout(2000);
    await page.screenshot({ path: path.join(shots, 'phone-clock-solved.png') });
    const events = (await design()).filter((n) => n.startsWith('Gameplay:Puzzle:'));
    assert.deepEqual(events, ['Gameplay:Puzzle:ClockPuzzle:Start', 'Gameplay:Puzzle:ClockPuzzle:Complete',
                              'Gameplay:Puzzle:ClockPuzzle:Close']);
    assert.equal((await storedPrefs(page)).Puzzle, 1, 'the saved step is 1');

    // The cloth has fallen: through the mirror.
    await walkTo('Mirror', 1.6);
    await lookAt('Mirror');
    await tapButton('SceneSwitch');
    await page.waitForFunction(() => (window.vitrakTrace || []).some((l) => l.kind === 'scene' && l.path === 'Scenes/BaseScene/mirrorworld'), null, { timeout: Patience });
    await page.waitForTimeout(6000);
    await page.screenshot({ path: path.join(shots, 'phone-mirror-world.png') });
    assert.deepEqual(problems, []);
  });
});

// A newcomer's phone (844x390 CSS px at a device scale of 3, touch): every menu button leads somewhere
// with a visible way back, every control is at least a thumb (48 CSS px) each way, and a spoken line
// shows its subtitle. Screenshots of each screen are kept in the shots folder.
describe('no dead ends on a phone', () => {
  const W = 844, H = 390, Thumb = 48;
  let server, browser, page;
  const problems = [];
  const small = new Set();

  before(async () => {
    server = await serve(site);
    browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
    const context = await browser.newContext({ viewport: { width: W, height: H }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
    page = await context.newPage();
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.frames > 5, null, { timeout: Patience });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  const buttons = async () => JSON.parse(await page.evaluate(() => Module.ccall('vitrak_buttons', 'string', [], [])));
  const states = () => page.evaluate(() => (window.vitrakTrace || []).filter((l) => l.kind === 'state').map((l) => l.state));
  const shot = (name) => page.screenshot({ path: path.join(shots, `phone-${name}.png`) });

  async function checkThumbs(where) {
    for (const b of await buttons())
      if (b.w < Thumb - 0.5 || b.h < Thumb - 0.5) small.add(`${where}: ${b.name} ${b.w.toFixed(1)}x${b.h.toFixed(1)}`);
  }

  const tap = (nameOrEvent) => tapButtonOn(page, nameOrEvent);
  const waitForState = (state, timeout) => waitForStateOn(page, state, timeout);

  // Waits until the screen offers every button of `names` and none of `gone` (a screen that opens or
  // closes fades in or out over a moment of game time); the hang guard names what it offers instead.
  async function waitForButtons(what, names, gone = []) {
    for (let i = 0; ; ++i) {
      const shown = (await buttons()).map((b) => b.name);
      if (names.every((n) => shown.includes(n)) && !gone.some((n) => shown.includes(n))) return shown;
      assert.ok(i < 5000, `${what} shows ${names.join(', ')}${gone.length ? ` and not ${gone.join(', ')}` : ''}; it shows ${shown.join(', ')}`);
      await waitFramesOn(page, 1);
    }
  }

  // Taps a main-menu button, checks the screen it opens and leaves it by its own visible way back.
  async function visit(button, state, back, name) {
    await tap(button);
    await waitForState(state);
    await waitForButtons(`${name} (its way back)`, [back]);
    await shot(name);
    await checkThumbs(name);
    await tap(back);
    await waitForState('MAINMENU');
  }

  test('every menu button opens a screen with a way back, every control is thumb-sized', async () => {
    await tap('AcceptButton');
    await page.waitForFunction(() => (window.vitrakTrace || []).some((l) => l.kind === 'scene' && l.path === 'Scenes/MainMenu'), null, { timeout: Patience });
    const menu = await waitForButtons('the main menu', ['PlayButton', 'LevelScreenButton', 'SettingsButton', 'ExitGameButton']);
    await shot('main-menu');
    await checkThumbs('main menu');
    assert.ok(!menu.includes('IAP_StoreButton') && !menu.includes('CustomizationButton'), 'no button to a screen that does not exist');

    await visit('LevelScreen', 'LEVEL_SELECTION', 'CloseButton', 'level-selection');
    await visit('Settings', 'SETTINGS', 'CloseButton', 'settings');
    await visit('ExitGame', 'GAME_QUIT', 'ResumeButton', 'quit');

    // The consent withdrawal inside the settings leads back to them.
    await tap('Settings');
    await waitForState('SETTINGS');
    await tap('WithdrawConsentButton');
    await waitForButtons('the consent withdrawal', ['NoButton']);
    await shot('consent-withdraw');
    await checkThumbs('consent withdrawal');
    await tap('NoButton');
    await waitForButtons('the settings again', ['CloseButton'], ['NoButton']);
    await tap('CloseButton');
    await waitForState('MAINMENU');

    // A run: the intro speaks its first line with a subtitle, the HUD and pause are thumb-sized, and
    // pause leads home.
    await tap('Play');
    await waitForState('GAMEPLAY');
    await page.waitForTimeout(2500); // for the picture: the first line's subtitle is up by then
    await shot('intro-subtitle');
    await checkThumbs('gameplay');
    // The intro shows no pause button; the phone's back button pauses it.
    assert.ok(!(await buttons()).some((b) => b.name === 'PauseButton'), 'no pause button over the intro');
    await page.goBack();
    await waitForState('PAUSED');
    await waitForButtons('the pause popup', ['ResumeButton', 'HomeButton']);
    await shot('pause');
    await checkThumbs('pause');
    await tap('Resume');
    await waitForState('GAMEPLAY');
    await page.goBack();
    await waitForState('PAUSED');
    await tap('Home');
    await waitForState('MAINMENU');

    assert.deepEqual([...small], [], 'controls smaller than a thumb');
    assert.deepEqual(problems, []);
    console.log(`phone screenshots in ${shots}; states: ${(await states()).join(' ')}`);
  });
});

// The accessibility switches on a phone (844x390 CSS px, touch): switching
// vibration back on buzzes through navigator.vibrate, and a run then starts with its controls mirrored for
// the left hand, both switches kept in the store.
describe('left hand and vibration on a phone', () => {
  const W = 844, H = 390;
  let server, browser;

  before(async () => {
    server = await serve(site);
    browser = await launchChromium();
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  test('vibrate is called, and the run comes left-handed', async () => {
    const context = await browser.newContext({ viewport: { width: W, height: H }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    await context.addInitScript(() => {
      // The phone's vibrator, recording what it is asked to do.
      window.vibrated = [];
      Object.defineProperty(Navigator.prototype, 'vibrate', {
        configurable: true, value: (pattern) => { window.vibrated.push(Array.from([].concat(pattern))); return true; } });
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      localStorage.setItem('vitrak.prefs', JSON.stringify({ version: 1, values: {
        GDPR: { type: 'int', value: 1 }, introScene: { type: 'int', value: 1 } } }));
    });
    const page = await context.newPage();
    const problems = [];
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.waitForFunction(() => (window.vitrakTrace || []).some((l) => l.kind === 'scene' && l.path === 'Scenes/MainMenu'), null, { timeout: Patience });

    await tapButtonOn(page, 'Settings');
    await waitForStateOn(page, 'SETTINGS');
    await tapButtonOn(page, 'AccessibilityButton');
    await waitForStateOn(page, 'ACCESSIBILITY');
    await waitFramesOn(page, 30);
    await tapButtonOn(page, 'LeftHandedButton');
    await tapButtonOn(page, 'VibrationButton'); // off: nothing to feel
    await waitFramesOn(page, 2);
    assert.deepEqual(await page.evaluate(() => window.vibrated), []);
    await tapButtonOn(page, 'VibrationButton'); // on again: one short buzz
    await page.waitForFunction(() => window.vibrated.length > 0, null, { timeout: Patience });
    assert.deepEqual(await page.evaluate(() => window.vibrated), [[40]]);
    await page.screenshot({ path: path.join(shots, 'phone-accessibility.png') });
    await tapButtonOn(page, 'CloseButton');
    await waitForStateOn(page, 'SETTINGS');
    await waitFramesOn(page, 30); // the settings' opening scale, which moves their corner's close button
    await tapButtonOn(page, 'CloseButton');
    await waitForStateOn(page, 'MAINMENU');

    await tapButtonOn(page, 'Continue');
    await waitForStateOn(page, 'GAMEPLAY');
    const [hintsX] = await buttonPoint(page, 'HintsBtn');
    assert.ok(hintsX < W / 2, `the hint button stands on the left for the left hand (at x ${hintsX})`);
    await page.screenshot({ path: path.join(shots, 'phone-left-handed.png') });
    const values = await storedPrefs(page);
    assert.equal(values.LeftHanded, 1);
    assert.equal(values.Vibration, 1);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

// Where a visit finds its progress: nowhere (a first visit asks for the consent), in an earlier build's
// localStorage item (moved into IndexedDB), or, where IndexedDB is missing, does not open or is full, in
// localStorage (said once in the console). Each visit starts with its progress and keeps it in the next save, made in the store
// the page reports.
describe('saved progress at start', () => {
  const Progress = { GDPR: { type: 'int', value: 1 }, introScene: { type: 'int', value: 1 },
                     Puzzle: { type: 'int', value: 2 }, Coins: { type: 'int', value: 7 } };
  const Kept = { GDPR: 1, introScene: 1, Puzzle: 2, Coins: 7 };
  const cases = [
    { name: 'a first visit', seed: null, indexedDb: 'working', store: 'IndexedDB', consentAsked: true, kept: { GDPR: 1 },
      localItem: false, warning: null },
    { name: 'an earlier build\'s localStorage item', seed: Progress, indexedDb: 'working', store: 'IndexedDB',
      consentAsked: false, kept: Kept, localItem: false, warning: null },
    { name: 'a browser without IndexedDB', seed: Progress, indexedDb: 'missing', store: 'localStorage',
      consentAsked: false, kept: Kept, localItem: true, warning: 'IndexedDB is missing; the preferences are kept in localStorage instead' },
    { name: 'an IndexedDB that does not open', seed: Progress, indexedDb: 'closed', store: 'localStorage', consentAsked: false,
      kept: Kept, localItem: true, warning: 'IndexedDB did not open (UnknownError); the preferences are kept in localStorage instead' },
    { name: 'an IndexedDB that is full', seed: Progress, indexedDb: 'full', store: 'localStorage', consentAsked: false,
      kept: Kept, localItem: true, warning: 'IndexedDB could not be written (QuotaExceededError); the preferences are kept in localStorage instead' },
  ];
  let server, browser;

  before(async () => {
    server = await serve(site);
    browser = await launchChromium();
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  for (const c of cases) {
    test(c.name, async () => {
      const context = await browser.newContext({ viewport: { width: 915, height: 412 }, hasTouch: true, isMobile: true });
      await context.addInitScript(({ seed, indexedDb }) => {
        if (indexedDb === 'missing') {
          delete window.indexedDB;
          if (window.indexedDB) Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
        } else if (indexedDb === 'closed') {
          IDBFactory.prototype.open = function () {
            const request = {};
            setTimeout(() => { request.error = new DOMException('refused', 'UnknownError'); request.onerror(); });
            return request;
          };
        } else if (indexedDb === 'full') {
          IDBObjectStore.prototype.put = () => { throw new DOMException('full', 'QuotaExceededError'); };
        }
        if (!seed || sessionStorage.getItem('seeded')) return;
        sessionStorage.setItem('seeded', '1');
        localStorage.setItem('vitrak.prefs', JSON.stringify({ version: 1, values: seed }));
      }, { seed: c.seed, indexedDb: c.indexedDb });
      const page = await context.newPage();
      const messages = [];
      page.on('console', (m) => messages.push({ type: m.type(), text: m.text() }));
      page.on('pageerror', (e) => messages.push({ type: 'error', text: e.message }));
      await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
      await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.frames > 5, null, { timeout: Patience });

      // The consent popup, or straight on to the main menu.
      const menuOrConsent = await page.waitForFunction(() => {
        if ((window.vitrakTrace || []).some((l) => l.kind === 'scene' && l.path === 'Scenes/MainMenu')) return 'menu';
        return Module.ccall('vitrak_button_at', 'string', ['string'], ['AcceptButton']) ? 'consent' : '';
      }, null, { timeout: Patience });
      assert.equal(await menuOrConsent.jsonValue(), c.consentAsked ? 'consent' : 'menu', 'the consent is asked only when not given');
      if (c.consentAsked) {
        await tapButtonOn(page, 'AcceptButton');
        await page.waitForFunction(() => (window.vitrakTrace || []).some((l) => l.kind === 'scene' && l.path === 'Scenes/MainMenu'), null, { timeout: Patience });
      }
      await tapButtonOn(page, 'Settings');
      await waitForStateOn(page, 'SETTINGS');
      await tapButtonOn(page, 'SoundButton');
      await page.waitForFunction(() => window.vitrakSaves.recent.some((s) => s.text && s.text.includes('"Sound"')), null, { timeout: Patience });

      const { store, items } = await storedItems(page);
      assert.equal(store, c.store);
      const values = await storedPrefs(page);
      for (const [key, value] of Object.entries(c.kept)) assert.equal(values[key], value, `${key} is kept`);
      assert.ok('Sound' in values, 'the save after the start is in the store');
      assert.equal(await page.evaluate(() => localStorage.getItem('vitrak.prefs') !== null), c.localItem,
                   c.localItem ? 'localStorage keeps the item' : 'no item is left in localStorage');
      const said = messages.filter((m) => m.text.includes('IndexedDB')).map((m) => m.text);
      assert.deepEqual(said, c.warning ? [c.warning] : [], 'what the console says about the store');
      assert.deepEqual(messages.filter((m) => m.type === 'error'), []);
      assert.ok(items['vitrak.prefs'], 'the prefs item is stored');
      await context.close();
    });
  }
});

// Saves that had completed survive the browser being killed while the game saves: a few kills of the whole
// browser, reopened on the same profile (bench/web_store_kill.sh runs a hundred and prints the figures).
describe('saves and a killed browser', () => {
  test('no reopen finds its progress corrupt or older than the last completed save', async () => {
    const t = await runKills({ site, kills: 3, seed: 5, print: (line) => console.log(line) });
    assert.equal(t.kills, 3);
    assert.ok(t.completed > 0, 'saves had completed before the kills');
    assert.deepEqual({ corrupt: t.corrupt, lost: t.lostSaves, consentAsked: t.consentAsked },
                     { corrupt: 0, lost: 0, consentAsked: 0 });
  });
});
