/*
 * Checks the terminal codec in both directions, between editor text with inline style codes and
 * the stored form of header, page table, font change table and text block. Encoding moves the
 * codes out into font changes and decoding puts them back, so offsets differ between file and
 * memory. The helpers build a terminal, encode it, cut out its text block and decode it again.
 * Encoding also updates the terminal it is given, so tests read lengths, offsets and font changes
 * only after it. The last test repeats the round trip on real levels when a corpus is available.
 */
#include <gtest/gtest.h>

#include "scenario/ByteReader.h"
#include "scenario/LevelCodec.h"
#include "scenario/LevelFixture.h"
#include "scenario/TerminalCodec.h"

using namespace vask;
using namespace vask::testing;

namespace {

// Leaves the counts, offsets and lengths for EncodeTerminal to fill in.
Terminal OnePage(const std::string& text, uint16_t flags = 0) {
    Terminal t;
    t.flags = flags;
    TerminalPage p;
    p.type = 12;
    p.SetText(text);
    t.pages.push_back(p);
    return t;
}

// Takes a non-const reference because encoding writes the derived fields back into t. Uses EXPECT
// since the ASSERT macros need a function returning void.
std::vector<uint8_t> Stored(Terminal& t) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(EncodeTerminal(t, out, error)) << error;
    return out;
}

// The text block of a stored terminal.
std::vector<uint8_t> TextOf(const std::vector<uint8_t>& stored) {
    // Skips total length, flags and lines per page, two bytes each, to reach the two counts. With
    // one page and one font change the text starts at 10 + 12 + 6 = 28.
    ByteReader r(stored.data(), stored.size());
    r.Skip(6);
    size_t pages = size_t(r.I16());
    size_t fonts = size_t(r.I16());
    size_t at = kTerminalHeaderSize + kTerminalPageSize * pages + kTerminalFontChangeSize * fonts;
    return std::vector<uint8_t>(stored.begin() + long(at), stored.end());
}

Terminal Decoded(const std::vector<uint8_t>& stored) {
    Terminal t;
    std::string why;
    // The return value is the number of bytes used, so this also proves that nothing is left over.
    EXPECT_EQ(DecodeTerminal(stored.data(), stored.size(), t, &why), stored.size()) << why;
    return t;
}

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// What a save leaves in memory must be what a reload of its bytes gives.
void ExpectSameAsDecodedOwnBytes(Terminal& t) {
    std::vector<uint8_t> stored;
    std::string error;
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(EncodeTerminal(t, stored, error)) << error;
    Terminal back = Decoded(stored);
    EXPECT_EQ(t.totalLength, back.totalLength);
    EXPECT_EQ(t.pageCount, back.pageCount);
    EXPECT_EQ(t.fontChangeCount, back.fontChangeCount);
    ASSERT_EQ(t.pages.size(), back.pages.size());
    for (size_t i = 0; i < t.pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i));
        const auto& a = t.pages[i];
        const auto& b = back.pages[i];
        EXPECT_EQ(a.flags, b.flags);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.permutation, b.permutation);
        EXPECT_EQ(a.startIndex, b.startIndex);
        EXPECT_EQ(a.length, b.length);
        EXPECT_EQ(a.maximumLineCount, b.maximumLineCount);
        // Decoded text ends in CR LF and has upper-case style letters, so encoding must have
        // brought the in-memory text to that form as well.
        EXPECT_EQ(a.Text(), b.Text());
    }
    ASSERT_EQ(t.fontChanges.size(), back.fontChanges.size());
    for (size_t i = 0; i < t.fontChanges.size(); ++i) {
        SCOPED_TRACE("font change " + std::to_string(i));
        EXPECT_EQ(t.fontChanges[i].index, back.fontChanges[i].index);
        EXPECT_EQ(t.fontChanges[i].face, back.fontChanges[i].face);
        EXPECT_EQ(t.fontChanges[i].colour, back.fontChanges[i].colour);
    }
}

}  // namespace

