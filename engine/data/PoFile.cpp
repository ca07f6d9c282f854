/*
 * Parses PO text line by line into a Catalog, after a first pass over the bytes for UTF-8. One
 * entry is under construction at a time: keywords open its fields and bare quoted lines extend the
 * field opened last. The format has no end marker, so a blank line, a comment after the msgid, the
 * next msgctxt or msgid, or the end of the text closes the entry, and finishEntry() then stores,
 * skips or refuses it. Faults throw out of parse(), so the caller gets a catalog only when the
 * whole text was read.
 */
#include "engine/data/PoFile.hpp"

#include <cstddef>

namespace engine {

namespace {

class PoParser {
public:
    PoParser(std::string_view text, const std::string& file) : text_(text), file_(file) {}

    Catalog parse() {
        checkUtf8();
        while (nextLine()) readLine();
        // The last entry need not be followed by a blank line, so it is closed here.
        finishEntry();
        return std::move(catalog_);
    }

private:
    enum class Field { None, Context, Id, Str };

    struct Entry {
        std::string context, id, str;
        bool hasId = false, hasStr = false, hasContext = false, fuzzy = false;
        // Line of the entry's first keyword, counted from 1; 0 means no msgctxt or msgid has been
        // read yet.
        std::size_t line = 0;
    };

    [[noreturn]] void fail(const std::string& message) const { fail(line_, message); }
    [[noreturn]] void fail(std::size_t line, const std::string& message) const {
        throw LoadError(file_, "line " + std::to_string(line), message);
    }

