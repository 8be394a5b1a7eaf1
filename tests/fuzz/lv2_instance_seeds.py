#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpus of fuzz_lv2_instance (tests/fuzz/corpus/lv2_instance/) in the
input format that lv2_instance_fuzz.cpp describes: sessions with well-formed time:Position
sequences, state saved and restored, sequences whose events and properties lie, and
sequences and chunks built from blocks of bytes."""
import os
import random
import struct

URIS = ["Sequence", "Object", "Blank", "Position", "Double", "Float", "Int", "Long", "bar", "barBeat",
        "beatUnit", "beatsPerBar", "beatsPerMinute", "frame", "speed", "Chunk"]


def uri(name):
    return bytes([URIS.index(name) + 2])


def raw(value):
    return b"\0" + struct.pack("<I", value & 0xFFFFFFFF)


def words_of(data):
    data += b"\0" * (-len(data) % 4)
    return [raw(v) for v in struct.unpack("<%dI" % (len(data) // 4), data)]


def prop(key, kind, value):
    packed = {"Long": "<q", "Double": "<d", "Float": "<f", "Int": "<i"}[kind]
    body = struct.pack(packed, value)
    return [uri(key), raw(0), raw(len(body)), uri(kind)] + words_of(body + b"\0" * (-len(body) % 8))


def position_event(frame, props, claimed=None):
    body = [raw(0), uri("Position")] + [w for p in props for w in p]
    size = 4 * len(body) if claimed is None else claimed
    return words_of(struct.pack("<q", frame)) + [raw(size), uri("Object")] + body


def run(frames, events, audio=0, gain=1.0, in_place=False, claimed=0xFFFFFFFF):
    words = [raw(0), raw(0)] + [w for e in events for w in e]
    out = b"\1" + struct.pack("<HB", frames, audio | (0x80 if in_place else 0))
    if audio == 0:
        out += struct.pack("<f", gain)
    elif audio == 1:
        out += struct.pack("<16f", *[0.5 * ((i * 7) % 5 - 2) for i in range(16)])
    return out + b"\2" + struct.pack("<HI", len(words), claimed) + uri("Sequence") + b"".join(words)


def control(parameter, value):
    return b"\0" + struct.pack("<Bf", parameter, value)


PLAYING = [prop("frame", "Long", 96000), prop("speed", "Float", 1.0), prop("bar", "Long", 2),
           prop("barBeat", "Float", 1.5), prop("beatUnit", "Int", 4), prop("beatsPerBar", "Float", 3.0),
           prop("beatsPerMinute", "Float", 132.0)]

SEEDS = {
    "playing_48k": b"\x05" + run(512, [position_event(0, PLAYING)]) + b"\2" + b"\3\0" + uri("Chunk")
    + run(1024, [position_event(300, [prop("beatsPerMinute", "Double", 90.0)])]),
    "automation_in_place_44k": b"\x01" + control(1, 60.0) + control(3, 4.0) + b"\4\0"
    + run(777, [position_event(0, PLAYING), position_event(400, [prop("speed", "Float", 0.5)])], audio=1, in_place=True)
    + control(0, -6.0) + run(4096, [], audio=2),
    "without_map": b"\x00" + run(256, [position_event(0, PLAYING)]) + b"\2\3\2\x08\x00" + b"\0" * 8 + uri("Chunk"),
    "saved_state_changed_96k": b"\x09" + control(2, 8.0) + b"\2" + b"\3\1\x05\x00\x7f" + uri("Chunk")
    + b"\3\0" + uri("Long") + run(64, [], gain=1e30),
    "lies": b"\x0d" + struct.pack("<d", 22050.0)
    + run(128, [position_event(0, PLAYING), position_event(10, [prop("beatsPerMinute", "Double", 90.0)], claimed=0x40)])
    + run(128, [position_event(0, PLAYING)], claimed=40)
    + run(128, [position_event(5, [prop("bar", "Long", 9)], claimed=0xFFFFFFF0)]),
}


def block(data):
    return struct.pack("<H", len(data)) + data


def built_seeds(generator):
    """Runs whose sequences, and restores whose chunks, are built from blocks of bytes."""
    def noise(count):
        return bytes(generator.randrange(256) for _ in range(count))
    return {
        "built_positions_48k": b"\x05" + b"".join(b"\1" + struct.pack("<HB", 512, 2) + b"\3" + block(noise(160))
                                                  for _ in range(3)),
        "built_state_48k": b"\x05" + b"".join(b"\3\4" + block(noise(200)) for _ in range(2))
        + b"\1" + struct.pack("<HB", 256, 2) + b"\0",
    }


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "lv2_instance")
    os.makedirs(folder, exist_ok=True)
    generator = random.Random(13)
    built = built_seeds(random.Random(17))
    for name, data in list(SEEDS.items()) + list(built.items()):
        with open(os.path.join(folder, name), "wb") as seed:
            seed.write(data)
    for n in range(1, 3):
        with open(os.path.join(folder, "random_bytes_%d" % n), "wb") as seed:
            seed.write(bytes(generator.randrange(256) for _ in range(600)))


if __name__ == "__main__":
    main()
