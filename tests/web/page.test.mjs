// The page around the wasm in one browser engine: the setup form starts the show (the loading
// ring, then a scene), the soundtrack plays and decodes to the native decoder's length, Escape
// brings the form back; pause and seeks work as the program's keys; a missing soundtrack only
// silences the show, a browser without float targets still draws it, the page once loaded
// plays offline, and a missing pack or program is named in the page's message.
//
// usage: node page.test.mjs --vorna BIN [--engine chromium|firefox|webkit] [--web DIR] [--only WORDS]
//   --only: run just the checks whose name holds WORDS

import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launchEngine, openPage, serve, waitForOutcome } from './browser.mjs';
import { compareImages, fail, imageStats, options, requireWebBuild, runChecks } from './harness.mjs';

const opts = options({ engine: 'chromium', vorna: '', only: '' });
if (!opts.vorna)
    fail('--vorna BIN is required (the native program that gives the frame a seek must land on)');
requireWebBuild(opts.web, opts.engine);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Every status the wasm reports, and at each 'loading' one the share of lit canvas pixels read
// right then: the ring is drawn in the same task that reports progress, before the browser
// clears the drawing buffer. Installed once the page has loaded, before Start is pressed.
function recordStatuses() {
    window.vornaStatuses = [];
    document.addEventListener('vorna-status', (event) => {
        const entry = { kind: event.detail.kind, text: event.detail.text };
        if (entry.kind === 'loading') {
            const source = document.getElementById('canvas');
            const probe = document.createElement('canvas');
            probe.width = source.width;
            probe.height = source.height;
            const context = probe.getContext('2d', { willReadFrequently: true });
            context.drawImage(source, 0, 0);
            const data = context.getImageData(0, 0, probe.width, probe.height).data;
            let lit = 0;
            for (let i = 0; i < data.length; i += 4)
                lit += data[i] + data[i + 1] + data[i + 2] > 24 ? 1 : 0;
            entry.lit = lit / (data.length / 4);
        }
        window.vornaStatuses.push(entry);
    });
}

async function waitForStatus(page, kind, timeout) {
    try {
        await page.waitForFunction((k) => window.vornaStatuses.some((s) => s.kind === k) || document.title.startsWith('vorna: error'),
                                   { timeout, polling: 100 }, kind);
    } catch (error) {
        const seen = await page.evaluate(() => ({ title: document.title, statuses: window.vornaStatuses.map((s) => s.kind),
                                                  loading: document.getElementById('progress-label').textContent,
                                                  downloads: JSON.stringify(progress) }));
        throw new Error(`no "${kind}" status: ${error.message.split('\n')[0]} (${JSON.stringify(seen)})`);
    }
    const title = await page.title();
    if (title.startsWith('vorna: error'))
        throw new Error('the page reported ' + title);
}

// The length the native program's decoder (mpg123, gapless) gives the soundtrack; ffmpeg trims
// the encoder's delay and padding the same way.
function nativeTrack(file) {
    const rate = Number(execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'a:0', '-show_entries',
                                                 'stream=sample_rate', '-of', 'csv=p=0', file]));
    const bytes = execFileSync('ffmpeg', ['-v', 'error', '-i', file, '-f', 'f32le', '-ac', '1', '-'],
                               { maxBuffer: 1 << 30 });
    return { frames: bytes.length / 4, rate };
}

// The page's folder without some of its files, served on a port of its own. The files are
// copied: the server serves no link.
async function serveWithout(...missing) {
    const folder = mkdtempSync(path.join(tmpdir(), 'vorna-web-without-'));
    for (const name of readdirSync(opts.web)) {
        if (!missing.includes(name) && statSync(path.join(opts.web, name)).isFile())
            copyFileSync(path.join(opts.web, name), path.join(folder, name));
    }
    const server = await serve(folder);
    return { url: server.url, stop: async () => { await server.stop(); rmSync(folder, { recursive: true, force: true }); } };
}

async function choose(page, selector, value) {
    await page.evaluate((s, v) => {
        const element = document.querySelector(s);
        element.value = v;
        element.dispatchEvent(new Event('change'));
    }, selector, value);
}

