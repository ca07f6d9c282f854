#!/usr/bin/env python3
"""Makes the game's recorded audio at build time: every spoken line of content/audio/voices.json with
espeak-ng, the ambience loops with sox, each shaped by sox and encoded as Ogg Vorbis by oggenc.

    make_audio.py --voices content/audio/voices.json --out BUILD/generated-audio [--stamp FILE]

Writes OUT/voice/<slug>.ogg for each line (slug: the sound's name in lower case, runs of anything but
letters and digits turned into one '-') and OUT/ambience/<name>.ogg for each loop below. Every tool is run
directly with an argument list, never through a shell, so the words of a line are only ever words.
A missing tool or a failing step ends the run with a message naming it and exit status 1.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Voice lines are speech: 12 kHz mono keeps everything up to 6 kHz, more than a telephone passes and all
# a synthesised voice needs for its words.
VOICE_RATE = "12000"
# Ambience is low and noisy; 11025 Hz holds everything it has.
AMBIENCE_RATE = "11025"
# Vorbis quality -1 (the smallest): about 19 kbit/s for the voices at their rate (30 at 22050 Hz and
# quality 0), which keeps the lines clear and the first visit within its budget.
VOICE_QUALITY = "-1"
AMBIENCE_QUALITY = "-1"

# The ambience loops: (name, seconds, sox effects on the synthesised source). Each fades in and out over
# 50 ms so the loop point does not click. "generated/ambience/<name>" is the clip name the game uses.
AMBIENCE = [
    # Wind around the house: filtered brown and pink noise, two slow tremolos for gusts.
    ("wind", 16, ["synth", "16", "brownnoise", "synth", "16", "pinknoise", "mix", "remix", "-", "gain", "-8",
                  "band", "-n", "450", "350", "tremolo", "0.13", "70", "tremolo", "0.31", "40", "highpass", "70"]),
    # The mirror world's cold drone: beating low sines under a long reverb.
    ("mirror_drone", 16, ["synth", "16", "sine", "55", "sine", "58.3", "sine", "110.9", "sine", "164.2", "remix",
                          "-", "gain", "-6", "lowpass", "700", "tremolo", "0.0625", "50", "reverb", "80", "remix",
                          "-"]),
]
# The clock's tick-tock, one second apart: a short square click and the same a little lower.
CLOCK_TICK = ["synth", "0.025", "square", "2400", "remix", "-", "highpass", "1200", "fade", "0", "0.025", "0.02",
              "pad", "0", "0.975"]
# House creaks for the real world's bed: (start second, from Hz, to Hz, length) over a 17 s loop (odd
# against the wind's 16 s, so the two never line up the same way twice in a row).
CREAK_BED_SECONDS = 17
CREAKS = [(3.0, 210, 140, 0.9), (11.5, 170, 120, 1.2)]


def slug(name):
    return re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")


def need(tool):
    path = shutil.which(tool)
    if not path:
        sys.exit(f"make_audio: {tool} is not installed (Debian packages espeak-ng, sox, vorbis-tools)")
    return path


def run(args):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"make_audio: {os.path.basename(args[0])} failed ({result.returncode}): {result.stderr.strip()}")


def encode(tools, wav, out, quality):
    os.makedirs(os.path.dirname(out), exist_ok=True)
    run([tools["oggenc"], "-Q", "-q", quality, "-o", out, wav])


def speak(tools, voice, text, tmp, out):
    raw = os.path.join(tmp, "raw.wav")
    shaped = os.path.join(tmp, "shaped.wav")
    run([tools["espeak-ng"], "-v", voice["espeak"], "-s", str(voice["speed"]), "-p", str(voice["pitch"]),
         "-w", raw, "--", text])
    # A little silence first so the reverb's tail is not cut; normalised loud for phone speakers.
    run([tools["sox"], raw, "-r", VOICE_RATE, "-c", "1", "-b", "16", shaped, "pad", "0.05", "0.6",
         *voice["sox"], "norm", "-1"])
    encode(tools, shaped, out, VOICE_QUALITY)


def ambience(tools, name, seconds, effects, tmp, out_dir):
    wav = os.path.join(tmp, name + ".wav")
    run([tools["sox"], "-n", "-r", AMBIENCE_RATE, "-b", "16", wav, *effects, "norm", "-3", "fade", "0.05",
         str(seconds), "0.05"])
    encode(tools, wav, os.path.join(out_dir, "ambience", name + ".ogg"), AMBIENCE_QUALITY)


def clock(tools, tmp, out_dir):
    tick = os.path.join(tmp, "tick.wav")
    tock = os.path.join(tmp, "tock.wav")
    both = os.path.join(tmp, "clock.wav")
    run([tools["sox"], "-n", "-r", AMBIENCE_RATE, "-b", "16", tick, *CLOCK_TICK])
    run([tools["sox"], tick, tock, "pitch", "-300"])
    run([tools["sox"], tick, tock, both, "norm", "-1"])
    encode(tools, both, os.path.join(out_dir, "ambience", "clock_tick.ogg"), VOICE_QUALITY)


def creaks(tools, tmp, out_dir):
    parts = []
    for i, (start, f0, f1, length) in enumerate(CREAKS):
        part = os.path.join(tmp, f"creak{i}.wav")
        tail = CREAK_BED_SECONDS - start - length
        run([tools["sox"], "-n", "-r", AMBIENCE_RATE, "-b", "16", part, "synth", str(length), "sawtooth",
             f"{f0}-{f1}", "remix", "-", "gain", "-10", "band", "900", "500", "tremolo", "23", "80", "fade", "0.08",
             str(length), "0.3", "reverb", "40", "pad", str(start), str(max(tail, 0.0))])
        parts.append(part)
    bed = os.path.join(tmp, "creaks.wav")
    run([tools["sox"], "-m", *parts, bed, "trim", "0", str(CREAK_BED_SECONDS), "norm", "-3"])
    encode(tools, bed, os.path.join(out_dir, "ambience", "house_creaks.ogg"), AMBIENCE_QUALITY)


def load_voices(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    voices, lines = data.get("voices", {}), data.get("lines", [])
    seen = set()
    for i, line in enumerate(lines):
        where = f"{path}: lines[{i}]"
        for key in ("sound", "voice", "text"):
            if not isinstance(line.get(key), str) or not line[key].strip():
                sys.exit(f"make_audio: {where}: \"{key}\" must be a non-empty string")
        if line["voice"] not in voices:
            sys.exit(f"make_audio: {where}: no voice named \"{line['voice']}\"")
        if slug(line["sound"]) in seen:
            sys.exit(f"make_audio: {where}: \"{line['sound']}\" gives a file name another line has")
        seen.add(slug(line["sound"]))
    return voices, lines


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--voices", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--stamp")
    a = ap.parse_args()
    tools = {t: need(t) for t in ("espeak-ng", "sox", "oggenc")}
    voices, lines = load_voices(a.voices)
    with tempfile.TemporaryDirectory() as tmp:
        for line in lines:
            speak(tools, voices[line["voice"]], line["text"], tmp,
                  os.path.join(a.out, "voice", slug(line["sound"]) + ".ogg"))
        for name, seconds, effects in AMBIENCE:
            ambience(tools, name, seconds, effects, tmp, a.out)
        clock(tools, tmp, a.out)
        creaks(tools, tmp, a.out)
    if a.stamp:
        with open(a.stamp, "w", encoding="utf-8") as f:
            f.write("made\n")


if __name__ == "__main__":
    main()
