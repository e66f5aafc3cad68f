#!/usr/bin/python3
"""Draws the spectrogram of a WAV written by bathysim-run --audio, with the
level of every step beneath it, as a small PNG: one column a step (the
power of its quarter second, averaged over 512-sample windows), in a
palette of 64 colours.

    tools/sound_spectrogram.py FILE.wav OUT.png [TITLE]
"""
import sys
import wave

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np
from PIL import Image

WINDOW = 512
TOP_HZ = 5000


def read_wav(path):
    with wave.open(path) as w:
        rate = w.getframerate()
        samples = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return samples.astype(float) / 32768.0, rate


def step_spectra(steps, rate):
    """Power spectral density of each step in dB, frequency by step."""
    taper = np.hanning(WINDOW)
    frames = np.lib.stride_tricks.sliding_window_view(steps, WINDOW, axis=1)[:, :: WINDOW // 2]
    power = (np.abs(np.fft.rfft(frames * taper, axis=2)) ** 2).mean(axis=1)
    density = power / ((taper ** 2).sum() * rate)
    return 10 * np.log10(density.T + 1e-13), np.fft.rfftfreq(WINDOW, 1 / rate)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    samples, rate = read_wav(argv[1])
    title = argv[3] if len(argv) > 3 else argv[1]
    step = rate // 4
    steps = samples[: len(samples) // step * step].reshape(-1, step)
    seconds = len(steps) * 0.25
    spectra, frequency = step_spectra(steps, rate)
    shown = frequency <= TOP_HZ
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(8, 4.8), sharex=True,
                                      gridspec_kw={"height_ratios": [3, 1]})
    top.imshow(spectra[shown], origin="lower", aspect="auto", cmap="magma",
               vmin=-130, vmax=-20, interpolation="nearest",
               extent=(0, seconds, 0, frequency[shown][-1]))
    top.set_ylabel("frequency (Hz)")
    top.set_title(title)
    level = 20 * np.log10(np.sqrt((steps ** 2).mean(axis=1)) + 1e-9)
    bottom.plot(np.arange(len(level)) * 0.25, level, lw=0.8, color="#b73779")
    bottom.set_ylabel("dBFS a step")
    bottom.set_xlabel("mission time (s)")
    bottom.set_ylim(-100, 0)
    fig.tight_layout()
    fig.savefig(argv[2], dpi=80)
    picture = Image.open(argv[2]).convert("RGB")
    picture.quantize(colors=64, dither=Image.Dither.NONE).save(argv[2], optimize=True)


if __name__ == "__main__":
    main(sys.argv)
