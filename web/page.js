'use strict';

// The page around the wasm: the setup form, downloading the show's files, starting the
// engine, the messages when something is missing, and the test hook ?beat=B&size=WxH that
// draws one frame and reports through the document title.

const files = {
    pack: { url: 'vorna.pack', path: '/data/vorna.pack' },
    effects: { url: 'effects.gles', path: '/data/effects.gles' },
    music: { url: 'vorna.mp3' },
};

const aspects = [
    { label: '4:3', ratio: 4 / 3 },
    { label: '16:10', ratio: 16 / 10 },
    { label: '16:9', ratio: 16 / 9 },
];

const fixedSizes = ['640x360', '640x480', '800x600', '1024x768', '1280x720', '1280x800', '1600x900', '1920x1080'];

const $ = (id) => document.getElementById(id);

const sound = new VornaSound();
let runtimeReady;      // resolves once vorna.js has started the wasm
let downloads;         // resolves to [pack, effects] once both are in memory
let track;             // resolves once the soundtrack is decoded and handed to the wasm
let testMode = false;
let showRunning = false;
let formReady = false;   // a failure can offer to start over only once the form exists
let loadingFraction = 0; // of the bytes to download

// Emscripten reads this object when vorna.js loads; it must exist before.
var Module = {
    canvas: null,
    vornaAudio: sound,
    print: (text) => console.log(text),
    // The wasm's failures arrive as 'error' statuses; its standard error carries notes.
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail('the program stopped: ' + what + isolationHint(String(what))),
    vornaStatus: (kind, text) => onStatus(kind, text),
};

// A wasm built with threads needs shared memory, which browsers give only to a page its server
// isolated; the abort then names SharedArrayBuffer.
function isolationHint(what) {
    if (!/SharedArrayBuffer/.test(what) || window.crossOriginIsolated)
        return '';
    return ' (the server must send "Cross-Origin-Opener-Policy: same-origin" and ' +
           '"Cross-Origin-Embedder-Policy: require-corp" with every file; scripts/serve-web.py does)';
}

// ---------------------------------------------------------------------------------------------
// What the wasm reports

function onStatus(kind, text) {
    // For whoever embeds or drives the page (the browser tests listen to it).
    document.dispatchEvent(new CustomEvent('vorna-status', { detail: { kind, text } }));
    switch (kind) {
    case 'loading':
        showProgress(Number(text), 'Starting the engine');
        break;
    case 'playing':
        hide('loading');
        break;
    case 'ready':
        hide('loading');
        document.title = 'vorna: ready';
        break;
    case 'error':
        fail(text);
        break;
    case 'ended':
        endShow();
        break;
    default:
        console.warn('vorna: unknown status ' + kind);
    }
}

// ---------------------------------------------------------------------------------------------
// Screens: the form, the loading bar, the stage and the message

function show(id) { $(id).hidden = false; }
function hide(id) { $(id).hidden = true; }

function showProgress(fraction, label) {
    show('loading');
    const percent = Math.round(Math.min(Math.max(fraction, 0), 1) * 100);
    $('progress-bar').style.width = percent + '%';
    $('progress-label').textContent = label + ' … ' + percent + '%';
}

// Every failure ends here: the reason stays on the page (never a blank canvas) and, for the
// test hook, in the title.
function fail(reason) {
    console.error('vorna: ' + reason);
    document.title = 'vorna: error: ' + reason;
    showRunning = false;
    sound.stop();
    hide('loading');
    hide('setup');
    $('message-text').textContent = reason;
    $('message-back').hidden = testMode || !formReady;
    show('message');
    document.body.classList.remove('playing');
    if (document.fullscreenElement)
        document.exitFullscreen().catch(() => {});
}

function endShow() {
    showRunning = false;
    sound.stop();
    document.body.classList.remove('playing');
    if (document.fullscreenElement)
        document.exitFullscreen().catch(() => {});
    if (!testMode)
        show('setup');
}

// ---------------------------------------------------------------------------------------------
// Capabilities, probed on a canvas of their own: the show's canvas must get its context from
// the wasm, with the wasm's attributes.

function probeWebGL() {
    const gl = document.createElement('canvas').getContext('webgl2');
    if (!gl)
        return { error: 'this browser offers no WebGL 2, which the show needs to draw. ' +
                        'Try a current Chrome, Firefox or Safari, and check that hardware acceleration is on.' };
    const caps = {
        floatTargets: !!gl.getExtension('EXT_color_buffer_float'),
        maxSamples: gl.getParameter(gl.MAX_SAMPLES) || 0,
    };
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose)
        lose.loseContext();
    return caps;
}

