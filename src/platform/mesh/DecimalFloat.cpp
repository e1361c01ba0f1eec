#include "platform/mesh/DecimalFloat.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vorna::mesh {

namespace {

// Powers of ten that a double holds exactly.
constexpr double exactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t maxExactMantissa = std::uint64_t{1} << 53;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The common case of a mesh file, a few digits with a small exponent, in one double operation:
// with the digits and the power of ten both exact in a double, the product or quotient is the
// correctly rounded double. Rounding that again to float gives the correctly rounded float unless
// the double fell exactly halfway between two floats (only then can the exact value and the
// double lie on different sides of that midpoint); those, like longer numbers, take the slow path.
std::optional<float> parseShort(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    std::size_t i = negative ? 1 : 0;
    std::uint64_t mantissa = 0;
    int exponent = 0;
    int digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
        if (mantissa >= maxExactMantissa / 10) {
            return std::nullopt;
        }
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits, --exponent) {
            if (mantissa >= maxExactMantissa / 10) {
                return std::nullopt;
            }
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            ++i;
        }
        int written = 0;
        int count = 0;
        for (; i < text.size() && isDigit(text[i]) && count < 4; ++i, ++count) {
            written = written * 10 + (text[i] - '0');
        }
        if (count == 0 || count == 4) {
            return std::nullopt;
        }
        exponent += negativeExponent ? -written : written;
    }
    if (i != text.size() || exponent < -22 || exponent > 22) {
        return std::nullopt;
    }
    const double magnitude = exponent < 0 ? static_cast<double>(mantissa) / exactPowersOfTen[-exponent]
                                          : static_cast<double>(mantissa) * exactPowersOfTen[exponent];
    // The 29 bits a float drops from a double's 53: exactly half of them set is a float midpoint.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    if (magnitude != 0.0 && (bits & ((std::uint64_t{1} << 29) - 1)) == (std::uint64_t{1} << 28)) {
        return std::nullopt;
    }
    // Digits below 2^53 and a power of ten within 1e-22..1e22 keep the value inside float's
    // normal range: no overflow or subnormal to care for.
    const float value = static_cast<float>(magnitude);
    return negative ? -value : value;
}

std::optional<float> parseAny(std::string_view text)
{
    float value = 0.0f;
    // Like from_chars, no plus sign in front (strtof would take one).
    if (text.empty() || text[0] == '+') {
        return std::nullopt;
    }
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library parses no floating point with from_chars; its C library
    // always runs in the "C" locale, so strtof reads the same numbers.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    value = std::strtof(copy.c_str(), &end);
    if (errno == ERANGE || end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
#else
    const char* end = text.data() + text.size();
    const auto [pointer, result] = std::from_chars(text.data(), end, value);
    if (result != std::errc() || pointer != end) {
        return std::nullopt;
    }
#endif
    return value;
}

}  // namespace

std::optional<float> parseDecimalFloat(std::string_view text)
{
    if (const std::optional<float> value = parseShort(text)) {
        return value;
    }
    return parseAny(text);
}

}  // namespace vorna::mesh
