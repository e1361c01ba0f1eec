/*
 * Compares printableText with exact expected strings: control bytes and invalid UTF-8 become
 * visible escapes, valid letters stay, and long text is cut with its full size in bytes appended.
 */
#include "platform/os/PrintableText.h"

#include <gtest/gtest.h>

using vorna::os::printableText;

TEST(PrintableText, EscapesWhatATerminalWouldObey)
{
    struct Case {
        std::string_view text;
        const char* shown;
    };
    using namespace std::string_view_literals;
    // The sv suffix keeps the literal's full length, so the text with an embedded zero byte is not
    // cut short there.
    for (const Case& c : {
             Case{"plain name.txt"sv, "plain name.txt"},
             Case{"\x1b[2J\x1b]0;owned\x07"sv, "\\x1b[2J\\x1b]0;owned\\x07"},
             Case{"ok\rFAKE\n"sv, "ok\\rFAKE\\n"},
             Case{"a\0b\tc\x7f"sv, "a\\0b\\tc\\x7f"},
             Case{"back\\slash"sv, "back\\\\slash"},
             Case{"\xd1\x82\xd0\xb5\xd1\x81\xd1\x82.txt"sv, "\xd1\x82\xd0\xb5\xd1\x81\xd1\x82.txt"},  // Cyrillic kept
             Case{"c1 \xc2\x9b"
                  "31m"sv,
                  "c1 \\xc2\\x9b31m"},                  // U+009B, the 8-bit CSI
             Case{"bad \xff\xc3"sv, "bad \\xff\\xc3"},  // not UTF-8, and a cut sequence
             Case{"overlong \xc0\xaf \xe0\x80\xaf"sv, "overlong \\xc0\\xaf \\xe0\\x80\\xaf"},
         }) {
        EXPECT_EQ(printableText(c.text), c.shown);
    }
}

TEST(PrintableText, LongTextIsCutAtACharacterAndSaysItsSize)
{
    EXPECT_EQ(printableText(std::string(4096, 'a'), 8), "aaaaaaaa... (4096 bytes)");
    // A two-byte letter that would straddle the cut is left out whole.
    EXPECT_EQ(printableText("abc\xd1\x82", 4), "abc... (5 bytes)");
    // Text exactly as long as the limit is neither cut nor given a size.
    EXPECT_EQ(printableText("12345678", 8), "12345678");
    // 64 MiB of escape bytes, each shown as four characters, would make 256 MiB, so the default
    // limit has to hold the result under 1000.
    const std::string huge(64u << 20, '\x1b');
    const std::string shown = printableText(huge);
    EXPECT_LT(shown.size(), 1000u);
    EXPECT_NE(shown.find("(67108864 bytes)"), std::string::npos);
}