// ---------------------------------------------------------------------------------------------
// Files

async function fetchWithProgress(url, onBytes) {
    let response;
    try {
        response = await fetch(url);
    } catch (error) {
        throw new Error(url + ' could not be loaded (' + error.message + ')');
    }
    if (!response.ok)
        throw new Error(url + ' could not be loaded (HTTP ' + response.status + ' ' + response.statusText + ')');
    const total = Number(response.headers.get('Content-Length')) || 0;
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    for (;;) {
        const { done, value } = await reader.read();
        if (done)
            break;
        chunks.push(value);
        received += value.length;
        onBytes(received, total);
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
    }
    // A compressed response counts its length before decompression.
    if (total && received < total && !response.headers.get('Content-Encoding'))
        throw new Error(url + ' arrived incomplete (' + received + ' of ' + total + ' bytes)');
    return bytes;
}

// All three files at once, with one progress figure over their sum.
function startDownloads() {
    const progress = {};
    const report = () => {
        let received = 0, total = 0;
        for (const p of Object.values(progress)) {
            received += p.received;
            total += p.total;
        }
        if (total)
            loadingFraction = received / total;
        if (!$('loading').hidden && !showRunning)
            showProgress(loadingFraction, 'Loading the show (' + megabytes(received) + ' of ' + megabytes(total) + ')');
    };
    const get = (key) => {
        progress[key] = { received: 0, total: 0 };
        return fetchWithProgress(files[key].url, (received, total) => {
            progress[key] = { received, total };
            report();
        });
    };
    const pack = get('pack');
    const effects = get('effects');
    const music = get('music');
    downloads = Promise.all([pack, effects]);
    track = Promise.all([music, runtimeReady]).then(async ([bytes]) => {
        await sound.decode(bytes.buffer);
        handTrackToWasm();
    });
    // A file that cannot be had is said at once, not after the visitor has pressed Start.
    downloads.catch((error) => fail(error.message));
    track.catch((error) => fail(error.message));
}

function megabytes(bytes) {
    return (bytes / 1048576).toFixed(1) + ' MB';
}

function loadRuntime() {
    runtimeReady = new Promise((resolve, reject) => {
        Module.onRuntimeInitialized = resolve;
        const script = document.createElement('script');
        script.src = 'vorna.js';
        script.onerror = () => reject(new Error('vorna.js could not be loaded'));
        document.body.appendChild(script);
    });
    runtimeReady.catch((error) => fail(error.message));
}

// The wasm owns the copy and frees it when the show no longer needs it. The samples go straight
// into the heap: a copy on the side would cost as much memory again.
function handTrackToWasm() {
    const count = sound.buffer.length * sound.buffer.numberOfChannels;
    const ptr = Module._malloc(count * 4);
    if (!ptr)
        throw new Error('no memory for the decoded soundtrack (' + megabytes(count * 4) + ')');
    sound.interleaveInto(Module.HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count));
    Module.ccall('vorna_set_track', null, ['number', 'number', 'number', 'number'],
                 [ptr, sound.buffer.length, sound.buffer.numberOfChannels, sound.buffer.sampleRate]);
}

async function writeFiles() {
    const [pack, effects] = await downloads;
    const fs = Module.FS;
    if (!fs.analyzePath('/data').exists)
        fs.mkdir('/data');
    fs.writeFile(files.pack.path, pack);
    fs.writeFile(files.effects.path, effects);
}

// ---------------------------------------------------------------------------------------------
// Starting the engine

function nearestAspect(width, height) {
    const ratio = width / height;
    let best = 0;
    for (let i = 1; i < aspects.length; ++i) {
        if (Math.abs(Math.log(ratio / aspects[i].ratio)) < Math.abs(Math.log(ratio / aspects[best].ratio)))
            best = i;
    }
    return best;
}

async function launch(settings) {
    showRunning = true;
    const canvas = $('canvas');
    canvas.width = settings.width;
    canvas.height = settings.height;
    document.body.classList.add('playing');
    // The engine's keys (Escape ends the show) arrive wherever the wasm listens; the canvas
    // holding the focus keeps them off the page.
    canvas.focus();
    showProgress(loadingFraction, 'Loading the show');
    await runtimeReady;
    await writeFiles();
    // The soundtrack decodes meanwhile (the show waits for it once loaded); a failed decode
    // reaches the page through the track's own handler.
    const refused = Module.ccall('vorna_start', 'number',
        ['number', 'number', 'number', 'number', 'number', 'number', 'number'],
        [settings.width, settings.height, settings.aspectIndex, settings.samples,
         settings.music ? 1 : 0, settings.floatTargets ? 1 : 0, settings.testBeat]);
    if (refused && showRunning)
        fail('the engine refused to start (code ' + refused + ')');
}

