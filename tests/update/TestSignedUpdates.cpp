// SPDX-License-Identifier: GPL-3.0-or-later
// Signed updates: with the publisher's key set, nothing of a release is installed or run unless its
// control file carries the publisher's signature and every file matches the digest it names.

#include "ReleaseRig.h"
#include "SigningKeyPair.h"
#include "mock/FakeWizardView.h"
#include "mock/VersionedFile.h"
#include "update/ReleaseInstaller.h"
#include "update/UpdateWizardController.h"
#include "update/UpdateWizardLauncher.h"

#include <QCryptographicHash>
#include <QTest>

using namespace ReleaseTest;

namespace {
// Drives signed releases through the update wizard. SignedRig serves a control file, its detached
// signature and the release files from a local server, and the wizard runs over a FakeWizardView
// that clicks through the pages by itself. Each test sets the engine's update key or leaves it
// unset, then publishes a control file. It then checks the start-up check isUpdatePending, the
// pages and messages shown, what was requested, what was left in the temporary folder, whether the
// updater started, and which marker scripts ran. Further tests cover refusals by version, serial
// and expiry, and digests on the release notes and agreement.
const QByteArray kProgram = "#!/bin/sh\necho new\n";
// 3000 bytes; oneByteChanged flips the middle one, at index 1500, from l to m.
const QByteArray kLists(3000, 'l');
const QByteArray kNotes = "Faster lists\n";
// Shown on the version page when the control file or its signature is refused. kOlder is shown
// instead when the file names a version that is not above the installed one.
const QString kNotVerified =
    QStringLiteral("The update information could not be verified. Nothing was installed.");
const QString kFailed = QStringLiteral("Failed to download updates");
// Request path of the signature, fetched next to the control file only when a key is set.
const QString kSignature = QStringLiteral("/21214/updates/x.inf.sig");
const QString kOlder = QStringLiteral("This update is older than the installed version");

// Wraps a reason into the full refusal message the installer shows; for example, refusal("x")
// gives "The update was refused: x. Nothing was installed.".
QString refusal(const QString& reason)
{
    return QStringLiteral("The update was refused: %1. Nothing was installed.").arg(reason);
}

// Lower-case hex, as toHex produces; the digest rows also check that capitals are accepted.
QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

/// The same bytes with one of them changed.
QByteArray oneByteChanged(QByteArray bytes)
{
    // XOR with 1 flips the lowest bit of the middle byte, so the size stays the same and only the
    // content differs. Every caller passes a non-empty array.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
    return bytes;
}

// Turns the server's recorded request paths into strings for comparison.
QStringList pathsOf(const QList<LocalHttpServer::Request>& requests)
{
    QStringList paths;
    for (const LocalHttpServer::Request& request : requests)
        paths.append(QString::fromUtf8(request.path));
    return paths;
}

// A step for the fake view's queue that presses one wizard button when its turn comes.
FakeWizardView::Step click(WizardButton button)
{
    return [button](FakeWizardView& view) { view.click(button); };
}

/// The engine with the wizard over a fake dialog, a publisher, and two actions that leave a marker
/// file each when they run.
struct SignedRig : ReleaseRig
{
    // Both key pairs come from fixed seeds, so every run signs with the same keys. stranger signs
    // validly, but with a key the engine does not hold.
    SigningKeyPair publisher = SigningKeyPair::fromSeed('p');
    SigningKeyPair stranger = SigningKeyPair::fromSeed('s');
    // Set by the wizard's factory when the wizard opens its dialog, so it stays empty until
    // showUpdateWizard is called.
    std::shared_ptr<FakeWizardView> view;
    // The queued clicks go through start, notes, components and the final restart. A run that
    // stops earlier simply leaves the later steps unused.
    UpdateWizardLauncher wizard{*engine, [this](UpdateWizardController& logic) {
                                    view = std::make_shared<FakeWizardView>(logic);
                                    view->steps = QQueue<FakeWizardView::Step>(
                                        {click(WizardButton::GetUpdate), click(WizardButton::WhatsNewNext),
                                         click(WizardButton::ComponentsNext), click(WizardButton::Restart)});
                                    return view;
                                }};

