// What the browser tests and the web benchmark share: Debian's Chromium, launched headless with software
// WebGL2, and the play script's server (scripts/serve-site.py) serving the built site.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');
// VITRAK_WEB_SITE names the built site folder; by default the web preset's.
export const site = path.resolve(process.env.VITRAK_WEB_SITE || path.join(repo, 'build/web/apps/web/site'));
// How long a wait on the page's state may take before the test counts it as hung: far beyond what the
// slowest machine needs, so that only a wait that never ends fails.
export const Patience = 180000;

// CHROMIUM names the browser; otherwise the first one on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no Chromium on PATH (install Debian\'s chromium, or set CHROMIUM)');
}

// Headless Chromium with software WebGL2 (the machines that run these tests have no GPU) and nothing of its
// own going to the network.
export function launchChromium(extraArgs = []) {
  return chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', ...extraArgs],
  });
}

// Starts the play script's server on a free port, serving `folder`; `sent` collects its "sent METHOD PATH
// STATUS ENCODING BYTES" lines, unless `quiet` leaves them out.
export function startPlayServer(folder = site, { quiet = false } = {}) {
  return new Promise((resolve, reject) => {
    const env = quiet ? { ...process.env, VITRAK_SERVE_QUIET: '1' } : process.env;
    const child = spawn('python3', [path.join(repo, 'scripts/serve-site.py'), folder, '--port', '0'],
                        { stdio: ['ignore', 'pipe', 'inherit'], env });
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

// Makes the context's pages wait for their offline worker to take control before the game starts, however
// long that takes (the page gives up after 4 s otherwise, and its game files would then bypass the worker).
export function waitForOfflineWorker(context) {
  return context.addInitScript(() => { window.vitrakWorkerWaitMs = 1e9; });
}

// Polls `check` (an async function of the test's) until it returns something truthy, and returns that;
// throws naming `what` once Patience has run out. For states a page can only answer asynchronously (its
// caches), which waitForFunction cannot wait on.
export async function until(what, check, every = 100) {
  const end = Date.now() + Patience;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`still waiting for ${what} after ${Patience / 1000} s`);
    await new Promise((resolve) => setTimeout(resolve, every));
  }
}
