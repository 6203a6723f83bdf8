// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReleaseRig.h"
#include "mock/FakeWizardView.h"
#include "mock/VersionedFile.h"
#include "update/UpdateWizardController.h"
#include "update/UpdateWizardLauncher.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTest>

using namespace ReleaseTest;

namespace {
using Step = FakeWizardView::Step;

// A Step is a callable that acts on the fake view. The button is captured by value, so the step
// stays valid after click returns and while it waits in the queue.
Step click(WizardButton button)
{
    return [button](FakeWizardView& view) { view.click(button); };
}

// The index counts the items listed on the Components page. Hidden files are not listed there, so
// with kThreeFiles index 1 is the mandatory file.
Step untick(int item)
{
    return [item](FakeWizardView& view) { view.tick(item, false); };
}

// The tests compare rig.desktop.messages with these two texts, so they must match what the wizard
// shows word for word.
const QString kNoFiles = QStringLiteral("No files found for update");
const QString kFailed = QStringLiteral("Failed to download updates");

/// A release of three files, the second mandatory and the third hidden, each going to its own folder.
const QString kThreeFiles =
    QStringLiteral("[files]\ncount=3\n"
                   "[file1]\nurl=@URL@readme.txt\ndescr=Read me\ntargetdir={APP}/doc\n"
                   "filesize=1000\n"
                   "[file2]\nurl=@URL@lists.dat\ndescr=Carnival lists\n"
                   "targetdir={APP}/data\nmandatory=1\nfilesize=3000\n"
                   "[file3]\nurl=@URL@fix.dat\ndescr=Quiet fix\ntargetdir={APP}/fix\n"
                   "hidden=1\nfilesize=6000\n");

/// The engine, the wizard component over a fake dialog, and the user's steps for the next run.
struct WizardRig : ReleaseRig
{
    // The factory runs each time the launcher builds a dialog. It copies the queued steps and
    // onChange into the new view, so both must be set before showUpdateWizard, as run does. The
    // latest view is kept in view, so the test can inspect it after the run returns.
    UpdateWizardLauncher wizard{*engine, [this](UpdateWizardController& logic) {
                                    view = std::make_shared<FakeWizardView>(logic);
                                    view->steps = steps;
                                    view->onChange = onChange;
                                    return view;
                                }};
    std::shared_ptr<FakeWizardView> view;
    QQueue<Step> steps;
    std::function<void(FakeWizardView&)> onChange;

    WizardRig()
    {
        QVERIFY(WriteVersionedFile(path("app/vorlix-pro"), {3, 2, 0, 28}));
        serve("readme.txt", QByteArray(1000, 'r'));
        serve("lists.dat", QByteArray(3000, 'l'));
        serve("fix.dat", QByteArray(6000, 'f'));
    }

    // The queue is replaced on every run, so a second run in the same rig uses only its own steps.
    void run(std::initializer_list<Step> userSteps)
    {
        steps = QQueue<Step>(userSteps);
        wizard.showUpdateWizard();
    }

    // The name includes the target folder, for example "data/lists.dat" under app.
    bool placed(const QString& name) const { return QFile::exists(path("app/") + name); }
};
} // namespace

class TestUpdateWizard final : public QObject
{
    Q_OBJECT

private slots:
    void theDialogsSettingsAndTexts()
    {
        WizardRig rig;
        // Without AutoStart the wizard stays on the Start page and sends no request until Start is
        // pressed.
        rig.wizard.setAutoStart(false);
        rig.run({});
        FakeWizardView& view = *rig.view;
        QCOMPARE(view.title, QString("Vorlix Pro Update"));
        QCOMPARE(view.font, QString("Verdana 9 bold"));
        QCOMPARE(view.pages, QList<WizardPage>{WizardPage::Start});
        QCOMPARE(view.texts.Welcome,
                 QString("Press start to start checking for available application updates ..."));
        QCOMPARE(view.buttonText(WizardButton::Start), QString("Start"));
        QVERIFY(view.focus == WizardButton::Start);
        QVERIFY(!view.isEnabled(WizardButton::GetUpdate));
        QVERIFY(!view.isEnabled(WizardButton::AgreementNext));
        QCOMPARE(view.texts.RestartInfo, QString("Press restart to start the updated application."));
        QVERIFY2(rig.requested().isEmpty(), "without AutoStart nothing is checked until Start");
    }

