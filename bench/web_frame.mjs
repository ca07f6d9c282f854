// What a frame of the web build costs in headless Chromium (SwiftShader WebGL2, so the CPU's), and what the
// resolution governor makes of a slow phone: the demo room at 640x360 under Chromium's CPU throttling, the
// scale and frame time as the throttling bites and once the governor has followed. Prints figures; the
// verdicts on the page's wiring are the browser tests'.
//   node bench/web_frame.mjs [--throttle 10] [--seconds 30]
// after building the web preset and `npm ci` in tests/web. VITRAK_WEB_SITE and CHROMIUM as for the tests.
import { launchChromium, startPlayServer } from '../tests/web/browser.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 && at + 1 < process.argv.length ? Number(process.argv[at + 1]) : fallback;
}
const throttle = option('throttle', 10);
const seconds = option('seconds', 30);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function openDemoRoom(browser, origin, width, height) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  await page.goto(`${origin}/index.html?scene=demo/DemoRoom`);
  await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.frames > 30, null, { timeout: 0 });
  return { context, page };
}

// Frames a second and the engine's share of them over a few seconds.
async function frameTime(page, ms) {
  const read = () => page.evaluate(() => ({ frames: window.vitrakStats.frames, t: performance.now(), step: window.vitrakStats.stepMsMean }));
  const start = await read();
  await sleep(ms);
  const end = await read();
  return { ms: (end.t - start.t) / Math.max(1, end.frames - start.frames), step: end.step };
}

const server = await startPlayServer();
const browser = await launchChromium();
try {
  {
    const { context, page } = await openDemoRoom(browser, server.origin, 1280, 720);
    const t = await frameTime(page, 3000);
    console.log(`demo room 1280x720: ${t.ms.toFixed(1)} ms a frame, ${t.step.toFixed(2)} ms of it in the engine's step`);
    await context.close();
  }
  {
    const { context, page } = await openDemoRoom(browser, server.origin, 640, 360);
    const stats = () => page.evaluate(() => ({ scale: window.vitrakStats.renderScale, ms: window.vitrakStats.frameMs }));
    const f = (s) => `${s.ms.toFixed(1)} ms at ${s.scale.toFixed(2)}`;
    await sleep(2000);
    const calm = await stats();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    await sleep(700); // the throttling has bitten, the governor has not yet followed
    const throttled = await stats();
    const trail = [];
    for (let t = 0; t < seconds; t += 5) {
      await sleep(5000);
      trail.push(`${t + 5} s: ${f(await stats())}`);
    }
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    console.log(`demo room 640x360: ${f(calm)} unthrottled; CPU ${throttle}x: ${f(throttled)}, then\n  ${trail.join('\n  ')}`);
    await context.close();
  }
} finally {
  await browser.close();
  server.child.kill();
}
