// Kills Chromium while the game saves and checks what the next visit finds: the whole browser is killed
// with SIGKILL (as a phone's system kills it), then started again on the same profile and the page
// opened again. Every save the page reports on window.vitrakSaves (its document, when it started, when it
// completed) is collected while the game runs; after the reopen the document the store handed the game
// at start must decode (else it is corrupt) and be the one of a save at least as new as the newest save
// that had completed before the kill (else the completed saves after it are lost).
//
// Used by the browser tests (a few kills) and run on its own as the kill bench:
//   node storekill.mjs SITE [--kills N] [--seed N] [--window MS]
// SITE is a built web site folder; a build with the page's scenario lines (VITRAK_WEB_SCENARIOS) also
// saves the puzzle step and the coins, any build saves the consent and the settings through the game's
// own popup. Prints one line per kill and then the totals.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { Patience, findChromium, repo, startPlayServer } from './browser.mjs';

export const PrefsKey = 'vitrak.prefs';

// A small seeded generator (mulberry32), so a run's kill moments and actions can be played again.
export function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Chromium on its own process group, so one signal reaches the browser and every process it started.
async function startChromium(profile) {
  const portFile = path.join(profile, 'DevToolsActivePort');
  fs.rmSync(portFile, { force: true });
  const child = spawn(findChromium(), [
    // Playwright's own launches go without the sandbox too (it cannot start as root).
    '--headless', '--no-sandbox', `--user-data-dir=${profile}`, '--remote-debugging-port=0', '--window-size=915,412',
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--password-store=basic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist', 'about:blank'], { detached: true, stdio: 'ignore' });
  let gone = false;
  const exited = new Promise((resolve) => child.on('exit', () => { gone = true; resolve(); }));
  for (let i = 0; !(fs.existsSync(portFile) && fs.readFileSync(portFile, 'utf8').includes('\n')); ++i) {
    if (gone || i * 50 > Patience) throw new Error('Chromium did not open its DevTools port');
    await sleep(50);
  }
  const port = fs.readFileSync(portFile, 'utf8').split('\n')[0];
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
  const context = browser.contexts()[0];
  const page = context.pages()[0] || await context.newPage();
  const kill = async () => {
    try { process.kill(-child.pid, 'SIGKILL'); } catch { /* already gone */ }
    await exited;
    await browser.close().catch(() => {});
  };
  return { browser, page, kill };
}

// The saves the page has reported so far, merged into `log` (seq -> entry); returns the page's clock.
async function collectSaves(page, log) {
  const saves = await page.evaluate(() => ({ now: performance.now(), ...(window.vitrakSaves || { recent: [] }) }));
  for (const s of saves.recent) if (s.key === PrefsKey) log.set(s.seq, { ...log.get(s.seq), ...s });
  return saves;
}

// A prefs document as the game writes it: {"version":1,"values":{...}}.
export function decodes(text) {
  try {
    const doc = JSON.parse(text);
    return doc !== null && typeof doc === 'object' && doc.version === 1 && typeof doc.values === 'object' && doc.values !== null;
  } catch {
    return false;
  }
}

// What a reopen found, against the saves of the run before the kill. `log` holds that run's saves as
// the page had reported them at the kill, `before` the document the run had started from, `killedAt` the
// page's clock at the kill. The page reports its saves in order, so a readable document that is neither
// a reported save nor `before` is one that started after the last report: newer than every reported one.
export function judge(found, { log, before, killedAt }) {
  const saves = [...log.values()].sort((a, b) => a.seq - b.seq);
  const completed = saves.filter((s) => s.doneMs !== null && s.doneMs !== undefined);
  const newest = completed.length ? completed[completed.length - 1].seq : 0;
  if (found !== null && !decodes(found)) return { corrupt: true, lost: [], unreported: false };
  const matches = saves.filter((s) => s.text === found).map((s) => s.seq);
  const unreported = matches.length === 0 && found !== before;
  const matched = matches.length ? Math.max(...matches) : 0;
  if (unreported || matched >= newest) return { corrupt: false, lost: [], unreported };
  const lost = completed.filter((s) => s.seq > matched).map((s) => ({ seq: s.seq, ageMs: killedAt - s.doneMs }));
  return { corrupt: false, lost, unreported };
}

function call(page, fn, arg) {
  return page.evaluate(([f, a]) => Module.ccall(f, 'string', ['string'], [a]), [fn, arg]);
}

async function pointOf(page, fn, name, timeoutMs = 20000) {
  for (let waited = 0; waited < timeoutMs; waited += 50) {
    const at = await call(page, fn, name);
    if (at) return at.split(',').map(Number);
    await sleep(50);
  }
  throw new Error(`"${name}" did not show`);
}

const hasScene = (page, scene) =>
  page.evaluate((s) => (window.vitrakTrace || []).some((l) => l.kind === 'scene' && l.path === s), scene);

// Opens the game and brings it to the settings popup. Returns whether the consent popup asked again.
async function openSettings(page, origin) {
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => window.vitrakSaves && window.vitrakStats && window.vitrakStats.frames > 5, null,
                             { timeout: Patience });
  let askedConsent = false;
  for (let i = 0; !(await hasScene(page, 'Scenes/MainMenu')); ++i) {
    if (i > 1200) throw new Error('the main menu did not open');
    if (await call(page, 'vitrak_button_at', 'AcceptButton')) {
      askedConsent = true;
      await page.mouse.click(...await pointOf(page, 'vitrak_button_at', 'AcceptButton'));
      await sleep(300);
    }
    await sleep(50);
  }
  await page.mouse.click(...await pointOf(page, 'vitrak_button_at', 'Settings'));
  await page.waitForFunction(() => {
    const states = (window.vitrakTrace || []).filter((l) => l.kind === 'state');
    return states.length && states[states.length - 1].state === 'SETTINGS';
  }, null, { timeout: Patience });
  await pointOf(page, 'vitrak_object_at', 'BrightnessSlider');
  return askedConsent;
}

// Saves through the game, one small step at a time until `stopped()`: the popup's toggles and sliders,
// and with the page's scenario lines the puzzle step and the coins as the game stores them.
async function playSaves(page, rand, stopped, counters) {
  const commands = await page.evaluate(() => typeof Module._vitrak_command === 'function');
  const toggles = ['SoundButton', 'MusicButton', 'SubtitlesButton'];
  const sliders = ['BrightnessSlider', 'LookSpeedSlider'];
  while (!stopped()) {
    const pick = rand();
    if (commands && pick < 0.3) {
      const line = pick < 0.2 ? `prefs set Coins int ${++counters.coins}` : `prefs set Puzzle int ${Math.floor(rand() * 4)}`;
      const failed = await call(page, 'vitrak_command', line);
      if (failed) throw new Error(`${line}: ${failed}`);
    } else if (pick < 0.6) {
      await page.mouse.click(...await pointOf(page, 'vitrak_button_at', toggles[Math.floor(rand() * toggles.length)]));
    } else {
      const [x, y] = await pointOf(page, 'vitrak_object_at', sliders[Math.floor(rand() * sliders.length)]);
      await page.mouse.move(x + (rand() - 0.5) * 120, y);
      await page.mouse.down();
      for (let i = 0; i < 4 && !stopped(); ++i) {
        await page.mouse.move(x + (rand() - 0.5) * 120, y);
        await sleep(16);
      }
      await page.mouse.up();
    }
    await sleep(rand() * 60);
  }
}

// `kills` runs of the game on one profile, each killed `windowMs * random` after its saves began.
export async function runKills({ site, kills, seed = 1, windowMs = 3000, print = () => {} }) {
  const rand = random(seed);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vitrak-kill-'));
  const server = await startPlayServer(site, { quiet: true });
  const totals = { kills: 0, killsInFlight: 0, corrupt: 0, unreported: 0, lostSaves: 0, killsLosing: 0, oldestLostMs: 0,
                   consentAsked: 0, started: 0, completed: 0, completionMs: [] };
  const counters = { coins: 0 };
  let previous = null, consentGiven = false;
  try {
    for (let k = 0; k <= kills; ++k) {
      const chrome = await startChromium(profile);
      try {
        const log = new Map();
        const asked = await openSettings(chrome.page, server.origin);
        const { loaded } = await collectSaves(chrome.page, log);
        if (previous) {
          const verdict = judge(loaded, previous);
          const oldest = verdict.lost.reduce((m, s) => Math.max(m, s.ageMs), 0);
          totals.corrupt += verdict.corrupt ? 1 : 0;
          totals.unreported += verdict.unreported ? 1 : 0;
          totals.lostSaves += verdict.lost.length;
          totals.killsLosing += verdict.lost.length ? 1 : 0;
          totals.oldestLostMs = Math.max(totals.oldestLostMs, oldest);
          if (asked && consentGiven) ++totals.consentAsked;
          print(`kill ${k}: ${previous.completed}/${previous.started} saves completed, ${verdict.corrupt ? 'CORRUPT' : 'readable'}` +
                `${verdict.unreported ? ' (a save started after the last report)' : ''}, ${verdict.lost.length} lost` +
                `${verdict.lost.length ? ` (oldest ${oldest.toFixed(0)} ms old)` : ''}${asked && consentGiven ? ', consent asked again' : ''}`);
        }
        if (k === kills) break;
        consentGiven = true;
        if (!asked && !loaded) throw new Error('no consent popup on a first visit');
        // Every kill has completed saves to lose: the run's saves so far (the consent) are waited for.
        await chrome.page.waitForFunction(() => window.vitrakSaves.done === window.vitrakSaves.started, null, { timeout: Patience });
        // Saves go on in the page until the kill, which comes right after the last report of them.
        let killed = false;
        const playing = playSaves(chrome.page, rand, () => killed, counters).catch((e) => (killed ? null : e));
        const collecting = (async () => {
          while (!killed) { await collectSaves(chrome.page, log); await sleep(100); }
        })().catch(() => {});
        await sleep(rand() * windowMs);
        const { now } = await collectSaves(chrome.page, log);
        killed = true;
        await chrome.kill();
        const failed = await playing;
        if (failed) throw failed;
        await collecting;
        const saves = [...log.values()];
        const done = saves.filter((s) => s.doneMs !== null);
        if (done.length < saves.length) ++totals.killsInFlight;
        totals.kills += 1;
        totals.started += saves.length;
        totals.completed += done.length;
        for (const s of done) totals.completionMs.push(s.doneMs - s.startMs);
        previous = { log, before: loaded, killedAt: now, started: saves.length, completed: done.length };
      } finally {
        await chrome.kill();
      }
    }
  } finally {
    server.child.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  return totals;
}

function percentile(values, p) {
  if (!values.length) return 0;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 ? Number(args[at + 1]) : fallback;
  };
  const site = path.resolve(args.find((a, i) => !a.startsWith('--') && (i === 0 || !args[i - 1].startsWith('--'))) ||
                            path.join(repo, 'build/web/apps/web/site'));
  const t = await runKills({ site, kills: option('--kills', 100), seed: option('--seed', 1),
                             windowMs: option('--window', 3000), print: (line) => console.log(line) });
  console.log(`kills ${t.kills} (${t.killsInFlight} with a save in flight), corrupt ${t.corrupt}, lost ${t.lostSaves} of ${t.completed} completed saves ` +
              `(${t.killsLosing} kills lost some), oldest lost save ${(t.oldestLostMs / 1000).toFixed(2)} s old, ` +
              `consent asked again ${t.consentAsked}; ${t.unreported} reopens found a save started after the last report`);
  console.log(`saves started ${t.started}, completed ${t.completed}; completion median ` +
              `${percentile(t.completionMs, 0.5).toFixed(1)} ms, 99th percentile ${percentile(t.completionMs, 0.99).toFixed(1)} ms`);
}
