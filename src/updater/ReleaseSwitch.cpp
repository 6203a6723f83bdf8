// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/ReleaseSwitch.h"

#include "updater/FilePlacer.h"
#include "updater/UpdaterOs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace updater {

namespace fs = std::filesystem;

namespace {

// The first line of every journal; readJournal refuses a journal that does not start with it.
constexpr const char* kHeader = "vorlix-switch 1";
constexpr const char* kJournal = "journal";
// Its presence marks a switch whose every file was placed, so recovery finishes it instead of
// rolling back.
constexpr const char* kCommitted = "committed";
constexpr const char* kNew = "new";
constexpr const char* kOld = "old";

// Test hook: the process kills itself right after this many steps of staging and switching, so
// that tests can stop it at each point of the switch as a crash or power cut would.
void journalStep()
{
    // Read once per process; unset or 0 disables the hook, and 3 kills the process at the third
    // call of journalStep from any function.
    static const long stopAfter = [] {
        const char* value = std::getenv("VORLIX_UPDATER_KILL_AFTER_STEP");
        return value ? std::strtol(value, nullptr, 10) : 0L;
    }();
    static long steps = 0;
    if (stopAfter > 0 && ++steps == stopAfter)
        UpdaterOs::killSelf();
}

bool pathExists(const fs::path& path)
{
    std::error_code code;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing; an error reads as not existing.
    return fs::exists(fs::symlink_status(path, code));
}

std::string withoutTrailingSeparator(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool writeJournal(const fs::path& folder, const std::vector<ReleaseSwitch::Entry>& entries,
                  std::string& error)
{
    // The journal is written beside its final name and renamed over it only when complete and on
    // disk, so recovery finds either no journal or a whole one.
    const fs::path temporary = folder / (std::string(kJournal) + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << kHeader << '\n';
        for (const ReleaseSwitch::Entry& entry : entries) {
            if (entry.isFolder()) {
                out << "folder " << entry.relativeTarget << '\n';
                continue;
            }
            std::ostringstream mode;
            mode << std::oct << entry.mode;
            // The relative target comes last so that a name with blanks survives; the mode is
            // octal, e.g. "file 3 1 755 bin/tool" for staged file 3 replacing an existing
            // bin/tool.
            out << "file " << entry.staged << ' ' << (entry.existed ? 1 : 0) << ' ' << mode.str() << ' '
                << entry.relativeTarget << '\n';
        }
        out.flush();
        if (!out) {
            error = "cannot write the journal in " + folder.string();
            return false;
        }
    }
    std::error_code code;
    if (!UpdaterOs::flushToDisk(temporary.string())) {
        error = "cannot write the journal in " + folder.string();
        return false;
    }
    fs::rename(temporary, folder / kJournal, code);
    if (code) {
        error = "cannot write the journal in " + folder.string() + ": " + code.message();
        return false;
    }
    // Flushing the folder makes the rename itself lasting, so the journal exists before the first
    // file is moved.
    UpdaterOs::flushToDisk(folder.string());
    journalStep();
    return true;
}

// Appends a step line; recovery relies on the files themselves, the lines say what happened.
void appendStep(const fs::path& folder, const std::string& line)
{
    // Step lines are neither flushed to disk nor read back: readJournal skips every line that is
    // not a folder or file line.
    std::ofstream out(folder / kJournal, std::ios::binary | std::ios::app);
    out << line << '\n';
    out.flush();
    journalStep();
}

bool readJournal(const fs::path& folder, std::vector<ReleaseSwitch::Entry>& entries)
{
    std::ifstream in(folder / kJournal, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != kHeader)
        return false;
    while (std::getline(in, line)) {
        if (line.rfind("folder ", 0) == 0 && line.size() > 7) {
            ReleaseSwitch::Entry folder;
            folder.relativeTarget = line.substr(7);
            entries.push_back(folder);
            continue;
        }
        if (line.rfind("file ", 0) != 0)
            continue;
        std::istringstream fields(line.substr(5));
        ReleaseSwitch::Entry entry;
        int existed = 0;
        // std::oct applies to the mode only, matching how writeJournal wrote it; fields.get() then
        // drops the one blank before the target.
        fields >> entry.staged >> existed >> std::oct >> entry.mode;
        fields.get();
        std::getline(fields, entry.relativeTarget);
        if (entry.staged.empty() || entry.relativeTarget.empty())
            return false;
        entry.existed = existed == 1;
        entries.push_back(entry);
    }
    return true;
}

bool renamePath(const fs::path& from, const fs::path& to, std::string& error)
{
    std::error_code code;
    fs::rename(from, to, code);
    if (code)
        error = "cannot move " + from.string() + " to " + to.string() + ": " + code.message();
    return !code;
}

// Puts each file that is not in place yet into place: the old one to its backup, the new one over it.
bool switchForward(const fs::path& root, const fs::path& folder,
                   const std::vector<ReleaseSwitch::Entry>& entries, std::string& error)
{
    // Each run can be repeated: recover() calls it again on a half-done switch, and each step
    // below is skipped once its effect is on disk.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ReleaseSwitch::Entry& entry = entries[i];
        if (entry.isFolder()) {
            std::error_code code;
            fs::create_directories(root / entry.relativeTarget, code);
            if (code) {
                error = "cannot create " + (root / entry.relativeTarget).string() + ": " + code.message();
                return false;
            }
            continue;
        }
        const fs::path staged = folder / kNew / entry.staged;
        // A staged file that is gone has already been renamed into place, since placing is the
        // only step that moves it.
        if (!pathExists(staged))
            continue; // placed before the interruption
        const fs::path target = root / entry.relativeTarget;
        // Backups are named by the entry's index, so the journal's order must stay the same
        // between commit and recovery.
        const fs::path backup = folder / kOld / std::to_string(i);
        std::error_code code;
        fs::create_directories(target.parent_path(), code); // a failure shows at the rename
        if (entry.existed && pathExists(target) && !pathExists(backup)) {
            if (!renamePath(target, backup, error))
                return false;
            appendStep(folder, "backup " + std::to_string(i));
        }
        if (!renamePath(staged, target, error))
            return false;
        appendStep(folder, "placed " + std::to_string(i));
    }
    return true;
}

// Puts every backup back, and removes every new file that had no old one and every folder made for
// the new files (the folders come first in the journal, so they go last).
bool switchBack(const fs::path& root, const fs::path& folder,
                const std::vector<ReleaseSwitch::Entry>& entries, std::string& error)
{
    bool whole = true;
    for (std::size_t i = entries.size(); i-- > 0;) {
        const ReleaseSwitch::Entry& entry = entries[i];
        const fs::path target = root / entry.relativeTarget;
        const fs::path backup = folder / kOld / std::to_string(i);
        std::error_code code;
        if (entry.isFolder()) {
            // remove_all takes the folder with whatever is in it; a folder that is missing, as
            // when the switch stopped before making it, is no error.
            fs::remove_all(target, code);
        } else if (entry.existed) {
            // A missing backup means no old file was moved for this entry; a failed restore marks
            // the rollback partial and leaves its reason in error, the latest one winning.
            if (pathExists(backup) && !renamePath(backup, target, error))
                whole = false;
        } else if (!pathExists(folder / kNew / entry.staged)) {
            fs::remove(target, code);
        }
    }
    return whole;
}

// Deletes the staging folder; the journal goes before the commit mark, so that an interruption in
// between still reads as a completed switch.
void removeStaging(const fs::path& folder)
{
    std::error_code code;
    fs::remove_all(folder / kOld, code);
    fs::remove_all(folder / kNew, code);
    fs::remove(folder / (std::string(kJournal) + ".tmp"), code);
    fs::remove(folder / kJournal, code);
    fs::remove(folder / kCommitted, code);
    fs::remove_all(folder, code);
}

bool markCommitted(const fs::path& folder)
{
    const fs::path mark = folder / kCommitted;
    {
        std::ofstream out(mark, std::ios::binary | std::ios::trunc);
        out << "committed\n";
    }
    const bool marked = UpdaterOs::flushToDisk(mark.string());
    UpdaterOs::flushToDisk(folder.string());
    journalStep();
    return marked;
}

// The renames reach the disk before the commit mark lets the backups go.
void flushFolders(const fs::path& root, const fs::path& folder,
                  const std::vector<ReleaseSwitch::Entry>& entries)
{
    std::vector<fs::path> flushed;
    for (const ReleaseSwitch::Entry& entry : entries) {
        if (entry.isFolder())
            continue;
        const fs::path parent = (root / entry.relativeTarget).parent_path();
        if (std::find(flushed.begin(), flushed.end(), parent) == flushed.end()) {
            UpdaterOs::flushToDisk(parent.string());
            flushed.push_back(parent);
        }
    }
    // The old folder holds the backup renames; flushing it puts them on disk before the mark.
    UpdaterOs::flushToDisk((folder / kOld).string());
}

bool startsWith(const std::string& bytes, const char* prefix)
{
    return bytes.rfind(prefix, 0) == 0;
}

} // namespace