// ---------------------------------------------------------------------------------------------
// The setup form

function fillForm(caps) {
    const size = $('size');
    size.add(new Option('Fit the window', 'window'));
    for (const s of fixedSizes)
        size.add(new Option(s.replace('x', ' × '), s));
    const aspect = $('aspect');
    aspects.forEach((a, i) => aspect.add(new Option(a.label, String(i))));
    const msaa = $('msaa');
    msaa.add(new Option('None', '0'));
    for (let n = 2; n <= Math.min(caps.maxSamples, 16); n *= 2)
        msaa.add(new Option(n + ' samples', String(n)));

    const syncAspect = () => {
        const [w, h] = chosenSize();
        aspect.value = String(nearestAspect(w, h));
    };
    size.addEventListener('change', syncAspect);
    window.addEventListener('resize', () => {
        if (size.value === 'window')
            syncAspect();
    });
    syncAspect();

    if (!caps.floatTargets) {
        const box = $('no-float');
        box.checked = true;
        box.disabled = true;
        show('float-note');
    }
    if (!document.fullscreenEnabled) {
        $('fullscreen').checked = false;
        $('fullscreen').disabled = true;
    }

    $('setup-form').addEventListener('submit', (event) => {
        event.preventDefault();
        startFromForm();
    });
    $('message-back').addEventListener('click', () => location.reload());
    formReady = true;
    show('setup');
    $('start').focus();
}

// The window's size in device pixels, so that the picture is sharp on high-density screens.
function windowSize(fullscreen) {
    const scale = window.devicePixelRatio || 1;
    const w = fullscreen ? screen.width : window.innerWidth;
    const h = fullscreen ? screen.height : window.innerHeight;
    return [Math.round(w * scale), Math.round(h * scale)];
}

function chosenSize() {
    const value = $('size').value;
    if (value === 'window')
        return windowSize($('fullscreen').checked);
    return value.split('x').map(Number);
}

function startFromForm() {
    const fullscreen = $('fullscreen').checked;
    const [width, height] = chosenSize();
    const settings = {
        width, height,
        aspectIndex: Number($('aspect').value),
        samples: Number($('msaa').value),
        music: $('music').checked,
        floatTargets: !$('no-float').checked,
        testBeat: -1,
    };
    // Full screen and sound are only granted inside the click itself, before any await.
    if (fullscreen)
        $('stage').requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    if (settings.music)
        sound.unlock();
    hide('setup');
    launch(settings).catch((error) => fail(error.message));
}

// ---------------------------------------------------------------------------------------------
// The test hook: ?beat=B&size=WxH draws the frame at beat B, without form or music

function testRequest(query) {
    const beat = Number(query.get('beat'));
    if (!query.get('beat') || !Number.isFinite(beat) || beat < 0 || beat > 534)
        return { error: 'beat must be a number from 0 to 534, not "' + query.get('beat') + '"' };
    const size = /^(\d{2,5})x(\d{2,5})$/.exec(query.get('size') || '640x360');
    if (!size)
        return { error: 'size must look like 640x360, not "' + query.get('size') + '"' };
    const width = Number(size[1]), height = Number(size[2]);
    return { width, height, aspectIndex: nearestAspect(width, height), samples: 0,
             music: false, floatTargets: true, testBeat: beat };
}

function main() {
    Module.canvas = $('canvas');
    $('canvas').addEventListener('webglcontextlost', (event) => {
        event.preventDefault();
        fail('the browser took the WebGL context away (the graphics driver was reset or ran out of memory)');
    });
    window.addEventListener('error', (event) => fail(event.message || 'a script failed'));
    // Full screen on request during the show too.
    $('canvas').addEventListener('dblclick', () => {
        if (document.fullscreenElement)
            document.exitFullscreen().catch(() => {});
        else if (document.fullscreenEnabled && !testMode)
            $('stage').requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    });

    const query = new URLSearchParams(location.search);
    testMode = query.has('beat');
    const caps = probeWebGL();
    if (caps.error)
        return fail(caps.error);

    if (testMode) {
        document.body.classList.add('test');
        const request = testRequest(query);
        if (request.error)
            return fail(request.error);
        if (!caps.floatTargets)
            return fail('this browser cannot render to floating-point targets (EXT_color_buffer_float is missing)');
        loadRuntime();
        startDownloads();
        launch(request).catch((error) => fail(error.message));
        return;
    }
    loadRuntime();
    startDownloads();
    fillForm(caps);
}

main();
