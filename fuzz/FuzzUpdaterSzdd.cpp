// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzChecks.h"
#include "updater/SzddCompressor.h"
#include "updater/SzddExpander.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

namespace {

namespace fs = std::filesystem;
using FuzzChecks::Check;

// Truncating removes the previous input's bytes. The check stops the run before a reader could see
// a file that was only partly written.
void WriteFile(const fs::path& path, const void* data, std::size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check(file.good(), "input written");
}

std::vector<std::uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A name the header restores is one file name in its folder, never a path elsewhere.
void CheckRestoredName(const std::string& compressedName, char missingChar)
{
    const std::string name = updater::SzddExpander::expandedName(compressedName, missingChar);
    if (name.empty())
        return;
    // These are the characters past the compressed name's last one. "app.ex_" with a restored
    // "app.exe" gives "e". A shorter result gives nothing. All names passed here are non-empty, so
    // size() - 1 does not wrap.
    const std::string added = name.substr(std::min(compressedName.size() - 1, name.size()));
    for (const char c : added)
        Check(static_cast<unsigned char>(c) >= 0x20 &&
                  std::string_view("/\\:*?\"<>|").find(c) == std::string_view::npos,
              "no separator or control character restored");
    // When there is no separator, npos + 1 wraps to 0 and the whole name is kept. "sub/.e" gives
    // ".e", and "._" with '.' restored gives "..", which the check refuses.
    const std::string last = name.substr(std::min(name.find_last_of("/\\") + 1, name.size()));
    Check(!last.empty() && last != "." && last != "..", "no dot name restored");
}

} // namespace

// The SZDD expander on any file, its restored names, and the compressor's round trip: whatever
// is compressed expands to itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path& folder = FuzzChecks::ScratchFolder();
    const fs::path input = folder / "input.ex_";
    const fs::path output = folder / "output";

    WriteFile(input, data, size);
    if (const auto header = updater::SzddExpander::readHeader(input.string())) {
        // The names are a plain one, a lone underscore, one that could turn into "..", and one in
        // a subfolder.
        for (const char* name : {"app.ex_", "_", "._", "sub/._"})
            CheckRestoredName(name, header->missingChar);
        std::string error;
        // Only an input with a readable header is expanded. A success must match the header's
        // length, and a failure must give a reason.
        if (updater::SzddExpander::expand(input.string(), output.string(), error))
            Check(fs::file_size(output) == header->length, "expanded to the header's length");
        else
            Check(!error.empty(), "a failed expansion has a reason");
    }

    const std::span<const std::uint8_t> bytes(data, size);
    // The missing character comes from the first input byte, so the fuzzer varies it too. An empty
    // input uses 'e'.
    const char missing = size > 0 ? static_cast<char>(data[0]) : 'e';
    const auto compressed = updater::SzddCompressor::compress(bytes, missing);
    WriteFile(input, compressed.data(), compressed.size());
    const auto header = updater::SzddExpander::readHeader(input.string());
    Check(header && header->length == size && header->missingChar == missing, "header of our own file");
    std::string error;
    // The compressor's own output must always expand, unlike arbitrary input above, and must give
    // back exactly the original bytes.
    Check(updater::SzddExpander::expand(input.string(), output.string(), error), "our own file expands");
    Check(ReadFile(output) == std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
          "round trip gives the input");
    return 0;
}
