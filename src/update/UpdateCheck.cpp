// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateCheck.h"

#include "platform/Desktop.h"
#include "platform/Folders.h"
#include "platform/Network.h"
#include "update/ReleaseInstaller.h"
#include "update/UpdateEngine.h"
#include "update/UpdateRules.h"

#include <QTextStream>

namespace {

// Without a window, what the engine would show in a box goes to the error stream; nothing is
// ever asked.
class ConsoleDesktop final : public Desktop
{
public:
    // Each text the engine would show in a box becomes one line on the error stream, so a failure
    // still reaches whoever runs the check.
    explicit ConsoleDesktop(QTextStream& errors) : m_errors(errors) {}

    void showMessage(const QString& text) override { m_errors << text << Qt::endl; }
    // Every yes-or-no question is declined. A step that needs the user's consent, such as the
    // restart question in restartThroughUpdater, therefore stops there.
    bool askYesNo(const QString&, const QString&, Icon) override { return false; }
    Answer ask(const QString&, const QString&, const QList<Answer>&) override { return Answer::Cancel; }
    QString openFileName(const QString&, const QList<FileFilter>&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QList<FileFilter>&, const QString&) override { return {}; }
    bool openDocument(const QString&) override { return false; }
    void showHtmlDialog(const QString&) override {}

private:
    QTextStream& m_errors;
};

// Gives the wording for the "Offered: yes, ..." line. NoUpdate, and any value the switch does not
// list, falls through to "no".
QString ruleName(UpdateVerdict verdict)
{
    switch (verdict) {
    case UpdateVerdict::NewerByDate:
        return QStringLiteral("by date");
    case UpdateVerdict::Unconditional:
        return QStringLiteral("unconditionally");
    case UpdateVerdict::NewerBySize:
        return QStringLiteral("by size");
    case UpdateVerdict::NewerByChecksum:
        return QStringLiteral("by checksum");
    case UpdateVerdict::NewerByVersion:
        return QStringLiteral("by version");
    case UpdateVerdict::NoUpdate:
        break;
    }
    return QStringLiteral("no");
}

// Reports "unknown" whenever localFileVersion gives no valid version, for example when no
// installed program path is known.
QString versionOf(const QString& path)
{
    const TVersion version = localFileVersion(path);
    return version.isValid() ? version.text() : QStringLiteral("unknown");
}

// Runs the same checks an installation makes, in the same order: fetch and verify the control
// file, then the refusals, then the verdict, then the filtered file list, and last the target
// folders. Every outcome returns one of the three results and never downloads a release file.
UpdateCheck::Result evaluate(UpdateEngine& engine, QTextStream& out, QTextStream& errors)
{
    if (!engine.fetchControlFile()) {
        // fetchControlFile clears this flag at its start, so it is set only when this fetch's
        // signature did not hold. A plain download failure leaves it false.
        if (engine.isControlFileUnverified()) {
            out << "Signature: not valid" << Qt::endl;
            errors << "The update information could not be verified. Nothing was installed." << Qt::endl;
        } else {
            errors << "The update information could not be fetched from " << engine.url() << Qt::endl;
        }
        return UpdateCheck::Failed;
    }
    out << "Signature: " << (engine.checksSignatures() ? "valid" : "not checked (no key)") << Qt::endl;
    const IniFile ini = engine.controlFile();
    const QString version = ini.readString(QStringLiteral("update"), QStringLiteral("version"));
    out << "Release version: " << (version.isEmpty() ? QStringLiteral("none named") : version)
        << ", installed: " << versionOf(engine.installedProgram()) << Qt::endl;
    // evaluateUpdate records the refusal as a side effect and returns NoUpdate for a refused
    // release. The two refusal checks must therefore follow it. Without them an older or expired
    // release would be reported as "nothing newer".
    const UpdateVerdict verdict = engine.evaluateUpdate();
    if (engine.refusal() == ReleaseRefusal::Older) {
        out << "Offered: no: This update is older than the installed version" << Qt::endl;
        return UpdateCheck::NoneOffered;
    }
    if (engine.refusal() == ReleaseRefusal::Expired) {
        out << "Offered: no: the update information has expired" << Qt::endl;
        return UpdateCheck::NoneOffered;
    }
    if (verdict == UpdateVerdict::NoUpdate) {
        out << "Offered: no: nothing newer than what is installed" << Qt::endl;
        return UpdateCheck::NoneOffered;
    }
    out << "Offered: yes, " << ruleName(verdict) << Qt::endl;
    // Filtering drops the files that are already current, so the list printed below holds only
    // what an update would download.
    engine.loadFileList();
    engine.filterFileList();
    for (const UpdateFileEntry& file : std::as_const(engine.fileList().items))
        out << "File: " << file.URL << (file.TargetDir.isEmpty() ? QString() : " -> " + file.TargetDir)
            << Qt::endl;
    // A ReleaseInstaller built only for this call runs the target check alone; nothing is fetched
    // or put in place.
    const QString outside = ReleaseInstaller(engine).targetOutsideProgramFolder();
    if (!outside.isEmpty()) {
        errors << "The update would be refused: " << outside << Qt::endl;
        return UpdateCheck::Failed;
    }
    return UpdateCheck::Offered;
}

} // namespace

// The update address is printed before anything else, so the report always shows where the check
// looked. The early returns come before the connection opens, so they have nothing to close.
UpdateCheck::Result UpdateCheck::run(UpdateEngine& engine, QTextStream& out, QTextStream& errors)
{
    out << "Update address: " << (engine.url().isEmpty() ? QStringLiteral("none") : engine.url()) << Qt::endl;
    if (engine.url().isEmpty()) {
        out << "Offered: no: the program has no update address" << Qt::endl;
        return NoneOffered;
    }
    // Any state other than Connected counts as a failure, whether there is no connection at all or
    // the session cannot be opened.
    if (engine.openInternetConnection() != ConnectionOpen::Connected) {
        errors << "No connection to " << engine.url() << Qt::endl;
        return Failed;
    }
    const Result result = evaluate(engine, out, errors);
    // Closing the connection also deletes the downloaded control file, so the result is kept and
    // returned only after this call.
    engine.closeInternetConnection();
    return result;
}

UpdateCheck::Result UpdateCheck::runOnSystem(const QString& url, const QString& key, QTextStream& out,
                                             QTextStream& errors)
{
    // The engine holds references to desktop, network and folders. They are declared before it and
    // are therefore destroyed after it.
    ConsoleDesktop desktop(errors);
    SystemNetwork network;
    const SystemFolders folders;
    UpdateEngine engine(desktop, network, folders);
    engine.setUrl(url);
    engine.setUpdateKey(key);
    return run(engine, out, errors);
}
