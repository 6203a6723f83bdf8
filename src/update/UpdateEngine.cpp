// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateEngine.h"

#include "platform/Desktop.h"
#include "platform/Folders.h"
#include "platform/Network.h"
#include "platform/Process.h"
#include "update/CurlSession.h"
#include "update/FolderMacros.h"
#include "update/UpdateRules.h"
#include "update/UpdateSignature.h"
#include "update/UpdaterExtractor.h"
#include "update/UpdaterHandoff.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>

namespace {
// The unit in which BlockReceiver writes, reports and checks for a cancel. A chunk of 10000 bytes
// from the session becomes writes of 4096, 4096 and 1808 bytes.
constexpr qsizetype kBlockSize = 4096;
// Often enough for a progress bar, rarely enough not to flood the window's event queue.
constexpr qint64 kReportInterval = 50; // milliseconds
// A control file cannot make us build an endless list of default entries.
constexpr int kMaxFiles = 10000;
// A signature is 88 characters of base64; anything much longer is not one.
constexpr qint64 kMaxSignatureBytes = 1024;

const QString kUpdate = QStringLiteral("update");
const QString kApplication = QStringLiteral("application");

// An empty folder stays empty, so a name appended to it stays relative to the current folder. A
// folder that already ends in '/' or the native separator is returned unchanged.
QString withSeparator(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(QDir::separator())
               ? folder
               : folder + QDir::separator();
}

/// Receives one file into the temporary file in blocks, reporting them and stopping at a cancel.
/// On the engine's own thread every block is reported; from a worker thread, whose reports queue
/// up for the window, the first, then at most one per kReportInterval, and the last.
class BlockReceiver final : public CurlSession::Receiver
{
public:
    // Progress for the whole release starts from the sizes the file list has already completed.
    // Whether every block is reported is decided once, from the thread that builds the receiver.
    BlockReceiver(UpdateEngine& engine, QFile& file, const QString& destination)
        : m_engine(engine), m_file(file), m_progress{destination, 0, 0, engine.fileList().completedFileSize(),
                                                     engine.fileList().totalFileSize()},
          m_everyBlock(QThread::currentThread() == engine.thread())
    {}

    // The length is kept for the completeness check in downloadToFolder. A status of 300 or above
    // ends the transfer before any body is written.
    bool onResponse(long status, qint64 length) override
    {
        this->length = length;
        return status < 300;
    }

    // A failed write sets writeFailed before stopping. downloadToFolder can then report a disk
    // error instead of a network one. A cancel is noticed after each block, so at most one block
    // of 4096 bytes is written after it.
    bool onBody(const char* data, qsizetype size) override
    {
        for (qsizetype at = 0; at < size; at += kBlockSize) {
            const qsizetype block = std::min(kBlockSize, size - at);
            if (m_file.write(data + at, block) != block) {
                writeFailed = true;
                return false;
            }
            received += block;
            m_progress.received = received;
            m_progress.size = length;
            // Release progress is the amount completed before this file plus this file's count.
            // With 3000 bytes done and 500 received, it reads 3500.
            m_progress.releaseReceived = m_releaseBefore + received;
            m_unreported = true;
            // The first block is reported because the timer is not yet valid. The last block is
            // reported when received reaches the announced length. When the length is 0, received
            // never equals it, and finish reports the last block instead.
            if (m_everyBlock || !m_sinceReport.isValid() || m_sinceReport.hasExpired(kReportInterval) ||
                received == length)
                report();
            if (m_engine.isCancelled())
                return false;
        }
        return true;
    }

    /// Reports the last block received unless it has been.
    void finish()
    {
        // Reports the last block only if one arrived since the last report, so a file whose last
        // block was already reported is not reported twice.
        if (m_unreported)
            report();
    }

    qint64 length = 0;
    qint64 received = 0;
    bool writeFailed = false;

private:
    // Restarting the timer here makes kReportInterval count from the latest report, whichever
    // condition triggered it.
    void report()
    {
        m_unreported = false;
        m_sinceReport.start();
        emit m_engine.fileProgressed(m_progress);
    }