// In each whole group of four the first two bytes stay, the third is XORed with 0xFE and the
// fourth with 0xED. One to three bytes left at the end are each XORed with 0xFE. So in "abcde" the
// c becomes 0x9D, the d 0x89 and the trailing e 0x9B.
TEST(TerminalScramble, FollowsTheGamesRule) {
    struct Case {
        std::string plain;
        std::vector<uint8_t> scrambled;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {0x61 ^ 0xFE}},
        {"abcd", {0x61, 0x62, 0x63 ^ 0xFE, 0x64 ^ 0xED}},
        {"abcde", {0x61, 0x62, 0x9D, 0x89, 0x9B}},
        {"abcdefg", {0x61, 0x62, 0x9D, 0x89, 0x65 ^ 0xFE, 0x66 ^ 0xFE, 0x67 ^ 0xFE}},
        {"abcdefgh", {0x61, 0x62, 0x9D, 0x89, 0x65, 0x66, 0x67 ^ 0xFE, 0x68 ^ 0xED}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        std::vector<uint8_t> bytes = Bytes(c.plain);
        // The empty case may pass a null pointer with size 0, which has to be accepted.
        ScrambleTerminalText(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, c.scrambled);
        // XOR undoes itself, so the same call scrambles and unscrambles.
        ScrambleTerminalText(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, Bytes(c.plain));
    }
}

TEST(TerminalCodec, ScrambledTextIsStoredWithTheGamesRuleAndReadBack) {
    Terminal t = OnePage("abcde", TerminalFlags::Encrypted);
    auto stored = Stored(t);
    // "abcde", CR, NUL: one whole group, then three trailing bytes.
    EXPECT_EQ(TextOf(stored), (std::vector<uint8_t>{0x61, 0x62, 0x9D, 0x89, 0x9B, 0x0D ^ 0xFE, 0x00 ^ 0xFE}));
    Terminal back = Decoded(stored);
    ASSERT_EQ(back.pages.size(), 1u);
    EXPECT_EQ(back.pages[0].Text(), "abcde\r\n");
    // rawText holds the block unscrambled, with its CR and NUL but without the LF that the editor
    // text adds.
    EXPECT_EQ(back.rawText, Bytes(std::string("abcde\r") + '\0'));
}

