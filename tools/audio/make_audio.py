#!/usr/bin/env python3
"""Makes the game's recorded audio at build time: every spoken line of content/audio/voices.json with
espeak-ng in English and in each language of the string tables, the ambience loops with sox, each shaped by
sox and encoded as Ogg Vorbis by oggenc.

    make_audio.py --voices content/audio/voices.json --out BUILD/generated-audio [--lang DIR] [--stamp FILE]

Writes OUT/voice/<slug>.ogg for each line in English (slug: the sound's name in lower case, runs of anything
but letters and digits turned into one '-'), OUT/voice/<code>/<slug>.ogg for each line in the language of
each DIR/<code>.po, and OUT/ambience/<name>.ogg for each loop below. A line speaks the table's msgstr of its
English words (no context) in that language's espeak-ng voice; without one (missing, empty or fuzzy) the
English recording stands in, and the log says so. A file is made again only when what it is made from
changes (OUT/made.json keeps a digest per file); files no longer wanted are removed.
Every tool is run directly with an argument list, never through a shell, so the words of a line are only
ever words. A missing tool or a failing step ends the run with a message naming it and exit status 1.
"""
import argparse
import glob
import hashlib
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
    # The Vitrak coming, heard beyond a doorway (mono, so the game places them): slow heavy steps, a wet
    # rasping breath, nails dragged along plaster. The game raises their volume and pitch as it nears.
    ("vitrak_steps", 2.4, ["synth", "0.18", "brownnoise", "lowpass", "160", "gain", "-3", "fade", "q", "0.004",
                           "0.18", "0.15", "pad", "0.05", "1.0", "repeat", "1", "reverb", "35", "remix", "-"]),
    ("vitrak_breath", 3, ["synth", "3", "pinknoise", "band", "650", "450", "tremolo", "0.667", "95", "synth", "3",
                          "sawtooth", "amod", "72", "gain", "-14", "lowpass", "2400", "remix", "-"]),
    ("vitrak_scrape", 3, ["synth", "3", "brownnoise", "synth", "3", "square", "amod", "62-44", "highpass", "400",
                          "band", "1900", "1300", "tremolo", "9", "70", "fade", "q", "0.5", "3", "0.9", "reverb",
                          "30", "remix", "-"]),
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


