/*
 * Converts command-line bytes to Qt text and back without losing any. ArgumentText decodes UTF-8
 * by hand and hides each undecodable byte in a lone low surrogate; LocalPath encodes the text
 * again and turns those surrogates back into bytes. The two must change together, or file names
 * that are not UTF-8 no longer survive the trip.
 */
#include "cli/CliText.h"

#include <cstring>

namespace vask::cli {

QString ArgumentText(const char* raw) {
    QString text;
    const auto* b = reinterpret_cast<const unsigned char*>(raw);
    const size_t n = std::strlen(raw);
    for (size_t i = 0; i < n;) {
        const unsigned c = b[i];
        // The leading bits give the sequence length; 0 marks a byte that cannot start one.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool valid = len > 0 && i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) {
            valid = (b[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
        static const char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
        // Refusing encoded surrogates keeps the way back unambiguous: ED B2 80 would decode to
        // U+DC80, which LocalPath would write as the single byte 80.
        if (valid && (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) valid = false;
        if (!valid) {
            // Only this one byte is used up and decoding resumes at the next. It is at least 0x80,
            // as ASCII is always valid, so E9 becomes U+DCE9.
            text += QChar(char16_t(0xDC00 + c));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            text += QChar(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            text += QChar(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            text += QChar(char16_t(cp));
        }
        i += len;
    }
    return text;
}

std::string LocalPath(const QString& arg) {
    std::string bytes;
    for (qsizetype i = 0; i < arg.size(); ++i) {
        char32_t cp = arg[i].unicode();
        if (cp >= 0xDC80 && cp <= 0xDCFF) {
            bytes += char(cp - 0xDC00);
            continue;
        }
        // Taking both halves here keeps a pair's low half from being read as a hidden byte:
        // U+1F480 is D83D DC80, and its DC80 must not become the byte 80.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < arg.size() && arg[i + 1].isLowSurrogate())
            cp = 0x10000 + ((cp - 0xD800) << 10) + (arg[++i].unicode() - 0xDC00);
        if (cp < 0x80) {
            bytes += char(cp);
        } else if (cp < 0x800) {
            bytes += char(0xC0 | (cp >> 6));
            bytes += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            bytes += char(0xE0 | (cp >> 12));
            bytes += char(0x80 | ((cp >> 6) & 0x3F));
            bytes += char(0x80 | (cp & 0x3F));
        } else {
            bytes += char(0xF0 | (cp >> 18));
            bytes += char(0x80 | ((cp >> 12) & 0x3F));
            bytes += char(0x80 | ((cp >> 6) & 0x3F));
            bytes += char(0x80 | (cp & 0x3F));
        }
    }
    return bytes;
}

QStringList ArgumentTexts(const Args& args) {
    QStringList texts;
    for (const std::string& a : args) texts << ArgumentText(a.c_str());
    return texts;
}

}  // namespace vask::cli
