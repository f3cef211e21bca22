#!/usr/bin/env python3
"""Prints how many different sample values a 16-bit WAV file holds in its first channel, and
its peak: a crushed signal has as many values as its quantiser has levels."""
import struct
import sys
import wave

with wave.open(sys.argv[1], "rb") as wav:
    if wav.getsampwidth() != 2:
        sys.exit("levels.py: expected 16-bit samples")
    channels = wav.getnchannels()
    frames = wav.readframes(wav.getnframes())
samples = struct.unpack("<%dh" % (len(frames) // 2), frames)[::channels]
print(len(set(samples)), max((abs(s) for s in samples), default=0))
