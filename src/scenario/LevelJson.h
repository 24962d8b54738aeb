// A stable JSON picture of a level: one object per level with an array per
// record kind, field names as in the model, stored values as they are held,
// and links written as list positions (-1 for none). Keys keep a fixed
// order and every record sits on one line, so two dumps diff cleanly.
#pragma once

#include <cstdint>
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

    JsonValue() = default;
    JsonValue(bool b) : type_(Type::Bool), int_(b) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    JsonValue(T v) : type_(Type::Int), int_(int64_t(v)) {}
    JsonValue(double d) : type_(Type::Double), double_(d) {}
    JsonValue(std::string s) : type_(Type::String), string_(std::move(s)) {}
    JsonValue(const char* s) : type_(Type::String), string_(s) {}

    static JsonValue Array() { return JsonValue(Type::Array); }
    static JsonValue Object() { return JsonValue(Type::Object); }

    Type type() const { return type_; }
    int64_t AsInt() const { return int_; }
    double AsDouble() const { return double_; }
    const std::string& AsString() const { return string_; }

    // Arrays.
    JsonValue& Push(JsonValue v);
    const std::vector<JsonValue>& Items() const { return items_; }
    std::vector<JsonValue>& Items() { return items_; }
    // Objects keep their keys in insertion order.
    JsonValue& Set(const std::string& key, JsonValue v);
    const JsonValue* Find(const std::string& key) const;
    JsonValue* Find(const std::string& key);
    bool Remove(const std::string& key);
    const std::vector<std::pair<std::string, JsonValue>>& Members() const { return members_; }

    bool operator==(const JsonValue& o) const;
    bool operator!=(const JsonValue& o) const { return !(*this == o); }

    // Containers nested less than `breakDepth` deep put each member or item
    // on its own line; deeper ones (one record) stay on one line.
    std::string Dump(int breakDepth = 2) const;
    // Everything on one line.
    std::string DumpCompact() const;

private:
    explicit JsonValue(Type t) : type_(t) {}
    void Write(std::string& out, int depth, int breakDepth) const;

    Type type_ = Type::Null;
    int64_t int_ = 0;
    double double_ = 0;
    std::string string_;
    std::vector<JsonValue> items_;
    std::vector<std::pair<std::string, JsonValue>> members_;
};

// Every record of the level; with an entry also its directory fields.
JsonValue LevelToJson(const Level& level, const DirectoryEntry* entry = nullptr);

}  // namespace vask
