/*
 * Turns JSON values into engine field values and records the references between the objects being
 * read. The codec helpers check kind, size and range, and report a bad value through
 * ReadContext::fail, which throws a LoadError carrying the file and current path. References are
 * handled in two phases: defer stores an assignment with the path it was read at, and
 * resolveReferences runs the stored assignments after ids have been registered with defineId.
 * WriteContext::reference produces the same "ref" and "ext" shapes that defer accepts.
 */
#include "engine/data/Codec.hpp"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/data/Reflection.hpp"

namespace engine {

std::string ReadContext::path() const { return path_; }

// Saves the old length before appending, so popStep can restore the path by truncating. With path
// "/a", pushing "b" stores 2 and gives "/a/b"; popping cuts back to two characters.
void ReadContext::pushStep(std::string_view key) {
    stepStarts_.push_back(path_.size());
    path_ += '/';
    path_.append(key);
}

void ReadContext::pushStep(size_t index) {
    stepStarts_.push_back(path_.size());
    // A 64-bit index has at most 20 decimal digits, so to_chars always has room and its error code
    // needs no check.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    path_ += '/';
    path_.append(digits, end);
}

void ReadContext::fail(const std::string& message) const { throw LoadError(file_, path(), message); }

void ReadContext::defineId(int64_t id, Object* object) {
    // emplace leaves an existing entry untouched, so a repeated id is detected here and the first
    // object stays registered.
    if (!ids_.emplace(id, object).second) fail("id " + std::to_string(id) + " is used twice");
}

Object* ReadContext::lookup(int64_t id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
}

void ReadContext::deferReference(const nlohmann::json& value, std::string expected, std::function<bool(Object*)> assign) {
    defer(value, std::move(expected), nullptr, std::move(assign));
}

void ReadContext::deferReference(const nlohmann::json& value, const std::type_info& expected,
                                 std::function<bool(Object*)> assign) {
    defer(value, std::string(), &expected, std::move(assign));
}

void ReadContext::defer(const nlohmann::json& value, std::string expected, const std::type_info* expectedType,
                        std::function<bool(Object*)> assign) {
    // Null queues nothing: assign is not called, and the target keeps the value it had before the
    // read.
    if (value.is_null()) return;
    const nlohmann::json* ref = value.size() == 1 ? codec::member(value, "ref") : nullptr;
    if (ref && ref->is_number_integer()) {
        // An unsigned value above INT64_MAX would wrap to a negative id in the conversion below,
        // so it is refused first.
        if (ref->is_number_unsigned() && ref->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
            fail("reference to unknown id " + ref->dump());
        // The slice start is the length of pendingPaths_ before this path is appended, so the
        // entry must be built before the append. If the buffer holds 10 characters and the path
        // has 6, the slice is (10, 6). An external index of -1 marks a reference by file id.
        pending_.push_back({pendingPaths_.size(), path_.size(), ref->get<int64_t>(), -1, std::move(expected),
                            expectedType, std::move(assign)});
        pendingPaths_ += path_;
        return;
    }
    const nlohmann::json* ext = externals && value.size() == 1 ? codec::member(value, "ext") : nullptr;
    if (ext && ext->is_number_unsigned()) {
        uint64_t index = ext->get<uint64_t>();
        if (index >= externals->size()) fail("external reference out of range");
        pending_.push_back({pendingPaths_.size(), path_.size(), 0, static_cast<long>(index), std::move(expected),
                            expectedType, std::move(assign)});
        pendingPaths_ += path_;
        return;
    }
    fail("expected null or {\"ref\": id}");
}

void ReadContext::discardPendingFrom(std::size_t count) {
    if (count >= pending_.size()) return;
    // Paths are appended in the same order as entries, so cutting at the first discarded entry's
    // start removes exactly the text of the dropped ones. This must precede the erase, which
    // destroys that entry.
    pendingPaths_.resize(pending_[count].pathStart);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(count), pending_.end());
}

void ReadContext::resolveReferences() {
    for (auto& p : pending_) {
        Object* target = nullptr;
        if (p.externalIndex >= 0) {
            target = (*externals)[static_cast<size_t>(p.externalIndex)]->object;
            if (!target) continue; // the outside object died in the meantime: the reference stays empty
        } else {
            target = lookup(p.id);
            if (!target) throw LoadError(file_, pendingPath(p), "reference to unknown id " + std::to_string(p.id));
        }
        if (!p.assign(target)) {
            // The label is worked out only on failure; a successful reference costs no type
            // lookup.
            std::string expected = p.expectedType ? codec::typeLabel(*p.expectedType) : p.expected;
            std::string what = p.externalIndex >= 0 ? "the outside object" : "id " + std::to_string(p.id);
            throw LoadError(file_, pendingPath(p), what + " is not a " + expected);
        }
    }
    pending_.clear();
    pendingPaths_.clear();
    // The queue is moved out before it runs, because an action may call afterReferences again and
    // growing the vector being iterated would invalidate the loop. Such an addition waits for the
    // next call.
    auto actions = std::move(afterReferences_);
    afterReferences_.clear();
    for (auto& action : actions) action();
}

nlohmann::json WriteContext::reference(const Object* object) {
    if (!object) return nullptr;
    nlohmann::json out = nlohmann::json::object();
    auto& map = out.get_ref<nlohmann::json::object_t&>();
    auto it = ids.find(object);
    // An object in the written set takes precedence, so "ext" is used only for objects without an
    // id here.
    if (it != ids.end()) {
        map.emplace("ref", it->second);
        return out;
    }
    if (externals) {
        externals->push_back(object->control());
        // The index is that of the entry just pushed: the first outside reference gets 0. The same
        // object referenced twice gets two entries.
        map.emplace("ext", externals->size() - 1);
        return out;
    }
    return nullptr;
}

namespace codec {

std::string typeLabel(const std::type_info& type) {
    if (type == typeid(Object)) return "Object";
    if (const TypeInfo* info = TypeRegistry::find(std::type_index(type))) return info->name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle allocates with malloc, so the buffer is freed here after its text has been
    // copied; free accepts the null left by a failed demangle.
    std::free(demangled);
    return out;
}

nlohmann::json numbers(std::initializer_list<float> values) {
    nlohmann::json out = nlohmann::json::array();
    auto& items = out.get_ref<nlohmann::json::array_t&>();
    items.reserve(values.size());
    for (float v : values) items.emplace_back(v);
    return out;
}

// The returned pointer refers into the given object, so it is valid only while that entry exists.
const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto& map = object.get_ref<const nlohmann::json::object_t&>();
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

double number(const nlohmann::json& v, ReadContext& ctx) {
    if (!v.is_number()) ctx.fail("expected a number");
    double d = v.get<double>();
    if (!std::isfinite(d)) ctx.fail("expected a finite number");
    return d;
}

float singleNumber(const nlohmann::json& v, ReadContext& ctx) {
    double d = number(v, ctx);
    // Checked before narrowing: 1e39 is a finite double but does not fit a float.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) ctx.fail("number out of range");
    return static_cast<float>(d);
}

int64_t integer(const nlohmann::json& v, ReadContext& ctx, int64_t lo, int64_t hi) {
    int64_t value = 0;
    if (v.is_number_integer()) {
        if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) ctx.fail("number out of range");
        value = v.get<int64_t>();
    } else if (v.is_number_float()) {
        double d = v.get<double>();
        // Whole-valued floats such as 3.0 are accepted. The 9.2e18 limit lies just below 2^63
        // (about 9.223e18), which keeps the cast below defined.
        if (!std::isfinite(d) || d != std::floor(d) || d < -9.2e18 || d > 9.2e18) ctx.fail("expected a whole number");
        value = static_cast<int64_t>(d);
    } else {
        ctx.fail("expected a whole number");
    }
    if (value < lo || value > hi) ctx.fail("number out of range");
    return value;
}

std::vector<float> floats(const nlohmann::json& v, size_t count, ReadContext& ctx) {
    std::vector<float> out(count);
    floatsInto(v, out.data(), count, ctx);
    return out;
}

void floatsInto(const nlohmann::json& v, float* out, size_t count, ReadContext& ctx) {
    if (!v.is_array() || v.size() != count) ctx.fail("expected a list of " + std::to_string(count) + " numbers");
    for (size_t i = 0; i < count; ++i) {
        const nlohmann::json& item = v[i];
        if (item.is_number_float() || item.is_number_integer()) {
            // The common case needs no path step; a fault is reported with one.
            double d = item.get<double>();
            // A NaN fails this comparison too, so it falls through with oversized and non-numeric
            // items to the path that reports the index.
            if (std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())) {
                out[i] = static_cast<float>(d);
                continue;
            }
        }
        ReadContext::Step step(ctx, i);
        out[i] = singleNumber(item, ctx);
    }
}

} // namespace codec

