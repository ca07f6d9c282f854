// The play script's server (scripts/serve-site.py) and what a first visit costs over it, and the web
// build holding its frame rate on a slow phone (Chromium's CPU throttling) by lowering its 3D resolution.
// VITRAK_WEB_SITE names the built site folder (default build/web/apps/web/site); CHROMIUM the browser.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const site = path.resolve(process.env.VITRAK_WEB_SITE || path.join(repo, 'build/web/apps/web/site'));
const FirstVisitBudget = 600 * 1000;
// Slow enough that the demo room's frame no longer fits 60 Hz at full resolution (at 8x it still did once
// the shading got cheaper), not so slow that the main thread alone is over the budget.
const ThrottleRate = 10;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no Chromium on PATH (install Debian\'s chromium, or set CHROMIUM)');
}

// Starts the server on a free port; `sent` collects its "sent METHOD PATH STATUS ENCODING BYTES" lines.
function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(repo, 'scripts/serve-site.py'), site, '--port', '0'],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    const server = { child, origin: '', sent: [] };
    let buffered = '';
    child.stdout.on('data', (chunk) => {
      buffered += chunk;
      let newline;
      while ((newline = buffered.indexOf('\n')) >= 0) {
        const line = buffered.slice(0, newline);
        buffered = buffered.slice(newline + 1);
        const listening = line.match(/^serving (http:\/\/\S+)\/$/);
        if (listening) { server.origin = listening[1]; resolve(server); }
        const sent = line.match(/^sent (\S+) (\S+) (\d+) (\S+) (\d+)$/);
        if (sent) server.sent.push({ method: sent[1], path: sent[2], status: Number(sent[3]), encoding: sent[4], bytes: Number(sent[5]) });
      }
    });
    child.on('exit', (code) => reject(new Error(`serve-site.py stopped (${code})`)));
  });
}

function get(origin, file, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(`${origin}${file}`, { headers }, (response) => {
      let bytes = 0;
      response.on('data', (chunk) => { bytes += chunk.length; });
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, bytes }));
    }).on('error', reject);
  });
}

function launch() {
  return chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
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

describe('a first visit over the play script\'s server', () => {
  let server, browser;
  before(async () => { server = await startServer(); browser = await launch(); });
  after(async () => { if (browser) await browser.close(); if (server) server.child.kill(); });

  test(`transfers at most ${FirstVisitBudget / 1000} KB for the whole game, offline copy included`, async () => {
    const context = await browser.newContext({ viewport: { width: 915, height: 412 }, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    await page.goto(`${server.origin}/index.html`);
    await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.frames > 5, null, { timeout: 60000 });
    // The service worker's copy for offline play is part of the visit.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(1500);
    const total = server.sent.reduce((sum, s) => sum + s.bytes, 0);
    const byFile = server.sent.map((s) => `${s.path} ${s.status} ${s.encoding} ${s.bytes}`).join('\n  ');
    console.log(`first visit: ${total} bytes in ${server.sent.length} answers\n  ${byFile}`);
    assert.ok(server.sent.some((s) => s.path === '/vitrak.wasm' && s.encoding === 'br'), 'the wasm came brotli-compressed');
    assert.ok(total <= FirstVisitBudget, `${total} bytes is within ${FirstVisitBudget}`);
    await context.close();
  });
});

describe('the web build on a slow phone', () => {
  let server, browser;
  before(async () => { server = await startServer(); browser = await launch(); });
  after(async () => { if (browser) await browser.close(); if (server) server.child.kill(); });

  test('lowers its 3D resolution under CPU throttling and the frame time recovers', async () => {
    // Small enough that the unthrottled page holds full resolution on a machine without a GPU.
    const context = await browser.newContext({ viewport: { width: 640, height: 360 }, deviceScaleFactor: 1 });
    const page = await context.newPage();
    await page.goto(`${server.origin}/index.html?scene=demo/DemoRoom`);
    await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.frames > 30, null, { timeout: 60000 });
    const stats = () => page.evaluate(() => ({ scale: window.vitrakStats.renderScale, ms: window.vitrakStats.frameMs }));
    const calm = await stats();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: ThrottleRate });
    // The frame time as the throttling bites, before the resolution has had time to follow.
    await page.waitForTimeout(700);
    const throttled = await stats();
    let adapted = throttled;
    for (let i = 0; i < 60 && adapted.scale > 0.55; ++i) {
      await page.waitForTimeout(500);
      adapted = await stats();
    }
    await page.waitForTimeout(3000);
    adapted = await stats();
    const f = (x) => x.toFixed(2);
    console.log(`render scale ${f(calm.scale)} at ${calm.ms.toFixed(1)} ms a frame; throttled ${ThrottleRate}x: ${throttled.ms.toFixed(1)} ms ` +
                `at ${f(throttled.scale)}, then ${adapted.ms.toFixed(1)} ms at ${f(adapted.scale)}`);
    // Every page starts at full resolution; a machine without a GPU may have stepped down before the throttling.
    assert.ok(adapted.scale < 1 && adapted.scale <= throttled.scale, `the scale dropped (${throttled.scale} to ${adapted.scale})`);
    assert.ok(adapted.ms < throttled.ms, `the frame time recovered (${throttled.ms.toFixed(1)} to ${adapted.ms.toFixed(1)} ms)`);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await context.close();
  });
});
