// The game stores every text (scenario and level names, annotations,
// terminals) in the classic Macintosh single-byte character set. The model
// keeps those bytes as they are stored; everything shown to a person or
// written as JSON is UTF-8, converted here on the way out and back.
//
// All 256 bytes have a character, so bytes -> UTF-8 -> bytes gives back the
// same bytes for any stored text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vask {

// The Unicode code point of one stored byte.
char32_t GameCharToUnicode(uint8_t byte);
// The stored byte of a code point; false when the set has none.
bool UnicodeToGameChar(char32_t codePoint, uint8_t& byte);

// Stored bytes to UTF-8.
std::string GameTextToUtf8(std::string_view bytes);

// UTF-8 to stored bytes. False, with `bytes` unchanged, when a character has
// no byte in the set or the UTF-8 is malformed; `refused` then holds the first
// such character (U+FFFD for malformed input) when given.
bool Utf8ToGameText(std::string_view utf8, std::string& bytes, char32_t* refused = nullptr);

// The length of the well-formed UTF-8 sequence starting at `i`, 0 when the
// bytes there are not one.
size_t Utf8SequenceAt(std::string_view utf8, size_t i);

// "U+20AC" style name of a code point.
std::string CodePointName(char32_t codePoint);
// The message for a character the set cannot hold, naming it.
std::string RefusedCharacterMessage(char32_t codePoint);

}  // namespace vask
