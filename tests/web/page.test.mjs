// The browser build played in headless Chromium, from the page that
// ./web.sh serve serves (FIZZMOOR_WEB_URL), against the native game's own
// pictures of the same moments (FIZZMOOR_WEB_REFERENCES, made by
// build/tests/fizzmoor_web_references). ./web.sh test runs it.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { canvasDifference, matches, openBrowser, picture, waitForPicture } from './browser.mjs';

const url = process.env.FIZZMOOR_WEB_URL ?? 'http://localhost:8000/';
const references = process.env.FIZZMOOR_WEB_REFERENCES;
if (!references) throw new Error('FIZZMOOR_WEB_REFERENCES must name the native pictures (./web.sh test sets it)');
const reference = (name) => picture(join(references, name));
const layout = JSON.parse(readFileSync(join(references, 'layout.json'), 'utf8'));
const [title, selection, match, pause, scored] =
  ['title.png', 'selection.png', 'match.png', 'pause.png', 'scored.png'].map(reference);

// Every console error and uncaught exception of a page, for the test to check.
function watchErrors(page) {
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  return errors;
}

// Holds on for at least `ms` and at least `frames` of the page's animation
// frames (the game's frames), so that a press is seen however the browser
// stalls: a press let go before any frame ran is one no frame saw.
async function hold(page, ms, frames) {
  await Promise.all([
    page.waitForTimeout(ms),
    page.evaluate((n) => new Promise((done) => {
      const next = () => (--n <= 0 ? done() : requestAnimationFrame(next));
      requestAnimationFrame(next);
    }), frames),
  ]);
}

// A key held long enough for the game to see it in a frame, as a player's is.
async function tap(page, key) {
  await page.keyboard.down(key);
  await hold(page, 80, 3);
  await page.keyboard.up(key);
}

// A click held as long as a player's, at a point of the game's picture.
async function click(page, point) {
  await page.mouse.move(...await onPage(page, point));
  await page.mouse.down();
  await hold(page, 80, 3);
  await page.mouse.up();
}

// Where a point of the game's 1280x720 picture lies on the page.
async function onPage(page, [x, y]) {
  const box = await page.locator('#canvas').boundingBox();
  return [box.x + (x + 0.5) * box.width / 1280, box.y + (y + 0.5) * box.height / 720];
}

async function expectPicture(page, png, what, options) {
  const d = await waitForPicture(page, png, options);
  assert.ok(matches(d), `${what}: the canvas is not the native game's picture (${JSON.stringify(d)})`);
}

// The title music (or any sound): the loudness of what SDL's audio node
// sends out over a short while, listened to beside the speakers.
async function loudness(page) {
  return page.evaluate(async () => {
    const { audioContext, audio } = Module.SDL2;
    const ear = audioContext.createAnalyser();
    audio.scriptProcessorNode.connect(ear);
    const samples = new Float32Array(ear.fftSize);
    let peak = 0;
    for (let i = 0; i < 20; i++) {
      await new Promise((r) => setTimeout(r, 25));
      ear.getFloatTimeDomainData(samples);
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
    }
    audio.scriptProcessorNode.disconnect(ear);
    return peak;
  });
}

