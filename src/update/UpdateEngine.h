// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/IniFile.h"
#include "update/UpdateFileList.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class CurlSession;
class Folders;
class Network;
class Desktop;

/// The outcome of comparing the offered release with the installed one.
enum class UpdateVerdict
{
    NewerByDate,
    NoUpdate,
    Unconditional,
    NewerBySize,
    NewerByChecksum,
    NewerByVersion
};

/// Why a control file that could be read offers nothing all the same.
enum class ReleaseRefusal
{
    None,
    Older,  ///< its release version is not newer than the installed program's
    Expired ///< its "expires" date has passed
};

/// Whether connection errors are shown in a message box.
enum class ConnectionErrors
{
    PromptOnce,
    Silent
};

/// The result of opening the Internet connection.
enum class ConnectionOpen
{
    Connected,
    NoConnection,
    CannotOpen
};

/// How far a transfer has come: the file's bytes, and the release's by the "filesize" values of
/// its file list.
struct TransferProgress
{
    QString fileName; ///< the destination path
    qint64 received = 0;
    qint64 size = 0; ///< the announced length; 0 when none
    qint64 releaseReceived = 0;
    qint64 releaseSize = 0;
};
Q_DECLARE_METATYPE(TransferProgress)

/// The self-update engine: fetches the control file, decides whether a release is offered,
/// reads its file list and fetches files over HTTP with progress and cancel.
///
/// Its fetching operations block the calling thread; the window runs them on a worker thread as an
/// UpdateJob. Progress is signalled from that thread, cancel() may be called from any thread, and
/// what the engine shows while off its own thread waits for showPendingMessages().
class UpdateEngine final : public QObject
{
    Q_OBJECT

public:
    UpdateEngine(Desktop& desktop, Network& network, const Folders& folders);
    ~UpdateEngine() override;
    UpdateEngine(const UpdateEngine&) = delete;
    UpdateEngine& operator=(const UpdateEngine&) = delete;

