#!/usr/bin/python3
"""Draws the spectrogram of a WAV written by bathysim-run --audio, with the
level of every step beneath it, as a PNG.

    tools/sound_spectrogram.py FILE.wav OUT.png [TITLE]
"""
import sys
import wave

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np


def read_wav(path):
    with wave.open(path) as w:
        rate = w.getframerate()
        samples = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return samples.astype(float) / 32768.0, rate


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    samples, rate = read_wav(argv[1])
    title = argv[3] if len(argv) > 3 else argv[1]
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(10, 6), sharex=True,
                                      gridspec_kw={"height_ratios": [3, 1]})
    top.specgram(samples + 1e-9, NFFT=1024, Fs=rate, noverlap=512, cmap="magma",
                 vmin=-130, vmax=-20)
    top.set_ylabel("frequency (Hz)")
    top.set_ylim(0, 5000)
    top.set_title(title)
    step = rate // 4
    steps = samples[: len(samples) // step * step].reshape(-1, step)
    level = 20 * np.log10(np.sqrt((steps ** 2).mean(axis=1)) + 1e-9)
    bottom.plot(np.arange(len(level)) * 0.25, level, lw=0.8)
    bottom.set_ylabel("dBFS a step")
    bottom.set_xlabel("mission time (s)")
    bottom.set_ylim(-100, 0)
    fig.tight_layout()
    fig.savefig(argv[2], dpi=80)


if __name__ == "__main__":
    main(sys.argv)
