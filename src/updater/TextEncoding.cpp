// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/TextEncoding.h"

#include <array>
#include <cstdint>

namespace updater {

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One to three bytes suffice, because every code point cp1252ToUtf8 passes is below 0x10000.
// Example: 0xE9 gives 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t point)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace

// Empty text is valid. Lead bytes from 0x80 to 0xC1 and above 0xF4 fail at once; 0xC0 and 0xC1
// could only start overlong forms.
bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = 0;
        std::uint8_t low = 0x80;  // bounds of the second byte: they rule out overlong forms,
        std::uint8_t high = 0xBF; // surrogates and code points beyond U+10FFFF
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // Example: E0 80 AF fails, because 0x80 is below 0xA0.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails.
        if (text.size() - i < length)
            return false;
        const auto second = static_cast<std::uint8_t>(text[i + 1]);
        if (second < low || second > high)
            return false;
        // Bytes after the second need only be continuation bytes, from 0x80 to 0xBF.
        for (std::size_t k = 2; k < length; ++k)
            if ((static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Each input byte becomes one code point, so the output is never shorter than the input.
std::string cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char character : text) {
        const auto byte = static_cast<std::uint8_t>(character);
        // Only 0x80 to 0x9F go through the table; every other byte is its own code point.
        appendUtf8(out, byte >= 0x80 && byte <= 0x9F ? kCp1252High[byte - 0x80] : char32_t{byte});
    }
    return out;
}

} // namespace updater
