#pragma once
// How field values travel to and from JSON. Reading is strict: a value of the wrong JSON type is an
// error naming the file and the JSON path, never a silent default.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Ray.hpp"
#include "engine/core/Vector.hpp"

namespace engine {

// One bad input: the file, the JSON path inside it, and what is wrong.
class LoadError : public std::runtime_error {
public:
    LoadError(std::string file, std::string path, const std::string& message)
        : std::runtime_error(file + ": " + (path.empty() ? "/" : path) + ": " + message), file_(std::move(file)),
          path_(std::move(path)) {}
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }

private:
    std::string file_;
    std::string path_;
};

class ReadContext {
public:
    explicit ReadContext(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }
    std::string path() const;
    [[noreturn]] void fail(const std::string& message) const;

    // Scoped step into the JSON tree, for error paths.
    class Step {
    public:
        Step(ReadContext& ctx, std::string_view key) : ctx_(ctx) { ctx_.pushStep(key); }
        Step(ReadContext& ctx, size_t index) : ctx_(ctx) { ctx_.pushStep(index); }
        ~Step() { ctx_.popStep(); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        ReadContext& ctx_;
    };

    // File-local ids of the objects being built.
    void defineId(int64_t id, Object* object);
    Object* lookup(int64_t id) const;
    // A reference field: resolved once every object of the file exists. The assign function returns false
    // when the object is not of the field's type.
    void deferReference(const nlohmann::json& value, std::string expected, std::function<bool(Object*)> assign);
    // The same, naming the expected type by its registered name only if the reference turns out wrong.
    void deferReference(const nlohmann::json& value, const std::type_info& expected, std::function<bool(Object*)> assign);
    // Runs every deferred assignment, then the actions queued with afterReferences.
    void resolveReferences();

    // For values read into temporary storage (properties): whether the read deferred references, a way to
    // take them back, and an action to run once they are filled in.
    std::size_t pendingReferences() const { return pending_.size(); }
    void discardPendingFrom(std::size_t count);
    void afterReferences(std::function<void()> action) { afterReferences_.push_back(std::move(action)); }

    // References to objects outside the set being read (instantiate), by index.
    std::vector<std::shared_ptr<ObjectControl>>* externals = nullptr;

private:
    struct Pending {
        // Where the reference was read: a slice of pendingPaths_, so deferring one allocates nothing.
        std::size_t pathStart;
        std::size_t pathLength;
        int64_t id;
        long externalIndex;
        std::string expected;
        const std::type_info* expectedType;
        std::function<bool(Object*)> assign;
    };
    void defer(const nlohmann::json& value, std::string expected, const std::type_info* expectedType,
               std::function<bool(Object*)> assign);
    void pushStep(std::string_view key);
    void pushStep(size_t index);
    void popStep() {
        path_.resize(stepStarts_.back());
        stepStarts_.pop_back();
    }
    std::string file_;
    // The current path as text, and where each step begins in it: every reference keeps a copy of the
    // path it was read at, so taking one must be cheap.
    std::string path_;
    std::vector<std::size_t> stepStarts_;
    std::unordered_map<int64_t, Object*> ids_;
    std::string pendingPath(const Pending& p) const { return pendingPaths_.substr(p.pathStart, p.pathLength); }
    std::vector<Pending> pending_;
    std::string pendingPaths_;
    std::vector<std::function<void()>> afterReferences_;
};

class WriteContext {
public:
    // Ids for the objects being written; a reference to anything else goes to externals when they are
    // kept (instantiate) and is written as null otherwise.
    std::unordered_map<const Object*, int64_t> ids;
    std::vector<std::shared_ptr<ObjectControl>>* externals = nullptr;
    nlohmann::json reference(const Object* object);
};

template <typename T, typename Enable = void> struct FieldCodec {
    static_assert(sizeof(T) == 0, "no FieldCodec for this field type");
};

// Enumerations read by name or by value; names come from EnumNames<T>::get().
template <typename T> struct EnumNames {
    static const std::vector<std::pair<std::string, int>>& get() {
        static const std::vector<std::pair<std::string, int>> none;
        return none;
    }
};
// Registers the names of an enumeration: VITRAK_ENUM_NAMES(Items, {{"None", -1}, {"RedPaint", 0}})
#define VITRAK_ENUM_NAMES(Type, ...)                                                                        \
    template <> struct engine::EnumNames<Type> {                                                           \
        static const std::vector<std::pair<std::string, int>>& get() {                                     \
            static const std::vector<std::pair<std::string, int>> names = __VA_ARGS__;                     \
            return names;                                                                                  \
        }                                                                                                  \
    }

namespace codec {
// The registered name of a type ("Door", "GameObject"), or its C++ name when it has none.
std::string typeLabel(const std::type_info& type);
// A key's value in a JSON object; null when the key is absent or the value is not an object.
const nlohmann::json* member(const nlohmann::json& object, const char* key);
// A JSON list of numbers, built directly (nlohmann's brace form first checks whether it is an object).
nlohmann::json numbers(std::initializer_list<float> values);
double number(const nlohmann::json& v, ReadContext& ctx);
// A number for a float: finite and within a float's range.
float singleNumber(const nlohmann::json& v, ReadContext& ctx);
int64_t integer(const nlohmann::json& v, ReadContext& ctx, int64_t lo, int64_t hi);
std::vector<float> floats(const nlohmann::json& v, size_t count, ReadContext& ctx);
// The same into caller storage, without allocating (vectors, rotations and colours are read by the thousand).
void floatsInto(const nlohmann::json& v, float* out, size_t count, ReadContext& ctx);
} // namespace codec

template <> struct FieldCodec<bool> {
    static void read(const nlohmann::json& v, bool& out, ReadContext& ctx) {
        if (!v.is_boolean()) ctx.fail("expected true or false");
        out = v.get<bool>();
    }
    static nlohmann::json write(bool v, WriteContext&) { return v; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void read(const nlohmann::json& v, T& out, ReadContext& ctx) {
        out = static_cast<T>(codec::integer(v, ctx, static_cast<int64_t>(std::numeric_limits<T>::min()),
                                            static_cast<int64_t>(std::numeric_limits<T>::max())));
    }
    static nlohmann::json write(T v, WriteContext&) { return v; }
};

template <typename T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void read(const nlohmann::json& v, T& out, ReadContext& ctx) {
        if constexpr (std::is_same_v<T, float>)
            out = codec::singleNumber(v, ctx);
        else
            out = static_cast<T>(codec::number(v, ctx));
    }
    static nlohmann::json write(T v, WriteContext&) { return v; }
};

template <typename T> struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void read(const nlohmann::json& v, T& out, ReadContext& ctx) {
        if (v.is_string()) {
            for (const auto& [name, value] : EnumNames<T>::get()) {
                if (name == v.get_ref<const std::string&>()) {
                    out = static_cast<T>(value);
                    return;
                }
            }
            ctx.fail("unknown value \"" + v.get<std::string>() + "\"");
        }
        out = static_cast<T>(codec::integer(v, ctx, INT32_MIN, INT32_MAX));
    }
    static nlohmann::json write(T v, WriteContext&) {
        for (const auto& [name, value] : EnumNames<T>::get())
            if (value == static_cast<int>(v)) return name;
        return static_cast<int>(v);
    }
};

