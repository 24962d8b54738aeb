/*
 * Converts between the game's single-byte text and UTF-8, with one table for the upper 128
 * characters. On the way out each byte becomes a code point and is appended as UTF-8. On the way
 * back NextCodePoint decodes and UnicodeToGameChar searches a sorted copy of the same table. That
 * direction stops at the first character without a byte, and the caller can pass its code point to
 * RefusedCharacterMessage.
 */
#include "model/GameText.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace vask {

namespace {

// Bytes 0x80-0xFF; below them the set is ASCII (controls included).
constexpr char16_t kHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // F8
};

struct Reverse {
    char16_t codePoint;
    uint8_t byte;
};

// The high half sorted by code point, for the way back.
const std::array<Reverse, 128>& ReverseTable() {
    // Derived from kHigh on the first call, so a change to that table reaches both directions. The
    // sort is required by the binary search in UnicodeToGameChar.
    static const std::array<Reverse, 128> table = [] {
        std::array<Reverse, 128> t{};
        for (int i = 0; i < 128; ++i) t[size_t(i)] = {kHigh[i], uint8_t(0x80 + i)};
        std::sort(t.begin(), t.end(),
                  [](const Reverse& a, const Reverse& b) { return a.codePoint < b.codePoint; });
        return t;
    }();
    return table;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, splits into 2, 02 and 2C (hex) and gives the bytes E2 82 AC.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Reads one code point at `i`, advancing it; U+FFFD for a malformed,
// overlong or surrogate sequence (consuming one byte).
char32_t NextCodePoint(std::string_view s, size_t& i, bool& malformed) {
    const auto at = [&](size_t k) { return uint8_t(s[k]); };
    const uint8_t lead = at(i);
    malformed = false;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    char32_t c = 0, minimum = 0;
    // The lead byte's top bits give the number of bytes that follow, and its low bits start the
    // value. `minimum` is the smallest value that needs this length: C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        malformed = true;
        return 0xFFFD;
    }
    // The last byte of the sequence sits at i + extra and must exist. E2 82 at the end of the text
    // has i + 2 equal to the size and is malformed.
    if (i + size_t(extra) >= s.size()) {
        ++i;
        malformed = true;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = at(i + size_t(k));
        // Continuation bytes have the form 10xxxxxx. Stepping over the lead byte alone lets the
        // next call start at the byte that broke the sequence, which may begin a good character.
        if ((b & 0xC0) != 0x80) {
            ++i;
            malformed = true;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        malformed = true;
        return 0xFFFD;
    }
    i += size_t(extra) + 1;
    return c;
}

}  // namespace

char32_t GameCharToUnicode(uint8_t byte) {
    return byte < 0x80 ? char32_t(byte) : char32_t(kHigh[byte - 0x80]);
}

// Leaves `byte` untouched when it returns false.
bool UnicodeToGameChar(char32_t c, uint8_t& byte) {
    if (c < 0x80) {
        byte = uint8_t(c);
        return true;
    }
    // Other tables give these two bytes the Greek letters of the same glyph.
    if (c == 0x0394) c = 0x2206;
    if (c == 0x2126) c = 0x03A9;
    const auto& table = ReverseTable();
    // The search yields the first entry not below c, which may be a larger code point or the end,
    // hence the test for equality after it.
    const auto it = std::lower_bound(table.begin(), table.end(), c,
                                     [](const Reverse& r, char32_t v) { return char32_t(r.codePoint) < v; });
    if (it == table.end() || char32_t(it->codePoint) != c) return false;
    byte = it->byte;
    return true;
}

std::string GameTextToUtf8(std::string_view bytes) {
    std::string out;
    // A starting size only: characters from the upper half take two or three bytes each.
    out.reserve(bytes.size());
    for (char b : bytes) AppendUtf8(out, GameCharToUnicode(uint8_t(b)));
    return out;
}

bool Utf8ToGameText(std::string_view utf8, std::string& bytes, char32_t* refused) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        bool malformed = false;
        const char32_t c = NextCodePoint(utf8, i, malformed);
        uint8_t b = 0;
        // A well-formed U+FFFD in the input is refused as well, since the table has no byte for
        // it; `refused` does not tell the two cases apart.
        if (malformed || !UnicodeToGameChar(c, b)) {
            if (refused) *refused = c;
            return false;
        }
        out += char(b);
    }
    // Assigned only after the whole text has converted, which keeps `bytes` unchanged on failure
    // and lets `utf8` be a view of `bytes` itself.
    bytes = std::move(out);
    return true;
}

size_t Utf8SequenceAt(std::string_view utf8, size_t i) {
    if (i >= utf8.size()) return 0;
    // `i` is a local copy, so the caller's position does not move. A malformed sequence advances
    // it by one too, so the flag, not the distance, decides whether 0 is returned.
    bool malformed = false;
    const size_t from = i;
    NextCodePoint(utf8, i, malformed);
    return malformed ? 0 : i - from;
}

std::string CodePointName(char32_t c) {
    // Room for "U+", the eight hex digits a 32-bit value can need, and the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    return buf;
}

std::string RefusedCharacterMessage(char32_t c) {
    std::string shown;
    // Controls and malformed input are named by number only.
    if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != 0xFFFD) {
        shown = "\"";
        AppendUtf8(shown, c);
        shown += "\" ";
    }
    return "The character " + shown + "(" + CodePointName(c) +
           ") is not in the game's character set; use another character.";
}

}  // namespace vask
