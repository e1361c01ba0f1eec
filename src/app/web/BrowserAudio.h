#pragma once

// The page's Web Audio player, reached through web/lib/vorna_audio.js. The page decodes the
// soundtrack itself and hands the samples over through vorna_set_track.

extern "C" {

// The track position now heard, in seconds, or a negative value when nothing plays.
double vorna_audio_time(void);
// Plays the track from `offsetSeconds`.
void vorna_audio_play(double offsetSeconds);
void vorna_audio_stop(void);
void vorna_audio_set_volume(double gain);
}
