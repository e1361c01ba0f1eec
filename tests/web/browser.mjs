// What the browser tests and the page benchmark share: serving a folder on a loopback port with
// the page's headers, and the three browser engines with one page interface: Debian's Chromium
// headless (WebGL 2 on SwiftShader), Firefox ESR on a private X display through WebDriver BiDi
// (WebGL 2 on Mesa llvmpipe), and WebKitGTK's MiniBrowser through WebKitWebDriver.

import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { launchWebKit, miniBrowserPath, webkitDriverPath } from './webdriver.mjs';
import { startXvfb, xvfbPath } from './xvfb.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');

export const chromiumPath = process.env.VORNA_CHROMIUM || '/usr/bin/chromium';
export const firefoxPath = process.env.VORNA_FIREFOX || '/usr/bin/firefox-esr';

export const engines = ['chromium', 'firefox', 'webkit'];

// What each engine needs installed, with the Debian package that brings it.
export function engineNeeds(engine) {
    switch (engine) {
    case 'chromium': return [[chromiumPath, 'chromium']];
    case 'firefox': return [[firefoxPath, 'firefox-esr'], [xvfbPath, 'xvfb']];
    case 'webkit': return [[webkitDriverPath, 'webkit2gtk-driver'], [miniBrowserPath, 'libwebkit2gtk-4.1-0'],
                           [xvfbPath, 'xvfb']];
    default: throw new Error('unknown browser engine "' + engine + '" (one of ' + engines.join(', ') + ')');
    }
}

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
    if (browser.webdriver)
        return browser.webdriver.page;
    const page = await browser.newPage();
    page.problems = [];
    page.on('console', (message) => {
        if (message.type() === 'error')
            page.problems.push('console: ' + message.text());
    });
    page.on('pageerror', (error) => page.problems.push('page error: ' + error.message));
    // The few things the tests do that WebDriver spells differently.
    page.canvasShot = async () => 'data:image/png;base64,' + await (await page.$('#canvas')).screenshot({ encoding: 'base64' });
    page.press = (key) => page.keyboard.press(key === 'Space' ? ' ' : key);
    page.collectProblems = async () => page.problems;
    page.resize = (width, height) => page.setViewport({ width, height });
    return page;
}

async function launchFirefox(width, height) {
    const display = await startXvfb(Math.max(width, 1024) + 200, Math.max(height, 768) + 200);
    try {
        const browser = await puppeteer.launch({
            browser: 'firefox',
            executablePath: firefoxPath,
            headless: false,
            env: { ...process.env, DISPLAY: display.display },
            args: [`--width=${width}`, `--height=${height}`],
            defaultViewport: { width, height },
            protocolTimeout: 300000,
            extraPrefsFirefox: {
                // Software GL is the only GL here; Firefox would refuse WebGL on it otherwise.
                'webgl.force-enabled': true,
                'webgl.disable-fail-if-major-performance-caveat': true,
                'media.autoplay.default': 0,
                'media.autoplay.blocking_policy': 0,
                // No sound device here: Firefox would keep every AudioContext suspended (and the
                // show's clock follows the music). Its mock audio back end runs like a device.
                'media.cubeb.force_mock_context': true,
            },
        });
        const close = browser.close.bind(browser);
        browser.close = async () => {
            await close();
            await display.stop();
        };
        return browser;
    } catch (error) {
        await display.stop();
        throw error;
    }
}

async function launchWebKitEngine(width, height) {
    const display = await startXvfb(Math.max(width, 1024) + 200, Math.max(height, 768) + 200);
    try {
        const webkit = await launchWebKit(display.display, width, height);
        return {
            webdriver: webkit,
            close: async () => {
                await webkit.close();
                await display.stop();
            },
        };
    } catch (error) {
        await display.stop();
        throw error;
    }
}

// The engine's browser with a window (viewport) of the size given; `close()` ends it.
export async function launchEngine(engine, width, height) {
    for (const [file, debianPackage] of engineNeeds(engine)) {
        if (!existsSync(file))
            throw new Error(file + ' is missing (Debian package ' + debianPackage + ')');
    }
    switch (engine) {
    case 'chromium': return launchChromium(width, height);
    case 'firefox': return launchFirefox(width, height);
    default: return launchWebKitEngine(width, height);
    }
}

// Waits until the page's title reports the test hook's outcome; returns the title.
export async function waitForOutcome(page, timeoutMs) {
    await page.waitForFunction(() => /^vorna: (ready|error)/.test(document.title), { timeout: timeoutMs, polling: 100 });
    return page.title();
}
