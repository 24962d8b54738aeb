/*
 * Converts terminals between their bytes in a chunk and the form the editor works on. Decoding
 * weaves the separate font change table into the page texts as four-character codes, a backslash,
 * F, a letter for the face and a digit for the colour; encoding takes the codes out again and
 * rebuilds the table. Page positions therefore count text without codes in the file and with codes
 * in memory. EncodeTerminal also updates the Terminal it is given, so that it matches what
 * decoding the new bytes would give.
 */
#include "scenario/TerminalCodec.h"

#include <algorithm>

#include "scenario/ByteReader.h"

namespace vask {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

// Every CR not already followed by LF gets one, a final CR included.
std::string ToEditorForm(std::string_view stored) {
    std::string out;
    out.reserve(stored.size() + stored.size() / 16);
    for (size_t i = 0; i < stored.size(); ++i) {
        out += stored[i];
        if (stored[i] == kCR && (i + 1 >= stored.size() || stored[i + 1] != kLF)) out += kLF;
    }
    return out;
}

// Line feeds go; a text that does not end with CR gets one.
std::string ToStoredForm(std::string_view editor) {
    std::string out;
    out.reserve(editor.size() + 1);
    for (char c : editor)
        if (c != kLF) out += c;
    // "a\r\nb" becomes "a\rb\r", while an empty text stays empty and gains no line.
    if (!out.empty() && out.back() != kCR) out += kCR;
    return out;
}

// Stops at 32767, where a plain cast could turn a large position negative.
int16_t ClampToI16(size_t v) {
    return int16_t(std::min<size_t>(v, size_t(INT16_MAX)));
}

}  // namespace

// XOR undoes itself, so the same call scrambles and restores. In each group of four only the last
// two bytes change, but the one to three bytes left over are all changed: with 7 bytes, those at 2
// and 3 and then 4, 5 and 6.
void ScrambleTerminalText(uint8_t* text, size_t size) {
    size_t whole = size / 4 * 4;
    for (size_t i = 0; i < whole; i += 4) {
        text[i + 2] ^= 0xFE;
        text[i + 3] ^= 0xED;
    }
    for (size_t i = whole; i < size; ++i) text[i] ^= 0xFE;
}

