// Parsing content JSON carefully (the path that explains a fault), and prefab documents.
#include "engine/data/SceneFormat.hpp"

#include <algorithm>

namespace engine {

namespace {

using json = nlohmann::json;

// Builds the document from parser events (as nlohmann's own DOM builder does) and also refuses what the
// plain parser lets through: a repeated key, and nesting that recursive code further on could not take.
class StrictBuilder {
public:
    // Syntax faults carry a text position; TooDeep and RepeatedKey are located by path alone.
    enum class Fault { None, Syntax, TooDeep, RepeatedKey };

    explicit StrictBuilder(json& root) : root_(root) {}

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(json::number_integer_t v) { return put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return put(v); }
    bool string(json::string_t& v) { return put(std::move(v)); }
    bool binary(json::binary_t&) { return refuse(Fault::Syntax, "binary values are not JSON"); }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // Stores null under the key at once, so slot_ has an address for the coming value and path()
    // can name the key if that value is faulty. On a repeated key emplace leaves the first value
    // in place and slot_ points at it. The message uses it->first because k may have been moved
    // from.
    bool key(json::string_t& k) {
        auto& object = stack_.back()->get_ref<json::object_t&>();
        auto [it, inserted] = object.emplace(std::move(k), nullptr);
        slot_ = &it->second;
        awaitingValue_ = true;
        if (!inserted) return refuse(Fault::RepeatedKey, "key \"" + it->first + "\" appears twice");
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        position_ = position;
        return refuse(Fault::Syntax, e.what());
    }

    Fault fault() const { return fault_; }
    const std::string& message() const { return message_; }
    std::size_t position() const { return position_; }
    // Where in the document building stopped.
    std::string path() const;

private:
    // Puts a value in the one place open for it: the root, the end of the innermost array, or the
    // slot of the latest key. last_ keeps its address so that open can push a container after it
    // is stored.
    bool put(json&& value) {
        awaitingValue_ = false;
        if (stack_.empty()) {
            root_ = std::move(value);
            last_ = &root_;
            return true;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            auto& array = top.get_ref<json::array_t&>();
            array.push_back(std::move(value));
            last_ = &array.back();
        } else {
            *slot_ = std::move(value);
            last_ = slot_;
        }
        return true;
    }
    // Checks the depth before storing anything, so a refused container leaves awaitingValue_ and
    // the stack as they were for path(). The outermost container is level 1, and one at level
    // maxJsonDepth is still accepted, as in the quick reader.
    bool open(json&& container) {
        if (stack_.size() >= static_cast<std::size_t>(maxJsonDepth))
            return refuse(Fault::TooDeep, "nested more than " + std::to_string(maxJsonDepth) + " levels deep");
        put(std::move(container));
        // The stored pointers stay valid because an array grows only while it is innermost, when
        // none of its elements is on the stack.
        stack_.push_back(last_);
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }
    // Keeps only the first fault; returning false tells the parser to stop.
    bool refuse(Fault fault, std::string message) {
        if (fault_ == Fault::None) {
            fault_ = fault;
            message_ = std::move(message);
        }
        return false;
    }
    // Finds the key by the child's address, since a JSON value does not know its own key. The
    // linear search is needed only when reporting a fault.
    static std::string keyOf(const json& object, const json* child) {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (&*it == child) return it.key();
        return "?";
    }

