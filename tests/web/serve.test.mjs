// The play script's server (scripts/serve-site.py) and what a first visit costs over it, and the page
// feeding its resolution governor the time between frames and drawing at the scale it picks. (What the
// governor does on a throttled CPU is measured by bench/web_frame.mjs.)
// VITRAK_WEB_SITE names the built site folder (default build/web/apps/web/site); CHROMIUM the browser.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { Patience, launchChromium as launch, site, startPlayServer as startServer, until, waitForOfflineWorker } from './browser.mjs';

// What the main menu's first frame waits for, and the whole game with the house's art (content/art: its
// models, light maps and probes, streamed in behind the menu), offline copy included.
const MenuBudget = 650 * 1000;
const FirstVisitBudget = 1500 * 1000;
const GameFiles = ['/vitrak.js', '/vitrak.wasm', '/vitrak.data'];
// The house's art, fetched after the first frame.
const ArtPack = '/art.pack';
// The spoken lines of the language played, fetched after the first frame and kept for offline play too.
const VoicePack = '/voices/en.pack';

function get(origin, file, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(`${origin}${file}`, { headers }, (response) => {
      let bytes = 0;
      response.on('data', (chunk) => { bytes += chunk.length; });
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, bytes }));
    }).on('error', reject);
  });
}

