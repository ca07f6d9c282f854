#pragma once
// Reads a gettext PO file into a Catalog (engine/data/Translation.hpp). What it takes: entries of msgctxt
// (optional), msgid and msgstr, each a string that may go on over further quoted lines; the C escapes \n \t
// \r \" \\; comments, with the "fuzzy" flag marking an entry to skip. The header entry (empty msgid),
// entries with an empty msgstr and obsolete entries ("#~") are left out. Plural forms are not used.
//
// Anything else (an unknown keyword, a bad escape, an unterminated string, text that is not UTF-8, a msgid
// given twice) throws LoadError naming the file and the line, and nothing of the file is kept.
#include <string>
#include <string_view>

#include "engine/data/Codec.hpp"
#include "engine/data/Translation.hpp"

namespace engine {

// `file` names the source in errors.
Catalog parsePo(std::string_view text, const std::string& file);

} // namespace engine
