#!/usr/bin/env python3
"""The recorded voices over a tiny script: each language's lines from its string table, the English recording
where a translation is missing, nothing made again that has not changed, and the table reader's edge cases."""
import filecmp
import json
import os
import runpy
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "audio", "make_audio.py")
read_po = runpy.run_path(TOOL)["read_po"]

VOICES = {
    "languages": {"en": "en-us", "es": "es"},
    "voices": {"plain": {"variant": "m3", "speed": 160, "pitch": 40, "sox": ["lowpass", "5000"]}},
    "lines": [
        {"sound": "Line A", "voice": "plain", "text": "Open the door."},
        {"sound": "Line B", "voice": "plain", "text": "Close it."},
    ],
}

SPANISH = textwrap.dedent("""\
    msgid ""
    msgstr "Language: es\\n"

    msgid "Open the door."
    msgstr ""
    "Abre la "
    "puerta."

    #, fuzzy
    msgid "Close it."
    msgstr "Ciérrala."
    """)


def have_tools():
    return all(shutil.which(t) for t in ("espeak-ng", "sox", "oggenc"))


@unittest.skipUnless(have_tools(), "espeak-ng, sox and oggenc are needed")
class MakeAudioTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.voices = os.path.join(self.dir, "voices.json")
        with open(self.voices, "w", encoding="utf-8") as f:
            json.dump(VOICES, f)
        self.lang = os.path.join(self.dir, "lang")
        os.makedirs(self.lang)
        self.write_table("es", SPANISH)
        self.write_table("zz", 'msgid "Open the door."\nmsgstr "Zzz."\n')
        self.out = os.path.join(self.dir, "out")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write_table(self, code, text):
        with open(os.path.join(self.lang, code + ".po"), "w", encoding="utf-8") as f:
            f.write(text)

    def run_tool(self):
        result = subprocess.run([sys.executable, TOOL, "--voices", self.voices, "--lang", self.lang, "--out", self.out],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def file(self, rel):
        return os.path.join(self.out, "voice", rel)

    def mtimes(self):
        found = {}
        for root, _dirs, files in os.walk(os.path.join(self.out, "voice")):
            for name in files:
                found[os.path.relpath(os.path.join(root, name), self.out)] = os.stat(os.path.join(root, name)).st_mtime_ns
        return found

    def test_each_language_speaks_its_table_and_the_english_recording_stands_in_for_a_missing_line(self):
        log = self.run_tool()
        self.assertEqual(sorted(self.mtimes()), ["voice/es/line-a.ogg", "voice/es/line-b.ogg", "voice/line-a.ogg",
                                                 "voice/line-b.ogg"], "no folder for a language without a voice")
        self.assertFalse(filecmp.cmp(self.file("es/line-a.ogg"), self.file("line-a.ogg"), shallow=False),
                         "the translated line is its own recording")
        self.assertTrue(filecmp.cmp(self.file("es/line-b.ogg"), self.file("line-b.ogg"), shallow=False),
                        "a fuzzy translation counts as none: the English recording")
        self.assertIn('es: no translation of "Close it." (Line B)', log)
        self.assertIn('no espeak-ng voice for "zz"', log)

    def test_only_what_changed_is_made_again_and_what_has_gone_is_removed(self):
        self.run_tool()
        before = self.mtimes()
        self.run_tool()
        self.assertEqual(self.mtimes(), before, "nothing changed, nothing made")
        self.write_table("es", SPANISH.replace("puerta.", "puerta, ya."))
        self.run_tool()
        after = self.mtimes()
        changed = sorted(k for k in before if after.get(k) != before[k])
        self.assertEqual(changed, ["voice/es/line-a.ogg"])
        os.remove(os.path.join(self.lang, "es.po"))
        self.run_tool()
        self.assertEqual(sorted(self.mtimes()), ["voice/line-a.ogg", "voice/line-b.ogg"])


class ReadPoTest(unittest.TestCase):
    def test_translations_are_read_as_gettext_means_them(self):
        text = textwrap.dedent("""\
            # translator's comment
            msgid ""
            msgstr ""
            "Language: de\\n"

            #: somewhere.cpp
            msgctxt "door"
            msgid "Open"
            msgstr "Offen"

            msgid "Open"
            msgstr "Öffnen"
            msgid "Say \\"hi\\"\\n"
            msgstr "Sag \\"hallo\\"\\n"

            msgid "Untranslated"
            msgstr ""

            msgid "One key"
            msgid_plural "%d keys"
            msgstr[0] "Ein Schlüssel"
            msgstr[1] "%d Schlüssel"

            #, c-format, fuzzy
            msgid "Unsure"
            msgstr "Unsicher"

            #~ msgid "Gone"
            #~ msgstr "Weg"
            """)
        with tempfile.NamedTemporaryFile("w", suffix=".po", delete=False, encoding="utf-8") as f:
            f.write(text)
        try:
            entries = read_po(f.name)
        finally:
            os.remove(f.name)
        self.assertEqual(entries, {("door", "Open"): "Offen", (None, "Open"): "Öffnen",
                                   (None, 'Say "hi"\n'): 'Sag "hallo"\n'})


if __name__ == "__main__":
    unittest.main()