// Returns the number of bytes the terminal takes up, or 0 on failure. The result is built in
// locals and moved into `terminal` at the very end, so a failure leaves it untouched.
size_t DecodeTerminal(const uint8_t* data, size_t size, Terminal& terminal, std::string* problem) {
    auto fail = [&](std::string why) -> size_t {
        if (problem) *problem = std::move(why);
        return 0;
    };
    ByteReader r(data, size);
    uint16_t total = r.U16();
    uint16_t flags = r.U16();
    int16_t linesPerPage = r.I16();
    int16_t pageCount = r.I16();
    int16_t fontCount = r.I16();
    if (r.Failed()) return fail("terminal header is cut short");
    // Must come before the casts to size_t, which would turn a negative count into a huge one.
    if (pageCount < 0 || fontCount < 0) return fail("terminal has a negative page or font change count");
    size_t tables = kTerminalHeaderSize + kTerminalPageSize * size_t(pageCount) +
                    kTerminalFontChangeSize * size_t(fontCount);
    // Keeps the unsigned subtraction that gives textSize from wrapping around.
    if (total < tables) return fail("terminal is shorter than its page and font tables");
    if (total > size) return fail("terminal is longer than the rest of its chunk");

    std::vector<TerminalPage> pages(static_cast<size_t>(pageCount), TerminalPage{});
    for (auto& p : pages) {
        p.flags = r.U16();
        p.type = r.I16();
        p.permutation = r.I16();
        p.startIndex = r.I16();
        p.length = r.I16();
        p.maximumLineCount = r.I16();
    }
    std::vector<TerminalFontChange> fonts(static_cast<size_t>(fontCount), TerminalFontChange{});
    for (auto& f : fonts) {
        f.index = r.I16();
        f.face = r.I16();
        f.colour = r.I16();
    }
    const size_t textSize = total - tables;
    std::vector<uint8_t> text = r.Bytes(textSize);
    if (r.Failed()) return fail("terminal is cut short");
    if (flags & TerminalFlags::Encrypted) ScrambleTerminalText(text.data(), text.size());

    // Codes go in front of the text byte their font change names; changes
    // that name no text byte have no place and are dropped.
    std::vector<const TerminalFontChange*> placed;
    for (const auto& f : fonts)
        if (f.index >= 0 && size_t(f.index) < textSize) placed.push_back(&f);
    // Stable, so that changes naming the same text byte keep their order from the file.
    std::stable_sort(
        placed.begin(), placed.end(),
        [](const TerminalFontChange* a, const TerminalFontChange* b) { return a->index < b->index; });
    std::vector<int> sortedIndexes;
    sortedIndexes.reserve(placed.size());
    for (const auto* f : placed) sortedIndexes.push_back(f->index);
    // Counts the codes standing in front of earlier text bytes than v; a code at v itself is not
    // counted. With indexes 3, 3 and 8, countBelow(3) is 0, countBelow(8) is 2 and countBelow(9)
    // is 3.
    auto countBelow = [&](long v) {
        return size_t(std::lower_bound(sortedIndexes.begin(), sortedIndexes.end(), v) -
                      sortedIndexes.begin());
    };

    std::string merged(textSize + 4 * placed.size(), '\0');
    std::vector<bool> isCode(merged.size(), false);
    for (size_t m = 0; m < placed.size(); ++m) {
        // Each earlier code has pushed the text on by 4 bytes: codes for text bytes 2 and 5 land
        // at 2 and 9.
        size_t at = size_t(placed[m]->index) + 4 * m;
        // Clamped so the code is always A to Z and 0 to 9, which EncodeTerminal can read back;
        // terminal.fontChanges keeps the values as stored.
        int face = std::clamp<int>(placed[m]->face, 0, 25);
        int colour = std::clamp<int>(placed[m]->colour, 0, 9);
        const char code[4] = {'\\', 'F', char('A' + face), char('0' + colour)};
        for (int k = 0; k < 4; ++k) {
            merged[at + size_t(k)] = code[k];
            isCode[at + size_t(k)] = true;
        }
    }
    // The slots that hold no code number exactly textSize, so t cannot run past the text.
    for (size_t i = 0, t = 0; i < merged.size(); ++i)
        if (!isCode[i]) merged[i] = char(text[t++]);

    for (auto& p : pages) {
        long start = p.startIndex;
        long length = p.length;
        // A code at the page's first byte belongs to that page. With codes at 1, 3 and 8, a page
        // at 3 of length 10 grows to start 7 (one code before it) and length 18 (two codes
        // inside).
        long grownLength = length + 4 * long(countBelow(start + length) - countBelow(start));
        long grownStart = start + 4 * long(countBelow(start));
        if (length <= 0) grownLength = 0;
        std::string_view body;
        // A page that starts outside the text gets an empty body, and one that runs past the end
        // is cut there.
        if (grownStart >= 0 && size_t(grownStart) < merged.size() && grownLength > 0) {
            size_t n = std::min(size_t(grownLength), merged.size() - size_t(grownStart));
            body = std::string_view(merged).substr(size_t(grownStart), n);
            // The page's text ends at its first zero byte; without one, the whole body is kept.
            body = body.substr(0, body.find('\0'));
        }
        p.startIndex = int16_t(std::clamp<long>(grownStart, INT16_MIN, INT16_MAX));
        p.length = int16_t(std::clamp<long>(grownLength, 0, INT16_MAX));
        p.SetText(ToEditorForm(body));
    }

    terminal.totalLength = total;
    terminal.flags = flags;
    terminal.linesPerPage = linesPerPage;
    terminal.pageCount = pageCount;
    terminal.fontChangeCount = fontCount;
    terminal.pages = std::move(pages);
    terminal.fontChanges = std::move(fonts);
    // Held unscrambled although the Encrypted flag stays set; encoding scrambles again.
    terminal.rawText = std::move(text);
    return total;
}