    // Without a final newline pos_ ends one past the size, hence the >= test. With one, no extra
    // empty line appears: "a\n" gives a single line.
    bool nextLine() {
        if (pos_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        current_ = text_.substr(pos_, end - pos_);
        if (!current_.empty() && current_.back() == '\r') current_.remove_suffix(1);
        pos_ = end + 1;
        ++line_;
        return true;
    }

    static std::string_view trimmed(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    }

    void readLine() {
        std::string_view line = trimmed(current_);
        if (line.empty()) {
            finishEntry();
            return;
        }
        if (line.front() == '#') {
            readComment(line);
            return;
        }
        if (line.front() == '"') {
            // Closing an entry resets field_, so a string cannot continue across a blank line.
            if (field_ == Field::None) fail("a string with no msgid, msgctxt or msgstr before it");
            target() += unquote(line);
            return;
        }
        std::size_t space = line.find_first_of(" \t");
        std::string_view keyword = line.substr(0, space);
        std::string_view rest = space == std::string_view::npos ? std::string_view{} : trimmed(line.substr(space));
        if (rest.empty() || rest.front() != '"') fail("\"" + std::string(keyword) + "\" has no quoted string");
        if (keyword == "msgctxt") {
            // A context comes before its msgid, so one that follows either belongs to the next
            // entry. After a lone msgctxt, closing the entry throws.
            if (entry_.hasId || entry_.hasContext) finishEntry();
            entry_.hasContext = true;
            begin(Field::Context);
        } else if (keyword == "msgid") {
            // An entry holding only a context stays open, and this msgid joins it.
            if (entry_.hasId) finishEntry();
            entry_.hasId = true;
            begin(Field::Id);
        } else if (keyword == "msgstr") {
            if (!entry_.hasId) fail("msgstr with no msgid before it");
            if (entry_.hasStr) fail("msgstr twice in one entry");
            entry_.hasStr = true;
            field_ = Field::Str;
        } else if (keyword == "msgid_plural" || keyword.substr(0, 7) == "msgstr[") {
            fail("plural forms are not used: give each count its own text");
        } else {
            fail("unknown keyword \"" + std::string(keyword) + "\"");
        }
        target() += unquote(rest);
    }

    void begin(Field field) {
        if (entry_.line == 0) entry_.line = line_;
        field_ = field;
    }

    void readComment(std::string_view line) {
        if (line.substr(0, 2) == "#~") {
            // An obsolete entry: a translator's tool keeps it for reference; the game never reads it.
            return;
        }
        // Comments lead the entry they describe. Closing the previous one first keeps a fuzzy flag
        // from landing on it; it also means a comment between msgid and msgstr is an error.
        if (entry_.hasId) finishEntry();
        if (line.substr(0, 2) == "#,") {
            std::string_view flags = line.substr(2);
            while (!flags.empty()) {
                std::size_t comma = flags.find(',');
                if (trimmed(flags.substr(0, comma)) == "fuzzy") entry_.fuzzy = true;
                if (comma == std::string_view::npos) break;
                flags.remove_prefix(comma + 1);
            }
        }
    }

    // The string that quoted text is appended to. Callers make sure a field is open, so the
    // default case stands for Str.
    std::string& target() {
        switch (field_) {
        case Field::Context: return entry_.context;
        case Field::Id: return entry_.id;
        default: return entry_.str;
        }
    }

    std::string unquote(std::string_view s) const {
        if (s.size() < 2 || s.front() != '"' || s.back() != '"') fail("a string must start and end with \"");
        std::string out;
        for (std::size_t i = 1; i + 1 < s.size(); ++i) {
            char c = s[i];
            if (c == '"') fail("an unescaped \" inside a string");
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            // The last character is the closing quote, so a backslash just before it has nothing
            // to escape: in "a\" the size is 4 and i is 2.
            if (i + 2 >= s.size()) fail("a string ends in a lone backslash");
            switch (s[++i]) {
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            default: fail(std::string("unknown escape \\") + s[i]);
            }
        }
        return out;
    }

    // Takes the entry out and resets the state before any check. With nothing gathered it does
    // nothing, so repeated blank lines are harmless, and a fuzzy flag followed by a blank line is
    // dropped.
    void finishEntry() {
        Entry e = std::move(entry_);
        entry_ = Entry{};
        field_ = Field::None;
        if (!e.hasId) {
            if (e.hasContext) fail(e.line, "msgctxt with no msgid");
            return;
        }
        if (!e.hasStr) fail(e.line, "msgid \"" + e.id + "\" has no msgstr");
        if (e.id.empty() && !e.hasContext) return; // the header
        // An empty context adds nothing to the key, so msgctxt "" collides with the same msgid
        // given without a context.
        std::string key = catalogKey(e.context, e.id);
        if (seen_.find(key) != seen_.end()) fail(e.line, "msgid \"" + e.id + "\" is given twice");
        // Recorded before the skip below, so a repeat is refused even when one of the two is fuzzy
        // or untranslated.
        seen_.emplace(key, e.line);
        if (e.fuzzy || e.str.empty()) return;
        catalog_.emplace(std::move(key), std::move(e.str));
    }

    // The lead byte gives the sequence length and each further byte must look like 10xxxxxx. For
    // 0xC3, c >> 5 is 6, so one more byte is expected. Lines are counted separately because line_
    // has not started yet.
    void checkUtf8() const {
        std::size_t line = 1;
        for (std::size_t i = 0; i < text_.size();) {
            auto c = static_cast<unsigned char>(text_[i]);
            if (c == '\n') ++line;
            std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
            if (length == 0 || i + length > text_.size()) fail(line, "the text is not UTF-8");
            for (std::size_t k = 1; k < length; ++k)
                if ((static_cast<unsigned char>(text_[i + k]) & 0xC0) != 0x80) fail(line, "the text is not UTF-8");
            i += length;
        }
    }

    // The text and the file name are borrowed, so both must outlive the parser.
    std::string_view text_;
    const std::string& file_;
    std::size_t pos_ = 0, line_ = 0;
    std::string_view current_;
    Entry entry_;
    Field field_ = Field::None;
    Catalog catalog_;
    std::unordered_map<std::string, std::size_t> seen_;
};

} // namespace

Catalog parsePo(std::string_view text, const std::string& file) { return PoParser(text, file).parse(); }

} // namespace engine
