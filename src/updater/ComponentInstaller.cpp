// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/ComponentInstaller.h"

#include "updater/CabinetExtractor.h"
#include "updater/FilePlacer.h"
#include "updater/IntegerText.h"
#include "updater/SzddExpander.h"
#include "updater/UpdaterOs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace updater {

namespace fs = std::filesystem;

namespace {

// Values read from an information file are cut at this length.
constexpr std::size_t kIniValueLength = ComponentInstaller::kMaxValueLength;
// Matched in any letter case by isNewFileName.
const std::string kNewSuffix = "_NEW";

std::string upperCased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The extension from the last "." of the file name part, with the dot; empty when none.
std::string extensionOf(const std::string& name)
{
    // For example, "dir.v2/readme" has its dot before the slash and gives empty, and "a.tar.CAB"
    // gives ".CAB".
    const auto dot = name.rfind('.');
    const auto slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return name.substr(dot);
}

// True when name ends in "_NEW" in any letter case and that is its first "_NEW".
bool isNewFileName(const std::string& name)
{
    // For example, "setup_new" becomes "SETUP_NEW", whose first "_NEW" starts at 5, and 5 + 4 = 9
    // is its length: true. "A_NEW_NEW" has its first "_NEW" at 1: false.
    const std::string upper = upperCased(name);
    const auto first = upper.find(kNewSuffix);
    return first != std::string::npos && first + kNewSuffix.size() == upper.size();
}

bool isFile(const std::string& path)
{
    std::error_code code;
    return !path.empty() && fs::is_regular_file(path, code);
}

std::string withSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

// folders and runner are moved in; log and release are held by reference and must outlive the
// installer.
ComponentInstaller::ComponentInstaller(const UpdaterLog& log, FolderMacros folders, Runner runner,
                                       ReleaseSwitch& release)
    : m_log(log), m_folders(std::move(folders)), m_runner(std::move(runner)), m_release(release)
{}

// Once a component is refused, later ones are ignored, so the first refusal stays the one
// reported. The "_NEW" test comes before the extension, so "setup.EXE_NEW" is copied, not run.
// Only ".INF" matches in any letter case; "x.cab" is not an upper-case ".CAB", so it goes to
// processFile.
void ComponentInstaller::process(const std::string& name, const std::string& source,
                                 const std::string& destination)
{
    if (!m_refusal.empty())
        return;
    const std::string extension = extensionOf(name);
    if (isNewFileName(name))
        processNewFile(name.substr(0, name.size() - kNewSuffix.size()), source, destination);
    else if (upperCased(extension) == ".INF")
        processInformationFile(name, source);
    else if (extension == ".PAT")
        m_log.write("Upd patch " + name + " skipped : patch components are not supported");
    else if (extension == ".CAB")
        processCabinet(name, source, destination);
    else if (extension == ".EXE")
        processProgram(name, source, destination);
    else
        processFile(name, source, destination);
}

// base is the name without its suffix; the file at source + base + "_NEW" is staged for
// destination + base. For example, "app.dll_NEW" into "/opt/x/" targets "/opt/x/app.dll". A
// missing file passes silently.
void ComponentInstaller::processNewFile(const std::string& base, const std::string& source,
                                        const std::string& destination)
{
    const std::string from = source + base + kNewSuffix;
    if (!isFile(from))
        return;
    const std::string to = destination + base;
    m_log.write("Upd copying file : " + from + " to " + to);
    std::string error;
    if (!m_release.add(from, to, error)) {
        logFailure("Upd copy error " + from + " to " + to, error);
        refuse(base + kNewSuffix, error);
    }
}

// COUNT is read from the FILES section. For example, "12" gives 12, "abc" gives none, and "-1" or
// "10001" gives none with a reason.
std::optional<int> ComponentInstaller::listedFileCount(const IniFile& ini, std::string& error)
{
    const std::string text = ini.value("FILES", "COUNT", {}, kIniValueLength);
    if (text.empty())
        return 0;
    const auto count = parseIntegerText(text);
    if (!count) {
        error = "COUNT " + text + " is not a number";
        return std::nullopt;
    }
    // A huge count would loop for hours and, with the log on, fill the disk with log lines.
    if (*count < 0 || *count > kMaxListedFiles) {
        error = "COUNT " + text + " is not between 0 and " + std::to_string(kMaxListedFiles);
        return std::nullopt;
    }
    return static_cast<int>(*count);
}

void ComponentInstaller::processInformationFile(const std::string& name, const std::string& source)
{
    const std::string path = source + name;
    m_log.write("Upd inf file: " + path);
    // A missing list is passed over without a refusal.
    if (!isFile(path))
        return;
    // A list that names itself, directly or through another, would never end.
    if (std::find(m_openInformationFiles.begin(), m_openInformationFiles.end(), path) !=
        m_openInformationFiles.end()) {
        m_log.write("Upd inf file already being processed, skipped: " + path);
        return;
    }
    const IniFile ini = IniFile::load(path);
    std::string error;
    const auto count = listedFileCount(ini, error);
    if (!count) {
        logFailure("Upd inf file failed", error);
        refuse(name, error);
        return;
    }
    // The path is held only while its entries are processed, so a nested mention of it is skipped,
    // while two lists naming a third one in turn are both read.
    m_openInformationFiles.push_back(path);
    for (int i = 1; i <= *count; ++i) {
        const std::string index = std::to_string(i);
        const std::string file = ini.value("FILES", "FILE" + index, {}, kIniValueLength);
        const std::string target = ini.value("FILES", "TARGET" + index, {}, kIniValueLength);
        m_log.write("upd inf " + index + " : " + file + " " + target);
        // Each FILEn is processed with the same source folder and its expanded TARGETn, so a
        // listed ".INF" nests. An empty FILEn has no extension and goes to processFile, where the
        // source folder itself is no regular file, so it is passed over.
        process(file, source, withSeparator(m_folders.expandFolderMacros(target)));
    }
    m_openInformationFiles.pop_back();
}

// The cabinet is extracted into a fresh staged path, and that whole folder is handed to the
// release switch for destination. The downloaded cabinet is deleted only after both succeed.
void ComponentInstaller::processCabinet(const std::string& name, const std::string& source,
                                        const std::string& destination)
{
    m_log.write("Upd cab extract " + name + " " + destination);
    const std::string path = source + name;
    if (!isFile(path))
        return;
    std::string error;
    const std::string staged = m_release.newStagedPath();
    if (!CabinetExtractor::extract(path, staged, error) || !m_release.addFolder(staged, destination, error)) {
        logFailure("Upd cabextract failed", error);
        refuse(name, error);
        return;
    }
    std::error_code code;
    fs::remove(path, code);
}

// Programs are only recorded here and are run by install after the switch; destination is only
// logged.
void ComponentInstaller::processProgram(const std::string& name, const std::string& source,
                                        const std::string& destination)
{
    m_log.write("Upd execute " + name + " " + destination);
    const std::string path = source + name;
    if (isFile(path))
        m_programs.push_back(path);
}

// A refusal abandons the release, so nothing staged is placed and no program is run. Programs run
// in the order they were recorded. One that cannot be run is logged and kept on disk, but does not
// make install fail.
bool ComponentInstaller::install(std::string& error)
{
    if (!m_refusal.empty()) {
        m_release.abandon();
        error = m_refusal;
        return false;
    }
    if (!m_release.commit(error))
        return false;
    for (const std::string& path : m_programs) {
        // A download arrives without the executable bit.
        UpdaterOs::setFileMode(path, FilePlacer::modeOf(path) | 0111);
        std::string reason;
        if (!m_runner(path, reason)) {
            logFailure("Upd execute failed", reason);
            continue;
        }
        // The program has exited and with it closed its file: it can go at once.
        std::error_code code;
        fs::remove(path, code);
    }
    return true;
}

// A file with an SZDD header is expanded into a staged path under the name its header restores.
// Any other file is staged as it is, under its own name.
void ComponentInstaller::processFile(const std::string& name, const std::string& source,
                                     const std::string& destination)
{
    m_log.write("Upd lzexpand " + name + " " + destination);
    const std::string path = source + name;
    if (!isFile(path))
        return;
    const auto header = SzddExpander::readHeader(path);
    const std::string expandedName = header ? SzddExpander::expandedName(name, header->missingChar) : name;
    if (expandedName.empty()) {
        const std::string reason = "the SZDD header of " + name + " restores no usable file name";
        logFailure("Upd lzexpand failed", reason);
        refuse(name, reason);
        return;
    }
    m_log.write("Upd lzexpand dest. filename " + expandedName);
    // Written straight beside its final place rather than first into the current folder and then
    // moved: a file meant for another folder must not replace the application folder's file of
    // the same name on its way.
    const std::string target = destination + expandedName;
    std::string error;
    // Without a header, the downloaded file itself is handed to the release switch.
    std::string staged = path;
    if (header) {
        staged = m_release.newStagedPath();
        if (!SzddExpander::expand(path, staged, error)) {
            logFailure("Upd lzexpand failed", error);
            refuse(name, error);
            return;
        }
    }
    if (!m_release.add(staged, target, error)) {
        logFailure("Upd lzexpand failed", error);
        refuse(name, error);
    }
}

// Only the first reason is kept, as "name: reason".
void ComponentInstaller::refuse(const std::string& name, const std::string& reason)
{
    if (m_refusal.empty())
        m_refusal = name + ": " + reason;
}

void ComponentInstaller::logFailure(const std::string& line, const std::string& reason) const
{
    m_log.write(line);
    m_log.write("Upd reason : " + reason);
}

} // namespace updater