    UpdateEngine& m_engine;
    QFile& m_file;
    TransferProgress m_progress;
    // This member is initialised from m_progress, which works only because m_progress is declared
    // before it.
    const qint64 m_releaseBefore = m_progress.releaseReceived;
    const bool m_everyBlock;
    bool m_unreported = false;
    QElapsedTimer m_sinceReport;
};

// Only these three cases are rejected. A name such as "..x" passes.
bool isUsableFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

// Tolerant parsing percent-encodes characters such as spaces. An address QUrl cannot accept is
// sent as its raw UTF-8 bytes.
QByteArray encodedAddress(const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    return url.isValid() ? url.toEncoded() : address.toUtf8();
}
} // namespace

UpdateEngine::UpdateEngine(Desktop& desktop, Network& network, const Folders& folders)
    : m_desktop(desktop), m_network(network), m_folders(folders), m_session(std::make_unique<CurlSession>())
{
    // The session reads the same flag that isCancelled reports, so a cancel also stops a transfer
    // that is running.
    m_session->setCancelFlag(&m_cancelled);
    m_handoff.processId = currentProcessId;
    // The process id, start and terminate hooks are function members, so they can be replaced
    // before restartThroughUpdater uses them.
    m_handoff.start = [](const QString& updater, const QString& parameters, const QString& folder) {
        // One argument: the updater splits the text by its own rules.
        return startProgramDetached(updater, {parameters}, folder);
    };
    m_handoff.terminate = terminateApplication;
    // Without an application object the installed program path stays unset. refusalOf then has no
    // installed version to compare.
    if (QCoreApplication::instance() != nullptr)
        m_installedProgram = QCoreApplication::applicationFilePath();
}

UpdateEngine::~UpdateEngine() = default;

// --- Control file and version check ---

bool UpdateEngine::isUpdatePending()
{
    // The steps short-circuit: the control file is evaluated only on an open connection, and a
    // failed fetch skips evaluateUpdate. Closing the connection afterwards also deletes the
    // control file.
    if (m_url.isEmpty())
        return false;
    if (openInternetConnection() != ConnectionOpen::Connected)
        return false;
    const bool pending = fetchControlFile() && evaluateUpdate() != UpdateVerdict::NoUpdate;
    closeInternetConnection();
    return pending;
}

bool UpdateEngine::fetchControlFile()
{
    const QString address = expandFolderMacros(m_url);
    m_controlFileUnverified = false;
    if (!downloadToFolder(address, tempFolder()))
        return false;
    // The path is set before the signature check because controlFileIsSigned reads the control
    // file from it.
    m_controlFilePath = tempFolder() + fileNameFromUrl(address);
    // Nothing of a control file that its publisher did not sign is read or kept.
    if (checksSignatures() && !controlFileIsSigned(address)) {
        QFile::remove(m_controlFilePath);
        m_controlFilePath.clear();
        m_controlFileUnverified = true;
        return false;
    }
    const IniFile ini = controlFile();
    m_appUpdate = ini.readFlag(kApplication, QStringLiteral("appupdate"));
    m_appName = expandFolderMacros(ini.readString(kApplication, QStringLiteral("appname")));
    m_appParams = ini.readString(kApplication, QStringLiteral("appparam"));
    // An application update needs a program to restart; without "appname" it is turned off.
    if (m_appName.isEmpty())
        m_appUpdate = false;
    // After this the parameters are never empty; an absent "appparam" becomes a single space.
    if (m_appParams.isEmpty())
        m_appParams = QStringLiteral(" ");
    m_appComponents = expandFolderMacros(ini.readString(kApplication, QStringLiteral("appcomps")));
    m_silentRestart = ini.readFlag(kApplication, QStringLiteral("silentrestart"));
    return true;
}

