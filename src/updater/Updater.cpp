// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/Updater.h"

#include "updater/IniFile.h"
#include "updater/IntegerText.h"
#include "updater/ReleaseSwitch.h"
#include "updater/UpdaterLog.h"
#include "updater/UpdaterOs.h"

#include <filesystem>
#include <ostream>

namespace updater {

namespace {

// This lets component names be appended to the folder directly.
std::string withSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

// The three hooks and all three folders come from UpdaterOs.
UpdaterEnvironment UpdaterEnvironment::systemEnvironment()
{
    UpdaterEnvironment environment;
    environment.folders.current = UpdaterOs::currentFolder();
    environment.folders.temp = UpdaterOs::tempFolder();
    environment.documents = UpdaterOs::documentsFolder();
    environment.waitForProcess = UpdaterOs::waitForProcessEnd;
    environment.run = UpdaterOs::runAndWait;
    environment.start = UpdaterOs::startDetached;
    return environment;
}

Updater::Updater(UpdaterEnvironment environment) : m_environment(std::move(environment)) {}

// Gives no value when the text is not an integer.
std::optional<int> Updater::parseProcessId(const std::string& text)
{
    return parseIntText(text);
}

// Only exactly one blank means no arguments; an empty string still becomes one empty argument.
std::vector<std::string> Updater::restartArguments(const std::string& parameters)
{
    if (parameters == " ")
        return {};
    return {parameters};
}

// The log name is read before "WUPDATE.INI" is deleted, and the deletion's error is ignored, so a
// missing file only yields the default name. With no documents folder, the file is looked up in
// the current folder.
std::string Updater::takeLogPath() const
{
    const std::string& documents = m_environment.documents;
    const std::string iniPath = documents.empty() ? std::string("WUPDATE.INI") : documents + "/WUPDATE.INI";
    const std::string name = IniFile::load(iniPath).value("CONFIG", "LOGFILENAME", "WUPDATE.LOG");
    std::error_code code;
    std::filesystem::remove(iniPath, code);
    return UpdaterLog::pathFor(name, documents);
}

// The id is checked before anything is touched, and the log opens only after the wait, so
// "WUPDATE.INI" is consumed even when the wait fails. The application is started again after an
// install, refused or not, but not after a failed wait.
int Updater::run(const UpdaterCommandLine& commandLine, std::ostream& errors)
{
    const auto processId = parseProcessId(commandLine.processId);
    if (!processId) {
        errors << "'" << commandLine.processId << "' is not a valid integer value\n";
        return 1;
    }
    std::string waitError;
    const bool ended = m_environment.waitForProcess(*processId, waitError);
    // An ended process on Linux has closed its files, so no pause is needed before replacing them.
    const UpdaterLog log(takeLogPath(), commandLine.logFlag == "L");
    log.write(kVersionLine);
    if (!ended) {
        // Replacing the files of a program that may still run could corrupt it; the installed
        // program stays as it is and the update is offered again at its next start.
        log.write("Upd wait failed : " + waitError);
        errors << "The update was not installed because the end of the application cannot be awaited: "
               << waitError << '\n';
        return 3;
    }
    log.write("Upd cur dir : " + m_environment.folders.current);

    const bool installed = install(commandLine, log, errors);

    // The path "null" means the application is not started again.
    if (commandLine.applicationPath != "null") {
        log.write("Upd restart " + commandLine.applicationPath + " " + commandLine.applicationParameters);
        m_environment.start(commandLine.applicationPath, restartArguments(commandLine.applicationParameters));
    }
    return installed ? 0 : 2;
}

// An interrupted switch is recovered first, even when no component is given, and then nothing more
// happens. Every component is processed before installer.install decides for the whole release.
bool Updater::install(const UpdaterCommandLine& commandLine, const UpdaterLog& log, std::ostream& errors)
{
    const std::string& folder = m_environment.folders.current;
    std::string report;
    if (ReleaseSwitch::recover(folder, report) != ReleaseSwitch::Recovery::Nothing)
        log.write("Upd recover : " + report);

    if (commandLine.components.empty())
        return true;
    ReleaseSwitch release(folder);
    std::string error;
    // When begin fails, the components are skipped, and its reason is logged and reported below.
    bool installed = release.begin(error);
    if (installed) {
        const std::string source = withSeparator(commandLine.sourceFolder);
        const std::string destination = withSeparator(folder);
        ComponentInstaller installer(log, m_environment.folders, m_environment.run, release);
        for (const std::string& component : commandLine.components)
            installer.process(component, source, destination);
        installed = installer.install(error);
    }
    if (!installed) {
        log.write("Upd update refused : " + error);
        errors << "The update was refused and nothing of it was installed: " << error << '\n';
    }
    return installed;
}

// Completed and rolled back both leave the folder whole, so they share exit code 0 with Nothing;
// only Failed writes on errors and returns 2.
int Updater::recover(const std::string& folder, std::ostream& out, std::ostream& errors)
{
    std::string report;
    switch (ReleaseSwitch::recover(folder, report)) {
    case ReleaseSwitch::Recovery::Nothing:
        out << folder << ": no interrupted update\n";
        return 0;
    case ReleaseSwitch::Recovery::Completed:
    case ReleaseSwitch::Recovery::RolledBack:
        out << folder << ": " << report << '\n';
        return 0;
    case ReleaseSwitch::Recovery::Failed:
        break;
    }
    errors << folder << ": " << report << '\n';
    return 2;
}

} // namespace updater
