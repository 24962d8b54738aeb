/*
 * Checks the conversion between the game's one-byte characters and UTF-8. Each of the 256 bytes
 * goes to UTF-8 and back and, where iconv knows the set, is compared with the system's own table.
 * Fixed pairs then pin down single characters, and the last test covers text that cannot be
 * converted.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "model/GameText.h"

using namespace vask;

namespace {

// glibc's own table of the set, as an independent reference.
bool IconvByte(iconv_t cd, uint8_t byte, std::string& utf8) {
    char in[1] = {char(byte)};
    char out[8] = {};
    char* ip = in;
    char* op = out;
    size_t il = 1, ol = sizeof out;
    // Calling iconv with no buffers returns the descriptor to its initial state, so a failed byte
    // cannot affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) return false;
    // ol counts the bytes left unused: a two-byte character leaves 6 of 8, so 2 are kept.
    utf8.assign(out, sizeof out - ol);
    return true;
}

}  // namespace

TEST(GameText, EveryByteBothWays) {
    iconv_t cd = iconv_open("UTF-8", "MACINTOSH");
    // Without the converter the round trips still run; only the comparison is skipped.
    const bool haveIconv = cd != iconv_t(-1);
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        // The length is given explicitly, so byte 0 is a character here and not the end of the
        // text.
        const std::string one(1, char(b));
        const std::string utf8 = GameTextToUtf8(one);
        std::string back;
        ASSERT_TRUE(Utf8ToGameText(utf8, back));
        EXPECT_EQ(back, one);
        uint8_t single = 0;
        ASSERT_TRUE(UnicodeToGameChar(GameCharToUnicode(uint8_t(b)), single));
        EXPECT_EQ(single, b);
        // glibc differs from Apple's table in two bytes: the logo (a private
        // code of its own) and the increment sign (Greek Delta, read back too).
        std::string reference;
        if (haveIconv && b != 0xF0 && IconvByte(cd, uint8_t(b), reference)) {
            // Only the outgoing comparison is left out for 0xC6; reading the reference back must
            // still give this byte.
            if (b != 0xC6) {
                EXPECT_EQ(utf8, reference);
            }
            ASSERT_TRUE(Utf8ToGameText(reference, back));
            EXPECT_EQ(back, one);
        }
    }
    if (haveIconv) iconv_close(cd);
    EXPECT_EQ(GameCharToUnicode(0xF0), U'\uF8FF');
    EXPECT_EQ(GameCharToUnicode(0xC6), U'\u2206');
}

TEST(GameText, KnownCharacters) {
    struct Case {
        uint8_t byte;
        const char* utf8;
    } cases[] = {{0x8E, "é"}, {0x92, "í"}, {0x9F, "ü"}, {0x80, "Ä"}, {0xA7, "ß"},  {0xCA, "\u00A0"},
                 {0xD2, "“"}, {0xD5, "’"}, {0xDB, "€"}, {0xA5, "•"}, {0x0D, "\r"}, {0x41, "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(GameTextToUtf8(std::string(1, char(c.byte))), c.utf8);
        std::string bytes;
        ASSERT_TRUE(Utf8ToGameText(c.utf8, bytes));
        EXPECT_EQ(bytes, std::string(1, char(c.byte)));
    }
    // The hex escapes stop at n and s, which are not hex digits, so each is one byte.
    EXPECT_EQ(GameTextToUtf8("Ub\x92nam gigant\x8es"), "Ubínam gigantés");
}

TEST(GameText, RefusesWhatTheSetCannotHold) {
    struct Case {
        const char* text;
        // A well-formed character outside the set is reported as itself; malformed bytes are
        // reported as U+FFFD.
        char32_t refused;
    } cases[] = {
        {"snow \u2603", U'\u2603'},   // outside the set
        {"\u00E9\u0142", U'\u0142'},  // first refusal after a good character
        {"x\xC3", U'\uFFFD'},         // cut short
        {"\xC0\xAF", U'\uFFFD'},      // overlong
        {"\xED\xA0\x80", U'\uFFFD'},  // a surrogate
        {"\xF0\x9F\x98\x80", U'\U0001F600'},
        {"\xFF", U'\uFFFD'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The earlier content must survive a refusal, even when a good character came before the
        // refused one.
        std::string bytes = "kept";
        char32_t refused = 0;
        EXPECT_FALSE(Utf8ToGameText(c.text, bytes, &refused));
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(bytes, "kept");
    }
    EXPECT_EQ(RefusedCharacterMessage(U'\u2603'),
              "The character \"\u2603\" (U+2603) is not in the game's character set; use another character.");
    // U+FFFD stands for malformed input, so its message quotes no character.
    EXPECT_EQ(RefusedCharacterMessage(U'\uFFFD').find('"'), std::string::npos);
}
