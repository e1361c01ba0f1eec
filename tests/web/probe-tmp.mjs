import { serve, launchChromium } from './browser.mjs';
const server = await serve('/work/wt-integ/build/test-web');
const browser = await launchChromium(320, 180);
const page = await browser.newPage();
page.on('console', (m) => console.log('console:', m.type(), m.text()));
page.on('pageerror', (e) => console.log('pageerror:', e.message));
await page.goto(`${server.url}index.html?beat=${process.argv[2] || 20}&size=320x180`);
try { await page.waitForFunction(() => document.title.startsWith('vorna:'), { timeout: 60000 }); } catch (e) {}
console.log('title:', await page.title());
await browser.close(); server.close?.(); process.exit(0);