    // Settings.
    /// The control file's address; folder macros are expanded before use.
    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }
    /// The HTTP user agent.
    QString agent() const { return m_agent; }
    void setAgent(const QString& agent) { m_agent = agent; }
    QString logFileName() const { return m_logFileName; }
    void setLogFileName(const QString& name) { m_logFileName = name; }
    /// Off: no status trace; the updater is told so.
    bool isLogging() const { return m_logging; }
    void setLogging(bool logging) { m_logging = logging; }
    ConnectionErrors connectionErrors() const { return m_connectionErrors; }
    void setConnectionErrors(ConnectionErrors errors) { m_connectionErrors = errors; }
    /// A transfer that receives nothing for this long fails.
    std::chrono::milliseconds stallTimeout() const { return m_stallTimeout; }
    void setStallTimeout(std::chrono::milliseconds timeout) { m_stallTimeout = timeout; }
    /// A certificate bundle to trust instead of the system's; empty for the system's.
    QString caCertificates() const { return m_caCertificates; }
    void setCaCertificates(const QString& path) { m_caCertificates = path; }
    /// The publisher's Ed25519 public key (base64) that control files must be signed with; empty
    /// checks no signatures. A key that cannot be read verifies nothing, so it refuses every update.
    QString updateKey() const { return m_updateKey; }
    void setUpdateKey(const QString& key) { m_updateKey = key; }
    /// The installed program, whose version record an offered release must be newer than; this
    /// program's own file by default.
    QString installedProgram() const { return m_installedProgram; }
    void setInstalledProgram(const QString& path) { m_installedProgram = path; }

    // State, from the last control file read.
    /// The local copy of the control file; set by fetchControlFile().
    QString controlFilePath() const { return m_controlFilePath; }
    void setControlFilePath(const QString& path) { m_controlFilePath = path; }
    /// The release brings the application's own files ("appupdate").
    bool isAppUpdate() const { return m_appUpdate; }
    void setAppUpdate(bool appUpdate) { m_appUpdate = appUpdate; }
    QString appName() const { return m_appName; }
    void setAppName(const QString& name) { m_appName = name; }
    QString appParams() const { return m_appParams; }
    void setAppParams(const QString& parameters) { m_appParams = parameters; }
    /// The files only the updater can put in place, separated by blanks.
    QString appComponents() const { return m_appComponents; }
    void setAppComponents(const QString& components) { m_appComponents = components; }
    bool isSilentRestart() const { return m_silentRestart; }
    void setSilentRestart(bool silent) { m_silentRestart = silent; }
    QString updateDescription() const { return m_updateDescription; }
    QDateTime releaseDate() const { return m_releaseDate; }
    QDateTime installedDate() const { return m_installedDate; }
    QString localVersionText() const { return m_localVersionText; }
    QString newVersionText() const { return m_newVersionText; }
    bool isComponentDownloaded() const { return m_componentDownloaded; }
    void setComponentDownloaded(bool downloaded) { m_componentDownloaded = downloaded; }
    UpdateFileList& fileList() { return m_fileList; }
    const UpdateFileList& fileList() const { return m_fileList; }
    /// The last control file fetched was refused for want of a valid signature.
    bool isControlFileUnverified() const { return m_controlFileUnverified; }
    /// Why the last evaluated control file offers nothing, when it is refused rather than older by
    /// its rule.
    ReleaseRefusal refusal() const { return m_refusal; }

    /// Stops the transfer under way and every later fetch until setCancelled(false); safe from any
    /// thread.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    void setCancelled(bool cancelled) { m_cancelled = cancelled; }

    /// What the updater handoff asks of the system. The defaults are the real ones; tests
    /// replace them so that nothing quits.
    struct HandoffHooks
    {
        std::function<qint64()> processId;
        /// Starts the unpacked updater with its parameters as one text, in the given folder.
        std::function<bool(const QString& updater, const QString& parameters, const QString& folder)> start;
        /// Ends the application: its event loops end and the program exits.
        std::function<void()> terminate;
    };
    HandoffHooks& handoff() { return m_handoff; }

    /// The start-up check: true when the control file offers a release. Shows nothing but a
    /// connection error box. An empty URL offers nothing.
    bool isUpdatePending();
    /// Fetches the control file into the temporary folder and reads section "application".
    bool fetchControlFile();
    /// Reads section "update" and decides. A release that names its version ("version") must be
    /// newer than the installed program, and with signatures checked it must name one, whatever rule
    /// the file uses; a "serial" below the highest one installed counts as older too; one past its
    /// "expires" date offers nothing. Refusal says which.
    UpdateVerdict evaluateUpdate();
    /// Reads section "files" into fileList(); returns the count read.
    int loadFileList();
    /// Drops the files that need no update.
    void filterFileList();

    QString expandFolderMacros(const QString& text) const;
    QString folderForMacro(const QString& name) const;
    /// The user's temporary folder, ending in a separator.
    QString tempFolder() const;
    /// The local copy of the control file as it reads now.
    IniFile controlFile() const;

    ConnectionOpen openInternetConnection();
    /// Closes the connection and deletes the local control file.
    void closeInternetConnection();
    bool isConnected() const;
    /// Fetches address into folder + fileNameFromUrl(address); true when the whole file arrived
    /// and was put in place. A temporary file that cannot be written (a full disk) leaves the old
    /// file whole, and its reason is logged and shown.
    bool downloadToFolder(const QString& address, const QString& folder);
    /// Shows the last connection error, unless connectionErrors is ConnectionErrors::Silent.
    void reportInternetError();
    /// Appends one line to the update log.
    void appendLogLine(const QString& text);

    /// True when the release brought files of the running application, which only the updater
    /// can put in place once the application has ended.
    bool isRestartNeeded() const;
    /// Asks (unless isSilentRestart()), unpacks the updater into the temporary folder, writes
    /// "WUPDATE.INI", starts the updater and ends the application; does nothing when the update was
    /// cancelled or the user says no. Throws UpdaterExtractError when the updater cannot be written.
    void restartThroughUpdater();
    /// The update log's path.
    QString logFilePath() const;

    /// The highest "serial" of a release installed so far, kept in the configuration folder; 0 when
    /// none is known.
    qint64 installedSerial() const;
    /// Keeps the serial of the current control file once its release has been installed (or handed
    /// to the updater), when it is higher than the one kept.
    void rememberInstalledSerial();

    /// Whether updates must be signed: the control file by its signature, each file by its digest.
    bool checksSignatures() const { return !m_updateKey.isEmpty(); }
    /// Whether a downloaded file may be used: without a key always; with one only when its bytes
    /// match the digest ("sha256") that the signed control file gives for it.
    bool fileMatchesSignedDigest(const QString& path, const QString& digest) const;

    Desktop& desktop() const { return m_desktop; }
    const Folders& folders() const { return m_folders; }

    /// Shows a message now on the engine's own thread; from another thread it waits for
    /// showPendingMessages().
    void showMessage(const QString& text);
    /// Shows, in order, what the engine had to say while it worked on another thread.
    void showPendingMessages();

signals:
    /// After every block of a transfer.
    void fileProgressed(const TransferProgress& progress);

private:
    bool controlFileIsSigned(const QString& address);
    ReleaseRefusal refusalOf(const IniFile& ini) const;
    QString serialFilePath() const;
    bool discardTemporary(const QString& path);
    /// A file the download cannot create or write (a full disk): logged and shown, with the system's reason.
    void reportFileError(const char* what, const QString& path, const QString& reason);
    bool putInPlace(const QString& temporary, const QString& destination);

    Desktop& m_desktop;
    Network& m_network;
    const Folders& m_folders;
    std::unique_ptr<CurlSession> m_session;
    QString m_lastError;

    QString m_url;
    QString m_agent = QStringLiteral("TWebUpdate");
    QString m_logFileName = QStringLiteral("WUPDATE.LOG");
    bool m_logging = false;
    ConnectionErrors m_connectionErrors = ConnectionErrors::PromptOnce;
    std::chrono::milliseconds m_stallTimeout{60000};
    QString m_caCertificates;
    QString m_updateKey;
    QString m_installedProgram;

    QString m_controlFilePath;
    bool m_appUpdate = false;
    QString m_appName;
    QString m_appParams;
    QString m_appComponents;
    bool m_silentRestart = false;
    QString m_updateDescription;
    QDateTime m_releaseDate;
    QDateTime m_installedDate;
    QString m_localVersionText;
    QString m_newVersionText;
    bool m_componentDownloaded = false;
    UpdateFileList m_fileList;
    bool m_controlFileUnverified = false;
    ReleaseRefusal m_refusal = ReleaseRefusal::None;
    HandoffHooks m_handoff;
    std::atomic_bool m_cancelled{false};
    QMutex m_messagesLock;
    QStringList m_pendingMessages;
};
