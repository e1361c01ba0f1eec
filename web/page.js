'use strict';

// The page around the wasm: the setup form, downloading the show's files, starting the
// engine, the messages when something is missing, and the test hook ?beat=B&size=WxH that
// draws one frame and reports through the document title.

// Every file the page fetches, in the order the download list shows them.
const files = {
    wasm: { url: 'vorna.wasm', what: 'the program' },
    pack: { url: 'vorna.pack', path: '/data/vorna.pack', what: 'the art' },
    effects: { url: 'effects.gles', path: '/data/effects.gles', what: 'the effects' },
    music: { url: 'vorna.mp3', what: 'the soundtrack' },
};

const aspects = [
    { label: '4:3', ratio: 4 / 3 },
    { label: '16:10', ratio: 16 / 10 },
    { label: '16:9', ratio: 16 / 9 },
];

const fixedSizes = ['640x360', '640x480', '800x600', '1024x768', '1280x720', '1280x800', '1600x900', '1920x1080'];

const $ = (id) => document.getElementById(id);

const sound = new VornaSound();
let player;            // the live show's controls, once the page is set up
let runtimeReady;      // resolves once vorna.js has started the wasm
let downloads;         // resolves to [pack, effects] once both are in memory
let track;             // resolves once the soundtrack is decoded and handed to the wasm
let testMode = false;
let showRunning = false;
let formReady = false;   // a failure can offer to start over only once the form exists
let engineStarting = false;  // the wasm reports its own progress from then on
let soundtrackProblem = '';  // why the show plays without music, once that is known
let filesStarted;        // resolves once the runtime and the downloads are on their way
const progress = {};     // per file: { received, total, done }

// Emscripten reads this object when vorna.js loads; it must exist before.
var Module = {
    canvas: null,
    vornaAudio: sound,
    print: (text) => console.log(text),
    // The wasm's failures arrive as 'error' statuses; its standard error carries notes.
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail('the program stopped: ' + what + isolationHint(String(what))),
    // The page fetches the wasm itself, to show its progress and to name its failures plainly.
    instantiateWasm: (imports, receive) => {
        instantiateProgram(imports).then((result) => receive(result.instance, result.module),
                                         (error) => fail(error.message));
        return {};
    },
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
    // A failure here must not unwind into the wasm, which called us mid-frame.
    try {
        takeStatus(kind, text);
    } catch (error) {
        fail('the page could not follow the show (' + error.message + ')');
    }
}

function takeStatus(kind, text) {
    switch (kind) {
    case 'loading':
        engineStarting = true;
        showProgress(Number(text), 'Starting the show');
        break;
    case 'playing':
        hide('loading');
        player.begin(Module._vorna_paused() !== 0);
        break;
    case 'paused':
    case 'resumed':
        player.setPaused(kind === 'paused');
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
    if (player)
        player.end();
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
    player.end();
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
    // Either extension lets the show render to the half floats it asks for; without both it
    // draws with 8-bit colour buffers.
    const caps = {
        floatTargets: !!gl.getExtension('EXT_color_buffer_float') || !!gl.getExtension('EXT_color_buffer_half_float'),
        maxSamples: gl.getParameter(gl.MAX_SAMPLES) || 0,
    };
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose)
        lose.loseContext();
    return caps;
}

// ---------------------------------------------------------------------------------------------
// Files

// The response of a file the page needs, or an error naming it and what went wrong.
async function request(key) {
    const url = files[key].url;
    let response;
    try {
        response = await fetch(url);
    } catch (error) {
        throw new Error(url + ' (' + files[key].what + ') could not be loaded: ' + error.message);
    }
    if (!response.ok)
        throw new Error(url + ' (' + files[key].what + ') could not be loaded (HTTP ' + response.status + ' ' +
                        response.statusText + ')');
    progress[key].total = Number(response.headers.get('Content-Length')) || 0;
    showDownloads();
    return response;
}

// The response's body as it streams in, counted into the file's progress.
function counted(key, response) {
    const entry = progress[key];
    return response.body.pipeThrough(new TransformStream({
        transform(chunk, controller) {
            entry.received += chunk.length;
            showDownloads();
            controller.enqueue(chunk);
        },
        flush() {
            entry.done = true;
            showDownloads();
        },
    }));
}

async function fetchWithProgress(key) {
    const response = await request(key);
    const reader = counted(key, response).getReader();
    const chunks = [];
    for (;;) {
        const { done, value } = await reader.read();
        if (done)
            break;
        chunks.push(value);
    }
    const received = progress[key].received, total = progress[key].total;
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
    }
    // A compressed response counts its length before decompression.
    if (total && received < total && !response.headers.get('Content-Encoding'))
        throw new Error(files[key].url + ' (' + files[key].what + ') arrived incomplete (' + received + ' of ' + total + ' bytes)');
    return bytes;
}