ReleaseSwitch::ReleaseSwitch(std::string programFolder)
    : m_root(withoutTrailingSeparator(std::move(programFolder)))
{
    std::error_code code;
    // Resolving links here gives m_root the same form that resolveInside returns, so the relative
    // targets computed in add are taken against it; on error the text stays as given.
    const fs::path canonical = fs::weakly_canonical(m_root, code);
    if (!code)
        m_root = canonical.string();
}

ReleaseSwitch::~ReleaseSwitch()
{
    // An object dropped after begin() without commit() or abandon() deletes its staging, leaving
    // the program folder untouched.
    if (m_begun)
        abandon();
}

std::string ReleaseSwitch::stagingFolder() const
{
    return (fs::path(m_root) / kFolderName).string();
}

bool ReleaseSwitch::begin(std::string& error)
{
    std::string report;
    // A leftover staging folder from an earlier run is completed or rolled back first, since the
    // new staging reuses its path; any report short of Failed is dropped.
    if (recover(m_root, report) == Recovery::Failed) {
        error = report;
        return false;
    }
    std::error_code code;
    fs::create_directories(fs::path(stagingFolder()) / kNew, code);
    if (!code)
        fs::create_directories(fs::path(stagingFolder()) / kOld, code);
    if (code) {
        error = "cannot create " + stagingFolder() + ": " + code.message();
        return false;
    }
    m_begun = true;
    return true;
}