TEST(TerminalCodec, StyleCodes) {
    struct Case {
        const char* name;
        std::string page;        // editor text
        std::string storedText;  // text block, NULs included
        std::vector<TerminalFontChange> fonts;
        std::string decoded;  // page text after a round trip
    };
    // A code is a backslash, a capital F, a letter in either case and a digit; anything else stays
    // as text. \FB5 gives face 1 (A is 0) and colour 5 at the offset the next character has once
    // codes are removed. A page with text is stored with a closing CR and NUL, an empty one as a
    // lone NUL. The NULs are added as characters because a literal would end at the first.
    const Case cases[] = {
        {"code then word", "\\FB5Hello", std::string("Hello\r") + '\0', {{0, 1, 5}}, "\\FB5Hello\r\n"},
        {"two codes in a row",
         "\\FA0\\FB1x",
         std::string("x\r") + '\0',
         {{0, 0, 0}, {0, 1, 1}},
         "\\FA0\\FB1x\r\n"},
        {"lower-case f is text", "a\\fB1", std::string("a\\fB1\r") + '\0', {}, "a\\fB1\r\n"},
        {"lower-case style letter", "a\\Fb5", std::string("a\r") + '\0', {{1, 1, 5}}, "a\\FB5\r\n"},
        {"colour not a digit", "\\FBx", std::string("\\FBx\r") + '\0', {}, "\\FBx\r\n"},
        {"code cut by page end", "ab\\FB", std::string("ab\\FB\r") + '\0', {}, "ab\\FB\r\n"},
        {"line feeds dropped", "one\r\ntwo", std::string("one\rtwo\r") + '\0', {}, "one\r\ntwo\r\n"},
        {"empty page", "", std::string(1, '\0'), {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t = OnePage(c.page);
        auto stored = Stored(t);
        EXPECT_EQ(TextOf(stored), Bytes(c.storedText));
        ASSERT_EQ(t.fontChanges.size(), c.fonts.size());
        for (size_t i = 0; i < c.fonts.size(); ++i) {
            EXPECT_EQ(t.fontChanges[i].index, c.fonts[i].index);
            EXPECT_EQ(t.fontChanges[i].face, c.fonts[i].face);
            EXPECT_EQ(t.fontChanges[i].colour, c.fonts[i].colour);
        }
        // The file counts the page without its codes, memory with them.
        ByteReader page(stored.data() + kTerminalHeaderSize, kTerminalPageSize);
        // Skips the page's flags, type and permutation to reach its start and length.
        page.Skip(6);
        EXPECT_EQ(page.I16(), 0);
        EXPECT_EQ(page.I16(), int16_t(c.storedText.size()));
        EXPECT_EQ(t.pages[0].startIndex, 0);
        // Each code takes four characters in memory. "\FB5Hello" is 7 bytes in the file, with CR
        // and NUL, and 11 in memory.
        EXPECT_EQ(t.pages[0].length, int16_t(c.storedText.size() + 4 * c.fonts.size()));
        EXPECT_EQ(t.totalLength, stored.size());
        EXPECT_EQ(StoredSize(t), stored.size());
        EXPECT_EQ(Decoded(stored).pages[0].Text(), c.decoded);
    }
}

TEST(TerminalCodec, FontChangesBeyondTheirRangeComeBackClamped) {
    ByteWriter w;
    // Built by hand, as the encoder only takes letters and single digits: a 10-byte header, one
    // page, one font change and three bytes of text.
    w.U16(10 + 12 + 6 + 3);
    w.U16(0);
    w.I16(22);
    w.I16(1);
    w.I16(1);
    w.Bytes(Words({0, 12, 0, 0, 3, 22}));
    w.Bytes(Words({0, 30, 12}));
    w.Bytes("x\r", 2);
    w.U8(0);
    Terminal t = Decoded(w.Data());
    // Face 30 comes back as Z, which is 25, and colour 12 as 9, the highest values a code can
    // spell.
    EXPECT_EQ(t.pages[0].Text(), "\\FZ9x\r\n");
    // Three stored bytes plus the four characters of the code.
    EXPECT_EQ(t.pages[0].length, 7);
}

TEST(TerminalCodec, CodesMoveLaterPagesAndSurviveARoundTrip) {
    Terminal t;
    for (const char* text : {"\\FB1one\r\nline", "", "x\\FC2y\\FA0", "last"}) {
        TerminalPage p;
        p.SetText(text);
        t.pages.push_back(p);
    }
    auto stored = Stored(t);
    EXPECT_EQ(TextOf(stored),
              Bytes(std::string("one\rline\r") + '\0' + '\0' + "xy\r" + '\0' + "last\r" + '\0'));
    // In memory a page counts the codes before it; the file holds 11.
    EXPECT_EQ(t.pages[2].startIndex, 15);
    ASSERT_EQ(t.fontChanges.size(), 3u);
    // Indexes count through the whole text block, not within a page: x is at 11, so the code
    // before y is at 12 and the one before the CR at 13.
    EXPECT_EQ(t.fontChanges[1].index, 12);
    EXPECT_EQ(t.fontChanges[2].index, 13);

    Terminal back = Decoded(stored);
    ASSERT_EQ(back.pages.size(), 4u);
    EXPECT_EQ(back.pages[0].Text(), "\\FB1one\r\nline\r\n");
    EXPECT_EQ(back.pages[1].Text(), "");
    // The code before the CR stays where it was; the final CR is added.
    EXPECT_EQ(back.pages[2].Text(), "x\\FC2y\\FA0\r\n");
    EXPECT_EQ(back.pages[3].Text(), "last\r\n");
    // Page 2 starts at 15 and takes 12 in memory: "xy", CR and NUL, plus two codes of four.
    EXPECT_EQ(back.pages[3].startIndex, 15 + 12);
    // Stored again, the bytes are the same.
    EXPECT_EQ(Stored(back), stored);
}

TEST(TerminalCodec, PagesInMemoryAfterEncodingMatchTheirDecodedBytes) {
    struct Case {
        const char* name;
        uint16_t flags;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"plain, one page", 0, {"hello\r\nworld"}},
        {"plain, several pages", 0, {"one", "", "three\r\nlines\r\nhere"}},
        {"codes on every page", 0, {"\\FB1one\r\nline", "\\FA0", "x\\FC2y\\FA0", "last"}},
        {"codes on later pages only", 0, {"a", "b", "c\\FD3d", "e\\FE4\\FB5f"}},
        {"scrambled with codes", TerminalFlags::Encrypted, {"\\FZ9top", "mid", "\\FA1end\\FB2"}},
        {"scrambled plain", TerminalFlags::Encrypted, {"abc", "defgh", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        t.flags = c.flags;
        t.linesPerPage = 22;
        int16_t n = 0;
        for (const auto& text : c.texts) {
            TerminalPage p;
            // Every page gets its own value in each field, so a mixed-up page or field cannot pass
            // unnoticed.
            p.flags = uint16_t(n);
            p.type = int16_t(12 + n);
            p.permutation = int16_t(100 + n);
            p.maximumLineCount = int16_t(20 + n);
            p.SetText(text);
            t.pages.push_back(p);
            ++n;
        }
        ExpectSameAsDecodedOwnBytes(t);
    }
}

TEST(TerminalCodec, NewTerminalHasFiveDefaultPages) {
    Terminal t = NewTerminal();
    ASSERT_EQ(t.pages.size(), 5u);
    const int16_t types[] = {1, 0, 12, 13, 5};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(t.pages[i].type, types[i]);
        EXPECT_EQ(t.pages[i].maximumLineCount, 22);
    }
    EXPECT_EQ(t.pages[2].Text(), "Body Page (main text)\r\nCan be several lines long");
    // Must come before the checks below, as startIndex and length are settled by encoding.
    auto stored = Stored(t);
    EXPECT_TRUE(t.fontChanges.empty());
    std::vector<uint8_t> text = TextOf(stored);
    for (const auto& p : t.pages) {
        // Guards the two index calculations that follow.
        ASSERT_GE(p.length, 2);
        // With no codes in any page, memory offsets equal file offsets and can index the stored
        // text directly.
        EXPECT_EQ(text[size_t(p.startIndex + p.length - 1)], 0);
        EXPECT_EQ(text[size_t(p.startIndex + p.length - 2)], '\r');
    }
}

TEST(TerminalCodec, UnreadableTerminalsAreRefused) {
    // Header: total length, flags, lines per page, pages, font changes.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The first has 6 of the 10 header bytes. The second claims 21 bytes where header and one page
    // need 22, and the third claims 500 but has 13.
    const Case cases[] = {
        {"header cut short", Words({40, 0, 22})},
        {"total below its tables", Concat({Words({21, 0, 22, 1, 0}), Words({0, 0, 0, 0, 1, 22})})},
        {"total beyond the chunk", Concat({Words({500, 0, 22, 0, 0}), Bytes("abc")})},
        {"negative page count", Words({10, 0, 22, -1, 0})},
        {"negative font count", Words({10, 0, 22, 0, -3})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Decoding into a filled terminal shows that a refusal returns 0 and gives a reason but
        // leaves the old contents alone.
        Terminal t = OnePage("kept");
        std::string why;
        EXPECT_EQ(DecodeTerminal(c.bytes.data(), c.bytes.size(), t, &why), 0u);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(t.pages[0].Text(), "kept");
    }
}

TEST(TerminalCodec, PageExtentsOutsideTheTextGiveEmptyPages) {
    // Page 0 starts beyond the text, page 1 has a negative length, page 2
    // runs past the end and is cut there.
    auto bytes = Concat({Words({10 + 36 + 4, 0, 22, 3, 0}), Words({0, 0, 0, 900, 4, 22}),
                         Words({0, 0, 0, 0, -2, 22}), Words({0, 0, 0, 1, 300, 22}), Bytes("abc\r")});
    // Bad page extents do not refuse the terminal as bad header counts do; all 50 bytes are still
    // consumed. Page 2 starts at offset 1, so its 300 bytes shrink to "bc" and CR.
    Terminal t = Decoded(bytes);
    ASSERT_EQ(t.pages.size(), 3u);
    EXPECT_EQ(t.pages[0].Text(), "");
    EXPECT_EQ(t.pages[1].Text(), "");
    EXPECT_EQ(t.pages[2].Text(), "bc\r\n");
}

TEST(TerminalCodec, TooLongATerminalIsNotStored) {
    // Page lengths are signed 16-bit, at most 32767, so 40000 characters cannot be recorded.
    Terminal t = OnePage(std::string(40000, 'x'));
    std::vector<uint8_t> out = {1, 2, 3};
    std::string error;
    EXPECT_FALSE(EncodeTerminal(t, out, error));
    EXPECT_NE(error.find("at most"), std::string::npos);
    // A failed encode must not touch the caller's buffer.
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(TerminalCodecCorpus, EveryTerminalDecodesToTextAndStoresBackUnchanged) {
    auto levels = CorpusLevels();
    if (levels.empty()) GTEST_SKIP() << "corpus not found (VASK_CORPUS_DIR)";
    int terminals = 0, scrambled = 0;
    for (const auto& c : levels) {
        for (const auto& chunk : ListChunks(c.region.data(), c.region.size())) {
            if (chunk.tag != MakeTag("term")) continue;
            // The chunk offset points at the chunk header, while its length counts only the data
            // after it.
            const uint8_t* at = c.region.data() + chunk.offset + kChunkHeaderSize;
            size_t left = chunk.length;
            // Terminals lie back to back in the chunk with no count, so each one's used size leads
            // to the next.
            while (left > 0) {
                SCOPED_TRACE(c.file + " terminal " + std::to_string(terminals));
                Terminal t;
                size_t used = DecodeTerminal(at, left, t);
                // Zero would never advance and the loop would not end, so this has to be an
                // ASSERT.
                ASSERT_GT(used, 0u);
                ++terminals;
                if (t.flags & TerminalFlags::Encrypted) ++scrambled;
                // Text left scrambled would be full of control bytes. One percent of odd bytes is
                // tolerated, and an empty terminal passes as 0 >= 0.
                size_t printable = 0, total = 0;
                for (const auto& p : t.pages)
                    for (unsigned char ch : p.Text()) {
                        ++total;
                        if (ch >= 0x20 || ch == '\r' || ch == '\n' || ch == '\t') ++printable;
                    }
                EXPECT_GE(printable * 100, total * 99) << "text does not read as text";
                // Compares byte for byte with the source, so tables, flags and scrambling must all
                // be reproduced. This encode also updates t, which makes the next check a second
                // encode of the same terminal.
                EXPECT_EQ(Stored(t), std::vector<uint8_t>(at, at + used));
                ExpectSameAsDecodedOwnBytes(t);
                at += used;
                left -= used;
            }
        }
    }
    // Without a scrambled terminal in the corpus, the unscrambling would have gone untested here.
    EXPECT_GT(scrambled, 0);
    std::printf("corpus terminals: %d, scrambled: %d\n", terminals, scrambled);
}
