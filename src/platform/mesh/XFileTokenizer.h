#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Splits the body of a text .X file (after its 16-byte header) into tokens. Commas and
// semicolons only separate values, so they are skipped like white space; "//" and "#" start
// comments that run to the end of the line. GUIDs in angle brackets become one token.

namespace vorna::mesh {

enum class XTokenKind : std::uint8_t { Word, String, Guid, OpenBrace, CloseBrace, End };

struct XToken {
    XTokenKind kind = XTokenKind::End;
    std::string_view text;  // the word, the string without its quotes, or the GUID's inside
    int line = 0;
};

class XFileTokenizer {
public:
    XFileTokenizer(std::string_view text, int firstLine);

    XToken next();
    XToken peek();
    // The line of the next token (or of the end of the file).
    int line() { return peek().line; }

private:
    XToken scan();

    std::string_view text_;
    std::size_t position_ = 0;
    int line_ = 1;
    bool peeked_ = false;
    XToken lookahead_;
};

}  // namespace vorna::mesh
