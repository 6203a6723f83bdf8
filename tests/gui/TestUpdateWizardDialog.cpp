// SPDX-License-Identifier: GPL-3.0-or-later
// The update wizard's real dialog, offscreen, against the local directory's updates folder.
// Set VORLIX_SCREENSHOT_DIR to keep a picture of every page.

#include "AccessibleNames.h"
#include "ProgramHarness.h"
#include "app/CommandLine.h"
#include "gui/QtDesktop.h"
#include "gui/UpdateWizardDialog.h"
#include "mock/FakeFolders.h"
#include "mock/FakeNetwork.h"
#include "mock/VersionedFile.h"
#include "update/UpdateEngine.h"
#include "update/UpdateWizardController.h"
#include "update/UpdateWizardLauncher.h"

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

// The dialog's controls by their object names.
namespace DialogNames {
// Runs the real update wizard dialog offscreen. The updates are served from a local
// CarnivalDirectory folder at the base URL that start() returns. WizardDriver polls every 20 ms
// while the wizard runs modally. It closes HTML dialogs and records their titles, and it runs the
// queued steps in order, each one once its page shows and its ready check passes. It also records
// every page shown. Each test writes a control file vorlix.inf and its payloads, hands the
// driver's make as the dialog factory, then checks the pages seen, the message boxes, the
// installed files and the controls a screen reader cannot name. SignedRelease uses the external
// vorlix-sign tool to make the key, the digest and the signature that the program verifies.
const QString StartButton = QStringLiteral("startButton");
const QString VersionInfoLabel = QStringLiteral("versionInfoLabel");
const QString GetUpdateButton = QStringLiteral("getUpdateButton");
const QString WhatsNewNextButton = QStringLiteral("whatsNewNextButton");
const QString AcceptRadio = QStringLiteral("acceptRadio");
const QString AgreementNextButton = QStringLiteral("agreementNextButton");
const QString ComponentList = QStringLiteral("componentList");
const QString ComponentsNextButton = QStringLiteral("componentsNextButton");
const QString FileLabel = QStringLiteral("fileLabel");
const QString FileProgress = QStringLiteral("fileProgress");
const QString RestartButton = QStringLiteral("restartButton");
} // namespace DialogNames
using namespace DialogNames;

namespace {
QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A missing file reads as "<missing>", which matches none of the contents these tests expect,
    // including empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // Succeeds only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

void saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VORLIX_SCREENSHOT_DIR");
    // Without the variable, no picture is taken.
    if (!folder.isEmpty())
        widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

/// Plays the user on the wizard's dialog while it runs modally: each step waits until its page
/// shows and is ready, then acts. Message boxes in between are closed by the harness's closer.
class WizardDriver final : public QObject
{
public:
    struct Step
    {
        WizardPage page;
        // May be null, in which case the step is ready as soon as its page shows.
        std::function<bool(UpdateWizardDialog&)> ready;
        std::function<void(UpdateWizardDialog&)> act;
    };

    // The timer fires only while an event loop runs, which here is the wizard's modal loop.
    WizardDriver()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    // Turns null when the dialog is deleted, so poll and the queued actions check it before use.
    QPointer<UpdateWizardDialog> dialog;
    QList<Step> steps;
    // Starts with the page shown when the dialog is made. A page is appended only when it differs
    // from the last one, so repeated signals for the same page add nothing.
    QList<WizardPage> pagesSeen;
    /// Titles of the control file's HTML dialogs, closed as they came.
    QStringList htmlDialogs;
    QStringList unnamedInHtmlDialogs;
    /// Called once the dialog exists; used to watch it.
    std::function<void(UpdateWizardDialog&)> onDialog;