std::string ReleaseSwitch::newStagedPath()
{
    return (fs::path(stagingFolder()) / kNew / std::to_string(m_nextStaged++)).string();
}

bool ReleaseSwitch::add(const std::string& source, const std::string& target, std::string& error)
{
    const std::string resolved = resolveInside(m_root, target, error);
    if (resolved.empty())
        return false;
    // The journal keeps one entry per line, so a line break in a name would split its entry.
    if (resolved.find('\n') != std::string::npos) {
        error = "the name of " + target + " holds a line break";
        return false;
    }
    std::error_code code;
    if (fs::is_directory(resolved, code)) {
        error = resolved + " is a folder";
        return false;
    }
    const fs::path newFolder = fs::path(stagingFolder()) / kNew;
    std::string staged = source;
    // A source directly inside the new folder, as made by newStagedPath(), is used in place; any
    // other is copied under a fresh staged name.
    if (fs::path(source).parent_path() != newFolder) {
        staged = newStagedPath();
        if (!FilePlacer::copyFile(source, staged, error))
            return false;
    }
    if (!noteMissingFolder(resolved, error))
        return false;
    Entry entry;
    entry.staged = fs::path(staged).filename().string();
    entry.relativeTarget = fs::path(resolved).lexically_relative(m_root).string();
    // A replaced file keeps its current permissions; a new one gets newFileMode of its staged
    // content, e.g. 0755 for a file starting with "#!".
    const auto oldMode = UpdaterOs::fileMode(resolved);
    entry.existed = pathExists(resolved);
    entry.mode = oldMode.value_or(newFileMode(staged));
    // The staged content is flushed here, before any journal can name it.
    if (!UpdaterOs::setFileMode(staged, entry.mode) || !UpdaterOs::flushToDisk(staged)) {
        error = "cannot write " + staged;
        return false;
    }
    journalStep();
    for (Entry& earlier : m_entries) {
        // The earlier entry keeps its place, existed flag and mode, and only takes the new staged
        // name; its old staged file is deleted.
        if (earlier.relativeTarget == entry.relativeTarget) {
            // A later file for the same target wins, as a later copy over it would.
            fs::remove(newFolder / earlier.staged, code);
            earlier.staged = entry.staged;
            return true;
        }
    }
    m_entries.push_back(entry);
    return true;
}

