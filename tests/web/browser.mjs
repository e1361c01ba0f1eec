// What the browser tests and the page benchmark share: serving a folder on a loopback port with
// the page's headers, and Debian's Chromium headless with WebGL 2 on SwiftShader.

import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');

export const chromiumPath = process.env.VORNA_CHROMIUM || '/usr/bin/chromium';

// No GPU here: ANGLE on SwiftShader is the software path that gives WebGL 2
// (--use-gl=swiftshader alone gives no WebGL at all).
const chromiumFlags = [
    '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--use-gl=angle', '--autoplay-policy=no-user-gesture-required', '--mute-audio',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
];

// Starts scripts/serve-web.py on a free port; resolves to { url, stop }.
export function serve(directory) {
    return new Promise((resolve, reject) => {
        const server = spawn('python3', [path.join(root, 'scripts', 'serve-web.py'), directory, '--port', '0', '--quiet'],
                             { stdio: ['ignore', 'pipe', 'inherit'] });
        let output = '';
        server.on('error', reject);
        server.on('exit', (code) => reject(new Error('the web server exited with status ' + code + ': ' + output)));
        server.stdout.on('data', (chunk) => {
            output += chunk;
            const match = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(output);
            if (match) {
                server.stdout.removeAllListeners('data');
                server.stdout.resume();
                resolve({
                    url: match[0],
                    stop: () => new Promise((done) => {
                        server.removeAllListeners('exit');
                        server.on('exit', done);
                        server.kill('SIGINT');
                    }),
                });
            }
        });
    });
}

export async function launchChromium(width = 1280, height = 800) {
    if (!existsSync(chromiumPath))
        throw new Error(chromiumPath + ' is missing (Debian package chromium)');
    return puppeteer.launch({
        executablePath: chromiumPath,
        args: [...chromiumFlags, `--window-size=${width},${height}`],
        defaultViewport: { width, height },
        protocolTimeout: 300000,
    });
}

// A new tab whose console errors, failed loads and crashes are collected in `problems`.
export async function openPage(browser) {
    const page = await browser.newPage();
    page.problems = [];
    page.on('console', (message) => {
        if (message.type() === 'error')
            page.problems.push('console: ' + message.text());
    });
    page.on('pageerror', (error) => page.problems.push('page error: ' + error.message));
    return page;
}

// Waits until the page's title reports the test hook's outcome; returns the title.
export async function waitForOutcome(page, timeoutMs) {
    await page.waitForFunction(() => /^vorna: (ready|error)/.test(document.title), { timeout: timeoutMs, polling: 100 });
    return page.title();
}