// Appends to `out`. When the terminal is too large it returns before changing either `out` or
// `terminal`.
bool EncodeTerminal(Terminal& terminal, std::vector<uint8_t>& out, std::string& error) {
    std::vector<TerminalFontChange> fonts;
    std::string text;
    std::vector<std::pair<size_t, size_t>> extents;
    std::vector<std::string> editorTexts;
    for (const auto& page : terminal.pages) {
        std::string stored = ToStoredForm(page.Text());
        size_t start = text.size();
        for (size_t i = 0; i < stored.size();) {
            // Only a complete code is taken out; anything else, such as "\F?1", stays as plain
            // text. "\Fb3" becomes face 1, colour 3 at the position of the next text byte, as
            // small letters count too.
            if (stored[i] == '\\' && i + 3 < stored.size() && stored[i + 1] == 'F') {
                char letter = stored[i + 2];
                char digit = stored[i + 3];
                if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
                if (letter >= 'A' && letter <= 'Z' && digit >= '0' && digit <= '9') {
                    fonts.push_back({ClampToI16(text.size()), int16_t(letter - 'A'), int16_t(digit - '0')});
                    i += 4;
                    continue;
                }
            }
            text += stored[i++];
        }
        // The closing zero counts towards the page's length, so an empty page still takes one
        // byte.
        text += '\0';
        extents.emplace_back(start, text.size() - start);
        // Kept aside until the size check has passed.
        editorTexts.push_back(ToEditorForm(stored));
    }

    size_t tables = kTerminalHeaderSize + kTerminalPageSize * terminal.pages.size() +
                    kTerminalFontChangeSize * fonts.size();
    if (tables + text.size() > kMaxTerminalSize || text.size() > kMaxTerminalTextPosition ||
        terminal.pages.size() > size_t(INT16_MAX)) {
        error = "the terminal needs " + std::to_string(tables + text.size()) +
                " bytes; a terminal can hold at most " + std::to_string(kMaxTerminalTextPosition) +
                " bytes of text and " + std::to_string(kMaxTerminalSize) + " bytes in all";
        return false;
    }

    // The file holds positions in the text without codes; in memory a page
    // counts its codes too, the way a decode of these bytes will give them.
    size_t codesBefore = 0;
    for (size_t i = 0; i < terminal.pages.size(); ++i) {
        size_t codesIn = 0;
        // The font changes were gathered page by page and so are in ascending order, which lets
        // one pass share them out. A code at the first byte of the next page is left for that
        // page.
        while (codesBefore + codesIn < fonts.size() &&
               size_t(fonts[codesBefore + codesIn].index) < extents[i].first + extents[i].second)
            ++codesIn;
        // A first page "\FA1Hello" stores "Hello", a CR and a zero, 7 bytes with one code. In
        // memory its length is 11, and the next page starts at 11 instead of 7.
        terminal.pages[i].startIndex = ClampToI16(extents[i].first + 4 * codesBefore);
        terminal.pages[i].length = ClampToI16(extents[i].second + 4 * codesIn);
        terminal.pages[i].SetText(editorTexts[i]);
        codesBefore += codesIn;
    }
    terminal.fontChanges = std::move(fonts);
    terminal.pageCount = int16_t(terminal.pages.size());
    terminal.fontChangeCount = int16_t(terminal.fontChanges.size());
    terminal.totalLength = uint16_t(tables + text.size());
    terminal.rawText.assign(text.begin(), text.end());

    ByteWriter w;
    w.U16(terminal.totalLength);
    w.U16(terminal.flags);
    w.I16(terminal.linesPerPage);
    w.I16(terminal.pageCount);
    w.I16(terminal.fontChangeCount);
    for (size_t i = 0; i < terminal.pages.size(); ++i) {
        const auto& p = terminal.pages[i];
        w.U16(p.flags);
        w.I16(p.type);
        w.I16(p.permutation);
        // The extents, not the page's own fields, because those now count the codes.
        w.I16(int16_t(extents[i].first));
        w.I16(int16_t(extents[i].second));
        w.I16(p.maximumLineCount);
    }
    for (const auto& f : terminal.fontChanges) {
        w.I16(f.index);
        w.I16(f.face);
        w.I16(f.colour);
    }
    // A copy is scrambled so that rawText stays readable.
    std::vector<uint8_t> body = terminal.rawText;
    if (terminal.flags & TerminalFlags::Encrypted) ScrambleTerminalText(body.data(), body.size());
    w.Bytes(body);
    const auto& bytes = w.Data();
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}

// Goes by the lists, not the count fields. It equals totalLength right after a decode or an
// encode, but a new page text does not show until the next encode.
size_t StoredSize(const Terminal& terminal) {
    return kTerminalHeaderSize + kTerminalPageSize * terminal.pages.size() +
           kTerminalFontChangeSize * terminal.fontChanges.size() + terminal.rawText.size();
}

Terminal NewTerminal() {
    struct Start {
        int16_t type;
        const char* text;
    };
    static const Start kPages[] = {
        {1, "Starting Page (won't be displayed)"},
        {0, "Sign-on footer with beep (one line)"},
        {12, "Body Page (main text)\r\nCan be several lines long"},
        {13, "Sign-off footer with beep (one line)"},
        {5,
         "Ending Page (won't be displayed)\r\nAdd, in order, types 2, 0, 12, 13, 6 for\r\nlevel-completed "
         "text"},
    };
    Terminal t;
    // Holds only until EncodeTerminal works out the real length, along with the page positions
    // left unset here.
    t.totalLength = 10;
    t.flags = 0;
    t.linesPerPage = 22;
    for (const auto& s : kPages) {
        TerminalPage p;
        p.type = s.type;
        p.maximumLineCount = 22;
        p.SetText(s.text);
        t.pages.push_back(std::move(p));
    }
    t.pageCount = int16_t(t.pages.size());
    return t;
}

}  // namespace vask