    // Used as the dialog factory. The caller owns the dialog through the shared pointer, and the
    // driver keeps only the guarded pointer.
    std::shared_ptr<WizardView> make(UpdateWizardController& wizard, QWidget* parent = nullptr)
    {
        auto made = std::make_shared<UpdateWizardDialog>(wizard, parent);
        dialog = made.get();
        auto* pages = made->findChild<QStackedWidget*>("wizardPages");
        // The stack's index is read as a WizardPage, here and in the currentChanged handler.
        pagesSeen = {static_cast<WizardPage>(pages->currentIndex())};
        connect(pages, &QStackedWidget::currentChanged, this, [this](int page) {
            const auto shown = static_cast<WizardPage>(page);
            if (pagesSeen.isEmpty() || pagesSeen.last() != shown)
                pagesSeen.append(shown);
        });
        // Runs before make returns, so the watcher is connected before the caller gets the dialog.
        if (onDialog)
            onDialog(*made);
        return made;
    }

private:
    void poll()
    {
        auto* html = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // HTML dialogs are handled first and regardless of the steps. After rejecting one, poll
        // returns and waits for the next tick.
        if (html && html->objectName() == "HtmlDialog" && html->isVisible()) {
            htmlDialogs.append(html->windowTitle());
            unnamedInHtmlDialogs += AccessibleNames::unnamedControls(*html);
            html->reject();
            return;
        }
        // Steps act only when the wizard dialog itself is the active modal widget, so nothing else
        // is open on top of it.
        if (!dialog || !dialog->isVisible() || steps.isEmpty() || QApplication::activeModalWidget() != dialog)
            return;
        const Step& step = steps.first();
        // A step waits until its page shows, so steps must be listed in the order the pages
        // appear.
        if (dialog->currentPage() != step.page || (step.ready && !step.ready(*dialog)))
            return;
        // Outside the timer's own call, so that a dialog the action opens is polled too.
        QTimer::singleShot(0, this, [this, act = steps.takeFirst().act] {
            // The step left the queue when the zero timer was set up. The dialog may have closed
            // before the timer fires.
            if (dialog)
                act(*dialog);
        });
    }

    QTimer m_timer;
};

template <typename T> T* child(QWidget& dialog, const QString& name)
{
    // Returns null when no child has that name; the callers dereference it directly.
    return dialog.findChild<T*>(name);
}

bool enabled(UpdateWizardDialog& dialog, const QString& button)
{
    return child<QPushButton>(dialog, button)->isEnabled();
}

void press(UpdateWizardDialog& dialog, const QString& button)
{
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
}

/// The user's step on a page where all there is to do is press the button once it is enabled.
WizardDriver::Step pressWhenEnabled(WizardPage page, const QString& button)
{
    // Ready once the button is enabled; acts with one click on it.
    return {page, [button](UpdateWizardDialog& d) { return enabled(d, button); },
            [button](UpdateWizardDialog& d) { press(d, button); }};
}

// The controls of the page shown that a screen reader could not name; the dialog itself too.
QStringList unnamedControls(UpdateWizardDialog& dialog)
{
    // Only the controls of the page shown are checked, so each step checks its own page.
    QStringList unnamed =
        AccessibleNames::unnamedControls(*dialog.findChild<QStackedWidget*>("wizardPages")->currentWidget());
    if (!AccessibleNames::readsAsWindow(dialog))
        unnamed.append(QStringLiteral("the dialog"));
    return unnamed;
}

// What a screen reader does with a control: its action through the accessibility interface.
void doAccessibleAction(QWidget* widget, const QString& action)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    // A failed QVERIFY returns from this helper only; the failure is still recorded for the test.
    QVERIFY(accessible && accessible->actionInterface());
    QVERIFY2(accessible->actionInterface()->actionNames().contains(action),
             qPrintable(accessible->actionInterface()->actionNames().join(", ")));
    accessible->actionInterface()->doAction(action);
}

// 3 × 1024 × 1024 = 3145728 bytes, the size of the hidden file and of its filesize entry.
constexpr qsizetype kHiddenSize = 3 * 1024 * 1024;

