// SPDX-License-Identifier: GPL-3.0-or-later
// The directory profile: the file a user edits, and the signs it adds to the judging.
#include "site/DirectoryProfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDirectoryProfile final : public QObject
{
    Q_OBJECT

private slots:
    // The folder is a member, shared by every test function and data row of this object.
    void init() { QVERIFY(folder.isValid()); }
    // Removing the profile after each row keeps one row's file from reaching the next.
    void cleanup() { QFile::remove(folder.filePath(DirectoryProfile::kFileName)); }

    void theFileReplacesOnlyTheListsItNames_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("problem");
        QTest::addColumn<QStringList>("successTexts");
        QTest::addColumn<QStringList>("successAddresses");
        // The built-in success texts, expected whenever the file does not name its own.
        const QStringList ours = DirectoryProfile::defaults().successTexts;
        // An empty content writes no file at all.
        QTest::newRow("no file") << QByteArray() << false << ours << QStringList{};
        // The blank entry and the number 7 are dropped, keeping only "/thanks"; successTexts is
        // not named, so the built-in texts stay.
        QTest::newRow("success address only") << QByteArray(R"({"successAddresses": ["/thanks", "  ", 7]})")
                                              << false << ours << QStringList{"/thanks"};
        QTest::newRow("own success texts") << QByteArray(R"({"successTexts": ["Entry received"]})") << false
                                           << QStringList{"Entry received"} << QStringList{};
        // Content that is not JSON, or JSON whose top level is not an object, is reported and the
        // built-in lists are used.
        QTest::newRow("not JSON") << QByteArray("successTexts = thanks") << true << ours << QStringList{};
        QTest::newRow("no object") << QByteArray(R"(["thanks"])") << true << ours << QStringList{};
    }
    void theFileReplacesOnlyTheListsItNames()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, problem);
        QFETCH(QStringList, successTexts);
        QFETCH(QStringList, successAddresses);
        if (!content.isEmpty()) {
            QFile file(folder.filePath(DirectoryProfile::kFileName));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QString why;
        const DirectoryProfile profile = DirectoryProfile::load(folder.path(), &why);
        // A message is given exactly when the file had a problem.
        QCOMPARE(!why.isEmpty(), problem);
        if (problem)
            QVERIFY2(why.contains(DirectoryProfile::kFileName) && why.contains("built-in signs"),
                     qPrintable(why));
        QCOMPARE(profile.successTexts, successTexts);
        QCOMPARE(profile.successAddresses, successAddresses);
        // No row names errorSelectors, so they always keep their built-in value.
        QCOMPARE(profile.errorSelectors, DirectoryProfile::defaults().errorSelectors);
    }

    void addressesAreMatchedOnThePageNotTheHost()
    {
        DirectoryProfile profile = DirectoryProfile::defaults();
        profile.successAddresses = {"/thanks"};
        PageAnswer answer;
        // The form's address on another host does not match "/thanks", so the verdict is unknown.
        answer.url = "https://login.example.org/bc/submit.php";
        QCOMPARE(profile.judge(answer).kind, DirectoryProfile::Verdict::Kind::Unknown);
        // Only the page path is matched: any host and a query string still match "/thanks".
        answer.url = "https://login.example.org/thanks?id=4";
        QCOMPARE(profile.judge(answer).kind, DirectoryProfile::Verdict::Kind::Submitted);
        // "/thanks" appears only inside the query string here, so it is not taken as a success;
        // the login page is refused instead.
        answer.url = "https://dir.example.org/wp-login.php?redirect_to=/thanks";
        const DirectoryProfile::Verdict login = profile.judge(answer);
        QCOMPARE(login.kind, DirectoryProfile::Verdict::Kind::Refused);
        QCOMPARE(login.words, DirectoryProfile::kAsksToLogIn);
    }

private:
    QTemporaryDir folder;
};

QTEST_GUILESS_MAIN(TestDirectoryProfile)
#include "TestDirectoryProfile.moc"
