// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/SzddCompressor.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace updater {

namespace {

// The format's 12-bit match positions fix the window at 4096 slots, and the mask wraps every
// window index into it.
constexpr std::size_t kWindowSize = 4096;
constexpr std::size_t kWindowMask = kWindowSize - 1;
// This is slot 4080, where both this encoder and the expander write their first byte, so absolute
// match positions agree between them.
constexpr std::size_t kStartPosition = kWindowSize - 16;
constexpr std::size_t kMinMatch = 3;
// A match stores its length minus 3 in four bits, which gives lengths from 3 to 18; a shorter
// repeat would cost more than literals.
constexpr std::size_t kMaxMatch = 18;
// Chain heads are indexed by a 14-bit hash of three bytes, kMaxChain caps how many slots one
// search visits, and kNone marks an empty head or the end of a chain.
constexpr std::size_t kHashSize = 1 << 14;
constexpr int kMaxChain = 48;
constexpr int kNone = -1;

// Greedy LZSS over the very window the expander keeps, so every match is checked against the
// bytes the expander will really copy, its own freshly written ones included.
class LzssEncoder
{
public:
    // The window starts as blanks, as the expander's does; m_data is only viewed, so the input
    // must outlive the encoder.
    explicit LzssEncoder(std::span<const std::uint8_t> data) : m_data(data)
    {
        m_window.fill(' ');
        m_head.fill(kNone);
        m_previous.fill(kNone);
    }

    // At each byte the encoder takes the longest match if it reaches three bytes, else one
    // literal, and advance mirrors the consumed bytes into the window. The output is moved out, so
    // one encoder yields one result.
    std::vector<std::uint8_t> encode()
    {
        std::size_t index = 0;
        while (index < m_data.size()) {
            std::size_t position = 0;
            const std::size_t length = longestMatch(index, position);
            if (length >= kMinMatch) {
                emitMatch(position, length);
                advance(index, length);
            } else {
                emitLiteral(m_data[index]);
                advance(index, 1);
            }
        }
        return std::move(m_output);
    }

private:
    // The caller must have three bytes at bytes. Example: 0x61 0x62 0x63 gives (0x6100 ^ 0x620 ^
    // 0x63) & 0x3FFF = 0x2743.
    static std::size_t hashAt(const std::uint8_t* bytes)
    {
        return ((bytes[0] << 8) ^ (bytes[1] << 4) ^ bytes[2]) & (kHashSize - 1);
    }

    // Counts the bytes the expander would copy correctly from slot source. Where the copy reaches
    // a slot this same match has already written (offset below length), the byte comes from the
    // input. Example: source one slot behind m_write holding 'x' with input "xxxx": step 0 reads
    // the window, step 1 has offset 0 and reads the input, so all four bytes match.
    std::size_t matchLength(std::size_t source, std::size_t index) const
    {
        const std::size_t limit = std::min(kMaxMatch, m_data.size() - index);
        std::size_t length = 0;
        for (; length < limit; ++length) {
            const std::size_t offset = (source + length - m_write) & kWindowMask;
            const std::uint8_t byte =
                offset < length ? m_data[index + offset] : m_window[(source + length) & kWindowMask];
            if (byte != m_data[index + length])
                break;
        }
        return length;
    }

    // Ties keep the first candidate tried. The blank candidate lies 18 slots ahead of the write
    // cursor, so while at least 36 slots are untouched, the 18 slots it reads cannot meet the 18
    // slots the match writes.
    std::size_t longestMatch(std::size_t index, std::size_t& bestPosition) const
    {
        if (m_data.size() - index < kMinMatch)
            return 0;
        std::size_t best = 0;
        const auto consider = [&](std::size_t source) {
            const std::size_t length = matchLength(source, index);
            if (length > best) {
                best = length;
                bestPosition = source;
            }
        };
        // While part of the initial blanks is still untouched, a run of blanks can copy from it.
        if (m_written + 2 * kMaxMatch <= kWindowSize)
            consider((m_write + kMaxMatch) & kWindowMask);
        // Stale or colliding chain entries cost only time, because matchLength checks the real
        // bytes; the walk stops after 48 steps or at an 18-byte match.
        int candidate = m_head[hashAt(&m_data[index])];
        for (int steps = 0; candidate != kNone && steps < kMaxChain && best < kMaxMatch; ++steps) {
            consider(static_cast<std::size_t>(candidate));
            candidate = m_previous[static_cast<std::size_t>(candidate)];
        }
        return best;
    }