    // Sets up the installed program, points the engine at it, and creates the marker folder and
    // the scripts that the release's actions run.
    SignedRig()
    {
        // The installed program is 3.2.0.28.
        QVERIFY(WriteVersionedFile(path(QStringLiteral("installed-program")), {3, 2, 0, 28}));
        engine->setInstalledProgram(path(QStringLiteral("installed-program")));
        QDir(root.path()).mkdir(QStringLiteral("markers"));
        for (const char* action : {"before", "after"})
            writeMarkerScript(QString::fromLatin1(action));
    }

    // Writes an executable script mark-<action> that touches markers/<action>; for example,
    // mark-after creates markers/after.
    void writeMarkerScript(const QString& action)
    {
        const QString script = path(QStringLiteral("mark-") + action);
        QVERIFY(writeFile(script, ("#!/bin/sh\ntouch '" + path("markers/" + action) + "'\n").toUtf8()));
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    /// The release: notes, the program (an application component), the carnival lists, and an action
    /// before and after the downloads; each file with its digest unless named in withoutDigest.
    QByteArray release(const QString& withoutDigest = {}) const
    {
        // Yields the sha256 line for a file, or nothing for the file named withoutDigest, so that
        // section carries no digest at all.
        const auto digest = [&](const QString& name, const QByteArray& bytes) {
            return name == withoutDigest ? QString() : "sha256=" + QString::fromLatin1(sha256(bytes)) + "\n";
        };
        return controlBytes(
            "[update]\nversion=3.2.0.29\nunconditional=1\n"
            "[application]\nappupdate=1\nappname=vorlix-pro\nappcomps=vorlix-pro\nsilentrestart=1\n"
            "[action]\nrunbefore=" +
            path("mark-before") + "\nrunafter=" + path("mark-after") + "\n[whatsnew]\nfile=@URL@notes.txt\n" +
            digest("notes.txt", kNotes) +
            "[files]\ncount=2\n"
            "[file1]\nurl=@URL@vorlix-pro\ndescr=Program\n" +
            digest("vorlix-pro", kProgram) +
            "[file2]\nurl=@URL@lists.dat\ndescr=Carnival lists\ntargetdir={APP}/data\n" +
            digest("lists.dat", kLists));
    }

    // Returns the names in sorted order, so both markers come back as after, then before.
    QStringList markers() const { return QDir(path("markers")).entryList(QDir::Files, QDir::Name); }
    // Tells whether a file is in the rig's tmp folder, where downloads wait for the updater.
    bool inTemp(const QString& name) const { return QFile::exists(path("tmp/") + name); }
};
} // namespace

class TestSignedUpdates final : public QObject
{
    Q_OBJECT

private slots:
    // sodium_init returns 0, or 1 when already initialized, and -1 on failure; the signing keys
    // depend on it.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    // One release, delivered whole or changed on its way: it installs, or its control file is
    // refused before anything of it is acted on, or a file of it is refused at its download.
    void aReleaseInstallsOnlyAsSigned_data()
    {
        QTest::addColumn<QString>("key");           // "publisher", or the key text as given
        QTest::addColumn<QString>("signature");     // by "publisher" or "stranger", or the text served
        QTest::addColumn<bool>("controlChanged");   // one byte of the control file changed after signing
        QTest::addColumn<QString>("fileChanged");   // a file served with one byte changed
        QTest::addColumn<QString>("withoutDigest"); // a file whose section names no digest
        QTest::addColumn<bool>("pending");          // what the start-up check says
        QTest::addColumn<QList<WizardPage>>("pages");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("handed"); // left for the updater in the temporary folder
        QTest::addColumn<bool>("updaterStarted");
        QTest::addColumn<QStringList>("markers");

        // installed runs every page through to End, downloadFailed stops on Download, and refused
        // stops on Version.
        const QList<WizardPage> installed{WizardPage::Start,      WizardPage::Version,  WizardPage::WhatsNew,
                                          WizardPage::Components, WizardPage::Download, WizardPage::End};
        const QList<WizardPage> downloadFailed{WizardPage::Start, WizardPage::Version, WizardPage::WhatsNew,
                                               WizardPage::Components, WizardPage::Download};
        const QList<WizardPage> refused{WizardPage::Start, WizardPage::Version};
        // Listed in the sorted order that markers() returns.
        const QStringList both{"after", "before"};
        // The program's own file comes with the release, so the other file goes with it.
        const QStringList lists{"lists.dat", "vorlix-pro"};

        QTest::newRow("signed by the publisher")
            << "publisher"
            << "publisher" << false << ""
            << "" << true << installed << QStringList() << lists << true << both;
        QTest::newRow("no key, no signature: as before")
            << ""
            << "" << false << ""
            << "" << true << installed << QStringList() << lists << true << both;
        // Without a key, even a file with no digest is accepted and the release installs.
        QTest::newRow("no key: digests are not checked")
            << ""
            << "" << false << "lists.dat"
            << "" << true << installed << QStringList() << lists << true << both;

        QTest::newRow("control file changed after signing")
            << "publisher"
            << "publisher" << true << ""
            << "" << false << refused << QStringList() << QStringList() << false << QStringList();
        // No signature file is served at all.
        QTest::newRow("signature missing")
            << "publisher"
            << "" << false << ""
            << "" << false << refused << QStringList() << QStringList() << false << QStringList();
        QTest::newRow("signature malformed")
            << "publisher"
            << "not a signature!" << false << ""
            << "" << false << refused << QStringList() << QStringList() << false << QStringList();
        // Valid base64, but far too short to be a signature.
        QTest::newRow("signature cut short")
            << "publisher"
            << "AAAA" << false << ""
            << "" << false << refused << QStringList() << QStringList() << false << QStringList();
        QTest::newRow("signed by another key")
            << "publisher"
            << "stranger" << false << ""
            << "" << false << refused << QStringList() << QStringList() << false << QStringList();
        // The key text is not a usable key, so even the publisher's genuine signature is refused.
        QTest::newRow("a key that is no key refuses everything")
            << "not a key"
            << "publisher" << false << ""
            << "" << false << refused << QStringList() << QStringList() << false << QStringList();

        // The signed control file's own action before the downloads runs; nothing after them.
        QTest::newRow("a file differs from its digest")
            << "publisher"
            << "publisher" << false << "lists.dat"
            << "" << true << downloadFailed
            << QStringList{refusal("\"lists.dat\" does not match its signed SHA-256 digest"), kFailed}
            << QStringList() << false << QStringList{"before"};
        // Once a key is set, a missing digest is refused just like a wrong one, even though the
        // file itself is intact.
        QTest::newRow("a file names no digest")
            << "publisher"
            << "publisher" << false << ""
            << "lists.dat" << true << downloadFailed
            << QStringList{refusal("\"lists.dat\" has no SHA-256 digest in the signed update information"),
                           kFailed}
            << QStringList() << false << QStringList{"before"};
        // The program file is refused the same way, so no updater is started for it.
        QTest::newRow("the program differs from its digest")
            << "publisher"
            << "publisher" << false << "vorlix-pro"
            << "" << true << downloadFailed
            << QStringList{refusal("\"vorlix-pro\" does not match its signed SHA-256 digest"), kFailed}
            << QStringList() << false << QStringList{"before"};
    }