/// Runs the publisher's tool; its output, or empty when it failed.
QByteArray runSignTool(const QStringList& arguments)
{
    QProcess process;
    // The tool's path comes from the VORLIX_SIGN_PROGRAM macro.
    process.start(QStringLiteral(VORLIX_SIGN_PROGRAM), arguments);
    // A timeout, a crash or a non-zero exit code all give an empty result.
    const bool done = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
                      process.exitCode() == 0;
    return done ? process.readAllStandardOutput() : QByteArray();
}

/// A release published as the README tells: a key pair, the file's digest in its section, the
/// control file signed last. Holds the public key as vorlix-sign printed it.
struct SignedRelease
{
    // Declared before keyFile and publicKey, whose initializers use it. Constructing the struct
    // therefore runs keygen.
    QTemporaryDir keys;
    QTemporaryDir updates;
    const QString keyFile = keys.filePath("release.key");
    const QString publicKey = QString::fromLatin1(runSignTool({"keygen", keyFile}));

    // Writes the payload, puts its digest into the control file's sha256 entry, and then signs the
    // control file. Writing the control file before signing it means the signature covers its
    // final bytes. Returns false at the first step that fails.
    bool publish(const QString& at)
    {
        if (publicKey.isEmpty() || !writeFile(updates.filePath("signed-list.dat"), "signed carnivals"))
            return false;
        // Trimmed because the tool's output ends with a line break.
        const QByteArray digest = runSignTool({"digest", updates.filePath("signed-list.dat")}).trimmed();
        const QString control = updates.filePath("vorlix.inf");
        return !digest.isEmpty() &&
               writeFile(
                   control,
                   ("[update]\r\nversion=99.0\r\nunconditional=1\r\n[files]\r\ncount=1\r\n[file1]\r\nurl=" +
                    at + "signed-list.dat\r\ndescr=Carnival list\r\ntargetdir={APP}/data\r\nsha256=")
                           .toUtf8() +
                       digest + "\r\n") &&
               !runSignTool({"sign", keyFile, control}).isEmpty() && QFile::exists(control + ".sig");
    }

    /// Changes one byte of a published file, as a server or a network in between could.
    bool change(const QString& name)
    {
        QByteArray bytes = readAll(updates.filePath(name));
        // Flips the lowest bit of the third-to-last byte. In "signed carnivals" that is index 13,
        // where 'a' (0x61) becomes '`' (0x60). In vorlix.inf, which ends with the digest and
        // "\r\n", it is the digest's last character.
        bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 1);
        return writeFile(updates.filePath(name), bytes);
    }
};

/// The key as the program's command line takes it.
QString keyFromCommandLine(const QString& printed)
{
    QString error;
    // Goes through the program's own command-line parser, so the key is passed in the form the
    // program takes. On a parse error the error text is returned in place of the key.
    const CommandLine line = CommandLine::parse({"vorlix-pro", "--update-key", printed}, &error);
    return error.isEmpty() ? line.updateKey.value_or(QString()) : error;
}
} // namespace

