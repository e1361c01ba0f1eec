// WebKitGTK through its W3C WebDriver server (WebKitWebDriver starting MiniBrowser in automation
// mode), spoken to over plain HTTP: puppeteer drives only Chromium and Firefox.

import { spawn } from 'node:child_process';
import { createServer } from 'node:net';

export const webkitDriverPath = '/usr/bin/WebKitWebDriver';
export const miniBrowserPath = process.env.VORNA_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

const elementKey = 'element-6066-11e4-a52e-4f735466cecf';
const keys = { Escape: '\uE00C', Space: ' ', PageDown: '\uE00F', PageUp: '\uE00E', Home: '\uE011', End: '\uE010',
               ArrowRight: '\uE014', ArrowLeft: '\uE012' };

function freePort() {
    return new Promise((resolve, reject) => {
        const server = createServer();
        server.on('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

async function call(base, method, path, body) {
    const response = await fetch(base + path, {
        method,
        headers: body ? { 'Content-Type': 'application/json' } : {},
        body: body ? JSON.stringify(body) : undefined,
    });
    const reply = await response.json();
    if (!response.ok) {
        const error = reply.value || {};
        throw new Error(`WebDriver ${method} ${path}: ${error.error || response.status}: ${error.message || ''}`);
    }
    return reply.value;
}

// One MiniBrowser window, with the subset of puppeteer's page the tests use.
class WebDriverPage {
    constructor(base) {
        this.base = base;
        this.problems = [];
    }

    request(method, path, body) {
        return call(this.base, method, path, body);
    }

    async goto(url) {
        await this.request('POST', '/url', { url });
        // Classic WebDriver has no console events: the page's own errors are kept from here on.
        await this.evaluate(() => {
            window.vornaProblems = [];
            const original = console.error.bind(console);
            console.error = (...args) => {
                window.vornaProblems.push('console: ' + args.join(' '));
                original(...args);
            };
            window.addEventListener('error', (event) => window.vornaProblems.push('page error: ' + event.message));
        });
    }

    title() {
        return this.request('GET', '/title');
    }

    // Runs the function in the page; a returned promise is awaited (WebDriver does so).
    evaluate(fn, ...args) {
        return this.request('POST', '/execute/sync',
                            { script: `return (${fn.toString()}).apply(null, arguments);`, args });
    }

    async waitForFunction(fn, { timeout = 30000, polling = 100 } = {}, ...args) {
        const until = Date.now() + timeout;
        for (;;) {
            if (await this.evaluate(fn, ...args))
                return;
            if (Date.now() > until)
                throw new Error('timed out after ' + timeout + ' ms waiting for ' + fn.toString().slice(0, 80));
            await new Promise((resolve) => setTimeout(resolve, polling));
        }
    }

    async waitForSelector(selector, { timeout = 30000 } = {}) {
        await this.waitForFunction((s) => {
            const element = document.querySelector(s);
            return !!element && element.offsetParent !== null;
        }, { timeout }, selector);
    }

    // The whole window as PNG bytes, or the part of it in `clip` (CSS pixels).
    async screenshot({ clip } = {}) {
        const png = await this.request('GET', '/screenshot');
        if (!clip)
            return Buffer.from(png, 'base64');
        const cut = await this.evaluate(cropPng, 'data:image/png;base64,' + png, clip);
        return Buffer.from(cut.split(',')[1], 'base64');
    }

    // The WebGL canvas as a PNG data URL. WebKit's own screenshot of a WebGL canvas element is
    // black, so the canvas is cut out of the window's picture.
    async canvasShot() {
        const rect = await this.evaluate(() => {
            const r = document.getElementById('canvas').getBoundingClientRect();
            return { x: r.x, y: r.y, width: r.width, height: r.height };
        });
        const png = await this.request('GET', '/screenshot');
        return this.evaluate(cropPng, 'data:image/png;base64,' + png, rect);
    }

    async click(selector) {
        const element = await this.request('POST', '/element', { using: 'css selector', value: selector });
        await this.request('POST', `/element/${element[elementKey]}/click`, {});
    }

    async press(key) {
        const value = keys[key] || key;
        await this.request('POST', '/actions', {
            actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }],
        });
        await this.request('DELETE', '/actions');
    }

    // Gives the page a viewport of this size (the window is larger by MiniBrowser's bars).
    async resize(width, height) {
        await this.request('POST', '/window/rect', { width, height });
        const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
        await this.request('POST', '/window/rect', { width: 2 * width - inner[0], height: 2 * height - inner[1] });
    }

    // The session has one window: closing the page leaves it blank for the next.
    async close() {
        await this.request('POST', '/url', { url: 'about:blank' });
        this.problems = [];
    }

    async collectProblems() {
        const found = await this.evaluate(() => window.vornaProblems || []);
        this.problems.push(...found);
        return this.problems;
    }
}

// Cuts a rectangle (CSS pixels) out of a picture of the window, as a PNG data URL.
async function cropPng(source, rect) {
    const picture = new Image();
    picture.src = source;
    await picture.decode();
    const scale = picture.naturalWidth / window.innerWidth;
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(rect.width * scale);
    canvas.height = Math.round(rect.height * scale);
    canvas.getContext('2d').drawImage(picture, Math.round(rect.x * scale), Math.round(rect.y * scale),
                                      canvas.width, canvas.height, 0, 0, canvas.width, canvas.height);
    return canvas.toDataURL('image/png');
}

// Starts WebKitWebDriver on a free loopback port and one MiniBrowser session on the display.
export async function launchWebKit(display, width, height) {
    const port = await freePort();
    const driver = spawn(webkitDriverPath, ['--port=' + port, '--host=127.0.0.1'],
                         { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, DISPLAY: display } });
    let errors = '';
    driver.stderr.on('data', (chunk) => { errors += chunk; });
    const base = `http://127.0.0.1:${port}`;
    let session;
    for (let attempt = 0; ; ++attempt) {
        try {
            session = await call(base, 'POST', '/session', {
                capabilities: { alwaysMatch: {
                    'webkitgtk:browserOptions': { binary: miniBrowserPath, args: ['--automation'] },
                } },
            });
            break;
        } catch (error) {
            if (attempt >= 50 || driver.exitCode !== null)
                throw new Error('WebKitWebDriver gave no session: ' + error.message + ' ' + errors.trim());
            await new Promise((resolve) => setTimeout(resolve, 100));
        }
    }
    const page = new WebDriverPage(`${base}/session/${session.sessionId}`);
    await page.request('POST', '/timeouts', { script: 300000, pageLoad: 120000 });
    await page.resize(width, height);
    return {
        page,
        close: async () => {
            await page.request('DELETE', '').catch(() => {});
            await new Promise((done) => {
                if (driver.exitCode !== null)
                    return done();
                driver.on('exit', done);
                driver.kill('SIGTERM');
            });
        },
    };
}