// The wasm compiles while it streams in, where the server sends it as application/wasm.
async function instantiateProgram(imports) {
    const response = await request('wasm');
    const body = new Response(counted('wasm', response), { headers: response.headers });
    try {
        if (WebAssembly.instantiateStreaming && /application\/wasm/.test(response.headers.get('Content-Type') || ''))
            return await WebAssembly.instantiateStreaming(body, imports);
        return await WebAssembly.instantiate(await body.arrayBuffer(), imports);
    } catch (error) {
        throw new Error('vorna.wasm (the program) is damaged or belongs to another version of this page (' +
                        error.message + ')');
    }
}

// Every file with a bar and its bytes, in the form and on the loading screen.
function showDownloads() {
    let received = 0, total = 0;
    const rows = [];
    for (const [key, entry] of Object.entries(progress)) {
        received += entry.received;
        total += Math.max(entry.total, entry.received);
        const fraction = entry.total ? Math.min(entry.received / entry.total, 1) : (entry.done ? 1 : 0);
        const size = entry.total ? megabytes(entry.received) + ' of ' + megabytes(entry.total)
                                 : entry.received ? megabytes(entry.received) : 'waiting';
        rows.push({ name: files[key].url, what: files[key].what, fraction, size: entry.failed ? 'failed' : size });
    }
    const allIn = Object.values(progress).every((entry) => entry.done || entry.failed);
    for (const list of document.querySelectorAll('.downloads')) {
        // The form's list stays (its panel would shrink and move Start under a click); the
        // loading screen's goes once everything is in.
        list.hidden = allIn && list.closest('#loading') !== null;
        list.replaceChildren(...rows.map((row) => {
            const item = document.createElement('li');
            const name = document.createElement('span');
            name.className = 'name';
            name.textContent = row.name;
            name.title = row.what;
            const bar = document.createElement('span');
            bar.className = 'bar';
            const fill = document.createElement('span');
            fill.style.width = Math.round(row.fraction * 100) + '%';
            bar.append(fill);
            const size = document.createElement('span');
            size.className = 'size';
            size.textContent = row.size;
            item.append(name, bar, size);
            return item;
        }));
    }
    const summary = $('download-summary');
    if (summary && total)
        summary.textContent = allIn ? 'All ' + megabytes(total) + ' of the show are in.'
                                    : 'Downloading the show: ' + megabytes(received) + ' of ' + megabytes(total) + '.';
    if (showRunning && !engineStarting && total)
        showProgress(received / total, 'Loading the show (' + megabytes(received) + ' of ' + megabytes(total) + ')');
}

// The pack and the effects, and the soundtrack unless this is a frame link (which never plays
// sound); the wasm comes through instantiateWasm. A failed soundtrack only silences the show.
function startDownloads(withMusic) {
    const keys = ['wasm', 'pack', 'effects', ...(withMusic ? ['music'] : [])];
    for (const key of keys)
        progress[key] = { received: 0, total: 0, done: false, failed: false };
    const get = (key) => fetchWithProgress(key).catch((error) => {
        progress[key].failed = true;
        showDownloads();
        throw error;
    });
    downloads = Promise.all([get('pack'), get('effects')]);
    // A file that cannot be had is said at once, not after the visitor has pressed Start.
    downloads.catch((error) => fail(error.message));
    if (!withMusic)
        return;
    track = Promise.all([get('music'), runtimeReady]).then(async ([bytes]) => {
        await sound.decode(bytes.buffer);
        handTrackToWasm();
    });
    track.catch((error) => withoutSoundtrack(error.message));
}

// The show goes on silently, and says so: in the form before Start, on the stage during it.
function withoutSoundtrack(reason) {
    soundtrackProblem = reason;
    console.warn('vorna: ' + reason + '; the show plays without music');
    const box = $('music');
    if (box) {
        box.checked = false;
        box.disabled = true;
    }
    const note = $('music-note');
    if (note) {
        note.textContent = 'The show plays without music: ' + reason + '.';
        note.hidden = false;
    }
    if (showRunning && runtimeReady) {
        runtimeReady.then(() => Module.ccall('vorna_play_silently', null, [], []));
        notice('The show plays without music: ' + reason + '.');
    }
}

// A line over the picture for a few seconds.
function notice(text) {
    const element = $('notice');
    element.textContent = text;
    element.hidden = false;
    clearTimeout(notice.timer);
    notice.timer = setTimeout(() => { element.hidden = true; }, 6000);
}

function megabytes(bytes) {
    return (bytes / 1048576).toFixed(1) + ' MB';
}