void FieldCodec<Vector2>::read(const nlohmann::json& v, Vector2& out, ReadContext& ctx) {
    // Reading into a local array leaves out unchanged if an item is refused partway.
    float f[2];
    codec::floatsInto(v, f, 2, ctx);
    out = {f[0], f[1]};
}

void FieldCodec<Vector3>::read(const nlohmann::json& v, Vector3& out, ReadContext& ctx) {
    float f[3];
    codec::floatsInto(v, f, 3, ctx);
    out = {f[0], f[1], f[2]};
}

void FieldCodec<Vector4>::read(const nlohmann::json& v, Vector4& out, ReadContext& ctx) {
    float f[4];
    codec::floatsInto(v, f, 4, ctx);
    out = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<Quaternion>::read(const nlohmann::json& v, Quaternion& out, ReadContext& ctx) {
    float f[3];
    codec::floatsInto(v, f, 3, ctx);
    out = Quaternion::euler(f[0], f[1], f[2]);
}

nlohmann::json FieldCodec<Quaternion>::write(Quaternion q, WriteContext&) {
    Vector3 e = q.eulerAngles();
    return codec::numbers({e.x, e.y, e.z});
}

void FieldCodec<Color>::read(const nlohmann::json& v, Color& out, ReadContext& ctx) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // The lengths include the '#', so pairs start at 1, 3, 5 and, with alpha, 7. In "#FF8000"
        // green is "80": 8 * 16 + 0 = 128, and 128 / 255 is about 0.502. Alpha is then 1.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ctx.fail("expected \"#RRGGBB\" or \"#RRGGBBAA\"");
        auto hex = [&](size_t at) {
            int value = 0;
            for (size_t i = at; i < at + 2; ++i) {
                char c = s[i];
                int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
                if (d < 0) ctx.fail("bad hex digit in colour");
                value = value * 16 + d;
            }
            return value / 255.0f;
        };
        out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) ctx.fail("expected [r, g, b] or [r, g, b, a]");
    // List components are not clamped to 0..1; they only have to fit a float.
    auto f = codec::floats(v, v.size(), ctx);
    out = {f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f};
}

void FieldCodec<LayerMask>::read(const nlohmann::json& v, LayerMask& out, ReadContext& ctx) {
    if (v.is_array()) {
        uint32_t mask = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            ReadContext::Step step(ctx, i);
            // The 0 to 31 limit keeps the shift within 32 bits. [0, 3] gives 1 | 8 = 9, a repeated
            // layer changes nothing, and an empty list gives 0.
            mask |= 1u << codec::integer(v[i], ctx, 0, 31);
        }
        out = LayerMask(mask);
        return;
    }
    // -1 is the editor's "Everything".
    int64_t value = codec::integer(v, ctx, INT32_MIN, UINT32_MAX);
    // The accepted range covers signed and unsigned spellings of one mask: -1 and 4294967295 both
    // become 0xFFFFFFFF.
    out = LayerMask(static_cast<uint32_t>(value));
}

} // namespace engine