def speak(tools, espeak_voice, voice, text, tmp, out):
    raw = os.path.join(tmp, "raw.wav")
    shaped = os.path.join(tmp, "shaped.wav")
    run([tools["espeak-ng"], "-v", espeak_voice, "-s", str(voice["speed"]), "-p", str(voice["pitch"]),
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
    voices, lines, languages = data.get("voices", {}), data.get("lines", []), data.get("languages", {})
    if not isinstance(languages.get("en"), str):
        sys.exit(f"make_audio: {path}: \"languages\" must name the espeak-ng voice of \"en\"")
    for name, voice in voices.items():
        if not isinstance(voice.get("variant"), str):
            sys.exit(f"make_audio: {path}: voice \"{name}\" needs a \"variant\" (espeak-ng's +variant)")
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
    return voices, lines, languages


PO_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def po_string(text, where):
    """The value of one quoted PO string ("..." with C escapes)."""
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        sys.exit(f"make_audio: {where}: expected a quoted string")
    out, i, body = [], 0, text[1:-1]
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            out.append(PO_ESCAPES.get(body[i + 1], body[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_po(path):
    """The translations of a gettext PO file: {(context or None, msgid): msgstr}, leaving out the header,
    fuzzy and obsolete entries, plural forms and empty translations."""
    entries, entry, field, fuzzy = {}, {}, None, False

    def finish():
        nonlocal entry, field, fuzzy
        msgid, msgstr = entry.get("msgid"), entry.get("msgstr")
        if msgid and msgstr and not fuzzy and "msgid_plural" not in entry:
            entries[(entry.get("msgctxt"), msgid)] = msgstr
        entry, field, fuzzy = {}, None, False

    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            where = f"{path}:{number}"
            if not line:
                finish()
            elif line.startswith("#"):
                if field and field.startswith("msgstr"):
                    finish()  # a comment after a translation begins the next entry
                if line.startswith("#,") and "fuzzy" in [flag.strip() for flag in line[2:].split(",")]:
                    fuzzy = True
            elif line.startswith('"'):
                if field is None:
                    sys.exit(f"make_audio: {where}: a string outside an entry")
                entry[field] += po_string(line, where)
            else:
                keyword, _, rest = line.partition(" ")
                if keyword in ("msgctxt", "msgid") and field and field.startswith("msgstr"):
                    finish()  # a new entry with no blank line before it
                if keyword not in ("msgctxt", "msgid", "msgid_plural", "msgstr") and not keyword.startswith("msgstr["):
                    sys.exit(f"make_audio: {where}: unexpected \"{keyword}\"")
                field = keyword
                entry[field] = po_string(rest.strip(), where)
    finish()
    return entries


def voice_jobs(voices, lines, languages, lang_dir):
    """What to make for the spoken lines: (file under OUT, digest of what it is made from, how to make it:
    ("speak", espeak voice, character voice, words) or ("copy", file under OUT))."""
    def spoken(code, voice_name, text):
        voice = voices[voice_name]
        espeak_voice = languages[code] + "+" + voice["variant"]
        return ("speak", espeak_voice, voice, text)

    jobs = []
    for line in lines:
        jobs.append((f"voice/{slug(line['sound'])}.ogg", spoken("en", line["voice"], line["text"])))
    tables = sorted(glob.glob(os.path.join(lang_dir, "*.po"))) if lang_dir else []
    for table in tables:
        code = os.path.splitext(os.path.basename(table))[0]
        if code == "en":
            continue
        if code not in languages:
            print(f"make_audio: {table}: voices.json names no espeak-ng voice for \"{code}\"; "
                  "its lines are heard in English")
            continue
        translated = read_po(table)
        for line in lines:
            english = f"voice/{slug(line['sound'])}.ogg"
            out = f"voice/{code}/{slug(line['sound'])}.ogg"
            words = translated.get((None, line["text"]))
            if words is None:
                print(f"make_audio: {code}: no translation of \"{line['text']}\" ({line['sound']}); "
                      "the English recording stands in")
                jobs.append((out, ("copy", english)))
            else:
                jobs.append((out, spoken(code, line["voice"], words)))
    return jobs


def digest(*parts):
    return hashlib.sha256(json.dumps(parts, sort_keys=True, ensure_ascii=False).encode("utf-8")).hexdigest()


def make_voices(tools, jobs, tmp, out_dir, made):
    """Makes each job whose file is missing or whose digest changed; returns the digests now on disk."""
    now = {}
    for rel, how in jobs:
        key = digest(VOICE_RATE, VOICE_QUALITY, how if how[0] == "speak" else [how[0], now.get(how[1])])
        path = os.path.join(out_dir, rel)
        if made.get(rel) != key or not os.path.isfile(path):
            if how[0] == "speak":
                speak(tools, how[1], how[2], how[3], tmp, path)
            else:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                shutil.copyfile(os.path.join(out_dir, how[1]), path)
        now[rel] = key
    return now


def remove_unwanted(out_dir, wanted):
    """Removes recorded voices no job made (a line or a language that has gone)."""
    voice_dir = os.path.join(out_dir, "voice")
    for root, _dirs, files in os.walk(voice_dir, topdown=False):
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), out_dir).replace(os.sep, "/")
            if rel not in wanted:
                os.remove(os.path.join(root, name))
        if root != voice_dir and not os.listdir(root):
            os.rmdir(root)


def make_ambience(tools, tmp, out_dir, made):
    key = digest(AMBIENCE_RATE, AMBIENCE_QUALITY, VOICE_QUALITY, AMBIENCE, CLOCK_TICK, CREAK_BED_SECONDS, CREAKS)
    names = [name for name, _s, _e in AMBIENCE] + ["clock_tick", "house_creaks"]
    if made.get("ambience") == key and all(
            os.path.isfile(os.path.join(out_dir, "ambience", n + ".ogg")) for n in names):
        return key
    for name, seconds, effects in AMBIENCE:
        ambience(tools, name, seconds, effects, tmp, out_dir)
    clock(tools, tmp, out_dir)
    creaks(tools, tmp, out_dir)
    return key


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--voices", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--lang", help="the folder of the string tables (<code>.po)")
    ap.add_argument("--stamp")
    a = ap.parse_args()
    tools = {t: need(t) for t in ("espeak-ng", "sox", "oggenc")}
    voices, lines, languages = load_voices(a.voices)
    jobs = voice_jobs(voices, lines, languages, a.lang)
    record = os.path.join(a.out, "made.json")
    try:
        with open(record, encoding="utf-8") as f:
            made = json.load(f)
    except (OSError, ValueError):
        made = {}
    with tempfile.TemporaryDirectory() as tmp:
        now = make_voices(tools, jobs, tmp, a.out, made)
        remove_unwanted(a.out, set(now))
        now["ambience"] = make_ambience(tools, tmp, a.out, made)
    with open(record, "w", encoding="utf-8") as f:
        json.dump(now, f, indent=1, sort_keys=True)
    if a.stamp:
        with open(a.stamp, "w", encoding="utf-8") as f:
            f.write("made\n")


if __name__ == "__main__":
    main()