describe('the play script\'s server', () => {
  let server;
  before(async () => {
    assert.ok(fs.existsSync(path.join(site, 'vitrak.wasm.br')), `no precompressed web build in ${site}`);
    server = await startServer();
  });
  after(() => { if (server) server.child.kill(); });

  test('sends the smallest encoding the browser takes, with its headers', async () => {
    const wasm = fs.statSync(path.join(site, 'vitrak.wasm')).size;
    const cases = [
      { accept: 'gzip, deflate, br', encoding: 'br', file: 'vitrak.wasm.br' },
      { accept: 'gzip', encoding: 'gzip', file: 'vitrak.wasm.gz' },
      { accept: 'br;q=0, gzip;q=0.5', encoding: 'gzip', file: 'vitrak.wasm.gz' },
      { accept: 'identity', encoding: undefined, file: 'vitrak.wasm' },
      { accept: undefined, encoding: undefined, file: 'vitrak.wasm' },
    ];
    for (const c of cases) {
      const r = await get(server.origin, '/vitrak.wasm', c.accept === undefined ? {} : { 'Accept-Encoding': c.accept });
      assert.equal(r.status, 200, c.accept);
      assert.equal(r.headers['content-encoding'], c.encoding, c.accept);
      assert.equal(r.bytes, fs.statSync(path.join(site, c.file)).size, c.accept);
      assert.equal(r.headers['content-type'], 'application/wasm');
      assert.equal(r.headers.vary, 'Accept-Encoding');
      assert.equal(r.headers['cache-control'], 'no-cache');
      assert.ok(r.headers.etag, 'an ETag to revalidate with');
    }
    assert.ok(fs.statSync(path.join(site, 'vitrak.wasm.br')).size < wasm / 4, 'brotli packs the wasm to under a quarter');
  });

  test('answers a revalidation with a bodiless 304, per encoding', async () => {
    const first = await get(server.origin, '/', { 'Accept-Encoding': 'br' });
    const again = await get(server.origin, '/', { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.bytes, 0);
    const otherEncoding = await get(server.origin, '/', { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
    assert.equal(otherEncoding.status, 200, 'the brotli copy\'s tag does not stand for the gzip copy');
    const dated = [
      { since: first.headers['last-modified'], status: 304 },
      { since: new Date(Date.parse(first.headers['last-modified']) - 3600e3).toUTCString(), status: 200 },
      { since: 'not a date', status: 200 },
    ];
    for (const d of dated)
      assert.equal((await get(server.origin, '/', { 'Accept-Encoding': 'br', 'If-Modified-Since': d.since })).status, d.status, d.since);
  });

  test('serves only the site\'s own files', async () => {
    for (const p of ['/../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd', '/vitrak.wasm.br', '/missing.js', '/.git/config'])
      assert.equal((await get(server.origin, p)).status, 404, p);
  });
});

describe('a browser set to another language', () => {
  let server, browser;
  before(async () => { server = await startServer(); browser = await launch(); });
  after(async () => { if (browser) await browser.close(); if (server) server.child.kill(); });

  test('fetches only its own string table, beside the page, and no other', async () => {
    const tables = () => server.sent.filter((s) => s.path.startsWith('/lang/')).map((s) => `${s.path} ${s.status}`);
    for (const [locale, wanted] of [['es-ES', ['/lang/es.po 200']], ['en-US', []]]) {
      server.sent.length = 0;
      const context = await browser.newContext({ locale, viewport: { width: 915, height: 412 } });
      const page = await context.newPage();
      const errors = [];
      page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
      await page.goto(`${server.origin}/index.html`);
      await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.frames > 30, null, { timeout: Patience });
      await until(`the ${locale} page's table requests`, () => tables().length >= wanted.length);
      assert.deepEqual(tables(), wanted, locale);
      assert.deepEqual(errors.filter((e) => /table|lang\//.test(e)), [], locale);
      await context.close();
    }
  });
});

describe('a first visit over the play script\'s server', () => {
  let server, browser;
  before(async () => { server = await startServer(); browser = await launch(); });
  after(async () => { if (browser) await browser.close(); if (server) server.child.kill(); });

  test(`transfers at most ${MenuBudget / 1000} KB up to the menu's first frame and ${FirstVisitBudget / 1000} KB ` +
       'for the whole game, its art, voices and offline copy included', async () => {
    const context = await browser.newContext({ viewport: { width: 915, height: 412 }, hasTouch: true, isMobile: true });
    await waitForOfflineWorker(context);
    const page = await context.newPage();
    await page.goto(`${server.origin}/index.html`);
    await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.frames > 5, null, { timeout: Patience });
    // The service worker's copy for offline play is part of the visit: it is done once the cache holds the
    // game's files and the server has logged sending each of them.
    const kept = GameFiles.concat([ArtPack, VoicePack]);
    await until('the game\'s files, its art and its voices in the offline copy', () => page.evaluate(async (files) => {
      const name = (await caches.keys()).find((k) => k.startsWith('vitrak-'));
      const cached = name ? (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname) : [];
      return files.every((f) => cached.includes(f));
    }, kept));
    await until('the server\'s log of the game\'s files', () => kept.every((f) => server.sent.some((s) => s.path === f)));
    const stats = await page.evaluate(() => window.vitrakStats);
    assert.ok(stats.firstFrameMs >= 0 && stats.artRequestedMs >= stats.firstFrameMs,
      `the art is asked for after the first frame (${stats.artRequestedMs} ms, first frame at ${stats.firstFrameMs} ms)`);
    const after = (s) => s.path.startsWith('/voices/') || s.path === ArtPack;
    const voices = server.sent.filter((s) => s.path.startsWith('/voices/'));
    const menu = server.sent.filter((s) => !after(s)).reduce((sum, s) => sum + s.bytes, 0);
    const total = server.sent.reduce((sum, s) => sum + s.bytes, 0);
    const byFile = server.sent.map((s) => `${s.path} ${s.status} ${s.encoding} ${s.bytes}`).join('\n  ');
    console.log(`first visit: ${menu} bytes up to the menu's first frame, ${total} bytes in all (art and voices ` +
                `after the first frame)\n  ${byFile}`);
    assert.ok(server.sent.some((s) => s.path === '/vitrak.wasm' && s.encoding === 'br'), 'the wasm came brotli-compressed');
    assert.ok(server.sent.some((s) => s.path === ArtPack && s.encoding === 'br'), 'the art came brotli-compressed');
    assert.deepEqual(voices.map((s) => s.path), [VoicePack], 'only the voices of the language played, once');
    assert.equal(server.sent.filter((s) => s.path === ArtPack).length, 1, 'the art is fetched once');
    assert.ok(menu <= MenuBudget, `${menu} bytes up to the menu is within ${MenuBudget}`);
    assert.ok(total <= FirstVisitBudget, `${total} bytes in all is within ${FirstVisitBudget}`);
    await context.close();
  });
});

// The page tells its governor the time between frames and draws the 3D view at the scale it picks. What the
// governor makes of a frame-time stream is its unit test's; here the page is fed streams whose verdicts no
// machine changes: a main thread held longer than the budget every frame, and frame times the test sets.
describe('the resolution governor in the page', () => {
  const Width = 640, Height = 360;
  let server, browser, page;
  before(async () => {
    server = await startServer();
    browser = await launch();
    const context = await browser.newContext({ viewport: { width: Width, height: Height }, deviceScaleFactor: 1 });
    page = await context.newPage();
    await page.goto(`${server.origin}/index.html?scene=demo/DemoRoom`);
    await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.frames > 5, null, { timeout: Patience });
    // Every scale the page reports, once each as it changes, with the size its 3D view was drawn at in
    // the frame that reported it.
    await page.evaluate(() => {
      window.scalesSeen = [];
      const look = () => {
        const s = window.vitrakStats, last = window.scalesSeen[window.scalesSeen.length - 1];
        if (!last || last.scale !== s.renderScale) window.scalesSeen.push({ scale: s.renderScale, width: s.sceneWidth, height: s.sceneHeight });
        requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
  });
  after(async () => { if (browser) await browser.close(); if (server) server.child.kill(); });

  const waitForScale = (target) =>
    page.waitForFunction((t) => Math.abs(window.vitrakStats.renderScale - t) < 1e-3, target, { timeout: Patience });
  // The scales seen since the last call, starting with the one current then and ending with the current one.
  async function takeScales() {
    await page.waitForFunction(() => {
      const seen = window.scalesSeen;
      return seen.length > 0 && seen[seen.length - 1].scale === window.vitrakStats.renderScale;
    }, null, { timeout: Patience });
    return page.evaluate(() => {
      const seen = window.scalesSeen.slice();
      window.scalesSeen.splice(0, seen.length - 1);
      return seen;
    });
  }
  const tellGovernor = (ms) => page.evaluate((m) => Module.ccall('vitrak_governor_frame_ms', null, ['number'], [m]), ms);

  // Each scale a step of 0.1 from the one before, and the 3D view drawn at that share of the canvas.
  function assertSteps(seen, from, to) {
    const f = (x) => x.toFixed(2);
    const scales = seen.map((s) => f(s.scale));
    assert.equal(scales[0], f(from), `starts at ${f(from)}: ${scales}`);
    assert.equal(scales[scales.length - 1], f(to), `ends at ${f(to)}: ${scales}`);
    for (let i = 1; i < seen.length; ++i)
      assert.ok(Math.abs(Math.abs(seen[i].scale - seen[i - 1].scale) - 0.1) < 1e-3, `one step at a time: ${scales}`);
    for (const s of seen)
      assert.deepEqual([s.width, s.height], [Math.round(Width * s.scale), Math.round(Height * s.scale)], `drawn at ${f(s.scale)}`);
  }

  test('measured frame times reach it: a main thread held 40 ms a frame takes the scale to its floor', async () => {
    // Every frame takes at least 40 ms, over the budget (60 Hz + 15 %) on any machine.
    await page.evaluate(() => {
      window.holdMs = 40;
      const hold = () => {
        const until = performance.now() + window.holdMs;
        while (performance.now() < until) { /* the main thread is busy */ }
        if (window.holdMs > 0) requestAnimationFrame(hold);
      };
      requestAnimationFrame(hold);
    });
    await waitForScale(0.5);
    await page.waitForFunction(() => window.vitrakStats.frameMs > 35, null, { timeout: Patience });
    await page.evaluate(() => { window.holdMs = 0; });
    const drawn = await page.evaluate(() => [window.vitrakStats.sceneWidth, window.vitrakStats.sceneHeight]);
    assert.deepEqual(drawn, [Width / 2, Height / 2], 'the view is drawn at half the canvas each way');
  });

  test('applies the scale it picks from frame times the test sets: fast climbs to full, slow steps down to the floor', async () => {
    const start = (await takeScales()).pop().scale;
    await tellGovernor(8); // a fast device
    await waitForScale(1.0);
    assertSteps(await takeScales(), start, 1.0);
    await tellGovernor(40); // a slow one
    await waitForScale(0.5);
    assertSteps(await takeScales(), 1.0, 0.5);
    await tellGovernor(0);
  });
});