    void aReleaseInstallsOnlyAsSigned()
    {
        QFETCH(QString, key);
        QFETCH(QString, signature);
        QFETCH(bool, controlChanged);
        QFETCH(QString, fileChanged);
        QFETCH(QString, withoutDigest);
        QFETCH(bool, pending);
        QFETCH(QList<WizardPage>, pages);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, handed);
        QFETCH(bool, updaterStarted);
        QFETCH(QStringList, markers);

        SignedRig rig;
        // "publisher" stands for the publisher's real public key; any other text, empty included,
        // is passed on as it is.
        rig.engine->setUpdateKey(key == "publisher" ? rig.publisher.publicKeyBase64() : key);
        const QByteArray control = rig.release(withoutDigest);
        // The signature below is still made over the original bytes, so one changed byte in the
        // served control file breaks it.
        rig.serve("x.inf", controlChanged ? oneByteChanged(control) : control);
        // An empty signature column serves no .sig file; text that is neither key name is served
        // verbatim.
        if (signature == "publisher" || signature == "stranger")
            rig.serve("x.inf.sig",
                      (signature == "publisher" ? rig.publisher : rig.stranger).signatureBase64(control));
        else if (!signature.isEmpty())
            rig.serve("x.inf.sig", signature.toUtf8());
        const QList<std::pair<QString, QByteArray>> files{
            {"notes.txt", kNotes}, {"vorlix-pro", kProgram}, {"lists.dat", kLists}};
        // Only the file named in fileChanged is served with a byte flipped.
        for (const auto& [name, bytes] : files)
            rig.serve(name, name == fileChanged ? oneByteChanged(bytes) : bytes);