// The first folder on the way to the target that does not exist yet is made by the switch, and
// removed again if it rolls back. A file on the way fails the target.
bool ReleaseSwitch::noteMissingFolder(const std::string& resolvedTarget, std::string& error)
{
    fs::path partial(m_root);
    // For a target directly in the root the relative parent is "." and is skipped. Example: root
    // /opt/app and target /opt/app/a/b/f, with a present and b missing, note the folder entry
    // "a/b".
    for (const fs::path& part : fs::path(resolvedTarget).parent_path().lexically_relative(m_root)) {
        if (part == ".")
            continue;
        partial /= part;
        std::error_code code;
        if (fs::is_directory(partial, code))
            continue;
        if (pathExists(partial)) {
            error = partial.string() + " is not a folder";
            return false;
        }
        // Only the first missing folder is noted: create_directories makes the deeper ones during
        // the switch, and remove_all of this one takes them on rollback.
        const std::string relative = partial.lexically_relative(m_root).string();
        for (const Entry& entry : m_entries)
            if (entry.isFolder() && entry.relativeTarget == relative)
                return true;
        Entry folder;
        folder.relativeTarget = relative;
        // Folders go first, so that the switch makes them before it places files in them.
        m_entries.insert(m_entries.begin(), folder);
        return true;
    }
    return true;
}

bool ReleaseSwitch::addFolder(const std::string& folder, const std::string& targetFolder, std::string& error)
{
    std::error_code code;
    for (fs::recursive_directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        // Only regular files are added; folders arrive as the paths of the files inside them, so
        // an empty folder is not created.
        if (!it->is_regular_file())
            continue;
        const fs::path relative = it->path().lexically_relative(folder);
        if (!add(it->path().string(), (fs::path(targetFolder) / relative).string(), error))
            return false;
    }
    if (code) {
        error = "cannot read " + folder + ": " + code.message();
        return false;
    }
    return true;
}

bool ReleaseSwitch::commit(std::string& error)
{
    const fs::path root(m_root);
    const fs::path folder(stagingFolder());
    // The new folder is flushed so the staged files' names are on disk before the journal names
    // them.
    UpdaterOs::flushToDisk((folder / kNew).string());
    if (!writeJournal(folder, m_entries, error)) {
        // Nothing has moved before the journal exists, so dropping the staging is enough.
        abandon();
        return false;
    }
    std::string switchError;
    if (!switchForward(root, folder, m_entries, switchError)) {
        std::string ignored;
        // The rollback runs from the same journal and backups; its own failures are not reported,
        // only the reason the switch stopped.
        switchBack(root, folder, m_entries, ignored);
        removeStaging(folder);
        m_begun = false;
        error = switchError;
        return false;
    }
    // Renames flushed, then the commit mark, then the staging and its backups deleted; a stop
    // anywhere in between is finished by recover().
    flushFolders(root, folder, m_entries);
    markCommitted(folder);
    removeStaging(folder);
    UpdaterOs::flushToDisk(m_root);
    journalStep();
    m_begun = false;
    return true;
}

