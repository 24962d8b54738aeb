// A stable JSON picture of a level: one object per level with an array per
// record kind, field names as in the model, stored values as they are held,
// and links written as list positions (-1 for none). Keys keep a fixed
// order and every record sits on one line, so two dumps diff cleanly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/Level.h"
#include "scenario/DirectoryEntry.h"

namespace vask {

class JsonValue {
public:
    enum class Type { Null, Bool, Int, Double, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    JsonValue() : JsonValue(Type::Null, 0, 0) {}
    JsonValue(bool b) : JsonValue(Type::Bool, b, 0) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    JsonValue(T v) : JsonValue(Type::Int, int64_t(v), 0) {}
    JsonValue(double d) : JsonValue(Type::Double, 0, d) {}
    JsonValue(std::string s);
    JsonValue(const char* s) : JsonValue(std::string(s)) {}
    JsonValue(const JsonValue& o);
    JsonValue& operator=(const JsonValue& o);
    JsonValue(JsonValue&&) noexcept;
    JsonValue& operator=(JsonValue&&) noexcept;
    ~JsonValue();

    // `reserve` makes room for items or members known ahead.
    static JsonValue Array(size_t reserve = 0);
    static JsonValue Object(size_t reserve = 0);

    Type type() const { return type_; }
    int64_t AsInt() const { return int_; }
    double AsDouble() const { return double_; }
    const std::string& AsString() const;

    // Arrays.
    JsonValue& Push(JsonValue v);
    const std::vector<JsonValue>& Items() const;
    std::vector<JsonValue>& Items();
    // Objects keep their keys in insertion order. Set replaces a key that is
    // there; Add appends without looking (the caller knows the key is new).
    JsonValue& Set(const std::string& key, JsonValue v);
    JsonValue& Add(std::string key, JsonValue v);
    const JsonValue* Find(const std::string& key) const;
    JsonValue* Find(const std::string& key);
    bool Remove(const std::string& key);
    const std::vector<Member>& Members() const;

    bool operator==(const JsonValue& o) const;
    bool operator!=(const JsonValue& o) const { return !(*this == o); }

    // Containers nested less than `breakDepth` deep put each member or item
    // on its own line; deeper ones (one record) stay on one line.
    std::string Dump(int breakDepth = 2) const;
    // Everything on one line.
    std::string DumpCompact() const;
    // Appends the value as Dump would write it as an item `depth` deep inside
    // outer containers, without a final line break: lets a caller write a
    // long array one item at a time.
    void AppendNested(std::string& out, int depth, int breakDepth) const { Write(out, depth, breakDepth); }

private:
    // Numbers, by far the most common values, carry no payload.
    struct Payload;
    JsonValue(Type t, int64_t i, double d);
    Payload& Own();
    void Write(std::string& out, int depth, int breakDepth) const;

    Type type_;
    int64_t int_;
    double double_;
    std::unique_ptr<Payload> payload_;
};

// Every record of the level; with an entry also its directory fields.
JsonValue LevelToJson(const Level& level, const DirectoryEntry* entry = nullptr);

}  // namespace vask