class TestUpdateWizardDialog final : public QObject
{
    Q_OBJECT

private slots:
    void aReleaseWithNotesAgreementAndThreeFiles()
    {
        QTemporaryDir root;
        // These folders stand for the temp, documents and program folders that FakeFolders returns
        // below.
        for (const char* folder : {"tmp", "docs", "app", "updates"})
            QVERIFY(QDir(root.path()).mkdir(folder));
        const QString updates = root.filePath("updates/");
        CarnivalDirectory directory;
        directory.setUpdatesFolder(updates);
        const QString base = directory.start();
        // start() returns an empty base URL on failure.
        QVERIFY2(!base.isEmpty(), qPrintable(directory.errorString()));
        const QString at = base + "/21214/updates/";
        QVERIFY(WriteVersionedFile(root.filePath("app/vorlix-pro"), {3, 2, 0, 28}));
        // Three files: help pages, a mandatory carnival list and a hidden cache file. There is
        // also a what's-new page and a licence page.
        QVERIFY(writeFile(updates + "vorlix.inf",
                          ("[update]\nlocalversion={APP}/vorlix-pro\nnewversion=3.2.0.29\n"
                           "descr=Quicker carnival lists and a fresh look.\n"
                           "[whatsnew]\nfile=" +
                           at + "notes.txt\n[eula]\nfile=" + at +
                           "eula.txt\n"
                           "[files]\ncount=3\n"
                           "[file1]\nurl=" +
                           at +
                           "help.txt\ndescr=Help pages\ntargetdir={APP}/help\nfilesize=2000\n"
                           "[file2]\nurl=" +
                           at +
                           "carnivals.dat\ndescr=Carnival list (required)\n"
                           "targetdir={APP}/data\nmandatory=1\nfilesize=8000\n"
                           "[file3]\nurl=" +
                           at +
                           "refresh.bin\ntargetdir={APP}/cache\nhidden=1\n"
                           "filesize=" +
                           QString::number(kHiddenSize) + "\n")
                              .toUtf8()));
        QVERIFY(writeFile(updates + "notes.txt", "Version 3.2.0.29\r\n\r\n- Lists load twice as fast.\r\n"
                                                 "- Quick Finder remembers the last keyword.\r\n"
                                                 "- Fresh look for the update wizard.\r\n"));
        QVERIFY(writeFile(updates + "eula.txt",
                          "\xEF\xBB\xBFVorlix Pro licence agreement\n\n"
                          "You may use this program on any number of your own computers.\n"
                          "It comes without any warranty.\n"));
        QVERIFY(writeFile(updates + "help.txt", QByteArray(2000, 'h')));
        QVERIFY(writeFile(updates + "carnivals.dat", QByteArray(8000, 'c')));
        QByteArray hidden(kHiddenSize, '\0');
        // The bytes vary with their position, so a shifted or dropped chunk would not compare
        // equal.
        for (qsizetype i = 0; i < hidden.size(); ++i)
            hidden[i] = char(i * 31);
        QVERIFY(writeFile(updates + "refresh.bin", hidden));

        QtDesktop desktop;
        MessageBoxCloser boxes;
        FakeNetwork network;
        FakeFolders folders;
        folders.tempFolder = root.filePath("tmp");
        folders.documentsFolder = root.filePath("docs");
        folders.currentFolder = root.filePath("app");
        UpdateEngine engine(desktop, network, folders);
        // The wizard reads the control file from the local directory's URL.
        engine.setUrl(at + "vorlix.inf");

        WizardDriver driver;
        QString versionText;
        int versionWidth = 0;
        QStringList items;
        bool downloadShot = false;
        QStringList unnamed;
        driver.onDialog = [&](UpdateWizardDialog& dialog) {
            // The download page is caught while the hidden file arrives.
            auto* bar = child<QProgressBar>(dialog, FileProgress);
            connect(bar, &QProgressBar::valueChanged, &driver, [&, bar](int value) {
                // Fires once, when the hidden file is the one downloading and the bar is past half
                // its maximum.
                if (!downloadShot && child<QLabel>(*driver.dialog, FileLabel)->text() == "refresh.bin" &&
                    value > bar->maximum() / 2) {
                    downloadShot = true;
                    unnamed += unnamedControls(*driver.dialog);
                    saveScreenshot(*driver.dialog, "update-wizard-6-download");
                }
            });
        };
        // Listed in page order. The Download page has no step: the wizard leaves it by itself.
        driver.steps = {
            {WizardPage::Start, nullptr,
             [&](UpdateWizardDialog& d) {
                 unnamed += unnamedControls(d);
                 saveScreenshot(d, "update-wizard-1-start");
                 press(d, StartButton);
             }},
            {WizardPage::Version, [](UpdateWizardDialog& d) { return enabled(d, GetUpdateButton); },
             [&](UpdateWizardDialog& d) {
                 versionText = child<QLabel>(d, VersionInfoLabel)->text();
                 versionWidth = child<QLabel>(d, VersionInfoLabel)->width();
                 unnamed += unnamedControls(d);
                 saveScreenshot(d, "update-wizard-2-version");
                 press(d, GetUpdateButton);
             }},
            {WizardPage::WhatsNew, [](UpdateWizardDialog& d) { return enabled(d, WhatsNewNextButton); },
             [&](UpdateWizardDialog& d) {
                 unnamed += unnamedControls(d);
                 saveScreenshot(d, "update-wizard-3-whats-new");
                 press(d, WhatsNewNextButton);
             }},
            {WizardPage::Agreement, nullptr,
             [&](UpdateWizardDialog& d) {
                 // Next stays disabled until the agreement is accepted.
                 QVERIFY(!enabled(d, AgreementNextButton));
                 unnamed += unnamedControls(d);
                 // Chosen as a screen reader chooses it, which checks the button without a click.
                 doAccessibleAction(child<QRadioButton>(d, AcceptRadio),
                                    QAccessibleActionInterface::toggleAction());
                 QVERIFY(child<QRadioButton>(d, AcceptRadio)->isChecked());
                 // Waits, because Next may only become enabled once the event loop has run.
                 QTRY_VERIFY(enabled(d, AgreementNextButton));
                 saveScreenshot(d, "update-wizard-4-agreement");
                 press(d, AgreementNextButton);
             }},
            {WizardPage::Components, [](UpdateWizardDialog& d) { return enabled(d, ComponentsNextButton); },
             [&](UpdateWizardDialog& d) {
                 auto* list = child<QListWidget>(d, ComponentList);
                 // Records each item's text, check state and whether it is enabled. The hidden
                 // file is expected not to be listed.
                 for (int i = 0; i < list->count(); ++i)
                     items << QString("%1 %2 %3")
                                  .arg(list->item(i)->text(),
                                       list->item(i)->checkState() == Qt::Checked ? "ticked" : "unticked",
                                       list->item(i)->flags() & Qt::ItemIsEnabled ? "enabled" : "greyed");
                 unnamed += unnamedControls(d);
                 saveScreenshot(d, "update-wizard-5-components");
                 press(d, ComponentsNextButton);
             }},
            {WizardPage::End, [](UpdateWizardDialog& d) { return enabled(d, RestartButton); },
             [&](UpdateWizardDialog& d) {
                 unnamed += unnamedControls(d);
                 saveScreenshot(d, "update-wizard-7-end");
                 press(d, RestartButton);
             }},
        };
        UpdateWizardLauncher wizard(engine,
                                    [&](UpdateWizardController& logic) { return driver.make(logic); });
        // Without auto start, the wizard stays on the Start page until the first step presses
        // Start.
        wizard.setAutoStart(false);
        // Runs the wizard modally; it returns once the dialog has closed.
        wizard.showUpdateWizard();

        // Steps left over mean the wizard stopped before reaching their pages.
        QVERIFY2(driver.steps.isEmpty(),
                 qPrintable(QString("stopped on page %1").arg(static_cast<int>(driver.pagesSeen.last()))));
        QCOMPARE(driver.pagesSeen,
                 (QList<WizardPage>{WizardPage::Start, WizardPage::Version, WizardPage::WhatsNew,
                                    WizardPage::Agreement, WizardPage::Components, WizardPage::Download,
                                    WizardPage::End}));
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(versionText,
                 QString("New version found :\nCurrent version : 3.2.0.28\nNew version : 3.2.0.29\n\n"
                         "Quicker carnival lists and a fresh look."));
        // The version label is expected to be 300 pixels wide.
        QCOMPARE(versionWidth, 300);
        QCOMPARE(items, (QStringList{"Help pages ticked enabled", "Carnival list (required) ticked greyed"}));
        QVERIFY(downloadShot);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        QCOMPARE(readAll(root.filePath("app/help/help.txt")), QByteArray(2000, 'h'));
        QCOMPARE(readAll(root.filePath("app/data/carnivals.dat")), QByteArray(8000, 'c'));
        // The three files land under the app folder in the subfolders named by their targetdir
        // entries.
        QVERIFY(readAll(root.filePath("app/cache/refresh.bin")) == hidden);
        QVERIFY(!engine.isConnected());
        // The temp folder must hold no leftover downloads.
        QVERIFY(QDir(root.filePath("tmp")).entryList(QDir::Files).isEmpty());
    }