void ReleaseSwitch::abandon()
{
    removeStaging(stagingFolder());
    m_entries.clear();
    m_begun = false;
}

std::string ReleaseSwitch::resolveInside(const std::string& folder, const std::string& target,
                                         std::string& error)
{
    std::error_code code;
    // The root is made absolute and its links resolved so that it compares with the resolved
    // target in the same form.
    const fs::path root = fs::weakly_canonical(fs::absolute(folder, code), code);
    fs::path path(target);
    if (path.is_relative())
        path = root / path;
    // ".." is taken first, then every link that exists is followed.
    const fs::path resolved = fs::weakly_canonical(path.lexically_normal(), code);
    const fs::path relative = resolved.lexically_relative(root);
    // An empty relative path means the two share no root, "." that the target is the folder
    // itself, and a leading ".." that it climbs out: root /opt/app with target "../etc/x" resolves
    // to /opt/etc/x, relative "../etc/x", refused.
    if (code || relative.empty() || relative == "." || *relative.begin() == "..") {
        error = target + " lies outside the program folder " + root.string();
        return {};
    }
    if (*relative.begin() == kFolderName) {
        error = target + " lies in the update's own staging folder";
        return {};
    }
    return resolved.string();
}

ReleaseSwitch::Recovery ReleaseSwitch::recover(const std::string& programFolder, std::string& report)
{
    // The probe only supplies the canonical root; it is never begun, so its destructor deletes
    // nothing.
    ReleaseSwitch probe(programFolder);
    const fs::path root(probe.m_root);
    const fs::path folder = root / kFolderName;
    if (!pathExists(folder))
        return Recovery::Nothing;
    // Without a journal either no file was moved yet or the finished switch's journal was already
    // deleted; the commit mark tells which.
    if (!pathExists(folder / kJournal)) {
        const bool committed = pathExists(folder / kCommitted);
        removeStaging(folder);
        report = committed ? "the update had been installed; its leftovers were removed"
                           : "the update had not been switched yet; nothing of it was installed";
        return committed ? Recovery::Completed : Recovery::RolledBack;
    }
    std::vector<Entry> entries;
    if (!readJournal(folder, entries)) {
        report = "the journal " + (folder / kJournal).string() + " cannot be read; nothing was changed";
        return Recovery::Failed;
    }
    std::string error;
    // With the commit mark present every file is already placed and the switch is not run again;
    // otherwise a forward run that succeeds completes it the same way.
    if (pathExists(folder / kCommitted) || switchForward(root, folder, entries, error)) {
        flushFolders(root, folder, entries);
        markCommitted(folder);
        removeStaging(folder);
        report = "an interrupted update was completed";
        return Recovery::Completed;
    }
    std::string backError;
    // The rollback only follows a failed forward run; if it fails too, the staging is kept, so its
    // backups remain for another attempt.
    if (!switchBack(root, folder, entries, backError)) {
        report = "an interrupted update could be neither completed (" + error + ") nor rolled back (" +
                 backError + ")";
        return Recovery::Failed;
    }
    removeStaging(folder);
    report = "an interrupted update could not be completed (" + error + "); it was rolled back";
    return Recovery::RolledBack;
}

unsigned ReleaseSwitch::newFileMode(const std::string& path)
{
    // Any execute bit, for owner, group or others, makes a program; a mode that cannot be read
    // counts as 0.
    if (UpdaterOs::fileMode(path).value_or(0) & 0111)
        return 0755;
    std::ifstream in(path, std::ios::binary);
    std::string start(4, '\0');
    in.read(start.data(), 4);
    start.resize(static_cast<std::size_t>(in.gcount()));
    // The literal is split in two so the hex escape ends before "ELF", whose E and F would
    // otherwise be read as more hex digits.
    return startsWith(start, "\x7f"
                             "ELF") ||
                   startsWith(start, "#!")
               ? 0755
               : 0644;
}

} // namespace updater
