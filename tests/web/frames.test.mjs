// The browser draws what the native program draws: the frame at beats spread over all nine
// scenes, from the page's test hook in one browser engine against `vorna --screenshot` at the
// same beats and size (OpenGL on llvmpipe). The rasterisers differ slightly at edges, never by
// a whole effect or a scene's timing.
//
// usage: node frames.test.mjs --vorna BIN [--engine chromium|firefox|webkit] [--web DIR] [--size WxH]
//                             [--beats B,B,...]

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launchEngine, openPage, serve, waitForOutcome } from './browser.mjs';
import { compareImages, fail, options, requireWebBuild } from './harness.mjs';

// Two beats in the long scenes, one in the short ones: manta 4–40, credits 40–116,
// tube 116–180, mushroom 180–204, greetings 204–276, cave 276–320, canyon 320–376,
// halo 376–408, finale 408–534. The cave at 290: its frame at 300 is a white flash, which any
// picture of it would match.
const defaultBeats = '20,70,150,192,240,290,350,392,440,520';
const limit = 4;  // mean absolute difference per channel, in 0..255

const opts = options({ vorna: '', engine: 'chromium', size: '320x180', beats: defaultBeats });
if (!opts.vorna)
    fail('--vorna BIN is required (the native program that gives the reference frames)');
requireWebBuild(opts.web, opts.engine);
const beats = opts.beats.split(',').map(Number);
const [width, height] = opts.size.split('x').map(Number);

const work = mkdtempSync(path.join(tmpdir(), 'vorna-web-frames-'));
let failed = false;
try {
    const args = beats.flatMap((beat) => ['--screenshot', `${beat}=${path.join(work, beat + '.png')}`]);
    try {
        // A frame link plays no music, so its picture pulses with a silent level: so must these.
        execFileSync(opts.vorna, [...args, '--size', opts.size, '--no-music'], { stdio: ['ignore', 'ignore', 'inherit'] });
    } catch (error) {
        fail(`the native reference frames could not be made (${opts.vorna} --screenshot): ${error.message}`);
    }

    const server = await serve(opts.web);
    const browser = await launchEngine(opts.engine, Math.max(width, 320), Math.max(height, 180));
    try {
        const page = await openPage(browser);
        console.log(opts.engine + ' against native\nbeat   red  green   blue   (mean absolute difference, 0..255, limit ' + limit + ')');
        // One start of the engine for all beats: the first comes with the link, every other
        // is stepped to from the one before, as one --screenshot run steps to all of them.
        await page.goto(`${server.url}index.html?beat=${beats[0]}&size=${opts.size}`);
        for (const [index, beat] of beats.entries()) {
            if (index > 0) {
                await page.evaluate((b) => {
                    document.title = 'vorna: drawing beat ' + b;
                    if (!Module.ccall('vorna_draw_beat', 'number', ['number'], [b]))
                        document.title = 'vorna: error: the frame link could not draw beat ' + b;
                }, beat);
            }
            const title = await waitForOutcome(page, 180000);
            if (title !== 'vorna: ready') {
                // The page's show ends with its failure: the beats after it cannot be drawn.
                console.log(`${String(beat).padStart(4)}   ${title}`);
                failed = true;
                break;
            }
            const frame = await page.canvasShot();
            const result = await compareImages(page, frame, readFileSync(path.join(work, beat + '.png')));
            if (!result.channels) {
                console.log(`${String(beat).padStart(4)}   sizes differ: browser ${result.sizeA}, native ${result.sizeB}`);
                failed = true;
                continue;
            }
            const over = result.channels.some((d) => d > limit);
            if (over)
                writeFileSync(path.join(work, beat + '-browser.png'), Buffer.from(frame.split(',')[1], 'base64'));
            failed ||= over;
            console.log(String(beat).padStart(4) + result.channels.map((d) => d.toFixed(2).padStart(7)).join('') +
                        (over ? '   over the limit' : ''));
        }
        const problems = await page.collectProblems();
        if (problems.length) {
            console.log('the page reported problems:\n  ' + problems.join('\n  '));
            failed = true;
        }
    } finally {
        await browser.close();
        await server.stop();
    }
} finally {
    // A failure keeps both pictures of each beat to look at.
    if (failed)
        console.log('the frames are in ' + work + ' (N.png native, N-browser.png browser)');
    else
        rmSync(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
