/*
 * Cuts text into tokens on demand, one per call, keeping a position, a line count and a single
 * token of lookahead. Both next and peek go through scan, which first skips blanks, separators and
 * comments and then reads a brace, a quoted or angle-bracketed run, or a word. Token text is a
 * view into the caller's buffer, so that buffer must outlive the tokens.
 */
#include "platform/mesh/XFileTokenizer.h"

namespace vorna::mesh {

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';';
}

bool endsWord(char c)
{
    return isSeparator(c) || c == '{' || c == '}' || c == '"' || c == '<' || c == '#' || c == '/';
}

}  // namespace

XFileTokenizer::XFileTokenizer(std::string_view text, int firstLine) : text_(text), line_(firstLine) {}

XToken XFileTokenizer::next()
{
    if (peeked_) {
        peeked_ = false;
        return lookahead_;
    }
    return scan();
}

XToken XFileTokenizer::peek()
{
    if (!peeked_) {
        lookahead_ = scan();
        peeked_ = true;
    }
    return lookahead_;
}

XToken XFileTokenizer::scan()
{
    // White space, separators and comments.
    while (position_ < text_.size()) {
        const char c = text_[position_];
        if (c == '\n') {
            ++line_;
            ++position_;
        } else if (isSeparator(c)) {
            ++position_;
        } else if (c == '#' || (c == '/' && position_ + 1 < text_.size() && text_[position_ + 1] == '/')) {
            // Stops on the newline without consuming it, so the outer loop counts the line.
            while (position_ < text_.size() && text_[position_] != '\n') {
                ++position_;
            }
        } else {
            break;
        }
    }
    XToken token;
    // Taken before the token is read, so a string spanning several lines reports the line it opens
    // on.
    token.line = line_;
    if (position_ >= text_.size()) {
        return token;
    }

    const char c = text_[position_];
    if (c == '{' || c == '}') {
        token.kind = c == '{' ? XTokenKind::OpenBrace : XTokenKind::CloseBrace;
        token.text = text_.substr(position_++, 1);
        return token;
    }
    if (c == '"' || c == '<') {
        // Strings and GUIDs run to their closing character; an unclosed one runs to the end of
        // the file, which the parser then reports as a missing closing brace.
        const char close = c == '"' ? '"' : '>';
        const std::size_t start = ++position_;
        while (position_ < text_.size() && text_[position_] != close) {
            line_ += text_[position_] == '\n';
            ++position_;
        }
        token.kind = c == '"' ? XTokenKind::String : XTokenKind::Guid;
        token.text = text_.substr(start, position_ - start);
        position_ += position_ < text_.size();
        return token;
    }
    const std::size_t start = position_;
    // Takes one character before testing, so a lone '/', which also ends words, still moves the
    // scan forward: a/b gives a and then /b.
    do {
        ++position_;
    } while (position_ < text_.size() && !endsWord(text_[position_]));
    token.kind = XTokenKind::Word;
    token.text = text_.substr(start, position_ - start);
    return token;
}

}  // namespace vorna::mesh
