/*
 * Turns the text of one effect-file assignment, a state name and its value tokens, into a pair of
 * numbers: the state's number and its 32-bit value. Both entry points hand their own table to one
 * shared template, which looks the name up in lower case, learns from the table what kind of value
 * the state takes and lets parseValue read the tokens accordingly. Failure travels up as an empty
 * optional, and the template turns it into the error text. The tables are constant statics built
 * on first use, so calls share no changing state and may come in any order.
 */
#include "platform/fx/StateNames.h"

#include "platform/gfx/States.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace vorna::fx {

namespace {

using gfx::RenderState;
using gfx::SamplerState;
using gfx::stateValue;

// Selects how parseValue reads the tokens. Number and Float take one numeric literal with an
// optional minus; the other kinds look words up in their namedValues table and can be or-ed. A new
// kind with words needs an entry there, otherwise it accepts numbers alone.
enum class ValueKind { Bool, Number, Float, Cull, Fill, Compare, Blend, BlendOp, StencilOp, ColourMask, ZBuffer,
                       Filter, Address, Shade };

std::string lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char above 127 may become.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Keys must be written in lower case: parseState lowers the name before the lookup, so a key with
// a capital would never match.
const std::map<std::string, std::pair<RenderState, ValueKind>>& renderStates()
{
    static const std::map<std::string, std::pair<RenderState, ValueKind>> table = {
        {"zenable", {RenderState::ZEnable, ValueKind::ZBuffer}},
        {"fillmode", {RenderState::FillMode, ValueKind::Fill}},
        {"shademode", {RenderState::ShadeMode, ValueKind::Shade}},
        {"zwriteenable", {RenderState::ZWriteEnable, ValueKind::Bool}},
        {"alphatestenable", {RenderState::AlphaTestEnable, ValueKind::Bool}},
        {"lastpixel", {RenderState::LastPixel, ValueKind::Bool}},
        {"srcblend", {RenderState::SrcBlend, ValueKind::Blend}},
        {"destblend", {RenderState::DestBlend, ValueKind::Blend}},
        {"cullmode", {RenderState::CullMode, ValueKind::Cull}},
        {"zfunc", {RenderState::ZFunc, ValueKind::Compare}},
        {"alpharef", {RenderState::AlphaRef, ValueKind::Number}},
        {"alphafunc", {RenderState::AlphaFunc, ValueKind::Compare}},
        {"ditherenable", {RenderState::DitherEnable, ValueKind::Bool}},
        {"alphablendenable", {RenderState::AlphaBlendEnable, ValueKind::Bool}},
        {"fogenable", {RenderState::FogEnable, ValueKind::Bool}},
        {"specularenable", {RenderState::SpecularEnable, ValueKind::Bool}},
        {"stencilenable", {RenderState::StencilEnable, ValueKind::Bool}},
        {"stencilfail", {RenderState::StencilFail, ValueKind::StencilOp}},
        {"stencilzfail", {RenderState::StencilZFail, ValueKind::StencilOp}},
        {"stencilpass", {RenderState::StencilPass, ValueKind::StencilOp}},
        {"stencilfunc", {RenderState::StencilFunc, ValueKind::Compare}},
        {"stencilref", {RenderState::StencilRef, ValueKind::Number}},
        {"stencilmask", {RenderState::StencilMask, ValueKind::Number}},
        {"stencilwritemask", {RenderState::StencilWriteMask, ValueKind::Number}},
        {"lighting", {RenderState::Lighting, ValueKind::Bool}},
        {"colorwriteenable", {RenderState::ColorWriteEnable, ValueKind::ColourMask}},
        {"blendop", {RenderState::BlendOp, ValueKind::BlendOp}},
        {"scissortestenable", {RenderState::ScissorTestEnable, ValueKind::Bool}},
        {"slopescaledepthbias", {RenderState::SlopeScaleDepthBias, ValueKind::Float}},
        {"depthbias", {RenderState::DepthBias, ValueKind::Float}},
        {"separatealphablendenable", {RenderState::SeparateAlphaBlendEnable, ValueKind::Bool}},
        {"srcblendalpha", {RenderState::SrcBlendAlpha, ValueKind::Blend}},
        {"destblendalpha", {RenderState::DestBlendAlpha, ValueKind::Blend}},
        {"blendopalpha", {RenderState::BlendOpAlpha, ValueKind::BlendOp}},
        {"blendfactor", {RenderState::BlendFactor, ValueKind::Number}},
        {"pointsize", {RenderState::PointSize, ValueKind::Float}},
    };
    return table;
}

// Has the same shape as the render state table apart from the enum type, which lets parseState
// work on either one.
const std::map<std::string, std::pair<SamplerState, ValueKind>>& samplerStates()
{
    static const std::map<std::string, std::pair<SamplerState, ValueKind>> table = {
        {"addressu", {SamplerState::AddressU, ValueKind::Address}},
        {"addressv", {SamplerState::AddressV, ValueKind::Address}},
        {"addressw", {SamplerState::AddressW, ValueKind::Address}},
        {"bordercolor", {SamplerState::BorderColor, ValueKind::Number}},
        {"magfilter", {SamplerState::MagFilter, ValueKind::Filter}},
        {"minfilter", {SamplerState::MinFilter, ValueKind::Filter}},
        {"mipfilter", {SamplerState::MipFilter, ValueKind::Filter}},
        {"mipmaplodbias", {SamplerState::MipMapLodBias, ValueKind::Float}},
        {"maxmiplevel", {SamplerState::MaxMipLevel, ValueKind::Number}},
        {"maxanisotropy", {SamplerState::MaxAnisotropy, ValueKind::Number}},
    };
    return table;
}

const std::map<std::string, std::uint32_t>& namedValues(ValueKind kind)
{
    // Keys are lower case, as parseValue lowers each token first. Cull takes its numbers from
    // gfx::CullMode and follows that enum, while the other kinds spell theirs out. The colour mask
    // names are separate bits, so they combine without overlap.
    static const std::map<ValueKind, std::map<std::string, std::uint32_t>> tables = {
        {ValueKind::Bool, {{"true", 1}, {"false", 0}}},
        {ValueKind::ZBuffer, {{"true", 1}, {"false", 0}, {"usew", 2}}},
        {ValueKind::Shade, {{"flat", 1}, {"gouraud", 2}, {"phong", 3}}},
        {ValueKind::Cull, {{"none", stateValue(gfx::CullMode::None)}, {"cw", stateValue(gfx::CullMode::Clockwise)},
                           {"ccw", stateValue(gfx::CullMode::CounterClockwise)}}},
        {ValueKind::Fill, {{"point", 1}, {"wireframe", 2}, {"solid", 3}}},
        {ValueKind::Compare, {{"never", 1}, {"less", 2}, {"equal", 3}, {"lessequal", 4}, {"greater", 5},
                              {"notequal", 6}, {"greaterequal", 7}, {"always", 8}}},
        {ValueKind::Blend, {{"zero", 1}, {"one", 2}, {"srccolor", 3}, {"invsrccolor", 4}, {"srcalpha", 5},
                            {"invsrcalpha", 6}, {"destalpha", 7}, {"invdestalpha", 8}, {"destcolor", 9},
                            {"invdestcolor", 10}, {"srcalphasat", 11}, {"bothsrcalpha", 12},
                            {"bothinvsrcalpha", 13}, {"blendfactor", 14}, {"invblendfactor", 15}}},
        {ValueKind::BlendOp, {{"add", 1}, {"subtract", 2}, {"revsubtract", 3}, {"min", 4}, {"max", 5}}},
        {ValueKind::StencilOp, {{"keep", 1}, {"zero", 2}, {"replace", 3}, {"incrsat", 4}, {"decrsat", 5},
                                {"invert", 6}, {"incr", 7}, {"decr", 8}}},
        {ValueKind::ColourMask, {{"red", 1}, {"green", 2}, {"blue", 4}, {"alpha", 8}}},
        {ValueKind::Filter, {{"none", 0}, {"point", 1}, {"linear", 2}, {"anisotropic", 3}}},
        {ValueKind::Address, {{"wrap", 1}, {"mirror", 2}, {"clamp", 3}, {"border", 4}, {"mirroronce", 5}}},
    };
    // Static because the function returns a reference, which must outlive the call. Number and
    // Float have no table and would end up here.
    static const std::map<std::string, std::uint32_t> none;
    const auto found = tables.find(kind);
    return found != tables.end() ? found->second : none;
}

// Reads a whole token as a hexadecimal integer or a decimal number, ignoring case. Nothing comes
// back unless every character left after the suffixes is used.
std::optional<double> number(const std::string& token)
{
    std::string text = lower(token);
    // Drops literal suffixes, repeatedly, so "1.0f" becomes "1.0" and "10ul" becomes "10".
    // Hexadecimal text is left alone because f is a digit there: "0xff" would otherwise shrink to
    // "0x". A token made of suffix letters alone ends up empty and is refused by the checks below.
    while (!text.empty() && (text.back() == 'f' || text.back() == 'h' || text.back() == 'l' || text.back() == 'u') &&
           text.rfind("0x", 0) != 0) {
        text.pop_back();
    }
    if (text.rfind("0x", 0) == 0) {
        std::uint64_t value = 0;
        const auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
        // A bare "0x" fails for lack of digits, and trailing characters such as the u of "0x10u"
        // stop the parse before the end.
        if (ec != std::errc{} || end != text.data() + text.size()) {
            return std::nullopt;
        }
        // A double holds every 32-bit integer exactly, so no mask loses bits here; larger values
        // are left to the range check in wholeStateValue.
        return static_cast<double>(value);
    }
    double value = 0;
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library parses no floating point with from_chars; its C library
    // always runs in the "C" locale, so strtod reads the same numbers.
    const std::string copy(text);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    value = std::strtod(copy.c_str(), &end);
    // The empty test is needed because strtod on empty text returns 0 with end at the start, which
    // is also the end of the string.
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

// A number as a 32-bit state value (negative ones as their two's complement). Nothing when it
// lies outside that range: converting it would be undefined, and no state takes such a value.
std::optional<std::uint32_t> wholeStateValue(double value)
{
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. The bounds are exclusive and lie one past the 32-bit limits, since the fraction is cut
    // off afterwards: 4294967295.5 still fits as 4294967295.
    if (!(value > -2147483649.0 && value < 4294967296.0))
        return std::nullopt;
    // Going through int64_t keeps negative values defined, since converting a negative double
    // straight to an unsigned type is not. -1 becomes 4294967295, and 2.9 becomes 2.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
}

// One value: names (possibly or-ed with `|`), a number, or a negative number.
std::optional<std::uint32_t> parseValue(ValueKind kind, const std::vector<std::string>& tokens)
{
    if (kind == ValueKind::Float || kind == ValueKind::Number) {
        // Accepts a single token, or a minus sign followed by one, so the number is the last token
        // in both cases.
        if (tokens.empty() || tokens.size() > 2 || (tokens.size() == 2 && tokens[0] != "-")) {
            return std::nullopt;
        }
        const std::optional<double> value = number(tokens.back());
        if (!value) {
            return std::nullopt;
        }
        const double signedValue = tokens.size() == 2 ? -*value : *value;
        if (kind == ValueKind::Float) {
            if (!(std::fabs(signedValue) <= std::numeric_limits<float>::max()))
                return std::nullopt;  // beyond float (or NaN): the conversion is undefined
            // Float states bypass wholeStateValue, which would cut 0.5 down to 0.
            return gfx::floatBits(static_cast<float>(signedValue));
        }
        return wholeStateValue(signedValue);
    }
    const auto& names = namedValues(kind);
    std::uint32_t result = 0;
    // Values and `|` must alternate, and this flag tells which is due next. For "red | green" the
    // result goes from 1 to 1|2 = 3.
    bool expectValue = true;
    for (const std::string& token : tokens) {
        if (!expectValue) {
            if (token != "|") {
                return std::nullopt;
            }
            expectValue = true;
            continue;
        }
        const auto found = names.find(lower(token));
        // Names are tried first, then plain numbers, so "LessEqual" and "4" give the same compare
        // value. A negative number or NaN fails the >= 0 test and is refused.
        if (found != names.end()) {
            result |= found->second;
        } else if (const std::optional<double> value = number(token); value && *value >= 0) {
            const std::optional<std::uint32_t> bits = wholeStateValue(*value);
            if (!bits)
                return std::nullopt;
            result |= *bits;
        } else {
            return std::nullopt;
        }
        expectValue = false;
    }
    // Still waiting for a value means the list was empty or ended in `|`.
    if (expectValue) {
        return std::nullopt;
    }
    return result;
}

// Rebuilds the value for error messages with single spaces between tokens, so "-" and "1" read "-
// 1".
std::string joined(const std::vector<std::string>& tokens)
{
    std::string text;
    for (const std::string& token : tokens) {
        text += (text.empty() ? "" : " ") + token;
    }
    return text;
}

// A template because the two tables hold different enum types. `error` is written on failure
// alone, and quotes the name in its original spelling although the lookup used lower case.
template <typename Table>
std::optional<ParsedState> parseState(const Table& table, const char* what, const std::string& name,
                                      const std::vector<std::string>& value, std::string& error)
{
    const auto found = table.find(lower(name));
    if (found == table.end()) {
        error = std::string("unknown ") + what + " '" + name + "'";
        return std::nullopt;
    }
    const std::optional<std::uint32_t> parsed = parseValue(found->second.second, value);
    if (!parsed) {
        error = "bad value '" + joined(value) + "' for " + what + " '" + name + "'";
        return std::nullopt;
    }
    // The enum becomes a plain number, so the result no longer tells a render state from a sampler
    // state; the caller has to remember which function it called.
    return ParsedState{static_cast<std::uint32_t>(found->second.first), *parsed};
}

}  // namespace

// The label passed along appears in the messages, as in "unknown render state 'Foo'".
std::optional<ParsedState> parseRenderState(const std::string& name, const std::vector<std::string>& value,
                                            std::string& error)
{
    return parseState(renderStates(), "render state", name, value, error);
}

// Searches the sampler table alone, so a render state name such as ZEnable is reported as unknown
// here.
std::optional<ParsedState> parseSamplerState(const std::string& name, const std::vector<std::string>& value,
                                             std::string& error)
{
    return parseState(samplerStates(), "sampler state", name, value, error);
}

}  // namespace vorna::fx