// Presses Start with a fixed size and without full screen (a test window has nothing to fill).
async function startFromForm(page, { music = true } = {}) {
    await page.waitForSelector('#start', { visible: true, timeout: 60000 });
    await page.evaluate(recordStatuses);
    await choose(page, '#size', '640x360');
    await choose(page, '#aspect', '2');
    await page.evaluate((m) => {
        document.getElementById('fullscreen').checked = false;
        document.getElementById('music').checked = m;
    }, music);
    await page.click('#start');
}

const beatOnScreen = (page) => page.evaluate(() => Module._vorna_beat());

async function waitForTitle(page, pattern, timeout = 20000) {
    await page.waitForFunction((source) => new RegExp(source).test(document.title), { timeout, polling: 100 }, pattern.source);
    return page.title();
}

// The native program's frame at a beat, at the live show's size, without music as the live
// show here plays.
function nativeFrame(beat, size) {
    const work = mkdtempSync(path.join(tmpdir(), 'vorna-web-seek-'));
    try {
        const file = path.join(work, 'frame.png');
        execFileSync(opts.vorna, ['--screenshot', `${beat}=${file}`, '--size', size, '--no-music'], { stdio: 'ignore' });
        return readFileSync(file);
    } finally {
        rmSync(work, { recursive: true, force: true });
    }
}

// What a phone or an older GPU offers: WebGL 2 that cannot render to float or half-float
// colour buffers. Runs before the page's scripts; the page's warnings are kept too.
function hideFloatTargets() {
    const hidden = ['EXT_color_buffer_float', 'EXT_color_buffer_half_float'];
    const getExtension = WebGL2RenderingContext.prototype.getExtension;
    WebGL2RenderingContext.prototype.getExtension = function (name) {
        return hidden.includes(name) ? null : getExtension.call(this, name);
    };
    const supported = WebGL2RenderingContext.prototype.getSupportedExtensions;
    WebGL2RenderingContext.prototype.getSupportedExtensions = function () {
        return (supported.call(this) || []).filter((name) => !hidden.includes(name));
    };
    window.vornaWarnings = [];
    const warn = console.warn.bind(console);
    console.warn = (...args) => {
        window.vornaWarnings.push(args.join(' '));
        warn(...args);
    };
}

// The page as a browser without float targets shows it; WebKit's WebDriver has no scripts that
// run before a page's own, so there the check cannot be made.
async function openWithoutFloatTargets() {
    if (opts.engine === 'webkit')
        return null;
    const page = await openPage(browser);
    await page.evaluateOnNewDocument(hideFloatTargets);
    return page;
}

async function eightBitNotes(page) {
    return page.evaluate(() => window.vornaWarnings.filter((text) => /8 bits a channel/.test(text)).length);
}

async function litShare(page) {
    return (await imageStats(page, await page.screenshot({ clip: { x: 0, y: 0, width: 640, height: 400 } }))).litFraction;
}

