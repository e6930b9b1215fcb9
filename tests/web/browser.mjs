// Debian's Chromium, headless, driven by playwright-core, and the ways the
// browser tests and the page's benchmark look at the game's canvas.

import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

// Headless and offline: the machine's network is closed, and without the
// background-networking switches Chromium keeps trying to reach its
// services. Sound waits for a key or a click, as in a desktop browser.
const CHROMIUM_SWITCHES = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required',
];

// A browser with a fresh profile of its own; close() also removes the profile.
export async function openBrowser(viewport = { width: 1280, height: 800 }) {
  const profile = mkdtempSync(join(tmpdir(), 'fizzmoor-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.FIZZMOOR_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_SWITCHES,
    // Playwright's own default lets every page play sound at once.
    ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
    viewport,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A reference picture (a PNG from the native game), as base64 for the page.
export function picture(path) {
  return readFileSync(path).toString('base64');
}

// How far the canvas (or a region of it, [x, y, width, height]) is from a
// reference picture: the share of pixels off by more than 8 in some colour,
// the mean of each pixel's largest difference, and the largest of all.
export async function canvasDifference(page, png, region = null) {
  return page.evaluate(async ({ png, region }) => {
    const cache = (window.fizzmoorReferences ??= new Map());
    let want = cache.get(png);
    if (!want) {
      const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const off = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = off.getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      want = ctx.getImageData(0, 0, bitmap.width, bitmap.height);
      cache.set(png, want);
    }
    const [x, y, w, h] = region ?? [0, 0, want.width, want.height];
    const got = document.getElementById('canvas').getContext('2d').getImageData(x, y, w, h).data;
    let over = 0, sum = 0, worst = 0;
    for (let row = 0; row < h; row++) {
      for (let col = 0; col < w; col++) {
        const g = (row * w + col) * 4, r = ((y + row) * want.width + x + col) * 4;
        const d = Math.max(Math.abs(got[g] - want.data[r]), Math.abs(got[g + 1] - want.data[r + 1]),
          Math.abs(got[g + 2] - want.data[r + 2]));
        sum += d;
        if (d > 8) over++;
        if (d > worst) worst = d;
      }
    }
    return { offShare: over / (w * h), mean: sum / (w * h), worst };
  }, { png, region });
}

// The same picture, within a small tolerance: at most one pixel in a
// thousand off by more than 8, and a mean difference under one step.
export const matches = (d) => d.offShare <= 0.001 && d.mean < 1;

// Waits until the canvas (or the region) shows the picture; gives the last
// difference seen, matching or not once `timeoutMs` has passed.
export async function waitForPicture(page, png, { region = null, timeoutMs = 5000 } = {}) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const d = await canvasDifference(page, png, region);
    if (matches(d) || Date.now() > end) return d;
    await page.waitForTimeout(25);
  }
}
