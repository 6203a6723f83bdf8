// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/CabinetExtractor.h"

#include "updater/FilePlacer.h"
#include "updater/MspackFileSystem.h"
#include "updater/TextEncoding.h"
#include "updater/UpdaterOs.h"

#include <cstdio>
#include <filesystem>
#include <mspack.h>
#include <vector>

namespace updater {

namespace fs = std::filesystem;

namespace {

// One file of the cabinet paired with its checked name, the relative path with "/" that it takes
// under both the staging folder and the destination. The file pointer points into the cabinet's
// own list, so it is valid only while the OpenCabinet that read it stays open.
struct CabinetEntry
{
    mscabd_file* file;
    std::string name;
};

// Owns the libmspack objects of one extraction.
class OpenCabinet
{
public:
    // m_files is declared first, so it is built before the decompressor receives its system().
    // When the decompressor cannot be made, m_cabinet stays null and extract reports lastError,
    // which then gives MSPACK_ERR_NOMEMORY.
    explicit OpenCabinet(const std::string& path)
        : m_decompressor(mspack_create_cab_decompressor(m_files.system()))
    {
        if (m_decompressor != nullptr)
            m_cabinet = m_decompressor->open(m_decompressor, const_cast<char*>(path.c_str()));
    }
    // The cabinet is closed before the decompressor that opened it is destroyed. Every
    // CabinetEntry pointing into the cabinet becomes invalid here.
    ~OpenCabinet()
    {
        if (m_cabinet != nullptr)
            m_decompressor->close(m_decompressor, m_cabinet);
        if (m_decompressor != nullptr)
            mspack_destroy_cab_decompressor(m_decompressor);
    }
    // Copies would close and destroy the same libmspack objects twice.
    OpenCabinet(const OpenCabinet&) = delete;
    OpenCabinet& operator=(const OpenCabinet&) = delete;