function loadRuntime() {
    runtimeReady = new Promise((resolve, reject) => {
        Module.onRuntimeInitialized = resolve;
        const script = document.createElement('script');
        script.src = 'vorna.js';
        script.onerror = () => reject(new Error('vorna.js (the program\'s loader) could not be loaded'));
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
    // The picture keeps the chosen display shape in any window: bars at the sides of a wide
    // one, above and below in a portrait one.
    canvas.style.setProperty('--aspect', String(aspects[settings.aspectIndex].ratio));
    document.body.classList.add('playing');
    // The show's keys go to the player; the canvas holding the focus keeps them off the form.
    canvas.focus();
    engineStarting = false;
    showProgress(0, 'Loading the show');
    await filesStarted;
    showDownloads();
    await runtimeReady;
    await writeFiles();
    // The soundtrack decodes meanwhile (the show waits for it once loaded); a failed decode
    // reaches the page through the track's own handler.
    const refused = Module.ccall('vorna_start', 'number',
        ['number', 'number', 'number', 'number', 'number', 'number', 'number', 'number', 'number'],
        [settings.width, settings.height, settings.aspectIndex, settings.samples,
         settings.music ? 1 : 0, settings.floatTargets ? 1 : 0, settings.testBeat,
         settings.startBeat || 0, settings.startPaused ? 1 : 0]);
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

// The largest picture of the display shape that fits in width × height.
function fitAspect(width, height, ratio) {
    return width / height > ratio ? [Math.round(height * ratio), height] : [width, Math.round(width / ratio)];
}

function startFromForm() {
    const fullscreen = $('fullscreen').checked;
    const aspectIndex = Number($('aspect').value);
    let [width, height] = chosenSize();
    // A window of another shape (a phone upright) gets a canvas of the chosen one, which the
    // page shows whole with bars around it.
    if ($('size').value === 'window')
        [width, height] = fitAspect(width, height, aspects[aspectIndex].ratio);
    const settings = {
        width, height,
        aspectIndex,
        samples: Number($('msaa').value),
        music: $('music').checked && !soundtrackProblem,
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
    // Where the show ends the program says, when it is asked for a beat past it.
    if (!query.get('beat') || !Number.isFinite(beat) || beat < 0)
        return { error: 'beat must be a number of 0 or more, not "' + query.get('beat') + '"' };
    const size = /^(\d{2,5})x(\d{2,5})$/.exec(query.get('size') || '640x360');
    if (!size)
        return { error: 'size must look like 640x360, not "' + query.get('size') + '"' };
    const width = Number(size[1]), height = Number(size[2]);
    return { width, height, aspectIndex: nearestAspect(width, height), samples: 0,
             music: false, floatTargets: true, testBeat: beat };
}

// ?at=B: a shared moment. The show loads at once and waits at beat B, paused, with a Play
// button (sound may only start with a click).
function momentRequest(query, caps) {
    const beat = Number(query.get('at'));
    const aspectIndex = nearestAspect(window.innerWidth, window.innerHeight);
    const [width, height] = fitAspect(...windowSize(false), aspects[aspectIndex].ratio);
    return { width, height, aspectIndex, samples: 0, music: true, floatTargets: caps.floatTargets, testBeat: -1,
             startBeat: Number.isFinite(beat) && beat > 0 ? beat : 0, startPaused: true };
}

function endFromPage() {
    if (!showRunning)
        return;
    if (!Module.ccall('vorna_command', 'number', ['number'], [4]))
        endShow();
}

function main() {
    Module.canvas = $('canvas');
    player = new VornaPlayer(Module, endFromPage);
    player.onPlay = () => sound.unlock();
    $('canvas').addEventListener('webglcontextlost', (event) => {
        event.preventDefault();
        fail('the browser took the WebGL context away (the graphics driver was reset or ran out of memory)');
    });
    window.addEventListener('error', (event) => fail(event.message || 'a script failed'));
    // Full screen on request during the show too.
    $('canvas').addEventListener('dblclick', () => {
        if (!testMode)
            toggleFullscreen();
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
        filesStarted = keptForOffline().then(() => {
            loadRuntime();
            startDownloads(false);
        });
        launch(request).catch((error) => fail(error.message));
        return;
    }
    fillForm(caps);
    filesStarted = keptForOffline().then(() => {
        loadRuntime();
        startDownloads(true);
        if (query.has('at')) {
            hide('setup');
            const request = momentRequest(query, caps);
            request.music = request.music && !soundtrackProblem;
            launch(request).catch((error) => fail(error.message));
        }
    });
}

// The service worker (sw.js) keeps the page's files, so that once loaded the show plays
// offline and installs as an app. The downloads wait until it is in charge (a moment, on the
// first visit only), or it would not see them; a browser without one plays all the same.
async function keptForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext)
        return;
    try {
        await navigator.serviceWorker.register('sw.js');
    } catch (error) {
        console.warn('vorna: the page cannot be kept for offline play (' + error.message + ')');
        return;
    }
    if (navigator.serviceWorker.controller)
        return;
    await Promise.race([
        new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true })),
        new Promise((resolve) => setTimeout(resolve, 3000)),
    ]);
}

main();
