#!/usr/bin/env python3
"""The extractor and the table check over a tiny tree: what is collected, and each kind of table fault."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "lang")

SCENE = {"version": 1, "objects": [{"id": 1, "name": "Menu", "components": [
    {"type": "Text", "fields": {"text": "NEW GAME"}},
    {"type": "HintManager", "fields": {"hintsList": [{"Instruction": "Find the key.", "Hint": ["Look down.", "12"]}]}},
], "children": [{"id": 2, "name": "Close", "components": [
    {"type": "Text", "fields": {"text": "OPEN", "context": "door"}},
    {"type": "Text", "fields": {"text": "X"}},
    {"type": "Image", "fields": {"text": "not a Text's"}},
]}]}]}
DEMO = {"objects": [{"components": [{"type": "Text", "fields": {"text": "DEMO ONLY"}}]}]}
VOICES = {"lines": [{"sound": "Intro", "text": "It's locked."}]}
CODE = 'label->setText(engine::playerText("GET {0}\\nCOINS"), {n});\nauto t = engine::playerText("lid", "OPEN");\n'


def entry(msgid, msgstr, context=None, fuzzy=False):
    out = "#, fuzzy\n" if fuzzy else ""
    if context:
        out += f'msgctxt "{context}"\n'
    return out + f'msgid "{msgid}"\nmsgstr "{msgstr}"\n\n'


class LangToolsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.write("content/Scenes/Menu.json", json.dumps(SCENE))
        self.write("content/demo/Demo.json", json.dumps(DEMO))
        self.write("content/audio/voices.json", json.dumps(VOICES))
        self.write("content/lang/languages.json", json.dumps({"languages": [
            {"code": "en", "name": "English"}, {"code": "es", "name": "Español"}, {"code": "de", "name": "Deutsch"}]}))
        self.write("game/ui/Popup.cpp", CODE)

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def run_tool(self, name, *args):
        p = subprocess.run([sys.executable, os.path.join(TOOLS, name), "--root", self.root, *args],
                           capture_output=True, text=True)
        return p.returncode, p.stdout + p.stderr

    def complete_es(self):
        return (entry("NEW GAME", "NUEVA PARTIDA") + entry("Find the key.", "Busca la llave.") +
                entry("Look down.", "Mira abajo.") + entry("OPEN", "ABRIR", "door") +
                entry("It's locked.", "Está cerrada.") + 'msgid ""\n"GET {0}\\n"\n"COINS"\nmsgstr "{0} MONEDAS"\n\n' +
                entry("OPEN", "ABRE", "lid"))

    def test_the_template_holds_every_shown_text_and_no_other(self):
        self.assertEqual(self.run_tool("extract.py")[0], 0)
        sys.path.insert(0, TOOLS)
        import check
        with open(os.path.join(self.root, "content/lang/vitrak.pot"), encoding="utf-8") as f:
            keys = set(check.parse_po(f.read(), "vitrak.pot"))
        self.assertEqual(keys, {("", "NEW GAME"), ("", "Find the key."), ("", "Look down."), ("door", "OPEN"),
                                ("", "It's locked."), ("", "GET {0}\nCOINS"), ("lid", "OPEN")})

    def test_complete_tables_pass_and_each_fault_is_named(self):
        self.run_tool("extract.py")
        self.write("content/lang/es.po", self.complete_es())
        code, out = self.run_tool("check.py")
        self.assertEqual(code, 0, out)
        self.assertIn("de: no table yet", out)
        code, out = self.run_tool("check.py", "--all")
        self.assertEqual(code, 1)
        self.assertIn("de: no table", out)

        broken = (self.complete_es()
                  .replace('msgstr "Mira abajo."', 'msgstr ""')
                  .replace('msgstr "{0} MONEDAS"', 'msgstr "MONEDAS"')
                  .replace(entry("NEW GAME", "NUEVA PARTIDA"), entry("NEW GAME", "NUEVA", fuzzy=True))
                  .replace(entry("It's locked.", "Está cerrada."), ""))
        self.write("content/lang/es.po", broken)
        code, out = self.run_tool("check.py")
        self.assertEqual(code, 1)
        for line in ['es: "Look down.": missing', 'es: "It\'s locked.": missing', 'es: "NEW GAME": fuzzy',
                     'es: "GET {0}\\nCOINS": the translation "MONEDAS" has no placeholder']:
            self.assertIn(line, out)

    def test_a_template_behind_its_sources_fails(self):
        self.run_tool("extract.py")
        self.write("content/lang/es.po", self.complete_es())
        self.write("game/ui/Hud.cpp", 'engine::playerText("PAUSED");\n')
        code, out = self.run_tool("check.py")
        self.assertEqual(code, 1)
        self.assertIn("vitrak.pot is out of date", out)
        self.assertIn('es: "PAUSED": missing', out)
        self.assertEqual(self.run_tool("extract.py", "--check")[0], 1)


if __name__ == "__main__":
    unittest.main()