    mscab_decompressor* decompressor() const { return m_decompressor; }
    /// The system's reason for the first failed file access, empty when none.
    const std::string& fileFailure() const { return m_files.failure(); }
    mscabd_cabinet* cabinet() const { return m_cabinet; }
    int lastError() const
    {
        return m_decompressor ? m_decompressor->last_error(m_decompressor) : MSPACK_ERR_NOMEMORY;
    }

private:
    MspackFileSystem m_files; // first: the decompressor uses it
    mscab_decompressor* m_decompressor;
    mscabd_cabinet* m_cabinet = nullptr;
};

// The name's bytes for a message: what is not printable ASCII as \xNN.
std::string printable(const std::string& bytes)
{
    std::string text;
    for (const char character : bytes) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte >= 0x20 && byte < 0x7F) {
            text += character;
        } else {
            // Five chars hold the backslash, the "x", two hex digits and the closing NUL.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text;
}

// Walks the cabinet's linked list in order and stops at the first bad name, leaving entries partly
// filled; extract then returns before anything is written. A name held twice yields two entries.
bool listEntries(mscabd_cabinet* cabinet, std::vector<CabinetEntry>& entries, std::string& error)
{
    for (mscabd_file* file = cabinet->files; file != nullptr; file = file->next) {
        // A null name becomes empty, which safeRelativeName refuses, so it fails below.
        const std::string bytes = file->filename ? file->filename : "";
        // A name is UTF-8 only when the cabinet says so; otherwise it is in the code page of the
        // system that made the cabinet.
        const bool utf8 = (file->attribs & MSCAB_ATTRIB_UTF_NAME) != 0;
        if (utf8 && !isValidUtf8(bytes)) {
            error = "the cabinet holds a file name marked as UTF-8 that is not: " + printable(bytes);
            return false;
        }
        // The name is converted to UTF-8 before its parts are checked, so ".." and separators are
        // tested on the converted text.
        const std::string name = CabinetExtractor::safeRelativeName(utf8 ? bytes : cp1252ToUtf8(bytes));
        if (name.empty()) {
            error = "the cabinet holds a file name outside its folder: " + printable(bytes);
            return false;
        }
        entries.push_back({file, name});
    }
    return true;
}

bool extractToStaging(const OpenCabinet& cabinet, const std::vector<CabinetEntry>& entries,
                      const std::string& staging, std::string& error)
{
    for (const CabinetEntry& entry : entries) {
        const fs::path target = fs::path(staging) / entry.name;
        std::error_code code;
        // The error is not checked here: a folder that could not be made shows up as a failed
        // extraction below.
        fs::create_directories(target.parent_path(), code);
        const int result = cabinet.decompressor()->extract(cabinet.decompressor(), entry.file,
                                                           const_cast<char*>(target.c_str()));
        // The file system's reason is tested before libmspack's code, so the message carries the
        // system's cause rather than only a number.
        if (!cabinet.fileFailure().empty()) {
            error = entry.name + ": " + cabinet.fileFailure();
            return false;
        }
        if (result != MSPACK_ERR_OK) {
            error = entry.name + ": extraction failed (libmspack error " + std::to_string(result) + ")";
            return false;
        }
        // A file written short without an error code is caught here. A failed file_size sets code
        // and fails as well.
        if (fs::file_size(target, code) != entry.file->length || code) {
            error = entry.name + ": extracted length differs from the cabinet's";
            return false;
        }
        // Only files marked executable in the cabinet get 0755; the others keep the mode they were
        // created with.
        if (entry.file->attribs & MSCAB_ATTRIB_EXEC)
            UpdaterOs::setFileMode(target.string(), 0755);
    }
    return true;
}

// Moves each staged file to the same relative name under destination. A failure midway leaves the
// earlier files moved; the rest stay in staging, which extract then removes.
bool moveIntoPlace(const std::vector<CabinetEntry>& entries, const std::string& staging,
                   const std::string& destination, std::string& error)
{
    for (const CabinetEntry& entry : entries) {
        const fs::path staged = fs::path(staging) / entry.name;
        if (!fs::exists(staged))
            continue; // a name the cabinet holds twice: its last copy is already in place
        if (!FilePlacer::moveFile(staged.string(), (fs::path(destination) / entry.name).string(), error))
            return false;
    }
    return true;
}

} // namespace

// Backslashes become "/" first, so both separators are checked alike. For example, "sub\.\a.txt"
// becomes "sub/a.txt", while "..\x" and "C:x" give empty.
std::string CabinetExtractor::safeRelativeName(const std::string& nameInCabinet)
{
    std::string name = nameInCabinet;
    for (char& character : name)
        if (character == '\\')
            character = '/';
    // A leading separator or a colon as second char marks an absolute name, which is refused
    // outright.
    if (name.empty() || name.front() == '/' || (name.size() > 1 && name[1] == ':'))
        return {};
    std::string result;
    std::size_t start = 0;
    // The loop runs while start <= size, so the part after the last "/" is read too; find then
    // returns npos, which is clamped to size. Empty parts from "//" or a trailing "/" and "."
    // parts are dropped, so a name made only of them, such as "./", gives empty and is refused.
    while (start <= name.size()) {
        const auto end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            return {};
        if (!part.empty() && part != ".")
            result += (result.empty() ? "" : "/") + part;
        start = end + 1;
    }
    return result;
}

// Every name is checked before any folder is made, and every file is extracted before any is
// moved. The staging folder is removed on success and failure alike once it exists.
bool CabinetExtractor::extract(const std::string& cabinetPath, const std::string& destination,
                               std::string& error)
{
    const OpenCabinet cabinet(cabinetPath);
    if (cabinet.cabinet() == nullptr) {
        error = cabinetPath + ": not a readable cabinet (libmspack error " +
                std::to_string(cabinet.lastError()) + ")";
        return false;
    }
    std::vector<CabinetEntry> entries;
    if (!listEntries(cabinet.cabinet(), entries, error))
        return false;
    std::error_code code;
    // The error is not checked here; createUniqueFolder then fails and gives the reason.
    fs::create_directories(destination, code);
    const std::string staging = UpdaterOs::createUniqueFolder(destination, ".cabinet.", error);
    if (staging.empty()) {
        // The reason from createUniqueFolder is kept after the prefix.
        error = "cannot write in " + destination + ": " + error;
        return false;
    }
    // With &&, moving starts only when every file has come out whole, so a damaged cabinet leaves
    // destination as it was.
    const bool extracted = extractToStaging(cabinet, entries, staging, error) &&
                           moveIntoPlace(entries, staging, destination, error);
    fs::remove_all(staging, code);
    return extracted;
}

} // namespace updater
