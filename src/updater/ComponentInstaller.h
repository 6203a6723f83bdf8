// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "updater/FolderMacros.h"
#include "updater/IniFile.h"
#include "updater/ReleaseSwitch.h"
#include "updater/UpdaterLog.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace updater {

/// Takes the downloaded application components according to their names: "_NEW" copies, ".INF"
/// lists further files, ".PAT" is skipped, ".CAB" is extracted, ".EXE" is run, anything else is
/// expanded from SZDD form or copied. A component whose file is missing is passed over.
///
/// Every file is staged in the release switch; install() switches them all at once, and only then
/// runs the programs. One component that cannot be taken refuses the whole release.
class ComponentInstaller
{
public:
    /// Runs a program and waits for it; false with a reason when it could not be run.
    using Runner = std::function<bool(const std::string& program, std::string& error)>;

    /// folders expand the macros in the targets of component information files.
    /// release must have begun; it receives every file.
    ComponentInstaller(const UpdaterLog& log, FolderMacros folders, Runner runner, ReleaseSwitch& release);

    /// The most files one information file may list: the engine's limit for its control file.
    static constexpr int kMaxListedFiles = 10000;
    /// The longest value of an information file that is read whole; longer ones are cut.
    static constexpr std::size_t kMaxValueLength = 128;

    /// Processes component name with source folder and destination folder (both ending in "/").
    void process(const std::string& name, const std::string& source, const std::string& destination);
    /// Switches every staged file into place, then runs the programs among the components. False,
    /// with the refused file and why, when a component was refused or the switch failed; then
    /// nothing is installed and nothing is run.
    bool install(std::string& error);
    /// The first refused component and why; empty while none is.
    const std::string& refusal() const { return m_refusal; }

    /// The number of files an information file lists: its COUNT, 0 when missing or empty. None with
    /// a reason when COUNT is no number or lies outside 0 to kMaxListedFiles.
    static std::optional<int> listedFileCount(const IniFile& ini, std::string& error);

private:
    void processNewFile(const std::string& base, const std::string& source, const std::string& destination);
    void processInformationFile(const std::string& name, const std::string& source);
    void processCabinet(const std::string& name, const std::string& source, const std::string& destination);
    void processProgram(const std::string& name, const std::string& source, const std::string& destination);
    void processFile(const std::string& name, const std::string& source, const std::string& destination);
    void logFailure(const std::string& line, const std::string& reason) const;
    void refuse(const std::string& name, const std::string& reason);

    const UpdaterLog& m_log;
    FolderMacros m_folders;
    Runner m_runner;
    ReleaseSwitch& m_release;
    std::vector<std::string> m_openInformationFiles;
    std::vector<std::string> m_programs;
    std::string m_refusal;
};

} // namespace updater