    json& root_;
    std::vector<json*> stack_;
    // Not cleared once the value arrives; path() reads it after a fault, when the key is still
    // pending or was repeated.
    json* slot_ = nullptr;
    json* last_ = nullptr;
    bool awaitingValue_ = false;
    Fault fault_ = Fault::None;
    std::string message_;
    std::size_t position_ = 0;
};

// Walks the open containers from the outside in. If the text breaks off at a bad value in
// {"objects": [{}, {"b": the stack holds the root, the list and the second object, giving
// /objects/1/b. With no container open the path is empty.
std::string StrictBuilder::path() const {
    std::string p;
    for (std::size_t i = 0; i < stack_.size(); ++i) {
        const json& container = *stack_[i];
        bool innermost = i + 1 == stack_.size();
        if (container.is_array()) {
            // In the innermost array the faulty item has not been stored yet, so the size is its
            // index.
            std::size_t index = container.size();
            // Array items lie next to each other in memory, so subtracting the first one's address
            // gives the index.
            if (!innermost) index = static_cast<std::size_t>(stack_[i + 1] - &container[0]);
            p += "/" + std::to_string(index);
        } else if (!innermost) {
            p += "/" + keyOf(container, stack_[i + 1]);
        } else if (awaitingValue_ || fault_ == Fault::RepeatedKey) {
            p += "/" + keyOf(container, slot_);
        }
    }
    return p;
}

// nlohmann's text reads "[json.exception.parse_error.101] parse error at line 1, column 5: <reason>", or
// "[json.exception.out_of_range.406] <reason>"; the place is given separately.
std::string syntaxReason(const std::string& what) {
    // Looks for the colon after the column number, since a colon may also occur elsewhere in the
    // message.
    std::size_t column = what.find("column ");
    std::size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
    if (colon != std::string::npos) return what.substr(colon + 2);
    // The search for the end of the tag starts no later than offset 64, so brackets in longer text
    // after it are not mistaken for it. Messages without the library's tag come back whole.
    std::size_t tag = what.rfind("] ", 64);
    return what.rfind("[json.exception.", 0) == 0 && tag != std::string::npos ? what.substr(tag + 2) : what;
}

std::string lineAndColumn(std::string_view text, std::size_t position) {
    std::size_t end = std::min(position > 0 ? position - 1 : 0, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

} // namespace

namespace jsontext {

json parseCarefully(std::string_view text, const std::string& file) {
    // nlohmann's lexer takes a NUL byte for the end of the input; JSON has no place for one, so the text
    // is read up to it and the byte is the fault, unless something before it is.
    std::size_t nul = text.find('\0');
    // Without a NUL byte, nul is npos and substr takes the whole text.
    std::string_view head = text.substr(0, nul);
    json document;
    StrictBuilder builder(document);
    // The last two flags demand that nothing follows the document and that comments are refused.
    bool ok = json::sax_parse(head.begin(), head.end(), &builder, json::input_format_t::json, true, false) &&
              builder.fault() == StrictBuilder::Fault::None;
    // A position past nul means the parser ran out of text at the cut, so the NUL is to blame.
    // Repeated keys and excess depth leave the position at 0 and so are reported as themselves.
    bool faultAtNul = nul != std::string_view::npos && (ok || builder.position() > nul);
    if (faultAtNul)
        throw LoadError(file, builder.path(), "malformed JSON at " + lineAndColumn(text, nul + 1) + ": a NUL byte");
    if (ok) return document;
    std::string message = builder.message();
    if (builder.fault() == StrictBuilder::Fault::Syntax)
        message = "malformed JSON at " + lineAndColumn(text, builder.position()) + ": " + syntaxReason(message);
    throw LoadError(file, builder.path(), message);
}

} // namespace jsontext

// A fault costs a second parse from the start. Whatever the quick reader had built by then is
// dropped, since the careful one fills a document of its own.
json parseContentJson(std::string_view text, const std::string& file) {
    json document;
    if (jsontext::parseQuickly(text, document)) return document;
    return jsontext::parseCarefully(text, file);
}

// The checks rely on ctx.fail not returning: objects is dereferenced right after the test for
// null. Each Step adds its key to the reported place for as long as it is in scope.
void checkDocument(const json& document, ReadContext& ctx, const char* what) {
    if (!document.is_object()) ctx.fail("expected an object with \"objects\"");
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() == "version" || it.key() == "objects") continue;
        ReadContext::Step step(ctx, it.key());
        ctx.fail("unknown key \"" + it.key() + "\" in " + what);
    }
    // A document without a version is accepted; one that has it must match exactly.
    if (const json* version = codec::member(document, "version")) {
        ReadContext::Step step(ctx, "version");
        int64_t v = codec::integer(*version, ctx, INT32_MIN, INT32_MAX);
        if (v != sceneFormatVersion)
            ctx.fail("version " + std::to_string(v) + " is not read by this build (it reads " +
                     std::to_string(sceneFormatVersion) + ")");
    }
    const json* objects = codec::member(document, "objects");
    if (!objects) ctx.fail("missing \"objects\"");
    ReadContext::Step step(ctx, "objects");
    if (!objects->is_array()) ctx.fail("expected a list of objects");
}

Prefab::Prefab(std::string path, std::string file, nlohmann::json document)
    : path_(std::move(path)), file_(std::move(file)), document_(std::move(document)) {
    // Uses the members, because the parameters of the same content have already been moved from.
    ReadContext ctx(file_);
    checkDocument(document_, ctx, "a prefab file");
    // Must follow checkDocument: on a mutable document, operator[] would insert a null for a
    // missing key.
    const json& objects = document_["objects"];
    ReadContext::Step step(ctx, "objects");
    // Also protects the access to objects[0] below, which does no bounds check of its own.
    if (objects.size() != 1) ctx.fail("a prefab holds exactly one root object");
    ReadContext::Step first(ctx, std::size_t{0});
    if (!objects[0].is_object()) ctx.fail("expected an object");
}

} // namespace engine
