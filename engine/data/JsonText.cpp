// The quick JSON reader behind parseContentJson. It accepts exactly the strict language the careful
// (nlohmann-based) reader accepts and builds the same document, number kinds included, but says nothing
// about a fault: on any failure the careful reader runs and names the place. The scene fuzzer checks
// that the two agree.
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/data/SceneFormat.hpp"

namespace engine::jsontext {

namespace {

using json = nlohmann::json;

class QuickReader {
public:
    QuickReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool document(json& out) {
        // A byte-order mark is allowed at the very start, as the careful reader allows it.
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        skipSpace();
        if (!value(out, 0)) return false;
        skipSpace();
        return p_ == end_;
    }

private:
    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool literal(const char* word, std::size_t length) {
        if (static_cast<std::size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) return false;
        p_ += length;
        return true;
    }

    bool value(json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
        case '{': return object(out, depth + 1);
        case '[': return array(out, depth + 1);
        case '"': {
            std::string s;
            if (!string(s)) return false;
            out = std::move(s);
            return true;
        }
        case 't': out = true; return literal("true", 4);
        case 'f': out = false; return literal("false", 5);
        case 'n': out = nullptr; return literal("null", 4);
        default: return number(out);
        }
    }

    bool object(json& out, int depth) {
        if (depth > maxJsonDepth) return false;
        ++p_;
        out = json::object();
        auto& map = out.get_ref<json::object_t&>();
        skipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        std::string key;
        while (true) {
            skipSpace();
            if (p_ == end_ || *p_ != '"' || !string(key)) return false;
            skipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            skipSpace();
            // Written files list keys in order, so the end is nearly always the place.
            std::size_t before = map.size();
            auto it = map.emplace_hint(map.end(), std::move(key), nullptr);
            if (map.size() == before || !value(it->second, depth)) return false;
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            if (*p_++ != ',') return false;
            key.clear();
        }
    }

    bool array(json& out, int depth) {
        if (depth > maxJsonDepth) return false;
        ++p_;
        out = json::array();
        auto& items = out.get_ref<json::array_t&>();
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        // Most lists are vectors and short ones: one allocation instead of three for the first four items.
        items.reserve(4);
        while (true) {
            skipSpace();
            items.emplace_back();
            if (!value(items.back(), depth)) return false;
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_++ != ',') return false;
        }
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool hex4(unsigned& out) {
        if (end_ - p_ < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            int d = hexDigit(p_[i]);
            if (d < 0) return false;
            out = out * 16 + static_cast<unsigned>(d);
        }
        p_ += 4;
        return true;
    }

    static void appendUtf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool escape(std::string& s) {
        if (p_ == end_) return false;
        char c = *p_++;
        switch (c) {
        case '"': s += '"'; return true;
        case '\\': s += '\\'; return true;
        case '/': s += '/'; return true;
        case 'b': s += '\b'; return true;
        case 'f': s += '\f'; return true;
        case 'n': s += '\n'; return true;
        case 'r': s += '\r'; return true;
        case 't': s += '\t'; return true;
        case 'u': break;
        default: return false;
        }
        unsigned cp = 0;
        if (!hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return false; // a second half with no first
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(s, cp);
        return true;
    }

    // One UTF-8 sequence of two to four bytes, well formed by RFC 3629 (no overlong forms, no surrogates).
    bool multiByte(std::string& s) {
        auto byte = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        auto tail = [&](std::ptrdiff_t i) { return end_ - p_ > i && byte(i) >= 0x80 && byte(i) <= 0xBF; };
        unsigned char b0 = byte(0);
        std::ptrdiff_t length = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) length = 2;
        else if (b0 == 0xE0) length = 3, lo = 0xA0;
        else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) length = 3;
        else if (b0 == 0xED) length = 3, hi = 0x9F;
        else if (b0 == 0xF0) length = 4, lo = 0x90;
        else if (b0 >= 0xF1 && b0 <= 0xF3) length = 4;
        else if (b0 == 0xF4) length = 4, hi = 0x8F;
        else return false;
        if (end_ - p_ < length || byte(1) < lo || byte(1) > hi) return false;
        for (std::ptrdiff_t i = 2; i < length; ++i)
            if (!tail(i)) return false;
        s.append(p_, static_cast<std::size_t>(length));
        p_ += length;
        return true;
    }