    void anOfferedReleaseOpensTheWizardBeforeTheMainWindow()
    {
        ProgramHarness program(CarnivalCatalog::sample(), 0, "/21214/updates/vorlix.inf");
        QTemporaryDir updates;
        program.directory.setUpdatesFolder(updates.path());
        const QString at = program.site + "/21214/updates/";
        // An unconditional release with an HTML dialog action and one file. The expected pages
        // skip What's New and the agreement.
        QVERIFY(writeFile(updates.filePath("vorlix.inf"),
                          ("[update]\nunconditional=1\n[action]\nhtmldlg=" + at +
                           "terms.html\n[files]\ncount=1\n[file1]\nurl=" + at +
                           "vorlix-startup-list.dat\ndescr=Carnival list\ntargetdir={APP}/data\n")
                              .toUtf8()));
        QVERIFY(writeFile(updates.filePath("vorlix-startup-list.dat"), "carnivals"));
        QVERIFY(writeFile(updates.filePath("terms.html"), "<html><body>Read this first.</body></html>"));

        WizardDriver driver;
        bool mainWindowHidden = false;
        // No step for the Start page: at program start the wizard leaves it by itself.
        driver.steps = {
            {WizardPage::Version, [](UpdateWizardDialog& d) { return enabled(d, GetUpdateButton); },
             [&](UpdateWizardDialog& d) {
                 // Read while the wizard is on the Version page, to show the main window is not
                 // yet visible then.
                 mainWindowHidden = !program.window().isVisible();
                 press(d, GetUpdateButton);
             }},
            pressWhenEnabled(WizardPage::Components, ComponentsNextButton),
            pressWhenEnabled(WizardPage::End, RestartButton),
        };
        // The program's own dialog, watched by the driver.
        program.form().updateWizard.setDialogFactory(
            [&](UpdateWizardController& logic) { return driver.make(logic); });
        // start runs the wizard modally, and the steps run inside it before start returns.
        QVERIFY(program.start());

        QVERIFY(driver.steps.isEmpty());
        QVERIFY2(mainWindowHidden, "the wizard runs before the main window is shown");
        // The HTML dialog's title, recorded when the driver closed it.
        QCOMPARE(driver.htmlDialogs, QStringList{"Vorlix Pro"});
        QVERIFY2(driver.unnamedInHtmlDialogs.isEmpty(), qPrintable(driver.unnamedInHtmlDialogs.join(", ")));
        QCOMPARE(driver.pagesSeen,
                 (QList<WizardPage>{WizardPage::Start, WizardPage::Version, WizardPage::Components,
                                    WizardPage::Download, WizardPage::End}));
        QVERIFY(program.window().isVisible());
        QCOMPARE(readAll(program.folder.filePath("data/vorlix-startup-list.dat")), QByteArray("carnivals"));
        QCOMPARE(program.boxes.texts, QStringList());
    }