    // Each row is one way the control file can announce an update, paired with the text and button
    // caption expected on the Version page. In the date rows "02/01/2030" is read day first and
    // shown as QDate(2030, 1, 2) in the default locale's short format. It is set against the
    // installed file's date, not its version.
    void versionPage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("button");
        const QString local = "[update]\nlocalversion={APP}/vorlix-pro\ndescr=Faster lists\n";
        const QLocale locale;
        // This matches the modification date that versionPage gives the installed file,
        // 2010-01-01. The date rows show that date as the current version.
        const QString installed = locale.toString(QDate(2010, 1, 1), QLocale::ShortFormat);
        const QString released = locale.toString(QDate(2030, 1, 2), QLocale::ShortFormat);
        const QString at = locale.toString(QTime(8, 30), QLocale::LongFormat);
        const QString found = "New version found :\nCurrent version : ";

        QTest::newRow("newer by version") << 200 << local + "newversion=3.2.0.29"
                                          << found + "3.2.0.28\nNew version : 3.2.0.29\n\nFaster lists"
                                          << "Get update";
        QTest::newRow("newer by date")
            << 200 << local + "date=02/01/2030"
            << found + installed + "\nNew version : " + released + "\n\nFaster lists"
            << "Get update";
        QTest::newRow("newer by date and time")
            << 200 << local + "date=02/01/2030\ntime=08:30"
            << found + installed + "\nNew version : " + released + " " + at + "\n\nFaster lists"
            << "Get update";
        // These three rows name no version or date to show, so the page shows only the general
        // text.
        QTest::newRow("unconditional") << 200 << local + "unconditional=1"
                                       << "New version available."
                                       << "Get update";
        QTest::newRow("newer by size") << 200 << local + "newsize=9"
                                       << "New version available."
                                       << "Get update";
        QTest::newRow("newer by checksum") << 200 << local + "newchecksum=7"
                                           << "New version available."
                                           << "Get update";
        QTest::newRow("no update") << 200 << local + "newversion=3.2.0.28"
                                   << "No new version available."
                                   << "Exit";
        QTest::newRow("control file missing")
            << 404 << local << "Could not connect to update server or\nno update found on server ..."
            << "Exit";
    }

    // Before each row the installed file's modification time is fixed at 2010-01-01 12:00, so the
    // date rows always compare against a known date.
    void versionPage()
    {
        QFETCH(int, status);
        QFETCH(QString, update);
        QFETCH(QString, label);
        QFETCH(QString, button);
        WizardRig rig;
        QFile installed(rig.path("app/vorlix-pro"));
        QVERIFY(installed.open(QIODevice::ReadWrite));
        QVERIFY(installed.setFileTime(QDateTime(QDate(2010, 1, 1), QTime(12, 0)),
                                      QFileDevice::FileModificationTime));
        installed.close();
        rig.control(update);
        // The 404 reply replaces the one served for x.inf, the control file path the engine
        // requests, so the check finds no control file.
        if (status != 200)
            rig.serve("x.inf", LocalHttpServer::Reply{.status = status});

        // What the user sees during the pause before the check.
        QStringList duringPause;
        // This records only the first state seen on the Version page: page number 1, empty version
        // text and a disabled button. That is the pause before the check runs.
        rig.onChange = [&](FakeWizardView& view) {
            if (duringPause.isEmpty() && view.page == WizardPage::Version)
                duringPause << QString::number(static_cast<int>(view.page)) << view.versionInfo
                            << (view.isEnabled(WizardButton::GetUpdate) ? "enabled" : "disabled");
        };
        bool offeredEnabled = false;
        std::optional<WizardButton> focus;
        // Exit, or the close box on an offered update: either way the connection and the control file go.
        rig.run({[&](FakeWizardView& view) {
                     offeredEnabled = view.isEnabled(WizardButton::GetUpdate);
                     focus = view.focus;
                 },
                 button == "Exit" ? click(WizardButton::GetUpdate)
                                  : [](FakeWizardView& view) { view.closeBox(); }});
        FakeWizardView& view = *rig.view;
        QCOMPARE(duringPause, (QStringList{"1", "", "disabled"}));
        QCOMPARE(view.pages, (QList<WizardPage>{WizardPage::Start, WizardPage::Version}));
        QCOMPARE(view.versionInfo, label);
        QCOMPARE(view.buttonText(WizardButton::GetUpdate), button);
        QVERIFY(offeredEnabled);
        QVERIFY(focus == WizardButton::GetUpdate);
        QVERIFY(!view.busy);
        QCOMPARE(rig.engine->connectionErrors(), ConnectionErrors::Silent);
        QVERIFY(rig.desktop.messages.isEmpty());
        QCOMPARE(view.faults, QStringList());
        QVERIFY(view.closed);
        QVERIFY(!rig.engine->isConnected());
        // The downloaded control file must be gone from tmp once the wizard closes.
        QVERIFY(!QFile::exists(rig.path("tmp/x.inf")));
    }

    // Nothing is fetched during the pause before the check: the close box closes at once.
    void theCloseBoxDuringThePauseClosesAtOnce()
    {
        // The close box is pressed as soon as the Version page appears. closedAtOnce reads closed
        // right after closeBox, so the dialog must close before the call returns.
        WizardRig rig;
        rig.control("[update]\nunconditional=1\n");
        bool closedAtOnce = false;
        rig.onChange = [&](FakeWizardView& view) {
            if (view.page == WizardPage::Version && !view.closed) {
                view.closeBox();
                closedAtOnce = view.closed;
            }
        };
        QElapsedTimer timer;
        timer.start();
        rig.run({});
        QVERIFY(closedAtOnce);
        // The dialog must close in under 5000 ms, and requested() must stay empty: the pause did
        // not run its course and nothing was fetched.
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(rig.requested().isEmpty());
        QVERIFY(!rig.engine->isConnected());
    }

    void noConnectionClosesWithoutAWord()
    {
        WizardRig rig;
        // The URL points at the rig's own server. An empty request log therefore shows that the
        // engine sent nothing while offline, and did not merely fail to reach the server.
        rig.network.online = false;
        rig.engine->setUrl(QStringLiteral("http://localhost:%1/21214/updates/x.inf").arg(rig.server.port()));
        rig.control("[update]\nunconditional=1\n");
        rig.run({});
        QVERIFY(rig.view->closed);
        QVERIFY(rig.desktop.messages.isEmpty());
        QVERIFY(rig.requested().isEmpty());
    }

    // The step list mixes clicks with checks. Each check runs on the page the previous click led
    // to. The release notes are served with CRLF line ends.
    void releaseNotesThenComponentsThenDownload()
    {
        WizardRig rig;
        rig.control("[update]\nunconditional=1\n[whatsnew]\nfile=@URL@notes.txt\n" + kThreeFiles);
        rig.serve("notes.txt", "Faster lists\r\nFewer clicks\r\n");
        QStringList itemsSeen;
        std::optional<WizardButton> focusAtEnd;
        rig.run({click(WizardButton::GetUpdate),
                 [&](FakeWizardView& view) {
                     QCOMPARE(view.notes, (QStringList{"Faster lists", "Fewer clicks"}));
                     QCOMPARE(view.texts.WhatsNew, QString("What's new"));
                     QVERIFY(view.focus == WizardButton::WhatsNewNext);
                     // Opening the notes in the editor writes them to tmp/whatsnew.txt with LF
                     // line ends, then passes that file to the desktop's handler.
                     view.viewNotesInEditor();
                 },
                 click(WizardButton::WhatsNewNext),
                 [&](FakeWizardView& view) {
                     // Only two items appear: the hidden third file is never listed, and the
                     // mandatory second one is ticked but cannot be changed.
                     for (const WizardComponent& item : view.items)
                         itemsSeen << QString("%1 %2 %3")
                                          .arg(item.text, item.ticked ? "ticked" : "unticked",
                                               item.changeable ? "changeable" : "fixed");
                     QVERIFY(view.focus == WizardButton::ComponentsNext);
                 },
                 click(WizardButton::ComponentsNext), [&](FakeWizardView& view) { focusAtEnd = view.focus; },
                 click(WizardButton::Restart)});
        FakeWizardView& view = *rig.view;
        QCOMPARE(view.faults, QStringList());
        QCOMPARE(view.pages,
                 (QList<WizardPage>{WizardPage::Start, WizardPage::Version, WizardPage::WhatsNew,
                                    WizardPage::Components, WizardPage::Download, WizardPage::End}));
        QCOMPARE(itemsSeen, (QStringList{"Read me ticked changeable", "Carnival lists ticked fixed"}));
        // View in Notepad: the notes as a text file, opened with the desktop's handler.
        QCOMPARE(rig.desktop.openedDocuments, QStringList{rig.path("tmp/whatsnew.txt")});
        QCOMPARE(readAll(rig.path("tmp/whatsnew.txt")), QByteArray("Faster lists\nFewer clicks\n"));

        // Every file in its folder, the hidden one too.
        QCOMPARE(readAll(rig.path("app/doc/readme.txt")), QByteArray(1000, 'r'));
        QCOMPARE(readAll(rig.path("app/data/lists.dat")), QByteArray(3000, 'l'));
        QCOMPARE(readAll(rig.path("app/fix/fix.dat")), QByteArray(6000, 'f'));
        // From the start of the downloads the total bar runs over the "filesize" values of the whole
        // release (the control file and the notes moved it too, unseen on their pages).
        QCOMPARE(view.totalProgress.maximum, 10000);
        // The total bar is reset to 0 at the start of the downloads, after earlier resets for the
        // control file and the notes. mid(lastIndexOf(0)) keeps only the positions from that last
        // reset. At least four positions are needed: the zero plus one for each of the three
        // files.
        const QList<qint64> total = view.totalPositions.mid(view.totalPositions.lastIndexOf(0));
        QVERIFY(total.size() > 3);
        // 1000 + 3000 + 6000 = 10000, the sum of the filesize values, hidden file included.
        QCOMPARE(total.last(), 10000);
        QVERIFY(std::is_sorted(total.begin(), total.end()));
        // The file bar ends on the last file, fix.dat, whose filesize is 6000.
        QCOMPARE(view.fileProgress.maximum, 6000);
        QCOMPARE(view.fileName, QString("fix.dat"));

        // No application component: Exit, and the restart line emptied.
        QCOMPARE(view.texts.UpdateComplete, QString("Update completed ..."));
        // The release has no application component, so the Restart button is captioned Exit and no
        // updater is started.
        QCOMPARE(view.buttonText(WizardButton::Restart), QString("Exit"));
        QCOMPARE(view.restartInfo, QString());
        QVERIFY(focusAtEnd == WizardButton::Restart);
        QVERIFY(!rig.engine->isConnected());
        QVERIFY(view.closed);
        QVERIFY(rig.desktop.messages.isEmpty());
        QVERIFY(rig.startedUpdaters.isEmpty());
    }

    void agreement_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }

    // The served agreement starts with the three bytes of a UTF-8 byte order mark. It must appear
    // neither on the page nor in tmp/eula.txt. preselect=0 on Read me checks that, after an
    // agreement, the control file's preselection decides the ticks.
    void agreement()
    {
        QFETCH(bool, accept);
        WizardRig rig;
        // After an agreement the control file's preselection decides the ticks.
        rig.control("[update]\nunconditional=1\n[eula]\nfile=@URL@eula.txt\n" +
                    QString(kThreeFiles).replace("descr=Read me", "descr=Read me\npreselect=0"));
        rig.serve("eula.txt", "\xEF\xBB\xBFTerms\n");
        QStringList captions;
        rig.run({click(WizardButton::GetUpdate),
                 [&](FakeWizardView& view) {
                     QCOMPARE(view.agreement, QStringList{"Terms"});
                     QVERIFY(!view.isEnabled(WizardButton::AgreementNext));
                     // The agreement is opened in the editor before any choice is made. The
                     // choices then toggle the caption: refuse gives Exit, accept gives Next.
                     view.viewAgreementInEditor();
                     view.choose(false);
                     captions << view.buttonText(WizardButton::AgreementNext);
                     view.choose(true);
                     captions << view.buttonText(WizardButton::AgreementNext);
                     view.choose(accept);
                     captions << view.buttonText(WizardButton::AgreementNext);
                 },
                 click(WizardButton::AgreementNext), click(WizardButton::ComponentsNext)});
        FakeWizardView& view = *rig.view;
        QCOMPARE(captions, (QStringList{"Exit", "Next", accept ? "Next" : "Exit"}));
        QCOMPARE(rig.desktop.openedDocuments, QStringList{rig.path("tmp/eula.txt")});
        QCOMPARE(readAll(rig.path("tmp/eula.txt")), QByteArray("Terms\n"));
        QVERIFY(view.closed == !accept);
        // On refusal the Exit-captioned button closes the wizard on the Agreement page, and no
        // .dat file is requested.
        if (!accept) {
            QCOMPARE(view.pages,
                     (QList<WizardPage>{WizardPage::Start, WizardPage::Version, WizardPage::Agreement}));
            QCOMPARE(rig.requested().filter(".dat").size(), 0);
            QVERIFY(!rig.engine->isConnected());
            return;
        }
        QCOMPARE(view.pages,
                 (QList<WizardPage>{WizardPage::Start, WizardPage::Version, WizardPage::Agreement,
                                    WizardPage::Components, WizardPage::Download, WizardPage::End}));
        QCOMPARE(view.items.size(), 2);
        // preselect=0 leaves Read me unticked. The mandatory file stays ticked and cannot be
        // changed, and the hidden file is still installed.
        QVERIFY(!view.items[0].ticked);
        QVERIFY(view.items[1].ticked && !view.items[1].changeable);
        QVERIFY(!rig.placed("doc/readme.txt"));
        QVERIFY(rig.placed("data/lists.dat"));
        QVERIFY(rig.placed("fix/fix.dat"));
    }

    // With both files unticked nothing is left to fetch. The wizard shows kNoFiles and closes on
    // the Components page, and the control file is the only request.
    void untickingEveryFileLeavesNothingToDownload()
    {
        WizardRig rig;
        rig.control("[update]\nunconditional=1\n[files]\ncount=2\n"
                    "[file1]\nurl=@URL@readme.txt\ndescr=Read me\ntargetdir={APP}\n"
                    "[file2]\nurl=@URL@lists.dat\ndescr=Lists\ntargetdir={APP}\n");
        rig.run({click(WizardButton::GetUpdate), untick(0), untick(1), click(WizardButton::ComponentsNext)});
        QCOMPARE(rig.view->faults, QStringList());
        QCOMPARE(rig.desktop.messages, QStringList{kNoFiles});
        QVERIFY(rig.view->closed);
        QCOMPARE(rig.view->pages,
                 (QList<WizardPage>{WizardPage::Start, WizardPage::Version, WizardPage::Components}));
        QCOMPARE(rig.requested(), QStringList{"/21214/updates/x.inf"});
    }

    // The unticking of the mandatory item is recorded as a fault and the item stays ticked, while
    // unticking the first item still works. So only the readme is skipped.
    void aMandatoryFileCannotBeUnticked()
    {
        WizardRig rig;
        rig.control("[update]\nunconditional=1\n" + kThreeFiles);
        rig.run({click(WizardButton::GetUpdate), untick(0), untick(1), click(WizardButton::ComponentsNext)});
        QCOMPARE(rig.view->faults, QStringList{"item 1 cannot be changed"});
        QVERIFY(!rig.placed("doc/readme.txt"));
        QVERIFY(rig.placed("data/lists.dat"));
        QVERIFY(rig.placed("fix/fix.dat"));
    }

    void nothingToDownload_data()
    {
        QTest::addColumn<QString>("files");
        QTest::addColumn<QList<WizardPage>>("pages");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("nothing needs an update")
            << "[files]\ncount=1\n[file1]\nurl=@URL@vorlix-pro\nlocalversion={APP}/vorlix-pro\n"
               "newversion=3.2.0.28\n"
            << QList<WizardPage>{WizardPage::Start, WizardPage::Version} << QStringList{kNoFiles};
        QTest::newRow("every file hidden goes straight to the download")
            << "[files]\ncount=1\n[file1]\nurl=@URL@fix.dat\ntargetdir={APP}\nhidden=1\n"
            << QList<WizardPage>{WizardPage::Start, WizardPage::Version, WizardPage::Download,
                                 WizardPage::End}
            << QStringList{};
    }

    void nothingToDownload()
    {
        QFETCH(QString, files);
        QFETCH(QList<WizardPage>, pages);
        QFETCH(QStringList, messages);
        WizardRig rig;
        rig.control("[update]\nunconditional=1\n" + files);
        rig.run({click(WizardButton::GetUpdate)});
        QCOMPARE(rig.view->pages, pages);
        QCOMPARE(rig.desktop.messages, messages);
    }

    // lists.dat answers 404 while the other two files are served normally.
    void aFailedFileEndsTheWizard()
    {
        WizardRig rig;
        rig.serve("lists.dat", LocalHttpServer::Reply{.status = 404});
        rig.control("[update]\nunconditional=1\n" + kThreeFiles);
        rig.run({click(WizardButton::GetUpdate), click(WizardButton::ComponentsNext)});
        QCOMPARE(rig.desktop.messages, QStringList{kFailed});
        QVERIFY(rig.view->closed);
        QCOMPARE(rig.view->pages.last(), WizardPage::Download);
        // One failed file refuses the release: the file before it is not put in place either.
        QVERIFY(!rig.placed("doc/readme.txt"));
        QVERIFY(!rig.placed("fix/fix.dat"));
        QVERIFY(!rig.engine->isConnected());
    }

    // lists.dat arrives as 64 chunks of 4096 bytes (262144 bytes), 20 ms apart, which takes about
    // 1.3 s. That leaves time for Cancel to land in the middle. onChange presses Cancel once the
    // file bar has moved for lists.dat.
    void cancelDuringASlowDownload()
    {
        WizardRig rig;
        rig.serve("lists.dat",
                  LocalHttpServer::Reply{.body = pattern(64 * 4096), .chunkSize = 4096, .chunkDelayMs = 20});
        rig.control("[update]\nunconditional=1\n" + kThreeFiles);
        rig.onChange = [&](FakeWizardView& view) {
            if (view.page == WizardPage::Download && view.fileName == "lists.dat" &&
                view.fileProgress.position > 0 && !view.closed)
                view.click(WizardButton::Cancel);
        };
        rig.run({click(WizardButton::GetUpdate), click(WizardButton::ComponentsNext)});
        QCOMPARE(rig.desktop.messages, QStringList{kFailed});
        QVERIFY(rig.view->closed);
        QVERIFY2(!rig.placed("doc/readme.txt"), "a cancelled release installs nothing");
        QVERIFY(!rig.placed("data/lists.dat"));
        QVERIFY2(!rig.placed("fix/fix.dat"), "no file is fetched after a cancel");
        // A cancel leaves no partly written files behind.
        QVERIFY(rig.leftovers().isEmpty());
        QVERIFY(rig.engine->isCancelled());

        // A later run in the same session starts afresh.
        rig.onChange = nullptr;
        rig.desktop.messages.clear();
        rig.serve("lists.dat", QByteArray(3000, 'l'));
        rig.run({click(WizardButton::GetUpdate), click(WizardButton::ComponentsNext)});
        QCOMPARE(rig.view->pages.last(), WizardPage::End);
        QVERIFY(rig.desktop.messages.isEmpty());
        QVERIFY(rig.placed("data/lists.dat"));
        QVERIFY(rig.placed("fix/fix.dat"));
    }

    void theCloseBoxDuringADownloadWaitsForItsEnd()
    {
        WizardRig rig;
        // lists.dat arrives as 8 chunks of 4096 bytes (32768 bytes), 10 ms apart. The close box
        // pressed on the Download page waits until the files are downloaded and installed, then
        // closes without showing End.
        rig.serve("lists.dat",
                  LocalHttpServer::Reply{.body = pattern(8 * 4096), .chunkSize = 4096, .chunkDelayMs = 10});
        rig.control("[update]\nunconditional=1\n" + kThreeFiles);
        rig.onChange = [&](FakeWizardView& view) {
            if (view.page == WizardPage::Download && !view.closed)
                view.closeBox();
        };
        rig.run({click(WizardButton::GetUpdate), click(WizardButton::ComponentsNext)});
        QVERIFY(rig.view->closed);
        QVERIFY2(!rig.view->pages.contains(WizardPage::End), "Restart is not offered");
        QCOMPARE(readAll(rig.path("app/data/lists.dat")), pattern(8 * 4096));
        QVERIFY(rig.placed("fix/fix.dat"));
        QVERIFY(!rig.engine->isConnected());
    }

    // The queued answer No to the query closes the wizard before any file is fetched. Only the
    // control file is requested, and the release is not marked as an application update.
    void queryAnsweredNoClosesBeforeAnyDownload()
    {
        WizardRig rig;
        rig.control("[update]\nunconditional=1\n[application]\nappupdate=1\nappname=vorlix-pro\n"
                    "[action]\nquery=Update now?\n" +
                    kThreeFiles);
        rig.desktop.answers.enqueue(false);
        rig.run({click(WizardButton::GetUpdate)});
        QCOMPARE(rig.desktop.questions.size(), 1);
        QCOMPARE(rig.desktop.questions[0].text, QString("Update now?"));
        QVERIFY(rig.view->closed);
        QCOMPARE(rig.requested(), QStringList{"/21214/updates/x.inf"});
        QVERIFY(!rig.engine->isAppUpdate());
        QVERIFY(!rig.engine->isConnected());
    }

    void restartHandsTheComponentsToTheUpdater()
    {
        WizardRig rig;
        rig.serve("vorlix-pro", "new program");
        rig.control("[update]\nunconditional=1\n[application]\nappupdate=1\nappname=vorlix-pro\n"
                    "appcomps=vorlix-pro\n[files]\ncount=1\n[file1]\nurl=@URL@vorlix-pro\n"
                    "descr=Program\ntargetdir={APP}\n");
        // The answers are taken in order. The first Restart gets No and the wizard stays on its
        // last page. The second gets Yes, which starts the updater once and ends the application
        // once.
        rig.desktop.answers << false << true;
        rig.run({click(WizardButton::GetUpdate), click(WizardButton::ComponentsNext),
                 click(WizardButton::Restart), click(WizardButton::Restart)});
        FakeWizardView& view = *rig.view;
        QCOMPARE(view.faults, QStringList());
        QCOMPARE(view.buttonText(WizardButton::Restart), QString("Restart"));
        QCOMPARE(view.restartInfo, QString("Press restart to start the updated application."));
        // The program named in appcomps is downloaded into tmp rather than into the application
        // folder, for the updater to install.
        QCOMPARE(readAll(rig.path("tmp/vorlix-pro")), QByteArray("new program"));
        // No keeps the wizard on its last page; Yes starts the updater and ends the application.
        QCOMPARE(rig.desktop.questions.size(), 2);
        QCOMPARE(rig.desktop.questions[0].text, QString("Shutdown application to update executable files ?"));
        QCOMPARE(rig.startedUpdaters.size(), 1);
        // The updater is started from tmp/wusetup.exe, and its command line begins with the fixed
        // arguments shown here.
        QVERIFY(rig.startedUpdaters[0].startsWith(rig.path("tmp/wusetup.exe") + " 1234 X "));
        QCOMPARE(rig.terminations, 1);
    }
};

// Builds main with a non-GUI application object, as in the signature tests.
QTEST_GUILESS_MAIN(TestUpdateWizard)
#include "TestUpdateWizard.moc"
