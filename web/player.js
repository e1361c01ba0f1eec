'use strict';

// The controls of the live show in the page: the program's keys (Space pauses and resumes,
// Page Down / Page Up and the arrow keys skip 8 beats, Home starts over, Escape ends, ? shows
// the keys), the timeline under the picture with the scenes by name (click or drag to seek),
// "share this moment", a close control, and touch (a tap pauses or resumes, a double tap
// switches full screen). Every seek goes to the wasm, which lands on the program's frame grid.
class VornaPlayer {
    // `module` is the wasm's Module; `onEnd` asks the page to end the show.
    constructor(module, onEnd) {
        this.module = module;
        this.onEnd = onEnd;
        this.order = null;       // { end, scenes: [{ name, start, end }] }, from the wasm
        this.active = false;
        this.paused = false;
        this.dragBeat = null;    // while the playhead is dragged
        this.hideTimer = 0;
        this.lastTap = 0;
        this.tapTimer = 0;
        this.element = (id) => document.getElementById(id);
        this.bind();
    }

    // The show plays: the controls come alive, the timeline learns the scenes.
    begin(paused) {
        if (!this.order)
            this.order = JSON.parse(this.module.ccall('vorna_running_order', 'string', [], []));
        this.buildTimeline();
        this.active = true;
        this.paused = paused;
        this.element('close').hidden = false;
        this.showState();
        this.reveal();
        const tick = () => {
            if (!this.active)
                return;
            this.drawPlayhead();
            requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
    }

    end() {
        this.active = false;
        this.paused = false;
        clearTimeout(this.hideTimer);
        for (const id of ['timeline', 'close', 'help', 'play'])
            this.element(id).hidden = true;
        document.title = 'Vorna';
    }

    // The wasm says the show was paused or resumed (by a key, a tap or the Play button).
    setPaused(paused) {
        this.paused = paused;
        this.showState();
        if (paused)
            this.reveal();
    }

    command(code) {
        if (this.active)
            this.module.ccall('vorna_command', 'number', ['number'], [code]);
    }

    togglePause() { this.command(0); }

    seek(beat) {
        if (this.active)
            this.module.ccall('vorna_seek', 'number', ['number'], [beat]);
    }

    beat() {
        return this.module._vorna_beat();
    }

    sceneAt(beat) {
        const scene = this.order && this.order.scenes.find((s) => beat >= s.start && beat < s.end);
        return scene ? scene.name : 'before the first scene';
    }

    // While paused the title shows where: the beat and the scene's name.
    showState() {
        const beat = this.beat();
        document.title = this.paused ? 'Vorna – paused at beat ' + beat.toFixed(2) + ', ' + this.sceneAt(beat) : 'Vorna';
        this.element('play').hidden = !this.paused;
        this.element('timeline').classList.toggle('paused', this.paused);
    }

    // The address that opens the page at this beat, paused.
    shareLink() {
        const url = new URL(location.href);
        url.search = '?at=' + this.beat().toFixed(2);
        return url.href;
    }

    async share() {
        const link = this.shareLink();
        try {
            await navigator.clipboard.writeText(link);
            notice('Link copied: it opens the show at beat ' + this.beat().toFixed(2) + ', paused.');
        } catch {
            // Without clipboard access the link is shown to copy by hand.
            notice(link);
        }
    }

    // -----------------------------------------------------------------------------------------

    bind() {
        window.addEventListener('keydown', (event) => this.onKey(event));
        const stage = this.element('stage');
        stage.addEventListener('pointermove', (event) => {
            if (event.pointerType === 'mouse')
                this.reveal();
        });
        const canvas = this.element('canvas');
        canvas.addEventListener('pointerup', (event) => {
            if (this.active && event.pointerType !== 'mouse')
                this.onTap();
        });
        this.element('close').addEventListener('click', () => this.onEnd());
        this.element('play').addEventListener('click', () => {
            this.onPlay();
            this.togglePause();
        });
        this.element('share').addEventListener('click', () => this.share());
        this.element('keys').addEventListener('click', () => this.toggleHelp());
        this.element('help').addEventListener('click', () => this.toggleHelp());
        const track = this.element('track');
        track.addEventListener('pointerdown', (event) => {
            // The drag follows the pointer off the track; a pointer that cannot be captured
            // (gone already) still seeks where it went down.
            try {
                track.setPointerCapture(event.pointerId);
            } catch {
                // Nothing to follow.
            }
            this.dragBeat = this.beatAtPointer(event);
            this.drawPlayhead();
        });
        track.addEventListener('pointermove', (event) => {
            if (this.dragBeat !== null) {
                this.dragBeat = this.beatAtPointer(event);
                this.drawPlayhead();
            }
        });
        const release = (event) => {
            if (this.dragBeat === null)
                return;
            const beat = this.beatAtPointer(event);
            this.dragBeat = null;
            this.seek(beat);
            this.showState();
        };
        track.addEventListener('pointerup', release);
        track.addEventListener('pointercancel', () => { this.dragBeat = null; });
    }

    // Sound may start only inside a gesture: the page unlocks it before a resume.
    onPlay() {}

    onKey(event) {
        if (!this.active || event.ctrlKey || event.altKey || event.metaKey)
            return;
        const commands = { ' ': 0, PageDown: 1, ArrowRight: 1, PageUp: 2, ArrowLeft: 2, Home: 3 };
        if (event.key in commands) {
            if (event.key === ' ')
                this.onPlay();
            this.command(commands[event.key]);
            this.reveal();
        } else if (event.key === 'Escape') {
            if (!this.element('help').hidden)
                this.toggleHelp();
            else
                this.onEnd();
        } else if (event.key === '?') {
            this.toggleHelp();
        } else {
            return;
        }
        event.preventDefault();
    }

    // A tap pauses or resumes and shows the controls; two taps close together switch full screen.
    onTap() {
        const now = performance.now();
        this.reveal();
        if (now - this.lastTap < 350) {
            clearTimeout(this.tapTimer);
            this.lastTap = 0;
            toggleFullscreen();
            return;
        }
        this.lastTap = now;
        this.tapTimer = setTimeout(() => {
            this.onPlay();
            this.togglePause();
        }, 350);
    }

    toggleHelp() {
        this.element('help').hidden = !this.element('help').hidden;
    }

    // The timeline and the close control show for a while after the pointer moves (always
    // while paused), and the pointer with them.
    reveal() {
        if (!this.active)
            return;
        this.element('timeline').hidden = false;
        document.body.classList.add('controls');
        this.element('canvas').style.cursor = '';
        clearTimeout(this.hideTimer);
        this.hideTimer = setTimeout(() => {
            if (this.paused || this.dragBeat !== null)
                return this.reveal();
            this.element('timeline').hidden = true;
            document.body.classList.remove('controls');
            this.element('canvas').style.cursor = 'none';
        }, 3000);
    }

    buildTimeline() {
        const scenes = this.element('scenes');
        scenes.replaceChildren(...this.order.scenes.map((scene) => {
            const part = document.createElement('span');
            part.className = 'scene';
            part.style.left = (scene.start / this.order.end * 100) + '%';
            part.style.width = ((scene.end - scene.start) / this.order.end * 100) + '%';
            part.textContent = scene.name.replace(/^the /, '');
            part.title = scene.name + ' (beats ' + scene.start + '–' + scene.end + ')';
            return part;
        }));
    }

    beatAtPointer(event) {
        const rect = this.element('track').getBoundingClientRect();
        const fraction = Math.min(Math.max((event.clientX - rect.left) / rect.width, 0), 1);
        return fraction * this.order.end;
    }

    drawPlayhead() {
        const beat = this.dragBeat !== null ? this.dragBeat : this.beat();
        this.element('playhead').style.left = (Math.min(beat / this.order.end, 1) * 100) + '%';
        this.element('position').textContent = 'beat ' + Math.floor(beat) + ' · ' + this.sceneAt(beat).replace(/^the /, '');
    }
}

function toggleFullscreen() {
    if (document.fullscreenElement)
        document.exitFullscreen().catch(() => {});
    else if (document.fullscreenEnabled)
        document.getElementById('stage').requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
}