// The rules run in a fixed order. Any refusal comes first. Then the date rule applies: an
// installed file dated on or after the release date means no update. Then "unconditional" applies,
// with any non-empty value. Only after those come the version, size and checksum rules.
UpdateVerdict UpdateEngine::evaluateUpdate()
{
    const IniFile ini = controlFile();
    UpdateVerdict verdict = UpdateVerdict::NoUpdate;
    m_updateDescription = ini.readString(kUpdate, QStringLiteral("descr"));
    m_refusal = refusalOf(ini);
    if (m_refusal != ReleaseRefusal::None)
        return verdict;
    const QString localPath = expandFolderMacros(ini.readString(kUpdate, QStringLiteral("localversion")));

    const QString date = ini.readString(kUpdate, QStringLiteral("date"));
    if (!date.isEmpty()) {
        m_releaseDate = parseControlDate(date, ini.readString(kUpdate, QStringLiteral("time")));
        m_installedDate = localFileDate(localPath);
        verdict = m_installedDate >= m_releaseDate ? UpdateVerdict::NoUpdate : UpdateVerdict::NewerByDate;
    }
    if (verdict == UpdateVerdict::NoUpdate &&
        !ini.readString(kUpdate, QStringLiteral("unconditional")).isEmpty())
        verdict = UpdateVerdict::Unconditional;
    // A verdict from the date or "unconditional" rule returns here, so m_newVersionText and
    // m_localVersionText keep their earlier values.
    if (verdict != UpdateVerdict::NoUpdate)
        return verdict;

    QString newVersion = ini.readString(kUpdate, QStringLiteral("newversion"));
    const qint32 newSize = ini.readInteger(kUpdate, QStringLiteral("newsize"), 0);
    const qint32 newCheckSum = ini.readInteger(kUpdate, QStringLiteral("newchecksum"), -1);
    QString local = localPath;
    if ((!newVersion.isEmpty() || newSize > 0 || newCheckSum != -1) && !local.isEmpty()) {
        // The rule chosen is the one reported, not necessarily the one that decided. A checksum
        // wins. Otherwise a "newsize" of 1 or more gives NewerBySize, even when "newversion" is
        // also set. Only with neither does NewerByVersion apply.
        const UpdateVerdict rule = newCheckSum != -1 ? UpdateVerdict::NewerByChecksum
                                   : newSize < 1     ? UpdateVerdict::NewerByVersion
                                                     : UpdateVerdict::NewerBySize;
        if (needsUpdate(newVersion, local, newSize, newCheckSum))
            verdict = rule;
    }
    // These receive the texts as they stand after needsUpdate, which is handed the copies
    // newVersion and local.
    m_newVersionText = newVersion;
    m_localVersionText = local;
    return verdict;
}

int UpdateEngine::loadFileList()
{
    m_fileList.clear();
    const IniFile ini = controlFile();
    // The count is capped at kMaxFiles. A negative count gives no entries and returns 0. Entries
    // are read from sections "file1" through "fileN"; a missing section still yields an entry with
    // empty or default fields.
    const int count =
        std::min(ini.readInteger(QStringLiteral("files"), QStringLiteral("count"), 0), kMaxFiles);
    for (int n = 1; n <= count; ++n) {
        const QString section = QStringLiteral("file%1").arg(n);
        const auto text = [&](const char* key) { return ini.readString(section, QLatin1String(key)); };
        UpdateFileEntry file;
        file.URL = expandFolderMacros(text("url"));
        file.LocalVersion = expandFolderMacros(text("localversion"));
        file.NewVersion = text("newversion");
        file.NewSize = ini.readInteger(section, QStringLiteral("newsize"), 0);
        file.NewCheckSum = ini.readInteger(section, QStringLiteral("newchecksum"), -1);
        file.NewDate = text("date");
        file.NewTime = text("time");
        file.Description = text("descr");
        // The target folder always ends in a separator unless it is empty, so a file name can be
        // appended directly.
        file.TargetDir = withSeparator(expandFolderMacros(text("targetdir")));
        file.FileSize = ini.readInteger(section, QStringLiteral("filesize"), 0);
        file.Mandatory = ini.readFlag(section, QStringLiteral("mandatory"));
        // Unlike the other flags, "preselect" is on when it is absent.
        file.Preselect = ini.readFlag(section, QStringLiteral("preselect"), true);
        file.Hidden = ini.readFlag(section, QStringLiteral("hidden"));
        file.Sha256 = text("sha256");
        m_fileList.items.append(file);
    }
    return std::max(count, 0);
}

// Removes entries in place and advances the index only past an entry it keeps. An entry with both
// "localversion" and "date" is kept unless its local file exists and is at least as new. Every
// other entry is decided by needsUpdate.
void UpdateEngine::filterFileList()
{
    auto& files = m_fileList.items;
    for (qsizetype i = 0; i < files.size();) {
        const UpdateFileEntry& file = files[i];
        bool keep = false;
        if (!file.LocalVersion.isEmpty() && !file.NewDate.isEmpty()) {
            const QFileInfo local(file.LocalVersion);
            keep = !(local.exists() && local.lastModified() >= parseControlDate(file.NewDate, file.NewTime));
        } else {
            QString version = file.NewVersion;
            QString path = file.LocalVersion;
            keep = needsUpdate(version, path, file.NewSize, file.NewCheckSum);
        }
        if (keep)
            ++i;
        else
            files.removeAt(i);
    }
}