        // The start-up check shows nothing either way and leaves nothing behind.
        QCOMPARE(rig.engine->isUpdatePending(), pending);
        QCOMPARE(rig.desktop.messages, QStringList());
        QVERIFY(!rig.inTemp("x.inf") && !rig.inTemp("x.inf.sig"));
        // Requests up to here came from the start-up check, so the slice after this count holds
        // only the wizard's requests.
        const qsizetype checked = rig.server.requests().size();

        rig.wizard.showUpdateWizard();
        FakeWizardView& view = *rig.view;
        QCOMPARE(view.faults, QStringList());
        QCOMPARE(view.pages, pages);
        // The restart ends the application instead of closing the dialog.
        QCOMPARE(view.closed, !updaterStarted);
        QCOMPARE(rig.desktop.messages, messages);
        // The signature is requested exactly when a key is set.
        QCOMPARE(rig.requested().contains(kSignature), !key.isEmpty());
        // For a refused control file, the version page explains why, the first button becomes
        // Exit, and only the control file and its signature are fetched again.
        if (!pending) {
            QCOMPARE(view.versionInfo, kNotVerified);
            QCOMPARE(view.buttonText(WizardButton::GetUpdate), QString("Exit"));
            // Nothing named in the refused control file was fetched.
            QCOMPARE(pathsOf(rig.server.requests().mid(checked)),
                     (QStringList{"/21214/updates/x.inf", kSignature}));
        }

        // Nothing is put in place before the updater runs, which this rig only records.
        QCOMPARE(QDir(rig.path("app")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        // Collected in the same alphabetical order as the handed column.
        QStringList waiting;
        for (const QString& name : {QString("lists.dat"), QString("vorlix-pro")})
            if (rig.inTemp(name))
                waiting.append(name);
        QCOMPARE(waiting, handed);
        // The generated list for the updater exists exactly when files were handed over.
        QCOMPARE(rig.inTemp("vorlix-release.inf"), !handed.isEmpty());
        // The rig records the started updater and the application's termination instead of doing
        // either.
        QCOMPARE(rig.startedUpdaters.size(), updaterStarted ? 1 : 0);
        QCOMPARE(rig.terminations, updaterStarted ? 1 : 0);
        // A refused file is deleted, so the updater can never be handed it.
        if (!fileChanged.isEmpty() && !key.isEmpty())
            QVERIFY(!rig.inTemp(fileChanged));
        if (!withoutDigest.isEmpty())
            QVERIFY(!rig.inTemp(withoutDigest));
        // The control file, the signature and the notes never stay in tmp, whatever the outcome.
        QVERIFY(!rig.inTemp("x.inf") && !rig.inTemp("x.inf.sig") && !rig.inTemp("notes.txt"));
        QVERIFY(rig.leftovers().isEmpty());

        // The actions are started as programs of their own: give them time to show.
        QTRY_COMPARE(rig.markers(), markers);
        // Waiting another 200 ms and checking again catches an action that starts late, such as
        // the after script in a refused download.
        QTest::qWait(200);
        QCOMPARE(rig.markers(), markers);
    }

    // A validly signed control file replayed after a newer release was installed is refused
    // whatever rule it uses, and so is one that names no version; an expired one offers nothing.
    void olderOrExpiredReleaseIsRefusedUnderEveryRule_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("release"); // the [update] lines besides the rule's
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<QString>("shown"); // on the version page; empty: offered
        const QString expired = QStringLiteral("The update information has expired. Nothing was installed.");
        const QStringList rules{"unconditional=1", "localversion={APP}/local.dat\nnewchecksum=1234",
                                "localversion={APP}/local.dat\nnewsize=999",
                                "localversion={APP}/vorlix-pro\nnewversion=3.2.0.40",
                                "localversion={APP}/local.dat\ndate=01/01/2030"};
        for (const QString& rule : rules) {
            // The row name is the key of the rule's last line; for example,
            // "localversion=...\nnewsize=999" gives "newsize".
            const QByteArray name = rule.section(u'\n', -1).section(u'=', 0, 0).toUtf8();
            // Eight rows per rule make forty in all, plus the two added after the loop.
            QTest::addRow("%s, older", name.constData()) << rule << "version=3.2.0.27" << true << kOlder;
            QTest::addRow("%s, the same", name.constData()) << rule << "version=3.2.0.28" << true << kOlder;
            QTest::addRow("%s, none named", name.constData()) << rule << "" << true << kOlder;
            // 3,1 is a shorter, comma-separated version that is still below 3.2.0.28.
            QTest::addRow("%s, older in another form", name.constData())
                << rule << "version=3,1" << true << kOlder;
            QTest::addRow("%s, unreadable", name.constData()) << rule << "version=new" << true << kOlder;
            QTest::addRow("%s, newer", name.constData()) << rule << "version=3.2.0.29" << true << "";
            // Even without a key, the version is compared whenever the control file names one.
            QTest::addRow("%s, unsigned older", name.constData())
                << rule << "version=3.2.0.27" << false << kOlder;
            // expires is written day/month/year, so 31/12/2019 is already past.
            QTest::addRow("%s, expired", name.constData())
                << rule << "version=3.2.0.29\nexpires=31/12/2019" << true << expired;
        }
        // Unsigned and naming no version, the release is offered as before.
        QTest::newRow("unsigned, no version: as before") << rules.first() << "" << false << "";
        QTest::newRow("expiry to come")
            << rules.first() << "version=3.2.0.29\nexpires=31/12/2099" << true << "";
    }

