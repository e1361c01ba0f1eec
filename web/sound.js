'use strict';

// The soundtrack through Web Audio. The wasm reaches this object as Module.vornaAudio (see
// lib/vorna_audio.js) to start, stop and time the music; the beat clock follows time() while
// the music plays, so picture and sound stay together after a stall.
class VornaSound {
    constructor() {
        this.context = null;
        this.gain = null;
        this.buffer = null;
        this.source = null;
        this.offset = 0;      // track position at startedAt
        this.startedAt = 0;   // context time when the current source began
        this.volume = 1;
    }

    // Decodes at the file's own sample rate: a context at another rate would resample the
    // track, and the spectrum the wasm computes from these samples would drift from the
    // native program's.
    async decode(bytes) {
        const rate = mp3SampleRate(new Uint8Array(bytes));
        this.context = new AudioContext(rate ? { sampleRate: rate } : {});
        this.gain = this.context.createGain();
        this.gain.gain.value = this.volume;
        this.gain.connect(this.context.destination);
        try {
            this.buffer = await this.context.decodeAudioData(bytes);
        } catch (error) {
            throw new Error('the soundtrack vorna.mp3 could not be decoded (' + error.message + ')');
        }
        return this.buffer;
    }

    // Browsers keep a context silent until the page gets a gesture: called from the Start click.
    unlock() {
        if (this.context && this.context.state !== 'running')
            this.context.resume().catch(() => {});
    }

    // Interleaved float32 samples, the layout the wasm's analyser reads, into `out` (frames times
    // channels long).
    interleaveInto(out) {
        const channels = this.buffer.numberOfChannels;
        const frames = this.buffer.length;
        for (let c = 0; c < channels; ++c) {
            const data = this.buffer.getChannelData(c);
            for (let i = 0, j = c; i < frames; ++i, j += channels)
                out[j] = data[i];
        }
    }

    play(offsetSeconds) {
        this.stop();
        if (!this.buffer)
            return;
        const offset = Math.min(Math.max(offsetSeconds, 0), this.buffer.duration);
        const source = this.context.createBufferSource();
        source.buffer = this.buffer;
        source.connect(this.gain);
        source.onended = () => {
            if (this.source === source)
                this.source = null;
        };
        this.offset = offset;
        this.startedAt = this.context.currentTime;
        source.start(this.startedAt, offset);
        this.source = source;
    }

    stop() {
        if (!this.source)
            return;
        const source = this.source;
        this.source = null;
        source.onended = null;
        try {
            source.stop();
        } catch (error) {
            // Already stopped: nothing to do.
        }
    }

    setVolume(gain) {
        this.volume = gain;
        if (this.gain)
            this.gain.gain.value = gain;
    }

    // What the listener hears now: the context clock less the output latency, never before the
    // offset the music started from.
    time() {
        if (!this.source || this.context.state !== 'running')
            return -1;
        const latency = this.context.outputLatency || this.context.baseLatency || 0;
        const played = Math.max(0, this.context.currentTime - this.startedAt - latency);
        return Math.min(this.offset + played, this.buffer.duration);
    }
}

// The sample rate in the first MPEG audio frame header, after any ID3v2 tag; 0 when none is
// found (then the context's own rate is used).
function mp3SampleRate(bytes) {
    let at = 0;
    if (bytes.length >= 10 && bytes[0] === 0x49 && bytes[1] === 0x44 && bytes[2] === 0x33)
        at = 10 + ((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 | (bytes[8] & 0x7f) << 7 | (bytes[9] & 0x7f));
    const rates = { 3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000] };
    for (const end = Math.min(bytes.length - 3, at + 65536); at < end; ++at) {
        if (bytes[at] !== 0xff || (bytes[at + 1] & 0xe0) !== 0xe0)
            continue;
        const version = (bytes[at + 1] >> 3) & 3;
        const layer = (bytes[at + 1] >> 1) & 3;
        const rateIndex = (bytes[at + 2] >> 2) & 3;
        if (version !== 1 && layer !== 0 && rateIndex !== 3)
            return rates[version][rateIndex];
    }
    return 0;
}
