#!/usr/bin/python3
"""Checks that a video's sound is the soundtrack from a given second on: cross-correlates the
first seconds of both (mono, 44.1 kHz, decoded by FFmpeg) and fails unless they match at a lag
under a millisecond.

usage: sound-lag.py VIDEO.mp4 SOUNDTRACK.mp3 START_SECONDS [SECONDS]
"""
import subprocess
import sys

import numpy as np

rate = 44100


def decode(path, start, seconds):
    pcm = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-ss", f"{start:.6f}", "-t", f"{seconds:.6f}",
                          "-i", path, "-map", "0:a:0", "-ac", "1", "-ar", str(rate), "-f", "f32le", "-"],
                         check=True, stdout=subprocess.PIPE).stdout
    return np.frombuffer(pcm, dtype=np.float32).astype(np.float64)


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    video, soundtrack, start = sys.argv[1], sys.argv[2], float(sys.argv[3])
    seconds = float(sys.argv[4]) if len(sys.argv) == 5 else 3.0
    got = decode(video, 0.0, seconds)
    # Half a second of track either side, so a late or early sound shows as a lag.
    margin = 0.5
    early = min(margin, start)
    want = decode(soundtrack, start - early, seconds + early + margin)
    if got.size < rate // 2 or np.abs(got).max() < 1e-3:
        sys.exit(f"FAIL: {video} has {got.size} samples of sound, or only silence")
    size = 1 << int(np.ceil(np.log2(got.size + want.size)))
    corr = np.fft.irfft(np.fft.rfft(want, size) * np.conj(np.fft.rfft(got, size)), size)
    # corr[k]: the video's sound laid k samples into the reference excerpt.
    best = int(np.argmax(corr[: want.size - got.size + 1]))
    lag_ms = (best - early * rate) * 1000.0 / rate
    piece = want[best:best + got.size]
    match = float(np.dot(piece, got) / (np.linalg.norm(piece) * np.linalg.norm(got) + 1e-12))
    print(f"sound of {video}: lag {lag_ms:+.3f} ms against the soundtrack from {start:.3f} s, correlation {match:.3f}")
    if abs(lag_ms) >= 1.0 or match < 0.9:
        sys.exit("FAIL: the sound is not the soundtrack from the video's own start")


main()