QString UpdateEngine::expandFolderMacros(const QString& text) const
{
    return ::expandFolderMacros(text, m_folders);
}

QString UpdateEngine::folderForMacro(const QString& name) const
{
    return ::folderForMacro(name, m_folders);
}

QString UpdateEngine::tempFolder() const
{
    return withSeparator(m_folders.temp());
}

IniFile UpdateEngine::controlFile() const
{
    // Before a successful fetch, or after the file was discarded as unsigned, this is an empty
    // IniFile, and every read gives its default.
    return m_controlFilePath.isEmpty() ? IniFile() : IniFile(m_controlFilePath);
}

// --- Transfer ---

ConnectionOpen UpdateEngine::openInternetConnection()
{
    m_session->close();
    const QString address = expandFolderMacros(m_url);
    if (!address.contains(QLatin1String("127.0.0.1")) && !m_network.isOnline(address))
        return ConnectionOpen::NoConnection;
    return m_session->open(m_agent.toUtf8(), m_caCertificates) ? ConnectionOpen::Connected
                                                               : ConnectionOpen::CannotOpen;
}

void UpdateEngine::closeInternetConnection()
{
    // The control file is deleted, but m_controlFilePath stays set.
    m_session->close();
    if (!m_controlFilePath.isEmpty())
        QFile::remove(m_controlFilePath);
}

bool UpdateEngine::isConnected() const
{
    return m_session->isOpen();
}

bool UpdateEngine::downloadToFolder(const QString& address, const QString& folder)
{
    // Each failure returns false. m_lastError is filled only when no response arrived.
    m_lastError.clear();
    // An address without a file name would write over the folder itself.
    const QString name = fileNameFromUrl(address);
    if (!isUsableFileName(name) || !isConnected())
        return false;
    // A cancelled update stops every later fetch before its first read.
    if (isCancelled())
        return false;
    const QString destination = withSeparator(folder) + name;

    // The body goes first to a temporary file in the temp folder. The destination is replaced only
    // once the whole body has arrived and been written.
    QTemporaryFile temporary(tempFolder() + QStringLiteral("WUPDXXXXXX.tmp"));
    // The temporary file must survive close() so that putInPlace can rename it.
    temporary.setAutoRemove(false);
    if (!temporary.open()) {
        reportFileError(QT_TRANSLATE_NOOP("UpdateEngine", "Cannot create file"), temporary.fileTemplate(),
                        temporary.errorString());
        return false;
    }
    const QString temporaryPath = temporary.fileName();
    BlockReceiver receiver(*this, temporary, destination);
    const CurlSession::Result result = m_session->get(encodedAddress(address), receiver, m_stallTimeout);
    receiver.finish();
    // The file's buffer holds the last blocks until now: a full disk may fail only this write.
    if (!temporary.flush())
        receiver.writeFailed = true;
    const QString writeError = temporary.errorString();
    temporary.close();

    // A body shorter than announced is as broken as one that failed to arrive.
    const bool whole = result.outcome == CurlSession::Outcome::Received && !receiver.writeFailed &&
                       (receiver.length == 0 || receiver.received == receiver.length);
    if (!whole) {
        discardTemporary(temporaryPath);
        if (receiver.writeFailed) {
            reportFileError(QT_TRANSLATE_NOOP("UpdateEngine", "Cannot write file"), destination, writeError);
        } else if (result.outcome == CurlSession::Outcome::NoResponse) {
            m_lastError = result.errorText;
            reportInternetError();
        }
        return false;
    }
    // An empty body is a failure, though the empty file is put in place.
    return putInPlace(temporaryPath, destination) && receiver.received > 0;
}

