#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vorna::packtool {

// Code lengths from symbol frequencies, no code longer than maxBits. Symbols of frequency 0 get
// length 0; a lone used symbol gets length 1.
std::vector<std::uint8_t> buildCodeLengths(std::span<const std::uint32_t> frequencies, unsigned maxBits);

// Canonical codes for the lengths: shorter codes first, equal lengths in symbol order, which is
// the order the decoder's tables assume.
std::vector<std::uint32_t> canonicalCodes(std::span<const std::uint8_t> lengths);

}  // namespace vorna::packtool
