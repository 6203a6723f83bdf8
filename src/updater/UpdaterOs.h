// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

/// The operating-system services the updater needs. The updater links no Qt, so it keeps its own
/// small set here; one implementation per OS (posix/, windows/).
namespace UpdaterOs {

/// Blocks, without a time limit, until the process with this id has ended. Returns at once when
/// no such process exists (any more) or it has ended but not been reaped. False with a reason when
/// its end cannot be awaited: the system offers no process descriptor and it is not our parent.
bool waitForProcessEnd(int processId, std::string& error);
/// Blocks, without a time limit, until our parent, processId, has ended; at once when it already
/// has. False with a reason when processId is not our parent. Works without process descriptors.
bool waitForParentEnd(int processId, std::string& error);

/// The process's current folder, without a trailing separator.
std::string currentFolder();
/// The user's temporary folder, without a trailing separator.
std::string tempFolder();
/// The user's documents folder, without a trailing separator; empty when it cannot be determined.
std::string documentsFolder();

/// Runs a program without arguments and waits until it has ended. False with a reason when it
/// could not be started.
bool runAndWait(const std::string& program, std::string& error);
/// Starts a program with these arguments in a session of its own and does not wait for it.
bool startDetached(const std::string& program, const std::vector<std::string>& arguments);

/// The permission bits of an existing file; none when it does not exist.
std::optional<unsigned> fileMode(const std::string& path);
bool setFileMode(const std::string& path, unsigned mode);

/// Creates a new empty file with a unique name in folder, its name starting with prefix.
/// Returns its path, or empty with a reason.
std::string createUniqueFile(const std::string& folder, const std::string& prefix, std::string& error);
/// Creates a new folder with a unique name in folder. Returns its path, or empty with a reason.
std::string createUniqueFolder(const std::string& folder, const std::string& prefix, std::string& error);
/// Ends the process at once, as a kill would, without any clean-up.
[[noreturn]] void killSelf();
/// Forces the file's content to disk, so that a rename over an old file never leaves an empty one.
bool flushToDisk(const std::string& path);

} // namespace UpdaterOs
