// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/SzddExpander.h"

#include "updater/MspackFileSystem.h"
#include "updater/TextEncoding.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <mspack.h>
#include <string_view>

namespace updater {

namespace {

// These are the compressor's nine leading bytes, so readHeader accepts no mode but 'A'.
constexpr std::array<unsigned char, 9> kSignature = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A'};

// An unknown code is reported with its number.
std::string mspackErrorText(int code)
{
    switch (code) {
    case MSPACK_ERR_OPEN:
        return "cannot open file";
    case MSPACK_ERR_READ:
        return "read error";
    case MSPACK_ERR_WRITE:
        return "write error";
    case MSPACK_ERR_SEEK:
        return "seek error";
    case MSPACK_ERR_NOMEMORY:
        return "out of memory";
    case MSPACK_ERR_SIGNATURE:
        return "not an SZDD file";
    case MSPACK_ERR_DATAFORMAT:
        return "bad data format";
    default:
        return "libmspack error " + std::to_string(code);
    }
}

// Separators, control characters and what Windows refuses in a name; the updater runs there too.
bool isNameCharacter(char character)
{
    // Bytes from 0x80 up pass this check and are converted from code page 1252 afterwards.
    return static_cast<unsigned char>(character) >= 0x20 &&
           std::string_view("/\\:*?\"<>|").find(character) == std::string_view::npos;
}

} // namespace

// A file shorter than 14 bytes, or one that cannot be opened, fails the read and gives none.
std::optional<SzddHeader> SzddExpander::readHeader(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, 14> header{};
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size()))
        return std::nullopt;
    for (std::size_t i = 0; i < kSignature.size(); ++i)
        if (header[i] != kSignature[i])
            return std::nullopt;
    SzddHeader result;
    result.missingChar = static_cast<char>(header[9]);
    // Example: the bytes 0x70 0x11 0x01 0x00 build 0x11170, which is 70000.
    for (int i = 3; i >= 0; --i)
        result.length = (result.length << 8) | header[10 + static_cast<std::size_t>(i)];
    return result;
}

// Only a trailing '_' is replaced, and the last path part is checked afterwards: "dir/._" with '.'
// gives "dir/..", so the result is empty, and so is "_" with no character stored.
std::string SzddExpander::expandedName(const std::string& compressedName, char missingChar)
{
    if (compressedName.empty() || compressedName.back() != '_')
        return compressedName;
    if (missingChar != 0 && !isNameCharacter(missingChar))
        return {};
    // Example: the byte 0xE9 is appended as the two bytes 0xC3 0xA9.
    std::string name = compressedName;
    name.pop_back();
    // The header's byte is in the ANSI code page of the system that compressed the file.
    if (missingChar != 0)
        name += cp1252ToUtf8(std::string_view(&missingChar, 1));
    const auto separator = name.find_last_of("/\\");
    const std::string last = separator == std::string::npos ? name : name.substr(separator + 1);
    if (last.empty() || last == "." || last == "..")
        return {};
    return name;
}

// The decompressor is destroyed before any result is examined, so every path frees it. A failure
// recorded by files outranks libmspack's own code.
bool SzddExpander::expand(const std::string& source, const std::string& target, std::string& error)
{
    MspackFileSystem files;
    msszdd_decompressor* decompressor = mspack_create_szdd_decompressor(files.system());
    if (decompressor == nullptr) {
        error = "libmspack cannot be used";
        return false;
    }
    int code = MSPACK_ERR_OK;
    off_t expected = 0;
    // libmspack takes non-const pointers; expected is read before close, and the header is not
    // used after it.
    msszddd_header* header = decompressor->open(decompressor, const_cast<char*>(source.c_str()));
    if (header == nullptr) {
        code = decompressor->last_error(decompressor);
    } else {
        expected = header->length;
        code = decompressor->extract(decompressor, header, const_cast<char*>(target.c_str()));
        decompressor->close(decompressor, header);
    }
    mspack_destroy_szdd_decompressor(decompressor);
    if (!files.failure().empty()) {
        error = source + ": " + files.failure();
        return false;
    }
    if (code != MSPACK_ERR_OK) {
        error = source + ": " + mspackErrorText(code);
        return false;
    }
    std::error_code sizeError;
    const auto actual = std::filesystem::file_size(target, sizeError);
    // A missing target, or one whose length differs from the header's, counts as damaged.
    if (sizeError || actual != static_cast<std::uintmax_t>(expected)) {
        error = source + ": expanded to " + std::to_string(sizeError ? 0 : actual) + " bytes instead of " +
                std::to_string(expected) + ", the file is damaged";
        return false;
    }
    return true;
}

} // namespace updater