    bool string(std::string& s) {
        ++p_; // the opening quote
        while (true) {
            const char* run = p_;
            while (p_ != end_) {
                auto c = static_cast<unsigned char>(*p_);
                if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
                ++p_;
            }
            s.append(run, static_cast<std::size_t>(p_ - run));
            if (p_ == end_) return false;
            auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                ++p_;
                if (!escape(s)) return false;
            } else if (!multiByte(s)) {
                return false;
            }
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool number(json& out) {
        const char* start = p_;
        bool negative = p_ != end_ && *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !isDigit(*p_)) return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && isDigit(*p_)) ++p_;
        }
        const char* integerEnd = p_;
        bool isFloat = false;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ != end_ && isDigit(*p_)) ++p_;
            isFloat = true;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ != end_ && isDigit(*p_)) ++p_;
            isFloat = true;
        }
        if (!isFloat && integer(start + (negative ? 1 : 0), integerEnd, negative, out)) return true;
        return floating(start, p_, out);
    }

    // Whole numbers keep their kind: unsigned when not negative, signed when negative; a value too large
    // for either becomes a floating-point number, as in the careful reader.
    static bool integer(const char* digits, const char* end, bool negative, json& out) {
        uint64_t value = 0;
        for (const char* d = digits; d != end; ++d) {
            auto digit = static_cast<uint64_t>(*d - '0');
            if (value > (UINT64_MAX - digit) / 10) return false;
            value = value * 10 + digit;
        }
        if (!negative) {
            out = value;
            return true;
        }
        if (value > static_cast<uint64_t>(INT64_MAX) + 1) return false;
        out = value == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(value);
        return true;
    }

    static bool floating(const char* begin, const char* end, json& out) {
        char buffer[128];
        std::string large;
        auto length = static_cast<std::size_t>(end - begin);
        char* text = buffer;
        if (length >= sizeof buffer) {
            large.assign(begin, length);
            text = large.data();
        } else {
            std::memcpy(buffer, begin, length);
            buffer[length] = '\0';
        }
        // strtod reads the locale's decimal point.
        const char point = *std::localeconv()->decimal_point;
        if (point != '.')
            for (std::size_t i = 0; i < length; ++i)
                if (text[i] == '.') text[i] = point;
        double value = std::strtod(text, nullptr);
        // A number beyond a double's range is refused, as the careful reader refuses it.
        if (!std::isfinite(value)) return false;
        out = value;
        return true;
    }

    const char* p_;
    const char* end_;
};

} // namespace

bool parseQuickly(std::string_view text, nlohmann::json& out) { return QuickReader(text).document(out); }

namespace {
// Children first, so each container is empty when it goes: nlohmann's own destructor moves every
// container's items onto a stack of its own first, which costs a scene file a fifth of its load.
// Recursion is bounded by maxJsonDepth, which every parsed document respects.
void emptyInto(json& value) {
    if (value.is_array()) {
        for (auto& item : value.get_ref<json::array_t&>())
            if (item.is_structured()) emptyInto(item);
        value.get_ref<json::array_t&>().clear();
    } else if (value.is_object()) {
        for (auto& entry : value.get_ref<json::object_t&>())
            if (entry.second.is_structured()) emptyInto(entry.second);
        value.get_ref<json::object_t&>().clear();
    }
}
} // namespace

void dispose(nlohmann::json& document) {
    emptyInto(document);
    document = nullptr;
}

} // namespace engine::jsontext