    void olderOrExpiredReleaseIsRefusedUnderEveryRule()
    {
        QFETCH(QString, rule);
        QFETCH(QString, release);
        QFETCH(bool, isSigned);
        QFETCH(QString, shown);
        SignedRig rig;
        // Exactly 10 bytes, so newsize=999 sees a difference.
        QVERIFY(writeFile(rig.path("app/local.dat"), "ten bytes!"));
        QVERIFY(WriteVersionedFile(rig.path("app/vorlix-pro"), {3, 2, 0, 28}));
        if (isSigned)
            rig.engine->setUpdateKey(rig.publisher.publicKeyBase64());
        const QByteArray control = rig.controlBytes("[update]\n" + release + "\n" + rule + "\n");
        rig.serve("x.inf", control);
        // The signature is served in every row, but it only counts when isSigned sets the key.
        rig.serve("x.inf.sig", rig.publisher.signatureBase64(control));

        QCOMPARE(rig.engine->isUpdatePending(), shown.isEmpty());
        QCOMPARE(rig.desktop.messages, QStringList());

        // Drops any earlier view, so QVERIFY(rig.view) proves that this launcher created one.
        rig.view.reset();
        // This factory queues no clicks, so the view only records what the wizard shows first.
        UpdateWizardLauncher wizard{*rig.engine, [&rig](UpdateWizardController& logic) {
                                        rig.view = std::make_shared<FakeWizardView>(logic);
                                        return rig.view;
                                    }};
        wizard.showUpdateWizard();
        QVERIFY(rig.view);
        if (shown.isEmpty()) {
            QCOMPARE(rig.view->buttonText(WizardButton::GetUpdate), QString("Get update"));
        } else {
            QCOMPARE(rig.view->versionInfo, shown);
            QCOMPARE(rig.view->buttonText(WizardButton::GetUpdate), QString("Exit"));
        }
    }

    // Once a release with a serial is installed, a later control file with a lower serial counts as
    // older, whatever version it names.
    void serialOnlyGrows_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("offered");
        // Unlike the version, an equal serial is still offered; only a lower one counts as older.
        QTest::newRow("lower") << "serial=6" << false;
        QTest::newRow("the same") << "serial=7" << true;
        QTest::newRow("higher") << "serial=8" << true;
        QTest::newRow("none named") << "" << true;
    }

