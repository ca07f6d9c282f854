#!/usr/bin/env python3
"""The spoken lines as the web page fetches them: one pack per language, so a player downloads only the
voices of the language they play in, after the game has started.

    pack_voices.py VOICE_DIR OUT_DIR

VOICE_DIR is the recorded voices folder the build made (<file>.ogg in English, <code>/<file>.ogg for each
other language). Writes OUT_DIR/en.pack and OUT_DIR/<code>.pack, and removes any other pack there. A pack
is the line "vitrak-voices 1", then for each recording (by file name) the line "<file> <bytes>" and the
file's bytes; game/audio/VoiceRecordings reads it. A pack whose bytes are unchanged is left as it is.
"""
import os
import sys

HEADER = b"vitrak-voices 1\n"


def pack(folder):
    out = bytearray(HEADER)
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not name.endswith(".ogg") or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        out += f"{name} {len(data)}\n".encode("ascii") + data
    return bytes(out)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: pack_voices.py VOICE_DIR OUT_DIR")
    voices, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    folders = {"en": voices} if os.path.isdir(voices) else {}
    if folders:
        for name in sorted(os.listdir(voices)):
            if os.path.isdir(os.path.join(voices, name)):
                folders[name] = os.path.join(voices, name)
    wanted = set()
    for code, folder in folders.items():
        wanted.add(code + ".pack")
        write_if_changed(os.path.join(out, code + ".pack"), pack(folder))
    for name in os.listdir(out):
        if name not in wanted:
            os.remove(os.path.join(out, name))


if __name__ == "__main__":
    main()
