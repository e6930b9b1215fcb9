// The page's figures (./web.sh bench runs it):
//   node tests/web/bench.mjs GAME_URL BENCH_URL TITLE_PNG
// prints the time from opening the game's page to its title screen (the
// median of five loads, each in a fresh browser with nothing cached), then
// the match frame's line from the benchmark page.

import { matches, openBrowser, picture, waitForPicture } from './browser.mjs';

const [gameUrl, benchUrl, titlePng] = process.argv.slice(2);
const title = picture(titlePng);

const times = [];
for (let run = 0; run < 5; run++) {
  const browser = await openBrowser();
  const page = await browser.context.newPage();
  const start = Date.now();
  await page.goto(gameUrl);
  const d = await waitForPicture(page, title, { timeoutMs: 20000 });
  times.push(Date.now() - start);
  await browser.close();
  if (!matches(d)) throw new Error(`the page never showed the title screen (${JSON.stringify(d)})`);
}
times.sort((a, b) => a - b);
console.log(`page to title screen: median ${times[2]} ms (quickest ${times[0]}, slowest ${times[4]}; 5 loads)`);

const browser = await openBrowser();
const page = await browser.context.newPage();
await page.goto(benchUrl);
await page.waitForFunction(() => /match frame/.test(document.getElementById('out').textContent), null,
  { timeout: 120000 });
console.log((await page.locator('#out').innerText()).trim());
await browser.close();