// The log stays English; the user reads the message in the user's language.
void UpdateEngine::reportFileError(const char* what, const QString& path, const QString& reason)
{
    // The same pattern is filled twice: once with the English text for the log, once with its
    // translation for the user.
    const QString text = QStringLiteral("%1 \"%2\". %3");
    appendLogLine(text.arg(QString::fromLatin1(what), path, reason));
    showMessage(text.arg(tr(what), path, reason));
}

bool UpdateEngine::discardTemporary(const QString& path)
{
    // A file that is already gone counts as discarded.
    if (QFile::remove(path) || !QFileInfo::exists(path))
        return true;
    appendLogLine(QStringLiteral("Unable to delete file ") + path);
    return false;
}

// QFile::rename does not overwrite, so an existing destination is removed first. isSymLink also
// covers a link whose target is missing, for which exists() is false. A read-only file is made
// writable and removed again. If removal fails, the rename is still tried, and success stays
// false.
bool UpdateEngine::putInPlace(const QString& temporary, const QString& destination)
{
    bool success = true;
    const QFileInfo existing(destination);
    if (existing.exists() || existing.isSymLink()) {
        if (!QFile::remove(destination)) {
            QFile::setPermissions(destination, existing.permissions() | QFile::WriteOwner | QFile::WriteUser);
            if (!QFile::remove(destination)) {
                success = false;
                appendLogLine(QStringLiteral("Unable to delete file ") + destination);
            }
        }
    }
    if (!QFile::rename(temporary, destination)) {
        success = false;
        appendLogLine(QStringLiteral("Unable to rename file ") + temporary + QStringLiteral(" to ") +
                      destination);
    }
    return success;
}

void UpdateEngine::reportInternetError()
{
    // Only a network error that produced text reaches the user, and only when connection errors
    // are not Silent.
    if (m_lastError.isEmpty())
        return;
    if (m_connectionErrors != ConnectionErrors::Silent)
        showMessage(m_lastError);
}

void UpdateEngine::showMessage(const QString& text)
{
    // Only the engine's own thread talks to the desktop. Other threads queue their texts until
    // showPendingMessages runs.
    if (QThread::currentThread() == thread()) {
        m_desktop.showMessage(text);
        return;
    }
    const QMutexLocker lock(&m_messagesLock);
    m_pendingMessages.append(text);
}

void UpdateEngine::showPendingMessages()
{
    QStringList messages;
    {
        const QMutexLocker lock(&m_messagesLock);
        // The queue is taken in one swap, so the lock is not held while the boxes are shown.
        messages.swap(m_pendingMessages);
    }
    for (const QString& text : std::as_const(messages))
        m_desktop.showMessage(text);
}

QString UpdateEngine::logFilePath() const
{
    // A name containing '\\', '/' or ':' is used as a path as it stands. Any other name goes into
    // the documents folder, or stays relative to the current folder when that folder is unknown.
    static const QString pathCharacters = QStringLiteral("\\/:");
    for (QChar c : pathCharacters)
        if (m_logFileName.contains(c))
            return m_logFileName;
    const QString documents = m_folders.documents();
    return documents.isEmpty() ? m_logFileName : withSeparator(documents) + m_logFileName;
}

void UpdateEngine::appendLogLine(const QString& text)
{
    QFile log(logFilePath());
    // When the log cannot be opened, the line is dropped without any report.
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write((text + u'\n').toLocal8Bit());
}

// --- m_handoff to the updater ---

bool UpdateEngine::isRestartNeeded() const
{
    return m_appUpdate && !isCancelled() && m_componentDownloaded;
}

void UpdateEngine::restartThroughUpdater()
{
    // Without the silent-restart flag the user must agree before the program closes.
    if (isCancelled())
        return;
    if (!m_silentRestart &&
        !m_desktop.askYesNo(tr("Confirm"), tr("Shutdown application to update executable files ?"),
                            Desktop::Icon::Question))
        return;
    // The updater is extracted to the temp folder. It is started in the program folder before this
    // process is terminated, because the running program's files can only be replaced after it
    // ends.
    const QString updater = UpdaterExtractor::extractUpdater(tempFolder());
    // The updater falls back to the same log name when this file is missing.
    UpdaterHandoff::writeConfig(m_folders.documents(), m_logFileName);
    const QString parameters =
        UpdaterHandoff::parameters({m_handoff.processId(), m_logging, m_folders.current(), m_appName,
                                    m_appParams, tempFolder(), m_appComponents});
    // The updater replaces files in its current folder, which is the application's.
    m_handoff.start(updater, parameters, m_folders.current());
    m_handoff.terminate();
}

