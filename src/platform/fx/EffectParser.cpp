/*
 * Splits effect source into plain HLSL and the declarations around it. The text is cut once into
 * tokens that remember their byte range and line; the parser then walks them in a single forward
 * pass with one shared position, choosing a handler by the first word of each top-level construct.
 * Handlers fill the description and queue text edits instead of changing the source. The edits are
 * sorted and applied after the whole walk has succeeded, and they preserve line numbering, so the
 * compiler's messages still point into the effect source.
 */
#include "platform/fx/EffectDescription.h"
#include "platform/fx/StateNames.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace vorna::fx {

namespace {

// Begin and end are byte offsets into the source, end exclusive; the edits cut the text by them.
// The text is a copy, and strings keep their quotes.
struct Token {
    std::string text;
    std::size_t begin = 0, end = 0;
    int line = 1;
};

bool isIdentifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isIdentifier(const std::string& text)
{
    return !text.empty() && isIdentifierStart(text[0]);
}

// Identifiers, numbers, strings and single punctuation characters; comments and preprocessor
// lines are skipped (the preprocessor lines stay in the HLSL for the compiler).
std::vector<Token> tokenize(const std::string& s)
{
    std::vector<Token> tokens;
    int line = 1;
    bool lineStart = true;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) {
            while (i < s.size() && s[i] != '\n') {
                // A backslash before a newline steps over both, so a continued #define is skipped
                // to its real end, and the newline just passed is counted below. The newline that
                // ends the directive is left for the main loop, which counts it and sets lineStart
                // again.
                i += (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
                if (i > 0 && s[i - 1] == '\n') {
                    ++line;
                }
            }
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') {
                ++i;
            }
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i += 2;
            while (i + 1 < s.size() && !(s[i] == '*' && s[i + 1] == '/')) {
                // Newlines inside a block comment must be counted here, since the main loop does
                // not see them.
                line += s[i] == '\n';
                ++i;
            }
            i = std::min(s.size(), i + 2);
            continue;
        }
        Token token;
        token.begin = i;
        token.line = line;
        if (isIdentifierStart(c)) {
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) != 0 || s[i] == '_')) {
                ++i;
            }
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])) != 0)) {
            // A sign belongs to the number only straight after an exponent letter: 1e-3 is one
            // token. In hex the letter e is a digit, so 0x1e-3 gives 0x1e, - and 3.
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) != 0 || s[i] == '.' ||
                                    ((s[i] == '+' || s[i] == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E') &&
                                     s.compare(token.begin, 2, "0x") != 0))) {
                ++i;
            }
        } else if (c == '"') {
            ++i;
            while (i < s.size() && s[i] != '"' && s[i] != '\n') {
                i += s[i] == '\\' ? 2 : 1;
            }
            i = std::min(s.size(), i + 1);
        } else {
            ++i;
        }
        token.end = i;
        token.text = s.substr(token.begin, token.end - token.begin);
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Reads a whole token as a number or returns nothing, which lets callers pass arbitrary tokens:
// float4 and { are rejected, while 0.5f gives 0.5. Suffix letters are stripped first because the
// parse has to reach the last character.
std::optional<float> numberValue(const std::string& token)
{
    std::string text = lower(token);
    if (text == "true") {
        return 1.0f;
    }
    if (text == "false") {
        return 0.0f;
    }
    while (!text.empty() && (text.back() == 'f' || text.back() == 'h')) {
        text.pop_back();
    }
    float value = 0;
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library parses no floating point with from_chars; its C library
    // always runs in the "C" locale, so strtof reads the same numbers.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    value = std::strtof(copy.c_str(), &end);
    if (errno == ERANGE || copy.empty() || end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
#else
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
#endif
    return value;
}

// Serves one run over one source. It keeps references to the source, the description and the error
// text, so all three must outlive it. Parsing steps that return false have already written the
// error through fail, and their callers pass the false straight up.
class Parser {
public:
    Parser(const std::string& source, EffectDescription& description, std::string& error)
        : source_(source), tokens_(tokenize(source)), d_(description), error_(error)
    {
    }

    bool run()
    {
        while (pos_ < tokens_.size()) {
            const std::string& word = tokens_[pos_].text;
            bool ok = true;
            if (word == "technique" || word == "technique9") {
                ok = technique();
            } else if (isTextureKeyword(word) && nextIsIdentifier()) {
                ok = texture();
            } else if (isSamplerKeyword(word) && nextIsIdentifier()) {
                ok = sampler();
            } else {
                ok = statement();
            }
            if (!ok) {
                return false;
            }
        }
        // Semantics are searched over all tokens once the walk is done; edits that land inside a
        // technique or another blanked range are dropped by applyEdits.
        rewriteSemantics();
        d_.hlsl = applyEdits();
        return true;
    }

private:
    // A range of source bytes, end exclusive. A blank edit ignores the replacement.
    struct Edit {
        std::size_t begin, end;
        std::string replacement;
        bool blank;
    };

    static bool isTextureKeyword(const std::string& word)
    {
        const std::string w = lower(word);
        return w == "texture" || w == "texture1d" || w == "texture2d" || w == "texture3d" || w == "texturecube";
    }

    static bool isSamplerKeyword(const std::string& word)
    {
        return word == "sampler" || word == "sampler1D" || word == "sampler2D" || word == "sampler3D" ||
               word == "samplerCUBE";
    }

    bool nextIsIdentifier() const { return pos_ + 1 < tokens_.size() && isIdentifier(tokens_[pos_ + 1].text); }
    bool atEnd() const { return pos_ >= tokens_.size(); }
    const std::string& text() const { return tokens_[pos_].text; }

    // Names the line of the current token, so a caller that has stepped past the offending token
    // must move back first. At the end of the source the last token's line is used, or 1 when
    // there are no tokens.
    bool fail(const std::string& what)
    {
        const int line = atEnd() ? (tokens_.empty() ? 1 : tokens_.back().line) : tokens_[pos_].line;
        error_ = "line " + std::to_string(line) + ": " + what;
        return false;
    }

    bool expect(const char* wanted)
    {
        if (atEnd() || text() != wanted) {
            return fail(std::string("expected '") + wanted + "'" + (atEnd() ? " at the end" : " before '" + text() + "'"));
        }
        ++pos_;
        return true;
    }

    bool identifier(std::string& out)
    {
        if (atEnd() || !isIdentifier(text())) {
            return fail(atEnd() ? "expected a name at the end" : "expected a name before '" + text() + "'");
        }
        out = text();
        ++pos_;
        return true;
    }

    // Takes token indices with the end exclusive, so callers pass the position after the last
    // token to remove. Whatever lies between the tokens, comments included, is blanked as well.
    void blank(std::size_t firstToken, std::size_t endToken)
    {
        if (endToken > firstToken) {
            edits_.push_back({tokens_[firstToken].begin, tokens_[endToken - 1].end, {}, true});
        }
    }

    // Skips `< ... >` annotations (blanked: the compiler need not see them).
    bool annotations()
    {
        if (atEnd() || text() != "<") {
            return true;
        }
        const std::size_t first = pos_;
        while (!atEnd() && text() != ">") {
            ++pos_;
        }
        if (!expect(">")) {
            return false;
        }
        blank(first, pos_);
        return true;
    }

    // Skips a register or semantic binding `: register(x)` / `: NAME`.
    void binding()
    {
        // The binding stays in the HLSL and its register number is not recorded; translateEffect
        // numbers sampler units by declaration order.
        if (!atEnd() && text() == ":") {
            ++pos_;
            if (!atEnd() && isIdentifier(text())) {
                ++pos_;
            }
            if (!atEnd() && text() == "(") {
                while (!atEnd() && text() != ")") {
                    ++pos_;
                }
                ++pos_;
            }
        }
    }

    // The tokens of a value up to the `;` that ends an assignment.
    bool valueTokens(std::vector<std::string>& value)
    {
        // Stopping at } as well makes a missing semicolon fail here instead of swallowing what
        // follows the block.
        while (!atEnd() && text() != ";" && text() != "}") {
            value.push_back(text());
            ++pos_;
        }
        return expect(";");
    }

    bool texture()
    {
        const std::size_t first = pos_;
        const bool volume = lower(text()) == "texture3d";
        ++pos_;
        std::string name;
        identifier(name);
        while (!atEnd() && text() != ";") {
            ++pos_;
        }
        if (!expect(";")) {
            return false;
        }
        d_.textures.push_back(name);
        // Kept for a later plain sampler, which names no dimension and takes it from its texture.
        if (volume) {
            volumeTextures_.push_back(name);
        }
        blank(first, pos_);
        return true;
    }

    bool sampler()
    {
        const std::size_t keyword = pos_;
        SamplerDescription sampler;
        sampler.volume = text() == "sampler3D";
        ++pos_;
        identifier(sampler.name);
        binding();
        if (!annotations()) {
            return false;
        }
        if (!atEnd() && text() == "=") {
            // The blanked part runs from = to the closing brace. Keyword, name and final semicolon
            // stay, so the HLSL compiler still sees an ordinary sampler declaration.
            const std::size_t first = pos_;
            ++pos_;
            if (atEnd() || text() != "sampler_state") {
                return fail("expected 'sampler_state' for sampler '" + sampler.name + "'");
            }
            ++pos_;
            if (!expect("{") || !samplerStates(sampler)) {
                return false;
            }
            blank(first, pos_);
        }
        if (!expect(";")) {
            return false;
        }
        // A plain sampler becomes sampler3D when its texture was declared as texture3D, otherwise
        // sampler2D. Only textures already read count, so the texture3D declaration has to come
        // before the sampler.
        if (tokens_[keyword].text == "sampler") {
            sampler.volume = std::find(volumeTextures_.begin(), volumeTextures_.end(), sampler.texture) !=
                             volumeTextures_.end();
            edits_.push_back({tokens_[keyword].begin, tokens_[keyword].end, sampler.volume ? "sampler3D" : "sampler2D",
                              false});
        }
        d_.samplers.push_back(std::move(sampler));
        return true;
    }

    bool samplerStates(SamplerDescription& sampler)
    {
        while (!atEnd() && text() != "}") {
            std::string name;
            if (!identifier(name) || !expect("=")) {
                return false;
            }
            std::vector<std::string> value;
            if (!valueTokens(value)) {
                return false;
            }
            if (lower(name) == "texture") {
                // The value arrives as raw tokens, for example <, Diffuse and >; the first
                // identifier is the texture's name and the brackets are passed over.
                const auto named = std::find_if(value.begin(), value.end(), [](const std::string& v) { return isIdentifier(v); });
                if (named == value.end()) {
                    return fail("expected a texture name in sampler '" + sampler.name + "'");
                }
                sampler.texture = *named;
                continue;
            }
            std::string problem;
            const std::optional<ParsedState> state = parseSamplerState(name, value, problem);
            if (!state) {
                // valueTokens has stepped past the semicolon; going back one token makes fail
                // report the line of this assignment and not of what follows.
                --pos_;
                return fail(problem + " in sampler '" + sampler.name + "'");
            }
            sampler.states.push_back({state->state, state->value});
        }
        return expect("}");
    }

    // Blanks the whole technique once it is read. Annotations within it have queued edits of their
    // own by then, which applyEdits drops because they start inside the larger range.
    bool technique()
    {
        const std::size_t first = pos_;
        ++pos_;
        TechniqueDescription technique;
        if (!identifier(technique.name) || !annotations() || !expect("{")) {
            return false;
        }
        while (!atEnd() && text() == "pass") {
            ++pos_;
            PassDescription pass;
            if (!atEnd() && isIdentifier(text())) {
                pass.name = text();
                ++pos_;
            } else {
                pass.name = "P" + std::to_string(technique.passes.size());
            }
            if (!annotations() || !expect("{") || !passBody(technique.name, pass)) {
                return false;
            }
            technique.passes.push_back(std::move(pass));
        }
        if (!expect("}")) {
            return false;
        }
        d_.techniques.push_back(std::move(technique));
        blank(first, pos_);
        return true;
    }

    bool shaderEntry(const std::string& where, ShaderEntry& entry)
    {
        entry.line = atEnd() ? 0 : tokens_[pos_].line;
        if (atEnd() || text() != "compile") {
            return fail("expected 'compile <profile> <entry>()' in " + where);
        }
        ++pos_;
        if (!identifier(entry.profile) || !identifier(entry.entry) || !expect("(")) {
            return false;
        }
        if (!atEnd() && text() != ")") {
            return fail("arguments to shader entry '" + entry.entry + "' are not supported (" + where + ")");
        }
        return expect(")") && expect(";");
    }

    bool passBody(const std::string& technique, PassDescription& pass)
    {
        const std::string where = "technique '" + technique + "' pass '" + pass.name + "'";
        while (!atEnd() && text() != "}") {
            std::string name;
            if (!identifier(name) || !expect("=")) {
                return false;
            }
            const std::string key = lower(name);
            // State names match in any case. Shader assignments bypass valueTokens because their
            // value has a syntax of its own, and shaderEntry consumes their semicolon.
            if (key == "vertexshader" || key == "pixelshader") {
                if (!shaderEntry(where, key == "vertexshader" ? pass.vertexShader : pass.pixelShader)) {
                    return false;
                }
                continue;
            }
            std::vector<std::string> value;
            if (!valueTokens(value)) {
                return false;
            }
            std::string problem;
            const std::optional<ParsedState> state = parseRenderState(name, value, problem);
            if (!state) {
                --pos_;
                return fail(problem + " in " + where);
            }
            pass.renderStates.push_back({state->state, state->value});
        }
        if (!expect("}")) {
            return false;
        }
        // A parsed entry name has at least one character, so an empty one means the assignment was
        // missing. The position goes back to the closing brace so that the error names the line
        // where this pass ends.
        if (pass.vertexShader.entry.empty() || pass.pixelShader.entry.empty()) {
            --pos_;
            return fail(where + " needs both a vertex and a pixel shader");
        }
        return true;
    }

    // Any other top-level construct: a function (skipped), a struct, or a declaration whose
    // initial value is recorded for parameters.
    bool statement()
    {
        const std::size_t first = pos_;
        int depth = 0;
        std::size_t equals = 0;
        bool hasEquals = false;
        while (!atEnd()) {
            const std::string& t = text();
            // Braces count as nesting only after =, where they belong to an initialiser; before
            // it, a brace at depth 0 opens a body. Parentheses count throughout, so the = of a
            // default argument, as in f(float a = 1), is not taken for an initial value.
            if (t == "(" || t == "[" || (t == "{" && hasEquals)) {
                ++depth;
            } else if (t == ")" || t == "]" || (t == "}" && hasEquals)) {
                --depth;
            } else if (depth == 0 && t == "<" && !hasEquals) {
                // Before any = a < opens an annotation; later it would be an operator within the
                // initialiser. annotations has already moved on, so the step at the bottom of the
                // loop is skipped.
                if (!annotations()) {
                    return false;
                }
                continue;
            } else if (depth == 0 && t == "=" && !hasEquals) {
                hasEquals = true;
                equals = pos_;
            } else if (depth == 0 && t == "{") {
                return skipBlock();
            } else if (depth == 0 && t == ";") {
                ++pos_;
                if (hasEquals) {
                    recordInitialValue(first, equals, pos_ - 1);
                }
                return true;
            }
            ++pos_;
        }
        return true;
    }

    // Starts on the opening brace and stops behind its partner, taking a struct's semicolon with
    // it. Function bodies are passed over here, so a word such as texture inside them does not
    // reach the dispatch in run.
    bool skipBlock()
    {
        int depth = 0;
        while (!atEnd()) {
            if (text() == "{") {
                ++depth;
            } else if (text() == "}" && --depth == 0) {
                ++pos_;
                if (!atEnd() && text() == ";") {
                    ++pos_;
                }
                return true;
            }
            ++pos_;
        }
        return fail("unbalanced braces");
    }

    // The name is the last identifier before the = that stands outside square brackets and before
    // any colon; the values are the tokens after it that read as numbers. For float4 Tint : COLOR0
    // = float4(1, -0.5, 0, 1) that gives Tint with 1, -0.5, 0 and 1, as float4 itself is no
    // number.
    void recordInitialValue(std::size_t first, std::size_t equals, std::size_t end)
    {
        std::string name;
        int depth = 0;
        for (std::size_t i = first; i < equals; ++i) {
            const std::string& t = tokens_[i].text;
            // Static and const globals keep their initialiser in the HLSL alone.
            if (t == "static" || t == "const" || t == "typedef") {
                return;
            }
            if (t == ":") {
                break;
            }
            depth += (t == "[") - (t == "]");
            if (depth == 0 && isIdentifier(t)) {
                name = t;
            }
        }
        std::vector<float> values;
        for (std::size_t i = equals + 1; i < end; ++i) {
            if (const std::optional<float> value = numberValue(tokens_[i].text)) {
                const bool negative = i > equals + 1 && tokens_[i - 1].text == "-";
                values.push_back(negative ? -*value : *value);
            }
        }
        if (!name.empty() && !values.empty()) {
            d_.initialValues[name] = std::move(values);
        }
    }

    // POSITION outputs must be the clip position; VPOS is the fragment position.
    void rewriteSemantics()
    {
        for (std::size_t i = 1; i < tokens_.size(); ++i) {
            const std::string upper = lower(tokens_[i].text);
            // The prefix test runs first, so at least eight characters exist when the rest is
            // checked for digits. Plain POSITION passes with nothing left to check, while
            // positionWS is left alone.
            const bool position = upper.rfind("position", 0) == 0 &&
                                  std::all_of(upper.begin() + 8, upper.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
            if (tokens_[i - 1].text == ":" && (position || upper == "vpos")) {
                edits_.push_back({tokens_[i].begin, tokens_[i].end, "SV_Position", false});
            }
        }
    }

    std::string applyEdits()
    {
        // Nested edits are queued before the range that encloses them. In source order the
        // enclosing range comes first, and the skip below can drop what lies inside it.
        std::sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
        std::string out;
        std::size_t at = 0;
        for (const Edit& edit : edits_) {
            if (edit.begin < at) {
                continue;  // inside a blanked range already
            }
            out.append(source_, at, edit.begin - at);
            if (edit.blank) {
                // Blanking writes one byte for each byte removed and keeps newlines. The
                // replacements contain none, so lines keep their numbers although columns may
                // shift.
                for (std::size_t i = edit.begin; i < edit.end; ++i) {
                    out += source_[i] == '\n' ? '\n' : ' ';
                }
            } else {
                out += edit.replacement;
            }
            at = edit.end;
        }
        out.append(source_, at, std::string::npos);
        return out;
    }

    const std::string& source_;
    std::vector<Token> tokens_;
    EffectDescription& d_;
    std::string& error_;
    std::size_t pos_ = 0;
    std::vector<Edit> edits_;
    std::vector<std::string> volumeTextures_;
};

}  // namespace

bool parseEffect(const std::string& source, EffectDescription& description, std::string& error)
{
    // Clears what an earlier call left. After a failure the description holds the parts read up to
    // that point and no HLSL, since run assembles that last.
    description = {};
    return Parser(source, description, error).run();
}

}  // namespace vorna::fx
