#include "platform/mesh/DecimalFloat.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

namespace vorna::mesh {
namespace {

// The reference: the C++ library's correctly rounded reading.
std::optional<float> reference(const std::string& text)
{
    float value = 0.0f;
    const auto [end, result] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void expectSameAsReference(const std::string& text)
{
    const std::optional<float> expected = reference(text);
    const std::optional<float> actual = parseDecimalFloat(text);
    ASSERT_EQ(actual.has_value(), expected.has_value()) << text;
    if (expected) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*actual), std::bit_cast<std::uint32_t>(*expected)) << text;
    }
}

TEST(DecimalFloatTest, ReadsWhatTheLibraryReads)
{
    for (const char* text : {
             "0", "-0", "1", "-74.24264", "7.00000", "185.75735", "0.5", ".5", "5.", "1e-05", "2.5E+3", "-1e22",
             "1e23", "3.4028235e38", "3.5e38", "1e-45", "1e-50",
             // Exactly halfway between two floats, and just either side: ties go to the even one.
             "16777217", "16777217.000000001", "16777216.999999999", "0.100000001490116119384765625",
             "33554434", "33554438",
             // Halfway once rounded to double, though not exactly: rounding twice would go wrong.
             "3.02952583959958e+19", "6.32910658514785e+36",
             // Too many digits for one exact double.
             "3.14159265358979323846", "0.70710678118654752440",
             // Not numbers, or more than one.
             "", "-", ".", "+1", "1e", "1e+", "1.2.3", "1,5", "0x10", "--1", "1 ", " 1", "e5", "1e99999"}) {
        expectSameAsReference(text);
    }
}

// Numbers shaped like a mesh file's and far beyond it: up to 20 digits, the point anywhere,
// exponents up to ±40.
TEST(DecimalFloatTest, ReadsRandomNumbersAsTheLibraryDoes)
{
    std::mt19937 random(7);
    for (int n = 0; n < 200000; ++n) {
        std::string text = random() % 2 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 20);
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) {
                text += '.';
            }
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 3 == 0) {
            text += 'e' + std::to_string(static_cast<int>(random() % 81) - 40);
        }
        expectSameAsReference(text);
        if (HasFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace vorna::mesh