// --- Signatures ---

bool UpdateEngine::controlFileIsSigned(const QString& address)
{
    // The signature is fetched from the control file's address with ".sig" appended and deleted
    // again before verification. One byte more than the limit is read, so a 1025-byte signature is
    // caught and refused rather than cut short.
    const QString signatureAddress = address + QStringLiteral(".sig");
    const QString signaturePath = tempFolder() + fileNameFromUrl(signatureAddress);
    const bool fetched = downloadToFolder(signatureAddress, tempFolder());
    QFile signatureFile(signaturePath);
    const QByteArray signature = fetched && signatureFile.open(QIODevice::ReadOnly)
                                     ? signatureFile.read(kMaxSignatureBytes + 1)
                                     : QByteArray();
    signatureFile.close();
    QFile::remove(signaturePath);
    QFile control(m_controlFilePath);
    if (signature.isEmpty() || signature.size() > kMaxSignatureBytes || !control.open(QIODevice::ReadOnly))
        return false;
    return UpdateSignature::verifySignature(UpdateSignature::parsePublicKey(m_updateKey), control.readAll(),
                                            signature);
}

// A replayed older control file keeps its valid signature, so the version it names decides, before
// any of the rules that compare a local file.
ReleaseRefusal UpdateEngine::refusalOf(const IniFile& ini) const
{
    // Expiry compares dates only, so a release that expires on a given day is still accepted on
    // that day.
    const QString expires = ini.readString(kUpdate, QStringLiteral("expires"));
    // An unreadable date counts as long past.
    if (!expires.isEmpty() && parseControlDate(expires, {}).date() < QDate::currentDate())
        return ReleaseRefusal::Expired;
    // A missing or negative serial skips this rule. Serial 5 against an installed 7 is refused; an
    // equal serial passes.
    const qint32 serial = ini.readInteger(kUpdate, QStringLiteral("serial"), -1);
    if (serial >= 0 && serial < installedSerial())
        return ReleaseRefusal::Older;
    const QString version = ini.readString(kUpdate, QStringLiteral("version"));
    // When signatures are checked, a missing version is parsed as invalid and refused as Older.
    // Without them, a missing version accepts the release.
    if (version.isEmpty() && !checksSignatures())
        return ReleaseRefusal::None;
    const TVersion offered = parseVersionText(version);
    const TVersion installed = localFileVersion(m_installedProgram);
    // An offered version equal to the installed one is refused. When the installed version cannot
    // be read, any valid offered version passes.
    if (!offered.isValid() || (installed.isValid() && !offered.isNewerThan(installed)))
        return ReleaseRefusal::Older;
    return ReleaseRefusal::None;
}

QString UpdateEngine::serialFilePath() const
{
    const QString folder = m_folders.configuration();
    // Without a configuration folder no serial is kept, and installedSerial reads 0.
    return folder.isEmpty() ? QString() : withSeparator(folder) + QStringLiteral("update-serial");
}

qint64 UpdateEngine::installedSerial() const
{
    QFile file(serialFilePath());
    if (serialFilePath().isEmpty() || !file.open(QIODevice::ReadOnly))
        return 0;
    // At most 32 bytes are read. Text that does not parse gives 0, and a negative number is
    // clamped to 0.
    return std::max<qint64>(file.read(32).trimmed().toLongLong(), 0);
}

void UpdateEngine::rememberInstalledSerial()
{
    const qint32 serial = controlFile().readInteger(kUpdate, QStringLiteral("serial"), -1);
    const QString path = serialFilePath();
    // The stored serial only ever rises; a release without a serial, read as -1, never lowers it.
    if (path.isEmpty() || serial <= installedSerial())
        return;
    QDir().mkpath(m_folders.configuration());
    // QSaveFile replaces the file only on commit, so an interrupted write leaves the previous
    // serial intact.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::number(serial) + '\n');
        file.commit();
    }
}

bool UpdateEngine::fileMatchesSignedDigest(const QString& path, const QString& digest) const
{
    // Without an update key every file passes; with one, the file must match the digest.
    return !checksSignatures() || UpdateSignature::fileMatchesDigest(path, digest);
}
