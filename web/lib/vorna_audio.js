// The wasm's side of the soundtrack: every call goes to the page's Web Audio player
// (Module.vornaAudio, web/sound.js), which owns the AudioContext and the decoded track.
mergeInto(LibraryManager.library, {
    // The track position now heard, in seconds, or -1 when nothing plays.
    vorna_audio_time: function () {
        return Module.vornaAudio ? Module.vornaAudio.time() : -1;
    },
    vorna_audio_play: function (offsetSeconds) {
        if (Module.vornaAudio)
            Module.vornaAudio.play(offsetSeconds);
    },
    vorna_audio_stop: function () {
        if (Module.vornaAudio)
            Module.vornaAudio.stop();
    },
    vorna_audio_set_volume: function (gain) {
        if (Module.vornaAudio)
            Module.vornaAudio.setVolume(gain);
    },
});
