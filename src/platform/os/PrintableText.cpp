/*
 * Walks the input once, copying printable ASCII and acceptable UTF-8 sequences and escaping each
 * remaining byte by itself. The limit counts input bytes, so escapes can make the output longer
 * than maxBytes.
 */
#include "platform/os/PrintableText.h"

#include <cstdint>

namespace vorna::os {

namespace {

// Length of the well-formed UTF-8 sequence at text[i] that is safe to show, or 0. C1 control
// characters (U+0080..U+009F) count as unsafe: some terminals obey them like escapes.
std::size_t safeSequence(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // C0 and C1 could only start overlong forms, and F5 upwards would exceed U+10FFFF, so neither
    // counts as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is escaped byte by byte.
    if (text.size() - i < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
        code = code << 6 | (byte(i + k) & 0x3Fu);
    }
    // E0 80 AF decodes to 0x2F, which fits in one byte, so it is refused as overlong.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool invalid = code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code < 0xA0;
    return overlong || invalid ? 0 : length;
}

void appendEscape(std::string& out, std::uint8_t byte)
{
    static const char* const digits = "0123456789abcdef";
    switch (byte) {
    case '\0': out += "\\0"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\\': out += "\\\\"; return;
    default:
        out += "\\x";
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
}

}  // namespace

std::string printableText(std::string_view text, std::size_t maxBytes)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size() && i < maxBytes) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        // The backslash is escaped too, so a literal \x1b in the input cannot be confused with an
        // escape made here.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += static_cast<char>(byte);
            ++i;
        } else if (const std::size_t length = byte >= 0x80 ? safeSequence(text, i) : 0;
                   length != 0 && i + length <= maxBytes) {
            out.append(text.substr(i, length));
            i += length;
        } else if (length != 0) {
            // With maxBytes 200, a two-byte character starting at index 199 is left out whole.
            break;  // the character would run past the cut
        } else {
            appendEscape(out, byte);
            ++i;
        }
    }
    if (i < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace vorna::os
