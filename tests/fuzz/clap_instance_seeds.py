#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpus of fuzz_clap_instance (tests/fuzz/corpus/clap_instance/) in the
input format that clap_instance_fuzz.cpp describes: a playing session with events inside
its blocks, state and a preset, and one for a host without extensions that sends a short
event, an unchanged-state check it spoils, texts and calls out of order."""
import os
import struct

BEAT = 2 ** 31
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "clap_instance")

ACTIVATE = bytes([3, 0]) + struct.pack("<dH", 48000.0, 4096)


def param(time, param_id, value):
    return bytes([0]) + struct.pack("<IId", time, param_id, value)


def transport_event(time, flags, tempo):
    return bytes([1]) + struct.pack("<IId", time, flags, tempo)


def raw_event(size, space, kind, time):
    return bytes([2, size]) + struct.pack("<HHI", space, kind, time) + bytes(max(size, 16) - 16)


def process(frames, layout, events, transport=None):
    block = bytes([0]) + struct.pack("<HB", frames, layout)
    if layout & 16:
        block += struct.pack("<IqdqHH", *transport)
    return block + bytes([len(events)]) + b"".join(events)


def save_and_load(piece, place=0xFFFF, byte=0):
    return bytes([2, piece]) + struct.pack("<HB", place, byte)


SEEDS = {
    "playing_with_events": (0, [
        ACTIVATE,
        process(512, 16, [param(10, 1, 90.0), param(100, 2, 4.0), transport_event(200, 0x1B, 128.5)],
                (0x1B, 4 * BEAT, 121.3, 4 * BEAT, 4, 4)),
        process(7, 17, [param(3, 3, 2.0)], (0x1B, int(4.1 * BEAT), 121.3, 4 * BEAT, 4, 4)),
        save_and_load(17),
        bytes([4, 1]) + b"5",
        process(1, 0, []),
    ]),
    "no_extensions_hostile": (1, [
        ACTIVATE,
        process(64, 2 | 4, [raw_event(20, 0, 5, 5)]),
        process(0, 8, []),
        save_and_load(1, 13, 0x7F),
        bytes([5]) + struct.pack("<Id", 0, -3.0) + bytes([4]) + b"-3dB",
        bytes([6, 2]),
        bytes([3, 1]),
        process(32, 0, []),
    ]),
}

os.makedirs(HERE, exist_ok=True)
for name, (setup, operations) in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as seed:
        seed.write(bytes([setup]) + b"".join(operations))