    // The publisher's way end to end: vorlix-sign makes the key, the digest and the signature; the
    // program, given the key on its command line, installs the release, and nothing of it once one
    // byte of its file has changed on the server.
    void aSignedReleaseInstallsOnlyAsSigned_data()
    {
        QTest::addColumn<bool>("fileChanged");
        QTest::addColumn<QList<WizardPage>>("pages");
        QTest::addColumn<QStringList>("boxes");
        // Unchanged, the release goes through to the End page with no message box.
        QTest::newRow("as signed") << false
                                   << QList<WizardPage>{WizardPage::Start, WizardPage::Version,
                                                        WizardPage::Components, WizardPage::Download,
                                                        WizardPage::End}
                                   << QStringList();
        // With the file changed, the wizard stops on the Download page and reports the digest
        // mismatch.
        QTest::newRow("one byte of the file changed")
            << true
            << QList<WizardPage>{WizardPage::Start, WizardPage::Version, WizardPage::Components,
                                 WizardPage::Download}
            << QStringList{
                   "The update was refused: \"signed-list.dat\" does not match its signed SHA-256 digest. "
                   "Nothing was installed.",
                   "Failed to download updates"};
    }

    void aSignedReleaseInstallsOnlyAsSigned()
    {
        QFETCH(bool, fileChanged);
        QFETCH(QList<WizardPage>, pages);
        QFETCH(QStringList, boxes);
        SignedRelease release;
        // The public key reaches the program as the command line would pass it.
        ProgramHarness program(CarnivalCatalog::sample(), 0, "/21214/updates/vorlix.inf",
                               keyFromCommandLine(release.publicKey));
        program.directory.setUpdatesFolder(release.updates.path());
        // Published after the harness exists, since the file's URL needs the harness's site.
        QVERIFY(release.publish(program.site + "/21214/updates/"));
        if (fileChanged)
            QVERIFY(release.change("signed-list.dat"));

        WizardDriver driver;
        driver.steps = {
            pressWhenEnabled(WizardPage::Version, GetUpdateButton),
            pressWhenEnabled(WizardPage::Components, ComponentsNextButton),
            pressWhenEnabled(WizardPage::End, RestartButton),
        };
        program.form().updateWizard.setDialogFactory(
            [&](UpdateWizardController& logic) { return driver.make(logic); });
        QVERIFY(program.start());

        QCOMPARE(driver.pagesSeen, pages);
        QCOMPARE(program.boxes.texts, boxes);
        // The file is installed only when it matches its signed digest.
        QCOMPARE(QFile::exists(program.folder.filePath("data/signed-list.dat")), !fileChanged);
        if (!fileChanged)
            QCOMPARE(readAll(program.folder.filePath("data/signed-list.dat")),
                     QByteArray("signed carnivals"));
        QVERIFY(program.window().isVisible());
    }

