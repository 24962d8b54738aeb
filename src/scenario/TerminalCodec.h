// Terminals between their stored form (header, page table, font change table
// and one block of text, optionally scrambled) and the editor form, where
// every page holds its own text with CR LF line ends and inline style codes
// "\F" + letter + digit. Decoding never reads outside the bytes it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Terminal.h"

namespace vask {

inline constexpr size_t kTerminalHeaderSize = 10;
inline constexpr size_t kTerminalPageSize = 12;
inline constexpr size_t kTerminalFontChangeSize = 6;
// The stored total length is 16 bits; page and font positions are signed
// 16-bit, so a storable text stays within 32767 bytes.
inline constexpr size_t kMaxTerminalSize = 65535;
inline constexpr size_t kMaxTerminalTextPosition = 32767;

// Exclusive-or scrambling of the text, as the game does it: in every whole
// group of four bytes bytes 2 and 3 are xored with FE and ED; each of the one
// to three bytes after the last whole group with FE. Its own inverse.
void ScrambleTerminalText(uint8_t* text, size_t size);

// Decodes one terminal from the start of `data`. Returns the bytes it took
// (its total length), or 0 when the terminal cannot be read (total length
// smaller than its tables or larger than `size`, negative counts); then
// `problem` says why and `terminal` is left as it was.
size_t DecodeTerminal(const uint8_t* data, size_t size, Terminal& terminal, std::string* problem = nullptr);

// Rebuilds the stored text and the font changes from the pages, updates page
// start indexes and lengths, the counts and the total length, and appends the
// stored bytes to `out`. Fails, changing nothing in `out`, when the terminal
// would not fit its 16-bit fields.
bool EncodeTerminal(Terminal& terminal, std::vector<uint8_t>& out, std::string& error);

// 10 + 12 x pages + 6 x font changes + text length; valid after EncodeTerminal.
size_t StoredSize(const Terminal& terminal);

// A terminal with the five pages a new one starts with.
Terminal NewTerminal();

}  // namespace vask
