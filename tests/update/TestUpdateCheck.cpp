// SPDX-License-Identifier: GPL-3.0-or-later
// --check-update: what a published release offers and whether the program would install it,
// with the exit code that scripts read.

#include "ReleaseRig.h"
#include "SigningKeyPair.h"
#include "TestPaths.h"
#include "mock/VersionedFile.h"
#include "update/UpdateCheck.h"

#include <QProcess>
#include <QTest>
#include <QTextStream>

using namespace ReleaseTest;

class TestUpdateCheck final : public QObject
{
    Q_OBJECT

private slots:
    // Each signing key pair below depends on libsodium, so it must be initialised before any row
    // runs; sodium_init returns 0 the first time and 1 if already done, and only a negative value
    // is a failure.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    // Each row builds a control file from its [update] lines and [files] text, serves it signed by
    // the publisher, by another key, or not at all, and gives the expected exit code and one line
    // that must appear in the report or in the errors. The rows use 0 for an offered update, 1 for
    // one not offered, and 2 for a signature that fails or an update that is refused.
    void reportsWhatIsOffered_data()
    {
        QTest::addColumn<QString>("update");    // the [update] section's lines
        QTest::addColumn<QString>("files");     // the [files] section and its file sections
        QTest::addColumn<QString>("signature"); // "publisher", "stranger" or "none"
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("said"); // a line of the report, or of the errors
        // One file fetched from the rig's own address into {APP}/data; @URL@ is replaced with that
        // address before the line is looked for.
        const QString oneFile = "[files]\ncount=1\n[file1]\nurl=@URL@lists.dat\ntargetdir={APP}/data\n";
        QTest::newRow("newer, signed") << "version=3.2.0.29\nunconditional=1" << oneFile << "publisher" << 0
                                       << "Offered: yes, unconditionally";
        QTest::newRow("lists its files") << "version=3.2.0.29\nunconditional=1" << oneFile << "publisher" << 0
                                         << "File: @URL@lists.dat -> @APP@/./data/";
        QTest::newRow("older") << "version=3.2.0.27\nunconditional=1" << oneFile << "publisher" << 1
                               << "Offered: no: This update is older than the installed version";
        QTest::newRow("expired") << "version=3.2.0.29\nexpires=01/01/2001\nunconditional=1" << oneFile
                                 << "publisher" << 1 << "Offered: no: the update information has expired";
        // A version line alone, without unconditional, is not enough to offer anything, so the
        // exit code is 1.
        QTest::newRow("nothing newer") << "version=3.2.0.29" << oneFile << "publisher" << 1
                                       << "Offered: no: nothing newer than what is installed";
        QTest::newRow("signed by another key")
            << "version=3.2.0.29\nunconditional=1" << oneFile << "stranger" << 2 << "Signature: not valid";
        QTest::newRow("unsigned") << "version=3.2.0.29\nunconditional=1" << oneFile << "none" << 2
                                  << "The update information could not be verified. Nothing was installed.";
        // {APP}/.. points outside the application folder, so the update is refused with exit 2;
        // the expected text stops at the colon, and whatever reason follows it is not checked.
        QTest::newRow("target outside")
            << "version=3.2.0.29\nunconditional=1"
            << "[files]\ncount=1\n[file1]\nurl=@URL@lists.dat\ntargetdir={APP}/..\n"
            << "publisher" << 2 << "The update would be refused: \"lists.dat\": ";
    }

    void reportsWhatIsOffered()
    {
        QFETCH(QString, update);
        QFETCH(QString, files);
        QFETCH(QString, signature);
        QFETCH(int, result);
        QFETCH(QString, said);
        ReleaseRig rig;
        // fromSeed gives the same key on every run; the 's' seed gives a different key, whose
        // signature does not match the update key set on the engine.
        const SigningKeyPair publisher = SigningKeyPair::fromSeed('p');
        QVERIFY(WriteVersionedFile(rig.path("installed"), {3, 2, 0, 28}));
        rig.engine->setInstalledProgram(rig.path("installed"));
        rig.engine->setUpdateKey(publisher.publicKeyBase64());
        // The signature is made over exactly these bytes, the same bytes that are served as x.inf.
        const QByteArray control = rig.controlBytes("[update]\n" + update + "\n" + files);
        rig.serve("x.inf", control);
        if (signature != "none")
            rig.serve("x.inf.sig", (signature == "publisher" ? publisher : SigningKeyPair::fromSeed('s'))
                                       .signatureBase64(control));
        QString out, errors;
        QTextStream outStream(&out), errorStream(&errors);
        QCOMPARE(int(UpdateCheck::run(*rig.engine, outStream, errorStream)), result);
        // The placeholders become the rig's real base address and application folder, so the
        // expected line matches what the check prints.
        said.replace("@URL@", rig.url(QString())).replace("@APP@", rig.folders.currentFolder);
        QVERIFY2(out.contains(said) || errors.contains(said), qPrintable(out + errors));
        // Every row, including failed ones, must start its report with the address it checked.
        QVERIFY(out.startsWith("Update address: " + rig.engine->url() + "\n"));
        // A check only reports: no WUPD transfer files remain, the local copy of the control file
        // is gone, and the application folder stays empty even when the update is offered.
        QVERIFY(rig.leftovers().isEmpty());
        QVERIFY(!QFile::exists(rig.path("tmp/x.inf")));
        QCOMPARE(QDir(rig.path("app")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // The program itself, without a display: exit 0 for an offered update, 2 when nothing answers.
    void programChecksWithoutAWindow()
    {
        LocalHttpServer server;
        // 99.0 is newer than any installed version, and unconditional=1 makes it offered.
        server.setReply("/u/vorlix.inf", {.body = "[update]\nversion=99.0\nunconditional=1\n"});
        // Its own temporary folder: other programs under test fetch a "vorlix.inf" of their own.
        QTemporaryDir temp;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // TMPDIR points the child at a temporary folder of its own, so its copy of vorlix.inf
        // cannot collide with one from another program.
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(
            QString::fromUtf8(TestPaths::kProgram),
            {QStringLiteral("--check-update"), QStringLiteral("--update-url"), server.url("/u/vorlix.inf")});
        // The real program is given 20 seconds to fetch the file, check it and exit.
        QVERIFY(program.waitForFinished(20000));
        const QByteArray report = program.readAllStandardOutput();
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(report.contains("Offered: yes, unconditionally\n"), report.constData());
        // The program under test reports itself as installed version 3.2.0.28.
        QVERIFY2(report.contains("Release version: 99.0, installed: 3.2.0.28\n"), report.constData());

        // The same QProcess is reused with the same environment; no reply is set for none.inf, and
        // the program is expected to exit with 2.
        program.start(
            QString::fromUtf8(TestPaths::kProgram),
            {QStringLiteral("--check-update"), QStringLiteral("--update-url"), server.url("/u/none.inf")});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 2);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no display needed.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "TestUpdateCheck.moc"
