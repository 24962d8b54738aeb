#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vask {

struct TerminalPage {
    uint16_t flags = 0;
    int16_t type = 0;
    int16_t permutation = 0;
    int16_t startIndex = 0;
    int16_t length = 0;
    int16_t maximumLineCount = 0;
    std::vector<std::string> lines;  // editable text of the page

    // The page's text as one string, lines joined by CR LF; SetText splits
    // it again at every CR LF, so the two are exact inverses.
    std::string Text() const {
        std::string t;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i) t += "\r\n";
            t += lines[i];
        }
        return t;
    }
    void SetText(std::string_view text) {
        lines.clear();
        size_t from = 0;
        for (;;) {
            size_t at = text.find("\r\n", from);
            if (at == std::string_view::npos) break;
            lines.emplace_back(text.substr(from, at - from));
            from = at + 2;
        }
        if (from < text.size() || !lines.empty()) lines.emplace_back(text.substr(from));
    }
};

struct TerminalFontChange {
    int16_t index = 0;  // byte position in the raw text
    int16_t face = 0;
    int16_t colour = 0;
};

namespace TerminalFlags {
inline constexpr uint16_t Encrypted = 0x0001;
}

struct Terminal {
    uint16_t totalLength = 0;
    uint16_t flags = 0;
    int16_t linesPerPage = 22;
    int16_t pageCount = 0;
    int16_t fontChangeCount = 0;
    std::vector<TerminalPage> pages;
    std::vector<TerminalFontChange> fontChanges;
    std::vector<uint8_t> rawText;
};

}  // namespace vask
