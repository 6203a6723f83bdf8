// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "updater/ComponentInstaller.h"
#include "updater/FolderMacros.h"
#include "updater/UpdaterCommandLine.h"
#include "updater/UpdaterLog.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace updater {

/// What the updater's run needs of the system; tests put their own folders and doubles in.
struct UpdaterEnvironment
{
    FolderMacros folders;  ///< folders.current is the destination: the application's folder
    std::string documents; ///< empty when unknown
    /// False with a reason when the process's end cannot be awaited.
    std::function<bool(int processId, std::string& error)> waitForProcess;
    ComponentInstaller::Runner run;
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)> start;

    static UpdaterEnvironment systemEnvironment();
};

/// The updater's run: wait for the application to end, take the log's name from "WUPDATE.INI",
/// put every component in place, start the application again.
class Updater
{
public:
    static constexpr const char* kVersionLine = "upd v2.0.3.4";

    explicit Updater(UpdaterEnvironment environment);

    /// 0 after a run; 1 when parameter 1 is not a number, reported on errors before any file is
    /// touched; 2 when the release was refused (which file and why on errors) and nothing of it was
    /// installed; 3 when the application's end cannot be awaited (why on errors and in the log):
    /// then nothing is installed and the application is not started. Otherwise an interrupted
    /// earlier switch is recovered first.
    int run(const UpdaterCommandLine& commandLine, std::ostream& errors);
    /// Completes or rolls back an interrupted switch in folder: 0 when the folder is whole (what was
    /// done on out), 2 when it could not be made whole (why on errors).
    static int recover(const std::string& folder, std::ostream& out, std::ostream& errors);

    static std::optional<int> parseProcessId(const std::string& text);
    /// The application's arguments: none for a single blank, else the parameters as one argument
    /// (what quoting them on a command line amounts to).
    static std::vector<std::string> restartArguments(const std::string& parameters);

private:
    std::string takeLogPath() const;
    bool install(const UpdaterCommandLine& commandLine, const UpdaterLog& log, std::ostream& errors);

    UpdaterEnvironment m_environment;
};

} // namespace updater