    // Only bytes with three bytes of input ahead get hashed, because hashAt reads three.
    void advance(std::size_t& index, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i, ++index) {
            m_window[m_write] = m_data[index];
            if (index + kMinMatch <= m_data.size()) {
                const std::size_t hash = hashAt(&m_data[index]);
                // A slot that already heads its own chain is not linked to itself, which would
                // make the walk revisit it.
                m_previous[m_write] = m_head[hash] == static_cast<int>(m_write) ? kNone : m_head[hash];
                m_head[hash] = static_cast<int>(m_write);
            }
            m_write = (m_write + 1) & kWindowMask;
            ++m_written;
        }
    }

    // Every eighth item reserves a control byte, whose bits, lowest first, tell the next eight
    // items apart.
    void beginItem()
    {
        if (m_itemCount % 8 == 0) {
            m_controlIndex = m_output.size();
            m_output.push_back(0);
        }
    }

    void emitLiteral(std::uint8_t byte)
    {
        beginItem();
        // A set bit marks a literal, and a match leaves its bit clear.
        m_output[m_controlIndex] |= static_cast<std::uint8_t>(1u << (m_itemCount % 8));
        m_output.push_back(byte);
        ++m_itemCount;
    }

    void emitMatch(std::size_t position, std::size_t length)
    {
        beginItem();
        m_output.push_back(static_cast<std::uint8_t>(position & 0xFF));
        // Example: position 4080 (0xFF0) with length 5 gives 0xF0 0xF2.
        m_output.push_back(static_cast<std::uint8_t>(((position >> 4) & 0xF0) | (length - kMinMatch)));
        ++m_itemCount;
    }

    std::span<const std::uint8_t> m_data;
    std::array<std::uint8_t, kWindowSize> m_window{};
    std::array<int, kHashSize> m_head{};
    std::array<int, kWindowSize> m_previous{};
    // Must equal the expander's start; m_written counts every byte written and only gates the
    // blank candidate.
    std::size_t m_write = kStartPosition;
    std::size_t m_written = 0;
    std::vector<std::uint8_t> m_output;
    std::size_t m_controlIndex = 0;
    std::size_t m_itemCount = 0;
};

} // namespace

// The encoded body follows the 14-byte header; empty input gives the header alone, with length 0.
std::vector<std::uint8_t> SzddCompressor::compress(std::span<const std::uint8_t> data, char missingChar)
{
    if (data.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("file too large for the SZDD format");
    const auto length = static_cast<std::uint32_t>(data.size());
    std::vector<std::uint8_t> result = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A'};
    result.push_back(static_cast<std::uint8_t>(missingChar));
    // The length is stored little endian: 70000 (0x11170) becomes 0x70 0x11 0x01 0x00.
    for (int shift = 0; shift < 32; shift += 8)
        result.push_back(static_cast<std::uint8_t>((length >> shift) & 0xFF));
    const std::vector<std::uint8_t> body = LzssEncoder(data).encode();
    result.insert(result.end(), body.begin(), body.end());
    return result;
}

// The target is opened only after reading and compressing succeed, so those failures leave an
// existing target untouched.
bool SzddCompressor::compressFile(const std::string& source, const std::string& target, char missingChar,
                                  std::string& error)
{
    std::ifstream input(source, std::ios::binary);
    if (!input) {
        error = "cannot read " + source + ": " + std::strerror(errno);
        return false;
    }
    const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(input),
                                         std::istreambuf_iterator<char>()};
    if (input.bad()) {
        error = "cannot read " + source;
        return false;
    }
    std::vector<std::uint8_t> compressed;
    try {
        compressed = compress(data, missingChar);
    } catch (const std::length_error& tooLarge) {
        error = source + ": " + tooLarge.what();
        return false;
    }
    std::ofstream output(target, std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(compressed.data()),
                 static_cast<std::streamsize>(compressed.size()));
    // Closing before the check catches a failed flush as well as a target that never opened.
    output.close();
    if (!output) {
        error = "cannot write " + target;
        return false;
    }
    return true;
}

} // namespace updater