    void serialOnlyGrows()
    {
        QFETCH(QString, serial);
        QFETCH(bool, offered);
        SignedRig rig;
        // Gives the engine a configuration folder for this run.
        rig.folders.configurationFolder = rig.path("config");
        rig.engine->setUpdateKey(rig.publisher.publicKeyBase64());
        // Re-serves x.inf with the given [update] lines and a matching signature; lists.dat
        // carries its correct digest.
        const auto publish = [&rig](const QString& update) {
            const QByteArray control = rig.controlBytes(
                "[update]\nunconditional=1\n" + update +
                "\n[files]\ncount=1\n[file1]\nurl=@URL@lists.dat\ntargetdir={APP}\nsha256=" + sha256(kLists) +
                "\n");
            rig.serve("x.inf", control);
            rig.serve("x.inf.sig", rig.publisher.signatureBase64(control));
        };
        rig.serve("lists.dat", kLists);
        publish("version=3.2.0.29\nserial=7");
        // The first release, with serial 7, is fetched, evaluated and downloaded; afterwards the
        // engine reports 7 as installed.
        QVERIFY(rig.fetch());
        QVERIFY(rig.engine->evaluateUpdate() != UpdateVerdict::NoUpdate);
        rig.engine->loadFileList();
        QVERIFY(ReleaseInstaller(*rig.engine).downloadFileList());
        rig.engine->closeInternetConnection();
        QCOMPARE(rig.engine->installedSerial(), 7);

        publish("version=3.2.0.30\n" + serial);
        QCOMPARE(rig.engine->isUpdatePending(), offered);
        // refusal() gives the reason: Older for the lower serial, None when the release is
        // offered.
        QCOMPARE(rig.engine->refusal(), offered ? ReleaseRefusal::None : ReleaseRefusal::Older);
    }

    // The release notes and the agreement count as files: shown only as signed.
    void notesAndAgreementMatchTheirDigests_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("keySet");
        QTest::addColumn<QString>("digest");
        QTest::addColumn<bool>("shown");
        // sha256 returns lower case, so toUpper yields the same digest in capitals.
        const QString right = QString::fromLatin1(sha256(kNotes));
        const QString wrong = QString::fromLatin1(sha256("Slower lists\n"));
        for (const QString& section : {QString("whatsnew"), QString("eula")}) {
            const QByteArray name = section.toUtf8();
            QTest::newRow((name + ", matching").constData()) << section << true << right << true;
            // Digests are compared without regard to case.
            QTest::newRow((name + ", in capitals").constData()) << section << true << right.toUpper() << true;
            QTest::newRow((name + ", differing").constData()) << section << true << wrong << false;
            // An empty sha256= value counts as no digest, and the text stays hidden.
            QTest::newRow((name + ", none").constData()) << section << true << QString() << false;
            // Without a key, a wrong digest is ignored and the text is shown.
            QTest::newRow((name + ", no key").constData()) << section << false << wrong << true;
        }
    }

    void notesAndAgreementMatchTheirDigests()
    {
        QFETCH(QString, section);
        QFETCH(bool, keySet);
        QFETCH(QString, digest);
        QFETCH(bool, shown);
        SignedRig rig;
        if (keySet)
            rig.engine->setUpdateKey(rig.publisher.publicKeyBase64());
        // A single section, whatsnew or eula, names notes.txt with the row's digest.
        const QByteArray control = rig.controlBytes("[update]\nunconditional=1\n[" + section +
                                                    "]\nfile=@URL@notes.txt\nsha256=" + digest + "\n");
        rig.serve("x.inf", control);
        rig.serve("x.inf.sig", rig.publisher.signatureBase64(control));
        rig.serve("notes.txt", kNotes);
        QVERIFY(rig.fetch());

        ReleaseInstaller release(*rig.engine);
        // Each section is read by its own fetch method, and both must apply the same check.
        const QStringList lines =
            section == "whatsnew" ? release.fetchWhatsNewText() : release.fetchAgreementText();
        QCOMPARE(lines, shown ? QStringList{"Faster lists"} : QStringList());
        // The downloaded notes are removed whether they were shown or not.
        QVERIFY(!rig.inTemp("notes.txt"));
    }
};

// QTEST_GUILESS_MAIN runs every private slot under a QCoreApplication, starting with initTestCase.
QTEST_GUILESS_MAIN(TestSignedUpdates)
#include "TestSignedUpdates.moc"
