// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace updater {

/// Installs a release's files into the program folder as one transaction, so that the folder holds
/// the whole old release or the whole new one, whenever the process is stopped.
///
/// Every new file is first staged in the hidden folder ".vorlix-update" inside the program folder
/// (the same file system, so that each later step is one rename). Once all are staged, a journal
/// naming every target is written; then each old file is renamed to a backup and the new one renamed
/// into its place. recover() finds an interrupted switch by its journal and completes it, or rolls it
/// back when it cannot be completed; staging without a journal has changed nothing and is deleted.
class ReleaseSwitch
{
public:
    static constexpr const char* kFolderName = ".vorlix-update";

    enum class Recovery
    {
        Nothing,    ///< no interrupted update
        RolledBack, ///< the old release is whole again
        Completed,  ///< the new release is whole
        Failed      ///< the folder could not be made whole; the report says why
    };

    /// programFolder: the folder every target must lie in.
    explicit ReleaseSwitch(std::string programFolder);
    ~ReleaseSwitch();
    ReleaseSwitch(const ReleaseSwitch&) = delete;
    ReleaseSwitch& operator=(const ReleaseSwitch&) = delete;

    /// Creates the staging folder after recovering an earlier interrupted switch.
    bool begin(std::string& error);
    /// A new path inside the staging folder for the caller to write a new file into.
    std::string newStagedPath();
    /// Takes the file at source as the new content of target: a file made by newStagedPath() is
    /// taken as it is, any other is copied. The target must resolve inside the program folder.
    bool add(const std::string& source, const std::string& target, std::string& error);
    /// Adds every file under folder, each to the same relative path under targetFolder.
    bool addFolder(const std::string& folder, const std::string& targetFolder, std::string& error);
    /// Switches every added file into place. On failure the old files are put back.
    bool commit(std::string& error);
    /// Drops everything staged; the program folder stays as it was.
    void abandon();

    const std::string& programFolder() const { return m_root; }

    /// The absolute path target stands for once "..", "." and symbolic links are resolved; empty with
    /// a reason when it lies outside folder (or is the staging folder).
    static std::string resolveInside(const std::string& folder, const std::string& target,
                                     std::string& error);
    /// Completes or rolls back an interrupted switch in programFolder; report says what was done.
    static Recovery recover(const std::string& programFolder, std::string& report);
    /// The permission bits a new file gets: a program 0755, anything else 0644.
    static unsigned newFileMode(const std::string& path);

    /// One file of the switch, or a folder it creates, as its journal line names it.
    struct Entry
    {
        std::string staged; ///< its name in the staging folder; empty for a folder
        bool existed = false;
        unsigned mode = 0644;
        std::string relativeTarget;

        bool isFolder() const { return staged.empty(); }
    };

private:
    std::string stagingFolder() const;
    bool noteMissingFolder(const std::string& resolvedTarget, std::string& error);

    std::string m_root;
    std::vector<Entry> m_entries;
    std::size_t m_nextStaged = 0;
    bool m_begun = false;
};

} // namespace updater
