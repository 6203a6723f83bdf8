// SPDX-License-Identifier: GPL-3.0-or-later
// Posts sent with the page's own Submit button, recorded in a real history over the fake page.
#include "mock/FakeDesktop.h"
#include "mock/FakePage.h"
#include "site/AnswerCopies.h"
#include "site/PageSubmissionRecorder.h"
#include "site/SqliteSubmissionHistory.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
using Outcome = SubmissionAttempt::Outcome;
// The address the fake page loads in init, and the expected final address of every answer.
const QString kForm = QStringLiteral("http://dir.test/bc/submit.php");

// Field values the user sends, then the visible option texts for id and category; the permalink's
// surrounding blanks should not reach the history.
HeldForm carsForm()
{
    return {{{"id", "12"},
             {"category", "3"},
             {"post_url", " http://blog.test/p "},
             {"post_title", "My post"},
             {"blog_name", "Blog"}},
            {{"id", "Cars"}, {"category", "Classic"}}};
}
} // namespace

class TestPageSubmissionRecorder final : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a new page with the form loaded, a new history in a new folder, an answers
    // folder and a recorder; the recorder's callback reads runActive so tests can pretend a run is
    // active.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        page = std::make_unique<FakePage>();
        page->loadSubmissionForm(kForm);
        desktop = std::make_unique<FakeDesktop>();
        history = std::make_unique<SqliteSubmissionHistory>();
        QVERIFY(history->open(dir->filePath("history.sqlite")));
        copies = std::make_unique<AnswerCopies>(dir->filePath("answers"));
        runActive = false;
        recorder = std::make_unique<PageSubmissionRecorder>(
            *page, *history, *desktop, [this] { return runActive; }, copies.get());
    }

    // Each row sets whether the load succeeds, the HTTP status, whether the connection was
    // refused, and the message shown on the answer page with its class, then the outcome and
    // reason expected.
    void theAnswerIsJudgedAndKept_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("neverLeft");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("shownClass");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("reason");
        // A thank-you text gives Submitted, with kSentFromPage as its reason.
        QTest::newRow("taken") << true << 200 << false << "Thank you! Your post was submitted to Cars."
                               << "" << int(Outcome::Submitted) << PageSubmissionRecorder::kSentFromPage;
        // The error class marks a refusal even under status 200, and its text becomes the reason.
        QTest::newRow("refused in a 200 page")
            << true << 200 << false << "Please enter a valid permalink"
            << "error" << int(Outcome::Refused) << "Please enter a valid permalink";
        QTest::newRow("no sign either way") << true << 200 << false << "Hello"
                                            << "" << int(Outcome::Unknown) << "";
        // A failed load with status 500 is Failed, with the status as the reason.
        QTest::newRow("error answer") << false << 500 << false << ""
                                      << "" << int(Outcome::Failed) << "HTTP 500";
        // A refused connection means the post never left, so it is Failed and not sent.
        QTest::newRow("never left") << false << 0 << true << ""
                                    << "" << int(Outcome::Failed) << "not sent";
        // A failed load with no status and no refusal leaves the outcome Unknown.
        QTest::newRow("cut answer") << false << 0 << false << ""
                                    << "" << int(Outcome::Unknown) << "no readable answer";
    }

    void theAnswerIsJudgedAndKept()
    {
        QFETCH(bool, ok);
        QFETCH(int, status);
        QFETCH(bool, neverLeft);
        QFETCH(QString, shown);
        QFETCH(QString, shownClass);
        QFETCH(int, outcome);
        QFETCH(QString, reason);
        // savesCopies lets the fake write a copy of the answer page.
        page->savesCopies = true;
        bool recordedBeforeThePost = false;
        // Runs when the recorder sends the held form: checks the history, builds the answer page,
        // and queues loadFinished so the recorder sees it only after the send returns.
        page->onSendHeldForm = [&] {
            // The pending attempt is on disk before the post leaves.
            const QList<SubmissionAttempt> written = history->attempts({}, 0, 10);
            recordedBeforeThePost = written.size() == 1 && written.first().outcome == Outcome::Pending;
            page->loadEmptyDocument(kForm);
            page->title = "Submit your post";
            if (!shown.isEmpty())
                page->addText("p", shown, {{"class", shownClass}});
            if (neverLeft)
                page->setConnectionRefused();
            else
                page->setHttpAnswer(status);
            QMetaObject::invokeMethod(
                page.get(), [this, ok] { emit page->loadFinished(ok); }, Qt::QueuedConnection);
        };
        QSignalSpy recorded(recorder.get(), &PageSubmissionRecorder::recorded);

        QVERIFY(page->holdsUserPosts);
        page->userSubmitsForm(carsForm());

        QVERIFY(recordedBeforeThePost);
        QCOMPARE(page->heldFormsSent, 1);
        // QTRY waits for the queued loadFinished to be handled.
        QTRY_COMPARE(recorded.count(), 1);
        const SubmissionAttempt a = history->attempts({}, 0, 1).first();
        QCOMPARE(int(a.outcome), outcome);
        // The reason only has to contain the expected text, so an empty expectation passes any
        // reason.
        QVERIFY2(a.reason.contains(reason), qPrintable(a.reason));
        QCOMPARE(a.carnivalRef, QString("12"));
        QCOMPARE(a.carnivalName, QString("Cars"));
        QCOMPARE(a.categoryRef, QString("3"));
        QCOMPARE(a.categoryName, QString("Classic"));
        // Stored trimmed of the blanks carsForm put around it.
        QCOMPARE(a.permalink, QString("http://blog.test/p"));
        QCOMPARE(a.postTitle, QString("My post"));
        QCOMPARE(a.httpStatus, status);
        QCOMPARE(recorded.first().first().value<SubmissionAttempt>().id, a.id);
        if (ok) {
            QCOMPARE(a.evidence.finalUrl, kForm);
            QCOMPARE(a.evidence.pageTitle, QString("Submit your post"));
            QCOMPARE(a.evidence.pageMessage, shown);
            // The answer's copy is kept with it.
            QTRY_VERIFY(!history->attempts({}, 0, 1).first().evidence.copyPath.isEmpty());
            QCOMPARE(history->attempts({}, 0, 1).first().evidence.copyPath, copies->pathFor(a.id));
        }
        QVERIFY(desktop->messages.isEmpty());
    }

    void aPostThatCannotBeRecordedIsNotSent()
    {
        // With the history closed the pending attempt cannot be written, so the held form is
        // dropped with one message.
        history->close();
        page->userSubmitsForm(carsForm());
        QCOMPARE(page->heldFormsSent, 0);
        QCOMPARE(page->heldFormsDropped, 1);
        QCOMPARE(desktop->messages.size(), 1);
        QVERIFY(
            desktop->messages.first().startsWith("The post was not sent, because it could not be recorded"));
    }

    void aPostDuringARunOrAnotherPostIsDropped()
    {
        runActive = true;
        page->userSubmitsForm(carsForm());
        QCOMPARE(page->heldFormsDropped, 1);
        runActive = false;
        // The second post waits for its answer, so the third is dropped as well; only one attempt
        // reaches the history.
        page->userSubmitsForm(carsForm()); // held and sent; its answer has not come
        page->userSubmitsForm(carsForm());
        QCOMPARE(page->heldFormsSent, 1);
        QCOMPARE(page->heldFormsDropped, 2);
        QCOMPARE(history->count(), 1);
    }

    void noAnswerInTimeIsUnknown()
    {
        // No onSendHeldForm is set, so no load ever finishes and the limit decides the outcome.
        recorder->setAnswerLimit(20);
        QSignalSpy recorded(recorder.get(), &PageSubmissionRecorder::recorded);
        page->userSubmitsForm(carsForm());
        QTRY_COMPARE(recorded.count(), 1);
        QCOMPARE(history->attempts({}, 0, 1).first().outcome, Outcome::Unknown);
        // A load that ends afterwards belongs to no post.
        emit page->loadFinished(true);
        QCOMPARE(recorded.count(), 1);
    }

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakePage> page;
    std::unique_ptr<FakeDesktop> desktop;
    std::unique_ptr<SqliteSubmissionHistory> history;
    std::unique_ptr<AnswerCopies> copies;
    std::unique_ptr<PageSubmissionRecorder> recorder;
    // Read through the recorder's callback to tell whether a run is active.
    bool runActive = false;
};

QTEST_GUILESS_MAIN(TestPageSubmissionRecorder)
#include "TestPageSubmissionRecorder.moc"