    // A control file changed after signing: nothing at start; a check on request says why.
    void aChangedControlFileIsNotVerified()
    {
        SignedRelease release;
        ProgramHarness program(CarnivalCatalog::sample(), 0, "/21214/updates/vorlix.inf",
                               keyFromCommandLine(release.publicKey));
        program.directory.setUpdatesFolder(release.updates.path());
        QVERIFY(release.publish(program.site + "/21214/updates/"));
        // Changes the last digest character in the signed control file, so its signature no longer
        // matches.
        QVERIFY(release.change("vorlix.inf"));

        WizardDriver driver;
        QString versionText;
        driver.steps = {{WizardPage::Version,
                         [](UpdateWizardDialog& d) { return enabled(d, GetUpdateButton); },
                         [&](UpdateWizardDialog& d) {
                             versionText = child<QLabel>(d, VersionInfoLabel)->text();
                             // On this path the Get Update button reads "Exit".
                             QCOMPARE(child<QPushButton>(d, GetUpdateButton)->text(), QString("Exit"));
                             press(d, GetUpdateButton);
                         }}};
        program.form().updateWizard.setDialogFactory(
            [&](UpdateWizardController& logic) { return driver.make(logic); });
        QVERIFY(program.start());
        // The factory was never called at start, so the driver's guarded pointer is still null.
        QVERIFY2(!driver.dialog, "no wizard at start");
        QVERIFY(program.window().isVisible());

        // An update check on request opens the wizard, which runs modally until the step presses
        // Exit.
        program.form().checkForUpdates();
        QVERIFY(driver.steps.isEmpty());
        QCOMPARE(versionText,
                 QString("The update information could not be verified. Nothing was installed."));
        // The refusal is shown on the version label only; no message box appears.
        QVERIFY2(program.boxes.texts.isEmpty(), qPrintable(program.boxes.texts.join(" | ")));
        QVERIFY(!QFile::exists(program.folder.filePath("data/signed-list.dat")));
    }
};

QTEST_MAIN(TestUpdateWizardDialog)
#include "TestUpdateWizardDialog.moc"