template <> struct FieldCodec<std::string> {
    static void read(const nlohmann::json& v, std::string& out, ReadContext& ctx) {
        if (!v.is_string()) ctx.fail("expected a string");
        out = v.get<std::string>();
    }
    static nlohmann::json write(const std::string& v, WriteContext&) { return v; }
};

template <> struct FieldCodec<Vector2> {
    static void read(const nlohmann::json& v, Vector2& out, ReadContext& ctx);
    static nlohmann::json write(Vector2 v, WriteContext&) { return codec::numbers({v.x, v.y}); }
};
template <> struct FieldCodec<Vector3> {
    static void read(const nlohmann::json& v, Vector3& out, ReadContext& ctx);
    static nlohmann::json write(Vector3 v, WriteContext&) { return codec::numbers({v.x, v.y, v.z}); }
};
template <> struct FieldCodec<Vector4> {
    static void read(const nlohmann::json& v, Vector4& out, ReadContext& ctx);
    static nlohmann::json write(Vector4 v, WriteContext&) { return codec::numbers({v.x, v.y, v.z, v.w}); }
};
// Rotations are written as Euler angles in degrees, as an editor shows them.
template <> struct FieldCodec<Quaternion> {
    static void read(const nlohmann::json& v, Quaternion& out, ReadContext& ctx);
    static nlohmann::json write(Quaternion q, WriteContext& ctx);
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <> struct FieldCodec<Color> {
    static void read(const nlohmann::json& v, Color& out, ReadContext& ctx);
    static nlohmann::json write(Color c, WriteContext&) { return codec::numbers({c.r, c.g, c.b, c.a}); }
};
// Layer masks: a number, or a list of layer numbers.
template <> struct FieldCodec<LayerMask> {
    static void read(const nlohmann::json& v, LayerMask& out, ReadContext& ctx);
    static nlohmann::json write(LayerMask m, WriteContext&) { return m.value; }
};

template <typename T> struct FieldCodec<std::vector<T>> {
    static void read(const nlohmann::json& v, std::vector<T>& out, ReadContext& ctx) {
        if (!v.is_array()) ctx.fail("expected a list");
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            ReadContext::Step step(ctx, i);
            if constexpr (std::is_same_v<T, bool>) {
                bool item = false;
                FieldCodec<bool>::read(v[i], item, ctx);
                out[i] = item;
            } else {
                // In place: a reference element is filled in later through its address.
                FieldCodec<T>::read(v[i], out[i], ctx);
            }
        }
    }
    static nlohmann::json write(const std::vector<T>& v, WriteContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& item : v) a.push_back(FieldCodec<T>::write(item, ctx));
        return a;
    }
};

} // namespace engine
