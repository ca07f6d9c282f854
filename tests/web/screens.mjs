// Screenshots of a playthrough on a phone held sideways (844x390 CSS px, touch, device scale 1), for a
// person to look at: the main menu, the intro, every room of both worlds, each close-up, a subtitle, the
// detection warning and both result popups; and in every language the game speaks, the main menu, a subtitle
// and the hint panel (into lang/). Menu buttons are tapped by touch; in the house the player is
// placed, aimed and made to act by scenario lines (vitrak_command, docs/scenarios.md), so each picture
// stands where it should. Prints each picture's mean luminance and fails when one is black or a step fails.
//
//   node screens.mjs SITE_DIR OUT_DIR      (scripts/screens.sh builds the site and runs this)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { decodePng } from './png.mjs';

const [site, out] = process.argv.slice(2).map((p) => path.resolve(p));
if (!site || !out) throw new Error('usage: node screens.mjs SITE_DIR OUT_DIR');
const W = 844, H = 390;
// Below this mean (of 255) a picture reads as black on a phone outdoors.
const MinMean = 12;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.svg': 'image/svg+xml' };
function serve(root) {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (name === '/') name = '/index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root)) { response.writeHead(403).end(); return; }
    fs.readFile(file, (error, body) => {
      if (error) { response.writeHead(404).end(); return; }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' }).end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error('no Chromium on PATH (install Debian\'s chromium, or set CHROMIUM)');
}

const report = [];
const problems = [];

// One browser page: a fresh phone, or one whose preferences are given; `locale` is the phone's language
// as the browser reports it (navigator.languages), which the game follows.
async function openPhone(browser, origin, prefs = null, locale = 'en-US') {
  const context = await browser.newContext({ viewport: { width: W, height: H }, hasTouch: true, isMobile: true, deviceScaleFactor: 1, locale });
  if (prefs) {
    await context.addInitScript((values) => {
      if (window.localStorage.getItem('vitrak.prefs')) return;
      window.localStorage.setItem('vitrak.prefs', JSON.stringify({ version: 1, values }));
    }, prefs);
  }
  const page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => window.vitrakStats && window.vitrakStats.frames > 5, null, { timeout: 120000 });
  return phone(page);
}

function phone(page) {
  const trace = (kind) => page.evaluate((k) => (window.vitrakTrace || []).filter((l) => l.kind === k), kind);
  const p = {
    page,
    // Runs scenario lines; a line that fails stops the script.
    async run(lines) {
      const text = Array.isArray(lines) ? lines.join('\n') : lines;
      const error = await page.evaluate((t) => Module.ccall('vitrak_command', 'string', ['string'], [t]), text);
      if (error) throw new Error(`scenario lines failed: ${error}\n${text}`);
      await p.frames(2);
    },
    async frames(n) {
      const f = await page.evaluate(() => window.vitrakStats.frames);
      await page.waitForFunction((t) => window.vitrakStats.frames >= t, f + n, { timeout: 60000 });
    },
    async tap(name) {
      let at = '';
      for (let i = 0; i < 400 && !at; ++i) {
        at = await page.evaluate((n) => Module.ccall('vitrak_button_at', 'string', ['string'], [n]), name);
        if (!at) await page.waitForTimeout(50);
      }
      if (!at) throw new Error(`the button "${name}" is not on screen`);
      const [x, y] = at.split(',').map(Number);
      await page.touchscreen.tap(x, y);
      await p.frames(3);
    },
    async waitForScene(scene, timeout = 90000) {
      await page.waitForFunction((s) => (window.vitrakTrace || []).some((l) => l.kind === 'scene' && l.path === s), scene, { timeout });
    },
    async waitForState(state, timeout = 90000) {
      await page.waitForFunction((s) => {
        const all = (window.vitrakTrace || []).filter((l) => l.kind === 'state');
        return all.length > 0 && all[all.length - 1].state === s;
      }, state, { timeout });
    },
    async pose(name) {
      const text = await page.evaluate((n) => Module.ccall('vitrak_object_pose', 'string', ['string'], [n]), name);
      return text ? text.split(',').map(Number) : null;
    },
    // Stands the player `distance` metres from the object, on the side where the player is now, facing it.
    async approach(name, distance) {
      const me = await p.pose('Player'), there = await p.pose(name);
      if (!me || !there) throw new Error(`no "${name}" or no player`);
      const dx = me[0] - there[0], dz = me[2] - there[2], d = Math.hypot(dx, dz) || 1;
      const x = there[0] + (dx / d) * distance, z = there[2] + (dz / d) * distance;
      await p.run([`player-pose ${x.toFixed(3)} 0.927 ${z.toFixed(3)} 0`, `aim-at "${name}"`, 'frames 3']);
    },
    // `min`: the mean a picture must reach, lower for those that are dark by design (the fail cinematic's
    // black stage).
    async shot(name, what, { min = MinMean } = {}) {
      fs.mkdirSync(path.dirname(path.join(out, name)), { recursive: true });
      await p.frames(3);
      const file = path.join(out, `${name}.png`);
      const png = decodePng(await page.screenshot({ path: file }));
      let sum = 0, n = 0;
      for (let y = 0; y < png.height; y += 3)
        for (let x = 0; x < png.width; x += 3) {
          const [r, g, b] = png.pixel(x, y);
          sum += (r + g + b) / 3; ++n;
        }
      const mean = sum / n;
      report.push({ name, what, mean, min });
      console.log(`screen ${name.padEnd(28)} mean ${mean.toFixed(1).padStart(5)}  ${what}`);
    },
    trace,
  };
  return p;
}

// A first start: consent, the menu, "Play", the intro, the real house and its clock, the crossing, the
// mirror world's three puzzles and the level complete popup.
async function playthrough(p) {
  await p.tap('AcceptButton');
  await p.waitForScene('Scenes/MainMenu');
  await p.page.waitForTimeout(1200);
  await p.shot('01-main-menu', 'the main menu after the consent');
  await p.tap('Play');
  await p.waitForScene('Scenes/BaseScene/vitrakenvironment');
  // The intro: its time is stepped from here on, so each picture is at its second of the flight.
  await p.run('timescale 0');
  await p.run(['timescale 1', 'advance 2.5', 'timescale 0']);
  await p.shot('02-intro-subtitle', 'the intro at 2.5 s: its first line on the subtitle strip');
  await p.run(['timescale 1', 'advance 6.5', 'timescale 0']);
  await p.shot('03-intro-door', 'the intro at 9 s: the living-room door swung open ahead of the camera');
  await p.run(['timescale 1', 'advance 6.5', 'timescale 0']);
  await p.shot('04-intro-mirror', 'the intro at 15.5 s: the covered mirror');
  await p.run(['timescale 1', 'advance 6.5', 'timescale 0']);
  await p.shot('05-intro-living-room', 'the intro at 22 s: the living room');
  await p.run(['timescale 1', 'advance 9']);
  await p.waitForState('GAMEPLAY');
  await p.shot('06-real-hall', 'the real hall where the intro ends, the HUD and the hint panel');
  // The pause popup and the settings over the paused run, by touch; back to the pause popup, resume.
  await p.tap('Pause');
  await p.waitForState('PAUSED');
  await p.shot('06-pause', 'the pause popup over the run: resume, settings, restart, home');
  await p.tap('Settings');
  await p.waitForState('SETTINGS');
  await p.shot('06-pause-settings', 'the settings over the paused run (brightness is met here, in the dark)');
  await p.tap('close');
  await p.waitForState('PAUSED');
  await p.tap('Resume');
  await p.waitForState('GAMEPLAY');

  // The bedroom, its drawer and the note.
  await p.run(['player-pose 3.2 0.927 7.0 90', 'aim-at "Bedside Table"', 'frames 3']);
  await p.shot('07-real-bedroom', 'the real bedroom');
  await p.run(['player-pose 6.7 0.927 10.48 90', 'aim-at "Bedside Table"', 'advance 0.3', 'tap-action OpenDoors', 'advance 1.2',
               'aim-at Note', 'advance 0.5']);
  await p.shot('08-note', 'the note in the bedside drawer, READ on the action button');
  await p.run(['tap-action ItemPick', 'frames 2']);
  await p.shot('08-note-closeup', 'the note read: the paper the right way up, the clock face at three o\'clock, grandmother\'s line');
  await p.run(['tap-button "Close Puzzle"', 'frames 2']);
  // The TV room.
  await p.run(['player-pose 2.0 0.927 3.5 90', 'aim-at "TV Cabinet"', 'frames 3']);
  await p.shot('09-real-tvroom', 'the real TV room');
  // The living room and the clock.
  await p.run(['player-pose -8.3 0.927 7.94 0', 'aim-at Clock', 'advance 0.3']);
  await p.shot('10-real-living-room', 'the real living room, the clock in view');
  await p.run(['tap-action ItemPick', 'frames 2']);
  await p.shot('11-clock-closeup', 'the clock close-up');
  await p.run(['tap-object HourNeedle', 'advance 1.1', 'tap-object HourNeedle', 'advance 1.1', 'tap-object MinuteNeedle',
               'advance 1.1', 'tap-object MinuteNeedle', 'advance 1.1', 'tap-object MinuteNeedle', 'advance 0.6']);
  await p.shot('12-clock-set', 'the clock set to the note\'s time');
  await p.run(['advance 3']);
  await p.run(['player-pose -11.0 0.927 6.9 0', 'aim-at Mirror', 'advance 0.5']);
  await p.shot('13-real-mirror-uncovered', 'the cloth has fallen: the real mirror reflects the living room and its standing lamp');
  await p.run(['player-pose -11.7 0.927 5.0 270', 'aim-at Mirror', 'advance 0.3', 'tap-action SceneSwitch', 'advance 0.4']);
  await p.shot('14-crossing', 'the crossing: the mirror ripples over the view');
  await p.waitForScene('Scenes/BaseScene/mirrorworld');
  // From here the pursuer's countdown runs in every room: game time moves only inside the steps below.
  await p.run(['timescale 0']);
  await p.run(['timescale 1', 'advance 4.2', 'timescale 0']);
  await p.shot('15-mirror-greeting', 'stepping out into the mirror world: the greeting on the subtitle strip');
  await p.run(['timescale 1', 'advance 3', 'timescale 0']);
  await p.shot('16-mirror-living-room', 'the mirror world\'s living room');

  await p.run(['player-pose 2.0 0.927 8.5 180', 'aim-at "Door Hall MainRoom"', 'timescale 1', 'frames 3', 'timescale 0']);
  await p.shot('17-mirror-hall', 'the mirror world\'s hall');
  await p.run(['player-pose -2.0 0.927 3.5 270', 'aim-at "TV Cabinet"', 'timescale 1', 'frames 3', 'timescale 0']);
  await p.shot('18-mirror-tvroom', 'the mirror world\'s TV room');
  await p.approach('TV Cabinet', 0.9);
  await p.run(['timescale 1', 'aim-at "TV Cabinet"', 'advance 0.3', 'tap-action OpenDoors', 'advance 1.2', 'aim-at Torch', 'advance 0.3',
               'tap-action ItemPick', 'advance 1', 'expect hand Torch', 'timescale 0']);
  // The TV room's mirror talks.
  await p.run(['player-pose -6.7 0.927 3.6 270', 'aim-at MirrorInteract', 'timescale 1', 'advance 0.3', 'tap-action mirrorInteract',
               'advance 1.5', 'timescale 0']);
  await p.shot('19-mirror-dialogue', 'the TV room\'s mirror speaks: its dialogue on the subtitle strip');
  // Game time stands still while the line plays out (sounds and subtitles run on real time).
  await p.page.waitForTimeout(8000);
  await p.run(['player-pose -3.0 0.927 7.5 270', 'aim-at TorchPlacer', 'timescale 1', 'frames 3', 'timescale 0']);
  await p.shot('20-mirror-bedroom', 'the mirror world\'s bedroom, the torch in the hand');
  await p.approach('TorchPlacer', 1.1);
  await p.run(['timescale 1', 'advance 0.3', 'tap-action ItemPlace', 'advance 1.5', 'aim-at ShadowPuzzle', 'advance 0.3', 'timescale 0']);
  await p.shot('21-torch-placed', 'the torch on the lamp stand lights the small mirror');
  await p.run(['timescale 1', 'tap-action ItemPick', 'frames 2']);
  await p.shot('22-shadow-closeup', 'the shadow mirror close-up, with its line on the subtitle strip');
  await p.run(['tap-object "Shadow Mirror"', 'advance 1.1', 'tap-object "Shadow Mirror"', 'advance 1.1', 'tap-object "Shadow Mirror"',
               'advance 2.2', 'timescale 0']);
  await p.run(['aim-at "Key Shadow"', 'timescale 1', 'frames 3', 'timescale 0']);
  await p.shot('23-key-shadow', 'the key\'s shadow on the wall');

  // The disc lock on the living-room cabinet.
  await p.page.waitForTimeout(6000);
  await p.run(['player-pose 8.0 0.927 5.0 0', 'aim-at CabinetDoorHinge', 'timescale 1', 'frames 3', 'timescale 0']);
  await p.approach('CabinetDoor', 0.85);
  await p.run(['timescale 1', 'advance 0.3', 'tap-action OpenDoors', 'frames 2']);
  await p.shot('24-disc-closeup', 'the disc lock close-up');
  await p.run(['tap-button Spin', 'advance 1.1', 'tap-button Spin', 'advance 1.1', 'tap-button Spin', 'advance 1.1']);
  await p.shot('25-disc-right', 'the disc stands right; the pin is next');
  await p.run(['drag-object Pin PinSlot', 'advance 0.5', 'timescale 0']);

  // The dial on the cage.
  await p.run(['player-pose 6.0 0.927 5.5 0', 'aim-at Cage', 'timescale 1', 'frames 3', 'timescale 0']);
  await p.shot('26-mirror-cage', 'the cage in the mirror world\'s living room, the brother inside');
  await p.approach('Dial Lock', 1.1);
  await p.run(['timescale 1', 'advance 0.3', 'tap-action ItemPick', 'frames 2']);
  await p.shot('27-dial-closeup', 'the dial of three rings');
  await p.run(['turn-object "Ring 1" -90', 'advance 2', 'turn-object "Ring 2" 180', 'advance 2']);
  await p.shot('28-dial-solved', 'the first two rings upright');
  await p.run(['advance 4']);
  await p.shot('29-cage-opens', 'the cage opens');
  await p.waitForState('LEVEL_COMPLETE', 60000);
  await p.page.waitForTimeout(1500);
  await p.shot('30-level-complete', 'the level complete popup');
}

// A returning player in the mirror world lingers at the disc cabinet: the detection warning, the catch and
// the level failed popup.
async function caught(p) {
  await p.tap('Continue');
  await p.waitForScene('Scenes/BaseScene/vitrakenvironment');
  await p.waitForState('GAMEPLAY');
  await p.run(['advance 1', 'player-pose -11.7 0.927 5.0 270', 'aim-at Mirror', 'advance 0.3', 'tap-action SceneSwitch', 'advance 1.5']);
  await p.waitForScene('Scenes/BaseScene/mirrorworld');
  await p.run(['timescale 0']);
  await p.run(['timescale 1', 'advance 1', 'player-pose 11.0 0.927 8.2 0', 'aim-at Cage', 'timescale 0']);
  // Time moves in half seconds until the warning shows, and on until the catch.
  const until = async (check, what) => {
    for (let i = 0; i < 80; ++i) {
      if (!(await p.page.evaluate((t) => Module.ccall('vitrak_command', 'string', ['string'], [t]), check))) return;
      await p.run(['timescale 1', 'advance 0.5', 'timescale 0']);
    }
    throw new Error(`${what} never came`);
  };
  await until('expect detect-effect on', 'the detection warning');
  await p.run(['timescale 1', 'advance 1.5', 'timescale 0']);
  await p.shot('31-detection', 'lingering at a puzzle: the detection warning in the last seconds, red but readable; the first one says to get out');
  await until('expect active FailEndCinematic', 'the catch');
  await p.run(['timescale 1', 'advance 1.45', 'timescale 0']);
  await p.shot('32-caught', 'caught: the fail cinematic, the Vitrak at the face (dark by design)', { min: 4 });
  await p.run(['timescale 1']);
  await p.waitForState('LEVEL_FAILED', 60000);
  await p.page.waitForTimeout(1500);
  await p.shot('33-level-failed', 'the level failed popup');
}

// Every language the game speaks, by a fresh phone set to it: the main menu, the first line of the intro
// on the subtitle strip, and the hint panel opened in the hall where the intro ends, into lang/.
const Languages = JSON.parse(fs.readFileSync(new URL('../../content/lang/languages.json', import.meta.url))).languages;
async function languages(browser, origin) {
  for (const { code, name } of Languages) {
    const p = await openPhone(browser, origin, null, code.replace('_', '-'));
    await p.tap('AcceptButton');
    await p.waitForScene('Scenes/MainMenu');
    // The table is fetched beside the page: the language is in use once it has arrived.
    await p.page.waitForFunction((c) => !Module.ccall('vitrak_command', 'string', ['string'], [`expect language ${c}`]), code,
                                 { timeout: 30000 });
    await p.page.waitForTimeout(1200);
    await p.shot(`lang/${code}-menu`, `${name}: the main menu`);
    await p.tap('Play');
    await p.waitForScene('Scenes/BaseScene/vitrakenvironment');
    await p.run('timescale 0');
    await p.run(['timescale 1', 'advance 2.5', 'timescale 0']);
    await p.shot(`lang/${code}-subtitle`, `${name}: the intro's first line on the subtitle strip`);
    await p.run(['timescale 1', 'advance 30']);
    await p.waitForState('GAMEPLAY');
    await p.run(['tap-action HintsBtn', 'advance 0.6']);
    await p.shot(`lang/${code}-hint`, `${name}: the hint panel open in the hall`);
    await p.page.context().close();
  }
}

const server = await serve(site);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
         '--autoplay-policy=no-user-gesture-required'],
});
fs.mkdirSync(out, { recursive: true });
let failed = null;
try {
  const only = process.env.VITRAK_SCREENS || 'playthrough,caught,lang';
  if (only.includes('playthrough')) await playthrough(await openPhone(browser, origin));
  if (only.includes('lang')) await languages(browser, origin);
  if (only.includes('caught')) {
    await caught(await openPhone(browser, origin, {
      GDPR: { type: 'int', value: 1 }, introScene: { type: 'int', value: 1 }, Puzzle: { type: 'int', value: 2 } }));
  }
} catch (e) {
  failed = e;
} finally {
  await browser.close();
  server.close();
}
const black = report.filter((r) => r.mean < r.min).map((r) => `${r.name} (${r.mean.toFixed(1)})`);
if (problems.length) console.log(`problems:\n  ${problems.join('\n  ')}`);
if (failed) { console.error(failed.message); process.exit(1); }
if (black.length) { console.error(`black on a phone: ${black.join(', ')}`); process.exit(1); }
if (problems.length) process.exit(1);
// An index for a person to read the pictures by, in each folder the pictures went to.
function index(dir, title, shots) {
  if (!shots.length) return;
  fs.writeFileSync(path.join(out, dir, 'README.md'), [`# ${title}`, '',
    `${W}x${H} CSS px, touch, device scale 1, headless Chromium (SwiftShader WebGL2). Made by \`scripts/screens.sh\``,
    '(`tests/web/screens.mjs`); the mean is each picture\'s mean luminance of 255 as the script measured it.', '',
    '| picture | mean | what it shows |', '|---|---|---|',
    ...shots.map((r) => {
      const file = path.basename(r.name);
      return `| [${file}](${file}.png) | ${r.mean.toFixed(1)} | ${r.what} |`;
    }), ''].join('\n'));
}
index('.', 'A playthrough at phone size', report.filter((r) => !r.name.includes('/')));
index('lang', 'Every language at phone size', report.filter((r) => r.name.startsWith('lang/')));
console.log(`${report.length} screens in ${out}`);
