// The browser version's budgets in one browser engine (Chromium headless on SwiftShader,
// Firefox or WebKitGTK on an Xvfb display with Mesa llvmpipe): bytes the page transfers, Start
// to the first drawn frame, the wasm heap, and the frame interval of the first three scenes
// while the show plays with music.
//
// usage: node budgets.mjs [--engine chromium|firefox|webkit] [--web DIR] [--size WxH] [--seconds S]
//                         [--native MS,MS,MS]
//   --native: the native drawn-frame times of the three scenes at the same size, for the ratio

import { cpus } from 'node:os';
import { launchEngine, openPage, serve } from '../../tests/web/browser.mjs';
import { options, requireWebBuild } from '../../tests/web/harness.mjs';

const opts = options({ engine: 'chromium', size: '640x360', seconds: '75', native: '' });
const native = opts.native ? opts.native.split(',').map(Number) : [];
requireWebBuild(opts.web, opts.engine);
const [width, height] = opts.size.split('x').map(Number);
const sizeOption = opts.size;

// Beats of the show: manta 4–40, credits 40–116, tube 116–180; the first and last beats of each
// hold fades and loads, so they are left out.
const scenes = [['manta', 8, 38], ['credits', 44, 112], ['tube', 120, 176]];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const megabytes = (bytes) => (bytes / 1048576).toFixed(1) + ' MB';

function watchStatuses() {
    window.vornaStatuses = [];
    document.addEventListener('vorna-status', (event) => {
        window.vornaStatuses.push({ kind: event.detail.kind, at: performance.now() });
        if (event.detail.kind === 'playing')
            requestAnimationFrame(() => { window.vornaFirstFrame = performance.now(); });
    });
    // The interval between animation frames, tagged with the beat on screen (a page clicked
    // from a script may get no sound: WebKit then keeps its audio suspended).
    window.vornaFrames = [];
    let last = 0;
    const tick = (now) => {
        const beat = window.vornaFirstFrame ? Module._vorna_beat() : -1;
        if (last && beat >= 0)
            window.vornaFrames.push([beat, now - last]);
        last = now;
        requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
}

async function start(page, url, waitForDownloads) {
    await page.goto(url);
    await page.waitForSelector('#start', { visible: true, timeout: 60000 });
    await page.evaluate(watchStatuses);
    if (waitForDownloads)
        await page.evaluate(() => filesStarted.then(() => track));
    await page.evaluate((size) => {
        const select = document.getElementById('size');
        if (![...select.options].some((o) => o.value === size))
            select.add(new Option(size, size));
        select.value = size;
        document.getElementById('fullscreen').checked = false;
    }, sizeOption);
    // Clicked in the page: a WebDriver click would count its own round trip.
    const clicked = await page.evaluate(() => {
        document.getElementById('start').click();
        return performance.now();
    });
    await page.waitForFunction(() => window.vornaFirstFrame || document.title.startsWith('vorna: error'),
                               { timeout: 120000, polling: 50 });
    const title = await page.title();
    if (title.startsWith('vorna: error'))
        throw new Error(title);
    return (await page.evaluate(() => window.vornaFirstFrame)) - clicked;
}

// What the page fetched: its own count of the four big files, and the resource timing of the
// rest (the document, scripts, styles, icon).
function transferredBytes() {
    let bytes = 0;
    for (const entry of Object.values(progress))
        bytes += entry.received;
    const big = new Set(Object.values(files).map((file) => new URL(file.url, location.href).href));
    for (const entry of [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]) {
        if (!big.has(entry.name.split('?')[0]))
            bytes += entry.transferSize || entry.encodedBodySize || 0;
    }
    return bytes;
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

const server = await serve(opts.web);
const browser = await launchEngine(opts.engine, width, height);
try {
    // A fresh profile, files arriving while the form waits: what a visitor who clicks at once gets.
    const page = await openPage(browser);
    const startAtOnce = await start(page, server.url + 'index.html', false);

    let heap = 0;
    const deadline = Date.now() + Number(opts.seconds) * 1000;
    while (Date.now() < deadline) {
        heap = Math.max(heap, await page.evaluate(() => Module.HEAPU8.length));
        await sleep(1000);
    }
    const frames = await page.evaluate(() => window.vornaFrames);
    const transferred = await page.evaluate(transferredBytes);
    await page.press('Escape');
    await page.close();

    // Start pressed once the files are in: the engine's own start-up.
    const second = await openPage(browser);
    const startWarm = await start(second, server.url + 'index.html', true);
    await second.close();

    console.log(`${opts.engine} on ${cpus().length} cores`);
    console.log(`page weight transferred   ${megabytes(transferred)}   (budget 18 MB)`);
    console.log(`Start to first frame      ${(startAtOnce / 1000).toFixed(2)} s clicked at once, ` +
                `${(startWarm / 1000).toFixed(2)} s with the files in   (budget 4 s)`);
    console.log(`wasm heap                 ${megabytes(heap)}   (budget 512 MB)`);
    console.log(`frame time at ${opts.size}: scene, browser (median animation-frame interval), native llvmpipe, ratio`);
    scenes.forEach(([name, from, to], i) => {
        const intervals = frames.filter(([beat]) => beat >= from && beat < to).map(([, ms]) => ms);
        if (!intervals.length)
            return console.log(`  ${name.padEnd(8)} not reached (play longer: --seconds)`);
        const browserMs = median(intervals);
        const ratio = native[i] ? (browserMs / native[i]).toFixed(2) + '×' : '-';
        console.log(`  ${name.padEnd(8)} ${browserMs.toFixed(1).padStart(7)} ms  ${native[i] ? native[i].toFixed(1).padStart(7) + ' ms' : '      -'}  ${ratio}` +
                    `   (${intervals.length} frames, beats ${from}-${to})`);
    });
} finally {
    await browser.close();
    await server.stop();
}
