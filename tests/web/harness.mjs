// The frame of the browser test programs: options, the skip rule, and decoding and comparing
// images inside the browser (so that no image library is needed in Node).

import { existsSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { engineNeeds, root } from './browser.mjs';

export const skipCode = 77;

export function options(defaults) {
    const result = { web: path.join(root, 'build', 'web'), ...defaults };
    const args = process.argv.slice(2);
    for (let i = 0; i < args.length; i += 2) {
        const key = args[i].replace(/^--/, '');
        if (!(key in result) || i + 1 >= args.length)
            usage('unknown option or missing value: ' + args[i]);
        result[key] = args[i + 1];
    }
    return result;
}

function usage(problem) {
    console.error(path.basename(process.argv[1]) + ': ' + problem);
    process.exit(2);
}

function haveCommand(name) {
    try {
        execFileSync('sh', ['-c', 'command -v ' + name], { stdio: 'ignore' });
        return true;
    } catch {
        return false;
    }
}

// Skips only where the browser build cannot exist here at all; a missing build where the tool
// chain is installed is a failure, since ./test.sh builds it.
export function requireWebBuild(webDir, engine = 'chromium') {
    const missing = [];
    if (!haveCommand('emcc'))
        missing.push('emcc (Debian package emscripten)');
    for (const [file, debianPackage] of engineNeeds(engine)) {
        if (!existsSync(file))
            missing.push(file + ' (Debian package ' + debianPackage + ')');
    }
    if (missing.length) {
        console.log('skipped: the browser build cannot be made or run here; missing: ' + missing.join(', '));
        process.exit(skipCode);
    }
    for (const file of ['index.html', 'vorna.js', 'vorna.wasm', 'vorna.pack', 'vorna.mp3', 'effects.gles']) {
        if (!existsSync(path.join(webDir, file)))
            fail(`${path.join(webDir, file)} is missing: build the browser version first (scripts/build-web.sh)`);
    }
}

export function fail(message) {
    console.error('FAILED: ' + message);
    process.exit(1);
}

// Runs the checks in order (those whose name holds `only`, if given), prints each outcome and
// returns how many failed.
export async function runChecks(only, checks) {
    let failed = 0;
    for (const [name, check] of checks.filter(([name]) => name.includes(only))) {
        const started = Date.now();
        try {
            // A check that cannot be made in this browser returns why.
            const skipped = await check();
            if (typeof skipped === 'string')
                console.log(`skip  ${name}: ${skipped}`);
            else
                console.log(`ok    ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
        } catch (error) {
            ++failed;
            console.log(`FAIL  ${name}: ${error.message}`);
        }
    }
    return failed;
}

// Mean absolute difference per channel (red, green, blue, in 0..255) between two images given
// as data URLs or PNG bytes, decoded and compared by the page; also whether they differ in size.
export async function compareImages(page, a, b) {
    const toUrl = (image) => typeof image === 'string' ? image : 'data:image/png;base64,' + Buffer.from(image).toString('base64');
    return page.evaluate(async (urlA, urlB) => {
        const pixels = async (url) => {
            const image = new Image();
            image.src = url;
            await image.decode();
            const canvas = document.createElement('canvas');
            canvas.width = image.naturalWidth;
            canvas.height = image.naturalHeight;
            const context = canvas.getContext('2d', { willReadFrequently: true });
            context.drawImage(image, 0, 0);
            return context.getImageData(0, 0, canvas.width, canvas.height);
        };
        const [pa, pb] = await Promise.all([pixels(urlA), pixels(urlB)]);
        if (pa.width !== pb.width || pa.height !== pb.height)
            return { sizeA: [pa.width, pa.height], sizeB: [pb.width, pb.height] };
        const sums = [0, 0, 0];
        for (let i = 0; i < pa.data.length; i += 4) {
            for (let c = 0; c < 3; ++c)
                sums[c] += Math.abs(pa.data[i + c] - pb.data[i + c]);
        }
        const count = pa.width * pa.height;
        return { channels: sums.map((s) => s / count) };
    }, toUrl(a), toUrl(b));
}

// Statistics of a picture: how many of its pixels are lit (not near black) and how many
// distinct coarse colours it has, to tell a drawn scene from an empty or uniform canvas.
export async function imageStats(page, image) {
    const url = typeof image === 'string' ? image : 'data:image/png;base64,' + Buffer.from(image).toString('base64');
    return page.evaluate(async (source) => {
        const picture = new Image();
        picture.src = source;
        await picture.decode();
        const canvas = document.createElement('canvas');
        canvas.width = picture.naturalWidth;
        canvas.height = picture.naturalHeight;
        const context = canvas.getContext('2d', { willReadFrequently: true });
        context.drawImage(picture, 0, 0);
        const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
        let lit = 0;
        const colours = new Set();
        for (let i = 0; i < data.length; i += 4) {
            if (data[i] + data[i + 1] + data[i + 2] > 24)
                ++lit;
            colours.add((data[i] >> 4) << 8 | (data[i + 1] >> 4) << 4 | (data[i + 2] >> 4));
        }
        return { litFraction: lit / (data.length / 4), colours: colours.size };
    }, url);
}