const server = await serve(opts.web);
const browser = await launchEngine(opts.engine, 640, 400);
let failed;
try {
    failed = await runChecks(opts.only, [
        ['the form starts the show: loading ring, then a scene, with music, and Escape brings the form back', async () => {
            const page = await openPage(browser);
            await page.goto(server.url + 'index.html');
            await startFromForm(page);
            // The ring as the screen shows it too, in case the progress reports come before the
            // ring frames are drawn.
            let ringOnScreen = false;
            const playing = waitForStatus(page, 'playing', 120000);
            let started = false;
            playing.then(() => { started = true; }, () => { started = true; });
            while (!started) {
                const inLoading = await page.evaluate(() => window.vornaStatuses.some((s) => s.kind === 'loading') &&
                                                            !window.vornaStatuses.some((s) => s.kind === 'playing'));
                if (inLoading && !ringOnScreen) {
                    const shot = await page.screenshot({ clip: { x: 0, y: 0, width: 640, height: 300 } });
                    ringOnScreen = (await imageStats(page, shot)).litFraction > 0.002;
                }
                await sleep(250);
            }
            await playing;
            const loading = await page.evaluate(() => window.vornaStatuses.filter((s) => s.kind === 'loading'));
            if (!ringOnScreen && !loading.some((s) => s.lit > 0.002))
                throw new Error('the loading ring was never seen on the canvas (' + loading.length + ' progress reports)');
            // The show opens on black: the first scene starts at beat 4 (1.92 s of music).
            await page.waitForFunction(() => Module.vornaAudio.time() >= 3.5, { timeout: 60000, polling: 100 });
            const shot = await page.screenshot({ clip: { x: 0, y: 0, width: 640, height: 400 } });
            const stats = await imageStats(page, shot);
            if (stats.litFraction < 0.05 || stats.colours < 20)
                throw new Error(`no scene on screen after the start (lit ${stats.litFraction.toFixed(3)}, ${stats.colours} colours)`);
            const times = [];
            for (let i = 0; i < 2; ++i) {
                times.push(await page.evaluate(() => Module.vornaAudio.time()));
                await sleep(500);
            }
            if (!(times[0] >= 0 && times[1] > times[0]))
                throw new Error('the soundtrack is not playing (track times ' + times.join(', ') + ')');
            await page.press('Escape');
            await waitForStatus(page, 'ended', 20000);
            await page.waitForSelector('#setup', { visible: true, timeout: 5000 });
            if (await page.evaluate(() => Module.vornaAudio.time()) !== -1)
                throw new Error('the music goes on after the show ended');
            const problems = await page.collectProblems();
            if (problems.length)
                throw new Error('the page reported problems: ' + problems.join('; '));
            await page.close();
        }],
        ['Space pauses and resumes picture and music; the title names the beat and the scene', async () => {
            const page = await openPage(browser);
            await page.goto(server.url + 'index.html');
            await startFromForm(page);
            await waitForStatus(page, 'playing', 120000);
            await page.waitForFunction(() => Module._vorna_beat() > 8, { timeout: 60000, polling: 100 });
            await page.press('Space');
            const title = await waitForTitle(page, /^Vorna – paused at beat/);
            const held = await beatOnScreen(page);
            if (!/, the manta$/.test(title) || !title.includes(held.toFixed(2)))
                throw new Error(`the title "${title}" at beat ${held}`);
            await sleep(1000);
            const after = { beat: await beatOnScreen(page), music: await page.evaluate(() => Module.vornaAudio.time()) };
            if (after.beat !== held || after.music !== -1)
                throw new Error(`paused at beat ${held}, a second later beat ${after.beat} with the music at ${after.music}`);
            await page.press('Space');
            await waitForTitle(page, /^Vorna$/);
            await sleep(1000);
            const resumed = { beat: await beatOnScreen(page), music: await page.evaluate(() => Module.vornaAudio.time()) };
            // The music goes on from where the picture stood (a beat is 0.48 s).
            if (!(resumed.beat > held) || !(Math.abs(resumed.music - resumed.beat * 0.48) < 0.5))
                throw new Error(`after resuming at beat ${held}: beat ${resumed.beat}, music at ${resumed.music} s`);
            await page.press('Escape');
            await waitForStatus(page, 'ended', 20000);
            await page.close();
        }],
        ['touch: a tap pauses and resumes, the timeline seeks, the close control ends the show', async () => {
            const page = await openPage(browser);
            await page.goto(server.url + 'index.html');
            await startFromForm(page, { music: false });
            await waitForStatus(page, 'playing', 120000);
            const tap = () => page.evaluate(() => {
                const canvas = document.getElementById('canvas');
                for (const type of ['pointerdown', 'pointerup'])
                    canvas.dispatchEvent(new PointerEvent(type, { pointerType: 'touch', bubbles: true, isPrimary: true }));
            });
            await tap();
            await waitForTitle(page, /paused/);
            // A touch on the timeline at three quarters of its length seeks there.
            const target = await page.evaluate(() => {
                const track = document.getElementById('track');
                const r = track.getBoundingClientRect();
                const at = { clientX: r.left + r.width * 0.75, clientY: r.top + r.height / 2, pointerType: 'touch',
                             pointerId: 7, bubbles: true, isPrimary: true };
                track.dispatchEvent(new PointerEvent('pointerdown', at));
                track.dispatchEvent(new PointerEvent('pointerup', at));
                return 0.75 * player.order.end;
            });
            const landed = await beatOnScreen(page);
            if (Math.abs(landed - target) > 0.1)
                throw new Error(`the timeline at beat ${target} sought to beat ${landed}`);
            await tap();
            await waitForTitle(page, /^Vorna$/);
            await page.click('#close');
            await waitForStatus(page, 'ended', 20000);
            await page.close();
        }],
        ['a shared moment opens paused at its beat with a Play button, and shares itself', async () => {
            const page = await openPage(browser);
            await page.goto(server.url + 'index.html?at=150');
            await page.evaluate(recordStatuses);
            await waitForStatus(page, 'playing', 120000);
            await page.waitForFunction(() => Module._vorna_paused() === 1 && !document.getElementById('play').hidden,
                                       { timeout: 20000, polling: 100 });
            const state = await page.evaluate(() => ({ beat: Module._vorna_beat(), title: document.title,
                                                       link: player.shareLink() }));
            if (Math.abs(state.beat - 150) > 1e-3 || !/paused at beat 150\.00, the tube/.test(state.title) ||
                !state.link.endsWith('index.html?at=150.00'))
                throw new Error('the moment: ' + JSON.stringify(state));
            await page.click('#play');
            await waitForTitle(page, /^Vorna$/);
            await page.waitForFunction(() => Module._vorna_beat() > 150.5, { timeout: 20000, polling: 100 });
            await page.press('Escape');
            await page.waitForSelector('#setup', { visible: true, timeout: 20000 });
            await page.close();
        }],
        ['a seek lands on the native frame; Page Down, Page Up and Home skip as the program does', async () => {
            const page = await openPage(browser);
            await page.goto(server.url + 'index.html');
            await startFromForm(page, { music: false });
            await waitForStatus(page, 'playing', 120000);
            await page.press('Space');
            await waitForTitle(page, /paused/);
            // Beat 150 lies on the grid (72 s of show time); the timeline seeks through player.seek.
            await page.evaluate(() => player.seek(150));
            const landed = await beatOnScreen(page);
            if (Math.abs(landed - 150) > 1e-3)
                throw new Error('the seek to beat 150 landed at beat ' + landed);
            await page.evaluate(() => {
                for (const id of ['timeline', 'close', 'play', 'notice'])
                    document.getElementById(id).style.visibility = 'hidden';
                // WebKit's shot is of the window as last painted: wait until it was painted without them.
                return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true))));
            });
            const shot = await page.canvasShot();
            const native = nativeFrame(150, '640x360');
            const result = await compareImages(page, shot, native);
            if (!result.channels)
                throw new Error(`sizes differ: browser ${result.sizeA}, native ${result.sizeB}`);
            console.log('      beat 150 against native: ' + result.channels.map((d) => d.toFixed(2)).join(' '));
            if (result.channels.some((d) => d > 4)) {
                const kept = mkdtempSync(path.join(tmpdir(), 'vorna-web-seek-'));
                writeFileSync(path.join(kept, 'native.png'), native);
                writeFileSync(path.join(kept, 'browser.png'), Buffer.from(shot.split(',')[1], 'base64'));
                throw new Error('the frame differs from the native one by ' + result.channels.map((d) => d.toFixed(2)).join(' ') +
                                ' (both are in ' + kept + ')');
            }
            const skips = [];
            for (const key of ['PageDown', 'PageDown', 'PageUp', 'ArrowRight', 'ArrowLeft', 'Home']) {
                await page.press(key);
                skips.push(Math.round(await beatOnScreen(page)));
            }
            if (skips.join(' ') !== '158 166 158 166 158 0')
                throw new Error('the skips went to beats ' + skips.join(' '));
            if (!(await page.title()).includes('paused'))
                throw new Error('a skip resumed the paused show');
            await page.press('Escape');
            await waitForStatus(page, 'ended', 20000);
            await page.close();
        }],
        ['an upright phone screen: the form fits, and the picture keeps its aspect with bars above and below', async () => {
            const page = await openPage(browser);
            await page.resize(390, 844);
            try {
                await page.goto(server.url + 'index.html');
                await page.waitForSelector('#start', { visible: true, timeout: 60000 });
                const form = await page.evaluate(() => {
                    const r = document.getElementById('setup').getBoundingClientRect();
                    const start = document.getElementById('start').getBoundingClientRect();
                    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, startBottom: start.bottom,
                             width: innerWidth, height: innerHeight };
                });
                if (form.left < 0 || form.right > form.width || form.top < 0 || form.startBottom > form.height)
                    throw new Error('the form does not fit the screen: ' + JSON.stringify(form));
                await page.evaluate(recordStatuses);
                await page.evaluate(() => {
                    document.getElementById('size').value = 'window';
                    document.getElementById('aspect').value = '2';
                    document.getElementById('fullscreen').checked = false;
                    document.getElementById('music').checked = false;
                });
                await page.click('#start');
                await waitForStatus(page, 'playing', 120000);
                const shape = await page.evaluate(() => {
                    const canvas = document.getElementById('canvas');
                    const r = canvas.getBoundingClientRect();
                    return { buffer: canvas.width / canvas.height, box: r.width / r.height, top: r.top, width: r.width };
                });
                const ratio = 16 / 9;
                if (Math.abs(shape.buffer / ratio - 1) > 0.01 || Math.abs(shape.box / ratio - 1) > 0.01 || shape.top < 100)
                    throw new Error('the picture on an upright screen: ' + JSON.stringify(shape));
                await page.press('Escape');
                await waitForStatus(page, 'ended', 20000);
            } finally {
                await page.resize(640, 400);
            }
            await page.close();
        }],
        ['the soundtrack decodes to the native track length', async () => {
            const page = await openPage(browser);
            await page.goto(server.url + 'index.html');
            const decoded = await page.evaluate(async () => {
                await track;
                return { frames: sound.buffer.length, rate: sound.buffer.sampleRate };
            });
            const expected = nativeTrack(path.join(opts.web, 'vorna.mp3'));
            console.log(`      browser ${decoded.frames} frames at ${decoded.rate} Hz, native ${expected.frames} at ${expected.rate} Hz`);
            if (decoded.rate !== expected.rate || decoded.frames !== expected.frames)
                throw new Error(`decoded ${decoded.frames} frames at ${decoded.rate} Hz, the native decoder ${expected.frames} at ${expected.rate} Hz`);
            await page.close();
        }],
        ['without its soundtrack the show plays silently and says so', async () => {
            const silent = await serveWithout('vorna.mp3');
            try {
                const page = await openPage(browser);
                await page.goto(silent.url + 'index.html');
                await page.waitForFunction(() => !document.getElementById('music-note').hidden, { timeout: 30000 });
                const form = await page.evaluate(() => ({ note: document.getElementById('music-note').textContent,
                                                          music: document.getElementById('music').checked }));
                if (!/vorna\.mp3/.test(form.note) || !/without music/.test(form.note) || form.music)
                    throw new Error(`the form says "${form.note}" with Music ${form.music ? 'ticked' : 'unticked'}`);
                await startFromForm(page);
                await waitForStatus(page, 'playing', 120000);
                await sleep(3000);
                if (await litShare(page) < 0.05)
                    throw new Error('no scene on screen');
                await page.press('Escape');
                await waitForStatus(page, 'ended', 20000);
                await page.close();
            } finally {
                await silent.stop();
            }
        }],
        ['a frame link never fetches the soundtrack', async () => {
            const silent = await serveWithout('vorna.mp3');
            try {
                const page = await openPage(browser);
                await page.goto(silent.url + 'index.html?beat=20&size=320x180');
                const title = await waitForOutcome(page, 120000);
                if (title !== 'vorna: ready')
                    throw new Error('title "' + title + '"');
                const fetched = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name)
                                                               .filter((name) => name.endsWith('.mp3')));
                if (fetched.length)
                    throw new Error('it fetched ' + fetched.join(', '));
                await page.close();
            } finally {
                await silent.stop();
            }
        }],
        ['without float targets a frame link in the finale draws, with 8-bit buffers said once', async () => {
            const page = await openWithoutFloatTargets();
            if (!page)
                return 'WebKit\'s WebDriver cannot hide extensions before the page runs';
            // The finale's crossfade between its sub-scenes renders to two float targets.
            await page.goto(server.url + 'index.html?beat=469&size=320x180');
            const title = await waitForOutcome(page, 120000);
            if (title !== 'vorna: ready')
                throw new Error('title "' + title + '"');
            const stats = await imageStats(page, await page.canvasShot());
            if (stats.litFraction < 0.3 || stats.colours < 20)
                throw new Error(`no finale on the canvas (lit ${stats.litFraction.toFixed(3)}, ${stats.colours} colours)`);
            if (await eightBitNotes(page) !== 1)
                throw new Error('the 8-bit buffers were said ' + await eightBitNotes(page) + ' times, not once');
            await page.close();
        }],
        ['without float targets the form says so and the show starts', async () => {
            const page = await openWithoutFloatTargets();
            if (!page)
                return 'WebKit\'s WebDriver cannot hide extensions before the page runs';
            await page.goto(server.url + 'index.html');
            await page.waitForSelector('#start', { visible: true, timeout: 60000 });
            const note = await page.evaluate(() => !document.getElementById('float-note').hidden &&
                                                   document.getElementById('float-note').textContent.replace(/\s+/g, ' '));
            if (!note || !/8-bit colour buffers/.test(note))
                throw new Error('the form\'s note: ' + note);
            await startFromForm(page);
            await waitForStatus(page, 'playing', 120000);
            await sleep(3000);
            if (await litShare(page) < 0.05)
                throw new Error('no scene on screen');
            await page.press('Escape');
            await waitForStatus(page, 'ended', 20000);
            await page.close();
        }],
        ['a frame link past the end is refused in the program\'s words, with the end it knows', async () => {
            const page = await openPage(browser);
            await page.goto(server.url + 'index.html?beat=600&size=320x180');
            const title = await waitForOutcome(page, 60000);
            if (!/^vorna: error: beat 600 is outside the show \(0 to \d+\)$/.test(title))
                throw new Error('title "' + title + '"');
            await page.close();
        }],
        ...['vorna.pack', 'vorna.wasm'].map((file) => [`a missing ${file} is named in the page's message`, async () => {
            const broken = await serveWithout(file);
            try {
                const page = await openPage(browser);
                await page.goto(broken.url + 'index.html?beat=20&size=320x180');
                const title = await waitForOutcome(page, 60000);
                const pattern = new RegExp('^vorna: error: ' + file.replace('.', '\\.') + ' \\(.+\\) could not be loaded \\(HTTP 404');
                if (!pattern.test(title))
                    throw new Error('title "' + title + '"');
                const message = await page.evaluate(() => !document.getElementById('message').hidden &&
                                                          document.getElementById('message').textContent);
                if (!message || !message.includes(file))
                    throw new Error('the page shows no message naming ' + file);
                await page.close();
            } finally {
                await broken.stop();
            }
        }]),
        // Last: it takes a server away from under the browser, and once, under the full suite's load,
        // every page WebKit opened after it timed out loading.
        ['once loaded, the page plays a frame link offline and offers itself as an app', async () => {
            // A server of its own, to take away: then nothing but the browser's kept copy answers.
            const own = await serve(opts.web);
            let stopped = false;
            try {
                const page = await openPage(browser);
                await page.goto(own.url + 'index.html?beat=20&size=320x180');
                if (await waitForOutcome(page, 120000) !== 'vorna: ready')
                    throw new Error('the first load: ' + await page.title());
                await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 10000 });
                await own.stop();
                stopped = true;
                await page.goto(own.url + 'index.html?beat=392&size=320x180');
                const title = await waitForOutcome(page, 120000);
                if (title !== 'vorna: ready')
                    throw new Error('offline: ' + title);
                const stats = await imageStats(page, await page.canvasShot());
                if (stats.litFraction < 0.3)
                    throw new Error(`offline, no halo on the canvas (lit ${stats.litFraction.toFixed(3)})`);
                const app = await page.evaluate(async () => {
                    const link = document.querySelector('link[rel=manifest]');
                    const manifest = await (await fetch(link.href)).json();
                    const icon = new Image();
                    icon.src = new URL(manifest.icons[0].src, link.href).href;
                    await icon.decode();
                    return { name: manifest.name, display: manifest.display, icon: icon.naturalWidth };
                });
                if (app.name !== 'Vorna' || app.display !== 'fullscreen' || app.icon < 144)
                    throw new Error('the manifest offline: ' + JSON.stringify(app));
                await page.close();
            } finally {
                if (!stopped)
                    await own.stop();
            }
        }],
    ]);
} finally {
    await browser.close();
    await server.stop();
}
process.exit(failed ? 1 : 0);
