// Basic value types shared by every record of a level.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vask {

// The "no reference" index; stored as 0xFFFF in 16-bit fields.
inline constexpr int16_t NONE = -1;
inline constexpr uint16_t NO_TEXTURE = 0xFFFF;

// Kind codes of the geometric elements; they also select a Level list.
enum class ElementKind : int32_t {
    Unset = -1,
    Point = 2,
    Line = 3,
    Side = 4,
    Polygon = 5,
    Object = 6,
    Annotation = 9,
};

inline constexpr int kMaxPolygonVertices = 8;

// A four-character chunk tag, big-endian as in the file ('PNTS' etc.).
constexpr uint32_t MakeTag(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

inline std::string TagToString(uint32_t tag) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) s[i] = char((tag >> (24 - 8 * i)) & 0xFF);
    return s;
}

// A fixed-size text field that is NUL-terminated only when shorter than N.
template <size_t N>
std::string FixedText(const char (&field)[N]) {
    size_t len = 0;
    while (len < N && field[len] != '\0') ++len;
    return std::string(field, len);
}

// Copies text into a fixed field, truncating at N and padding with NULs.
template <size_t N>
void SetFixedText(char (&field)[N], std::string_view text) {
    size_t len = text.size() < N ? text.size() : N;
    for (size_t i = 0; i < N; ++i) field[i] = i < len ? text[i] : '\0';
}

}  // namespace vask