describe('the page in a browser', () => {
  let browser;
  before(async () => { browser = await openBrowser({ width: 1000, height: 640 }); });
  after(async () => { await browser.close(); });

  test('plays the game as on the desktop: title, sound, selection, match, pause, a point', async (t) => {
    const page = await browser.context.newPage();
    const errors = watchErrors(page);
    // Every key the game is sent, as the page's own handlers see it after the game's.
    await page.addInitScript(() => {
      window.keysLetThrough = [];
      window.addEventListener('keydown', (e) => { if (!e.defaultPrevented) window.keysLetThrough.push(e.code); });
    });
    await page.goto(url);

    await t.test('the title screen is the native one, pixel for pixel', async () => {
      await expectPicture(page, title, 'title', { timeoutMs: 10000 });
    });

    await t.test('the canvas fills the window, keeping its shape, with crisp pixels', async () => {
      for (const viewport of [{ width: 1000, height: 640 }, { width: 1600, height: 1000 }, { width: 700, height: 900 }]) {
        await page.setViewportSize(viewport);
        const box = await page.locator('#canvas').boundingBox();
        const bar = await page.locator('#bar').boundingBox();
        assert.ok(Math.abs(box.width / box.height - 16 / 9) < 0.01, `shape ${box.width}x${box.height}`);
        assert.ok(box.x >= 0 && box.x + box.width <= viewport.width + 0.5, `width ${box.width} in ${viewport.width}`);
        assert.ok(box.y >= 0 && box.y + box.height <= bar.y + 0.5, `height ${box.height} above the bar at ${bar.y}`);
        // As large as it can be: touching the sides, or the top and the bar.
        assert.ok(Math.abs(box.width - viewport.width) < 1 || Math.abs(box.height - bar.y) < 1,
          `${box.width}x${box.height} could be larger in ${viewport.width}x${bar.y}`);
      }
      await page.setViewportSize({ width: 1000, height: 640 });
      assert.equal(await page.locator('#canvas').evaluate((c) => getComputedStyle(c).imageRendering), 'pixelated');
      assert.equal(await page.locator('#fullscreen').isVisible(), true);
    });

    await t.test('sound waits for a click, then the title music plays', async () => {
      assert.equal(await page.locator('#sound').isVisible(), true);
      assert.match(await page.locator('#sound').innerText(), /click or press a key for sound/i);
      assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), 'suspended');
      // A click on the title does nothing in the game; it only lets sound out.
      await click(page, [20, 20]);
      await page.locator('#sound').waitFor({ state: 'hidden', timeout: 5000 });
      assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), 'running');
      assert.ok(await loudness(page) > 0.01, 'the title music is silent');
      await expectPicture(page, title, 'title after the click');
    });

    await t.test('Space shows the selection screen', async () => {
      await tap(page, 'Space');
      await expectPicture(page, selection, 'selection');
    });

    await t.test('"Start Game" starts the match, clicked on the scaled canvas', async () => {
      await click(page, layout.start_game);
      await expectPicture(page, match, 'match');
    });

    await t.test('P shows the pause picture, N goes back to the match', async () => {
      await tap(page, 'KeyP');
      await expectPicture(page, pause, 'pause');
      await tap(page, 'KeyN');
      await expectPicture(page, match, 'match after the pause');
    });

    await t.test('holding W and letting go scores a point for player one', async () => {
      const region = layout.score_one;
      assert.ok(matches(await canvasDifference(page, match, region)), 'player one has no point yet');
      await page.keyboard.down('KeyW');
      await hold(page, 400, 24);
      await page.keyboard.up('KeyW');
      await expectPicture(page, scored, "player one's point", { region, timeoutMs: 15000 });
    });

    await t.test('the fullscreen button fills the screen and leaves the keys with the game', async () => {
      await page.locator('#fullscreen').click();
      await page.waitForFunction(() => document.fullscreenElement?.id === 'stage');
      const box = await page.locator('#canvas').boundingBox();
      const screen = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
      assert.ok(Math.abs(box.width / box.height - 16 / 9) < 0.01, `shape ${box.width}x${box.height}`);
      assert.ok(Math.abs(box.width - screen[0]) < 1 || Math.abs(box.height - screen[1]) < 1,
        `${box.width}x${box.height} does not fill ${screen}`);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
      await tap(page, 'KeyP');
      await expectPicture(page, pause, 'pause in fullscreen', { region: [320, 180, 640, 360] });
      await tap(page, 'KeyN');
      // A player leaves with Esc, which the browser keeps for itself.
      await page.evaluate(() => document.exitFullscreen());
      await page.waitForFunction(() => document.fullscreenElement === null);
    });

    await t.test('the game keeps its keys from the browser, and nothing went wrong', async () => {
      assert.deepEqual(await page.evaluate(() => window.keysLetThrough), []);
      assert.equal(await page.evaluate(() => window.scrollY), 0);
      assert.deepEqual(errors, []);
    });
    await page.close();
  });

  test('a gamepad plays through the browser\'s gamepad support', async () => {
    const page = await browser.context.newPage();
    const errors = watchErrors(page);
    // One standard gamepad, held by the test, as the browser's gamepad API
    // reports it.
    await page.addInitScript(() => {
      const pad = { buttons: new Array(17).fill(0), axes: [0, 0, 0, 0], timestamp: 1 };
      const report = () => ({
        id: 'Scripted pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
        timestamp: pad.timestamp, axes: pad.axes.slice(),
        buttons: pad.buttons.map((v) => ({ pressed: v > 0.5, touched: v > 0, value: v })),
      });
      Object.defineProperty(Navigator.prototype, 'getGamepads', { value: () => [report(), null, null, null] });
      window.setPadButton = (button, held) => { pad.buttons[button] = held ? 1 : 0; pad.timestamp++; };
    });
    await page.goto(url);
    await expectPicture(page, title, 'title', { timeoutMs: 10000 });
    const START = 9, SOUTH = 0;
    const press = async (button, ms = 80) => {
      await page.evaluate((b) => window.setPadButton(b, true), button);
      await hold(page, ms, Math.max(3, Math.round(ms / 1000 * 60)));
      await page.evaluate((b) => window.setPadButton(b, false), button);
    };
    await press(START);
    await expectPicture(page, selection, 'selection by Start');
    await press(START);
    await expectPicture(page, match, 'match by Start');
    await press(SOUTH, 400);
    await expectPicture(page, scored, "player one's point by the pad", { region: layout.score_one, timeoutMs: 15000 });
    assert.deepEqual(errors, []);
    await page.close();
  });

  // The page as it is when its asset pack cannot be had, or arrives damaged:
  // the game's own one line, never a blank canvas.
  const packs = [
    ['missing', (route) => route.fulfill({ status: 404, body: 'not here' })],
    ['cut short', async (route) => {
      const whole = await (await route.fetch()).body();
      await route.fulfill({ status: 200, body: whole.subarray(0, Math.floor(whole.length / 3)) });
    }],
    ['not an archive', (route) => route.fulfill({ status: 200, body: Buffer.alloc(4096, 0x5a) })],
  ];
  for (const [what, answer] of packs) {
    test(`an asset pack that is ${what} shows the game's one-line refusal`, async () => {
      const page = await browser.context.newPage();
      await page.route('**/fizzmoor-assets.tar', answer);
      await page.goto(url);
      const message = page.locator('#message');
      await message.waitFor({ state: 'visible', timeout: 10000 });
      const text = await message.innerText();
      assert.match(text, /^fizzmoor: cannot load assets\/[^\n]+: [^\n]+$/);
      assert.equal(await page.locator('#canvas').isVisible(), false);
      await page.close();
    });
  }
});
