// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/FilePlacer.h"

#include "updater/UpdaterOs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace updater {

namespace fs = std::filesystem;

namespace {

// Used when a source's mode cannot be read.
constexpr unsigned kDefaultMode = 0644;

// A bare name such as "a.txt" gives ".", so the folder calls below get a usable folder.
std::string folderOf(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

std::string failureReason(const std::string& action, const std::string& path, int errorNumber)
{
    std::string text = "cannot ";
    text += action;
    text += ' ';
    text += path;
    text += ": ";
    text += std::strerror(errorNumber);
    return text;
}

// Plain reads and writes, so that a failure keeps the system's reason: the standard library's
// copy reports a full disk as an input/output error.
bool copyContent(const std::string& source, const std::string& target, std::string& error)
{
    // The input is closed by the unique_ptr on every return. The output is closed by hand, so the
    // result of its close can be checked.
    const auto close = [](std::FILE* file) { std::fclose(file); };
    const std::unique_ptr<std::FILE, decltype(close)> in(std::fopen(source.c_str(), "rb"), close);
    if (!in) {
        error = failureReason("read", source, errno);
        return false;
    }
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (out == nullptr) {
        error = failureReason("write", target, errno);
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    bool copied = true;
    // A short read without an error means end of file: its bytes are written, and then the loop
    // stops. For example, 100 KiB is read as 64 KiB and then 36 KiB. Exactly 64 KiB is followed by
    // a read of 0, a write of 0, and the stop.
    while (copied) {
        const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (count < buffer.size() && std::ferror(in.get())) {
            error = failureReason("read", source, errno);
            copied = false;
        } else if (std::fwrite(buffer.data(), 1, count, out) != count) {
            error = failureReason("write", target, errno);
            copied = false;
        } else if (count < buffer.size()) {
            break;
        }
    }
    // Buffered data reaches the disk at the close: a full disk may first show there.
    if (std::fclose(out) != 0 && copied) {
        error = failureReason("write", target, errno);
        copied = false;
    }
    return copied;
}

} // namespace

unsigned FilePlacer::modeOf(const std::string& source)
{
    return UpdaterOs::fileMode(source).value_or(kDefaultMode);
}

// The steps run in order: make the folder, create a unique temporary beside the destination, fill
// it, set its mode, flush it, and rename it over the destination. For example, "/opt/app/tool" is
// written through a file named with the prefix ".tool." in "/opt/app". On any failure the
// temporary is removed and the destination is left as it was.
bool FilePlacer::place(const std::string& destination, const Writer& writer, unsigned newMode,
                       std::string& error)
{
    const std::string folder = folderOf(destination);
    std::error_code code;
    fs::create_directories(folder, code);
    if (code) {
        error = "cannot create " + folder + ": " + code.message();
        return false;
    }
    // Built by appending: GCC 12 at -O3 sees a false overlap in "." + name (-Wrestrict).
    std::string prefix = fs::path(destination).filename().string();
    prefix.insert(prefix.begin(), '.');
    prefix += '.';
    const std::string temporary = UpdaterOs::createUniqueFile(folder, prefix, error);
    if (temporary.empty()) {
        error = "cannot write in " + folder + ": " + error;
        return false;
    }
    // An existing destination's mode wins over newMode.
    const unsigned mode = UpdaterOs::fileMode(destination).value_or(newMode);
    bool placed = writer(temporary, error);
    // Mode and flush come before the rename, so the destination only ever changes to a complete
    // file with its final mode.
    if (placed && !(UpdaterOs::setFileMode(temporary, mode) && UpdaterOs::flushToDisk(temporary))) {
        error = failureReason("write", temporary, errno);
        placed = false;
    }
    if (placed) {
        fs::rename(temporary, destination, code);
        if (code) {
            error = "cannot replace " + destination + ": " + code.message();
            placed = false;
        }
    }
    if (!placed)
        fs::remove(temporary, code);
    return placed;
}

bool FilePlacer::copyFile(const std::string& source, const std::string& destination, std::string& error)
{
    const auto copy = [&source](const std::string& temporary, std::string& reason) {
        return copyContent(source, temporary, reason);
    };
    return place(destination, copy, modeOf(source), error);
}

// A rename brings the source's mode, so the replaced file's mode is read first and set again
// afterwards. Only a cross-device error falls back to copying, where place keeps the destination's
// mode. After a successful copy, a failure to remove the source is ignored.
bool FilePlacer::moveFile(const std::string& source, const std::string& destination, std::string& error)
{
    std::error_code code;
    fs::create_directories(folderOf(destination), code);
    const auto replacedMode = UpdaterOs::fileMode(destination);
    fs::rename(source, destination, code);
    if (!code) {
        if (replacedMode)
            UpdaterOs::setFileMode(destination, *replacedMode);
        return true;
    }
    if (code != std::errc::cross_device_link) {
        error = "cannot move " + source + " to " + destination + ": " + code.message();
        return false;
    }
    if (!copyFile(source, destination, error))
        return false;
    fs::remove(source, code);
    return true;
}

} // namespace updater
