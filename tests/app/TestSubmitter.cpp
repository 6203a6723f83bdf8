// SPDX-License-Identifier: GPL-3.0-or-later
#include "SiteFixture.h"
#include "lists/RowOperations.h"
#include "mock/FileSizeLimit.h"
#include "site/Permalink.h"
#include "site/Submitter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <algorithm>

// Lets Desktop::Answer serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(Desktop::Answer)

namespace {
// The permalink the fake form carries by default. The start question quotes it, and the history is
// keyed by it.
const QString kPermalink = QStringLiteral("http://blog.test/2024/my-post");
const QString kNoDocumentError =
    QStringLiteral("Couldn't convert the EmbeddedWB1.Document to an IHTMLDocument2");

// Each entry is name, category, carnival ref, category ref. The refs 11–15 match the fake form's
// options, and the category refs give the order 3, 0, 4, 0, 3 that several tests expect to see
// posted.
const QList<CarnivalEntry> kFive = {
    {"Alpha", "Classic", "11", "3"},     {"Beta", "No Category", "12", "0"}, {"Gamma", "Modern", "13", "4"},
    {"Delta", "No Category", "14", "0"}, {"Epsilon", "Classic", "15", "3"},
};
// A default-built entry stands for a blank row. A trailing one is where a finished run leaves the
// current row, and blank rows inside the list are passed over.
const CarnivalEntry kBlank{};
// The run's waits, shortened: a second is 20 ms.
const SubmissionRun::Timing kTiming{
    .paceMs = 20, .answerTimeoutMs = 400, .formTimeoutMs = 400, .escAnswerGraceMs = 100, .secondMs = 20};
// The reason recorded when a post's answer never comes; the failure tests expect it in the
// unknown-outcome lines.
const QString kNoAnswer = QStringLiteral("no answer within 1 s");

/// The directory behind the first tab's fake page: clicking "btn" records the chosen carnival and
/// category, starts a load and answers with the form again (fields kept, the posted carnival still
/// chosen, its confirmation line above it), at once or after a number of event passes, or never. Answers
/// still under way when another post comes each arrive in their turn, replacing whatever the page holds then.
/// A carnival given an HTTP error answers with an error page of that status (and Retry-After) instead; a
/// navigation to the form's address loads the form afresh (its fields as the directory's form has
/// them), at once.
struct FakeDirectory
{
    FakePage& page;
    FakeDesktop& desktop;
    // Options and default permalink for every form that open() builds. Changing it only takes
    // effect at the next open().
    FakeForm form;
    // Handles of the most recently opened form. Each open() replaces them, so a handle kept from
    // an earlier form no longer matches.
    FakeFormHandles handles;
    // The three lists and waitedAtClicks grow together at each click, so index i describes click
    // i, counting from 0.
    QStringList carnivals;
    QStringList categories;
    QStringList postUrls;
    QHash<QString, int> errorFor;      // carnival ref -> HTTP status of its answer
    QHash<QString, int> retryAfterFor; // carnival ref -> Retry-After of that answer
    // A missing entry means every post fails: answer() reads it with a default of 1 and never
    // decrements it. With a value of 2, the first two posts get the error page and the third gets
    // the form.
    QHash<QString, int> errorTimes;    // carnival ref -> how many posts fail (absent: all)
    bool formLoads = true;             // a navigation to the form loads it
    QElapsedTimer clock;
    QList<qint64> waitedAtClicks; // when each click came, by the clock
    int answerAfterPasses = 0;    // 0: the answer loads inside the click
    int answersLeft = -1;         // -1: answers every post; n: answers n more, then none
    bool answerOk = true;         // false: the answer's load fails
    bool answerHasDocument = true;
    bool confirms = true;              // the answer holds the directory's confirmation line
    std::function<void(int)> onSubmit; // runs at each click with the submission's number, from 1
    std::function<void()> onAnswer;    // runs as an answer is about to finish loading
    // An answer held back until its pass count runs out.
    struct PendingAnswer
    {
        QString carnival;
        int passesLeft;
    };
    // Answers queue in click order, and each gets the same number of passes, so the front is
    // always the earliest due.
    QList<PendingAnswer> pending;

    FakeDirectory(FakePage& view, FakeDesktop& fakeUi) : page(view), desktop(fakeUi)
    {
        // Started at construction, so the first click's time is measured from when the directory
        // was made in init().
        clock.start();
        // Option "0" is the placeholder first entry, and the other values match kFive's refs.
        // aClosedCarnivalIsNotSent disables index 2, which is Beta.
        form.carnivals = {
            {"0", "Select a carnival"}, {"11", "Alpha"}, {"12", "Beta"}, {"13", "Gamma"}, {"14", "Delta"},
            {"15", "Epsilon"}};
        form.postUrl = kPermalink;
        // Only navigations to the form's address load anything, and only while formLoads is set;
        // any other navigation leaves the page as it was.
        page.onNavigate = [this](const QString& address) {
            if (!formLoads || address != SiteFixture::kForm)
                return;
            // The same load sequence a real page gives: start, content, HTTP 200, then a
            // successful finish.
            emit page.loadStarted();
            open();
            page.setHttpAnswer(200);
            emit page.loadFinished(true);
        };
    }

    std::function<void()> onOpen; // runs as each form has loaded, before its carnival is chosen
    // An empty chosenCarnival leaves the drop-down as the form defines it, which is the
    // placeholder.
    void open(const QString& chosenCarnival = QString())
    {
        handles = page.loadSubmissionForm(SiteFixture::kForm, form);
        // Runs before the carnival is chosen and before the button is wired, so a hook can reshape
        // the form that the rest of open() works on.
        if (onOpen)
            onOpen();
        if (!chosenCarnival.isEmpty())
            page.setAttribute(handles.carnival, "value", chosenCarnival);
        // Handlers live on the elements of this form only, so every new form gets its own click
        // handler, and its change handler if one is set.
        page.element(handles.button).handlers["onclick"] = [this] { submitted(); };
        if (onCarnivalChange)
            page.element(handles.carnival).handlers["onchange"] = onCarnivalChange;
    }
    std::function<void()> onCarnivalChange; // the carnival drop-down's change handler

    // Records what the page holds at the moment of the click, before anything else, so the lists
    // show exactly what was posted.
    void submitted()
    {
        carnivals.append(page.chosenValue(handles.carnival));
        categories.append(page.chosenValue(handles.category));
        postUrls.append(page.fieldValue("post_url"));
        waitedAtClicks.append(clock.elapsed());
        emit page.loadStarted();
        // Runs after loadStarted, so a hook sees the page loading and the number counts this
        // click. For example, 2 means Beta in a run over kFive.
        if (onSubmit)
            onSubmit(static_cast<int>(carnivals.size()));
        // No answer at all: the page stays in the load begun above. A hook that sets answersLeft
        // to 0 silences this very click, because the hook runs first.
        if (answersLeft == 0)
            return;
        if (answersLeft > 0)
            --answersLeft;
        // 0 answers inside the click itself; any other value queues the answer for that many event
        // passes.
        if (answerAfterPasses == 0)
            answer(carnivals.last());
        else
            pending.append({carnivals.last(), answerAfterPasses});
    }

    // Called from the tests' duringRun hooks, once per settle() iteration. With answerAfterPasses
    // at 3, a click's answer arrives on the third call after it.
    void eventPass()
    {
        for (PendingAnswer& waiting : pending)
            --waiting.passesLeft;
        while (!pending.isEmpty() && pending.first().passesLeft <= 0)
            answer(pending.takeFirst().carnival);
    }

    void answer(const QString& postedCarnival)
    {
        // A carnival with no entry gets 0, which never counts as an error.
        const int status = errorFor.value(postedCarnival);
        if (status >= 400 && errorTimes.value(postedCarnival, 1) > 0) {
            if (errorTimes.contains(postedCarnival))
                --errorTimes[postedCarnival];
            // The error page replaces the form: no fields, no button.
            page.loadEmptyDocument(SiteFixture::kForm);
            FakeElement heading;
            heading.tag = "h1";
            page.add(heading);
            page.setHttpAnswer(status, retryAfterFor.value(postedCarnival, -1));
            emit page.loadFinished(true);
            return;
        }
        if (answerHasDocument) {
            // Rebuilds the form with the posted carnival still chosen, which also replaces the
            // handles.
            open(postedCarnival);
            // The answer keeps the posted fields.
            if (!postUrls.isEmpty())
                page.setAttribute(handles.postUrl, "value", postUrls.last());
            // The line names the posted ref, for example "submitted to 12" for Beta, as the
            // answer-judging rows expect.
            if (confirms)
                page.addText("p", "Thank you! Your post was submitted to " + postedCarnival + ".",
                             {{"id", "notice"}, {"class", "notice"}});
        } else {
            page.unloadDocument();
        }
        // A failed answer has status 0 and a failed load finish.
        page.setHttpAnswer(answerOk ? 200 : 0);
        // Runs with the answer page built but before the load finishes, so a hook can add
        // elements, change the title or move the location, and the run will read it that way.
        if (onAnswer)
            onAnswer();
        emit page.loadFinished(answerOk);
    }
};
} // namespace

class TestSubmitter final : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and each data row, so every case starts with a
    // fresh fixture and directory.
    void init();

    void buttonChecksInTheirOrder_data();
    void buttonChecksInTheirOrder();
    void pageErrorDuringTheChecks();
    void runSubmitsEachCarnivalOnceInOrder_data();
    void runSubmitsEachCarnivalOnceInOrder();
    void runFromItsStartingRow_data();
    void runFromItsStartingRow();
    void anAnswerWithoutDocumentBringsTheFormBack();
    void aFormThatDoesNotComeBackEndsTheRun();
    void escEndsTheRun_data();
    void escEndsTheRun();
    void escWhileARowIsWrittenLeavesNoRecordOfIt();
    void closingTheWindowEndsTheRunQuietly_data();
    void closingTheWindowEndsTheRunQuietly();
    void aCloseTakenBackLeavesTheRunEndedAndTheProgramUsable();
    void failureEndsTheRunOnTheFailingRow_data();
    void failureEndsTheRunOnTheFailingRow();
    void labelsShownOnlyDuringTheRun_data();
    void labelsShownOnlyDuringTheRun();
    void enterRunsTheChecksOnTheFirstTabOnly();
    void noSecondSubmissionWhileOneIsUnderWay();
    void theRunOwnsItsRows();
    void aShortEscPressBetweenRowsEndsTheRun();
    void theRunStartsOnlyAfterTheQuestion();
    void aCategoryNoLongerOfferedFailsItsRow();
    void anHttpErrorFailsItsRowAndTheRunGoesOn();
    void answersAreJudgedByWhatThePageSays_data();
    void answersAreJudgedByWhatThePageSays();
    void aClosedCarnivalIsNotSent();
    void busyAnswersAreWaitedOut_data();
    void busyAnswersAreWaitedOut();
    void escDuringTheRetryWaitEndsTheRun();
    void progressInTheStatusBar();
    void everyAttemptIsInTheHistory();
    void aSecondRunSkipsWhatWasSubmitted_data();
    void aSecondRunSkipsWhatWasSubmitted();
    void unknownOutcomesAreNamedInTheQuestion();
    void nothingIsPostedWithoutARecord_data();
    void nothingIsPostedWithoutARecord();
    void aDiskThatFillsDuringTheRunStopsItBeforeAnUnrecordedPost();
    void aHistoryStartedAnewAsksBeforeSending_data();
    void aHistoryStartedAnewAsksBeforeSending();
    void whatTheRunSendsIsChecked_data();
    void whatTheRunSendsIsChecked();
    void anotherSpellingOfThePermalinkIsTheSamePost();
    void aRunWithNothingLeftToSendSaysSo();
    void aRunThatSendsNothingWritesNothing();
    void manualSubmitReportsAnHttpError();
    void refreshNeverPostsAgain();
    void aPageReplacedBeforeTheClickIsNotPosted();
    void manualSubmitsTheSelectedRow();
    void manualSubmitSaysWhatTheDirectorySaid_data();
    void manualSubmitSaysWhatTheDirectorySaid();
    void manualSubmitFailures_data();
    void manualSubmitFailures();
    void optionsFilledLateAreWaitedFor();
    void aQuestionOnlyTheUserCanAnswerPausesTheRun();
    void whereNobodyCanAnswerTheQuestionEndsTheRun();
    void aLoginWallPausesTheRunUntilTheUserLogsIn();
    void aRenamedPermalinkFieldIsSaidAsSuch();

private:
    MainController& form() { return *f->form; }
    /// Lets the run under way go on to its end; duringRun acts between two of its steps, as a user
    /// (or the directory) would.
    void settle()
    {
        QElapsedTimer clock;
        clock.start();
        while (form().isSubmitting() && clock.elapsed() < 60000) {
            if (duringRun)
                duringRun();
            QTest::qWait(1);
        }
        QVERIFY2(!form().isSubmitting(), "the run did not end");
    }
    // The grid of the current-list tab, which the runs read their rows from.
    CarnivalList& grid() { return f->form->currentList; }
    FakePage& page() { return f->pages[0]; }
    // Fills the first tab, and sets the current row, which is where a run starts.
    void load(const QList<CarnivalEntry>& entries, int currentRow = 0)
    {
        f->fill(0, entries);
        grid().setCurrentRow(currentRow);
    }
    bool labelsVisible() const { return shown.running; }
    bool labelsHidden() const { return !shown.running; }
    static QStringList refsOf(const QList<CarnivalEntry>& entries)
    {
        QStringList refs;
        for (const CarnivalEntry& e : entries)
            refs.append(e.carnivalRef);
        return refs;
    }

    // The directory holds references into this fixture's page and desktop, so it must go before
    // the fixture does.
    std::unique_ptr<SiteFixture> f;
    std::unique_ptr<FakeDirectory> directory;
    // Called at every settle() pass. init() sets it to advance the directory's queued answers, and
    // tests replace it to act between a run's steps.
    std::function<void()> duringRun;
    /// What the window would show, as the logic tells it.
    struct Shown
    {
        bool running = false;
        QString status;
        QStringList statusTexts;
        QStringList progress; // "done/total"
        // Whether the run was reported as running when each progress signal came.
        QList<bool> progressShown;
    } shown;
};

void TestSubmitter::init()
{
    // Destroys the old directory first, because it refers to the page of the fixture replaced on
    // the next line.
    directory.reset();
    f = std::make_unique<SiteFixture>();
    directory = std::make_unique<FakeDirectory>(f->pages[0], f->desktop);
    // The first tab starts on the submission form, with no carnival chosen.
    directory->open();
    duringRun = [this] { directory->eventPass(); };
    // Answers the start question, and any question not queued in choices, with Yes.
    f->desktop.defaultChoice = Desktop::Answer::Yes; // the starting question answered Yes
    form().submitter().setTiming(kTiming);
    shown = Shown{};
    // The fixture is new for each case, so these connections are made to a fresh controller every
    // time.
    connect(&form(), &MainController::submittingChanged, this,
            [this](bool running) { shown.running = running; });
    connect(&form(), &MainController::statusMessage, this, [this](const QString& text) {
        shown.status = text;
        shown.statusTexts.append(text);
    });
    connect(&form(), &MainController::runProgressed, this, [this](int done, int total) {
        shown.progress.append(QStringLiteral("%1/%2").arg(done).arg(total));
        shown.progressShown.append(shown.running);
    });
}

void TestSubmitter::buttonChecksInTheirOrder_data()
{
    QTest::addColumn<QString>("permalink");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("onForm");
    QTest::addColumn<QList<CarnivalEntry>>("list");
    QTest::addColumn<QString>("autoMessage");   // empty: it submits
    QTest::addColumn<QString>("manualMessage"); // empty: it submits

    // Alpha followed by a blank row: the list every check passes on.
    const QList<CarnivalEntry> loaded = {kFive[0], kBlank};
    // Automatic submit reports the empty permalink ahead of being offline, while manual submit
    // reports offline first; the next two rows confirm the same order.
    QTest::newRow("all wrong") << "" << false << false << QList<CarnivalEntry>{kBlank}
                               << Submitter::kPermalinkEmpty << SubmitPage::kOfflineMessage;
    QTest::newRow("offline, off the form") << kPermalink << false << false << loaded
                                           << SubmitPage::kOfflineMessage << SubmitPage::kOfflineMessage;
    QTest::newRow("empty permalink, off the form")
        << "" << true << false << loaded << Submitter::kPermalinkEmpty << Submitter::kPermalinkEmpty;
    QTest::newRow("off the form") << kPermalink << true << false << loaded
                                  << SubmitPage::kNotDefaultPageMessage << SubmitPage::kNotDefaultPageMessage;
    // With only a blank row, the automatic run finds nothing to send, and the manual submit finds
    // no carnival in the selected row.
    QTest::newRow("empty list") << kPermalink << true << true << QList<CarnivalEntry>{kBlank}
                                << Submitter::kNothingInList << Submitter::kNoCarnivalInRow;
    // A single row with no blank row after it is nothing to run for the automatic run, yet the
    // manual submit sends it.
    QTest::newRow("one carnival, no blank row")
        << kPermalink << true << true << QList<CarnivalEntry>{kFive[0]} << Submitter::kNothingInList << "";
    QTest::newRow("all well") << kPermalink << true << true << loaded << ""
                              << "";
}

void TestSubmitter::buttonChecksInTheirOrder()
{
    QFETCH(QString, permalink);
    QFETCH(bool, online);
    QFETCH(bool, onForm);
    QFETCH(QList<CarnivalEntry>, list);
    QFETCH(QString, autoMessage);
    QFETCH(QString, manualMessage);

    directory->form.postUrl = permalink;
    directory->open();
    // An address differing from the form's only by a query still counts as being off the form.
    if (!onForm)
        page().setLocation(SiteFixture::kForm + "?id=11");
    f->network.online = online;
    load(list);

    form().autoSubmit();
    settle();
    // A run that passes every check sends Alpha and reports one submission.
    const QStringList expectedAuto =
        autoMessage.isEmpty() ? QStringList{Submitter::finishedMessage(1)} : QStringList{autoMessage};
    QCOMPARE(f->desktop.messages, expectedAuto);
    QCOMPARE(directory->carnivals.size(), autoMessage.isEmpty() ? 1 : 0);

    // Clears the records left by the automatic run. The current row goes back to 0 because that
    // run moved it on.
    f->desktop.messages.clear();
    directory->carnivals.clear();
    grid().setCurrentRow(0);
    form().manualSubmit();
    settle();
    QCOMPARE(f->desktop.messages, manualMessage.isEmpty() ? QStringList{} : QStringList{manualMessage});
    QCOMPARE(directory->carnivals, manualMessage.isEmpty() ? QStringList{"11"} : QStringList{});
}

void TestSubmitter::pageErrorDuringTheChecks()
{
    load({kFive[0], kBlank});
    // Every read of a field value fails, as on a page that throws. Both starters must stop with
    // the page error and click nothing.
    page().failOperation("fieldValue");
    form().autoSubmit();
    settle();
    form().manualSubmit();
    settle();
    QCOMPARE(f->desktop.messages, QStringList(2, SubmitPage::kPageErrorMessage));
    QVERIFY(page().clicked.isEmpty());
}

void TestSubmitter::runSubmitsEachCarnivalOnceInOrder_data()
{
    QTest::addColumn<int>("answerAfterPasses");
    QTest::newRow("answer loads inside the click") << 0;
    QTest::newRow("answer after one event pass") << 1;
    // At 40 passes the answer arrives well after the click, so the run must wait for it rather
    // than read the page as it is.
    QTest::newRow("slow answer") << 40;
}

void TestSubmitter::runSubmitsEachCarnivalOnceInOrder()
{
    QFETCH(int, answerAfterPasses);
    directory->answerAfterPasses = answerAfterPasses;
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, refsOf(kFive));
    QCOMPARE(f->desktop.messages, QStringList{Submitter::finishedMessage(5)});
    // Row 5 is the trailing blank row, where a finished run leaves the selection.
    QCOMPARE(grid().currentRow(), 5);
    // The pace: at least the fixed pause before each click, waited in the event loop, not slept.
    for (int i = 0; i < directory->waitedAtClicks.size(); ++i) {
        // The first click is measured from the directory's creation in init(), so even it must
        // come after one full pause.
        const qint64 previous = i == 0 ? 0 : directory->waitedAtClicks[i - 1];
        QVERIFY(directory->waitedAtClicks[i] - previous >= kTiming.paceMs);
    }
    // Mend: each row goes out with its own category.
    QCOMPARE(directory->categories, (QStringList{"3", "0", "4", "0", "3"}));
}

void TestSubmitter::runFromItsStartingRow_data()
{
    QTest::addColumn<QList<CarnivalEntry>>("list");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<QStringList>("submitted");

    const QList<CarnivalEntry> loaded = kFive + QList<CarnivalEntry>{kBlank};
    QTest::newRow("third row") << loaded << 2 << QStringList{"13", "14", "15"};
    QTest::newRow("last carnival, trailing blank row") << loaded << 4 << QStringList{"15"};
    QTest::newRow("trailing blank row") << loaded << 5 << QStringList{};
    QTest::newRow("last row of a list without blank row") << kFive << 4 << QStringList{"15"};
    QTest::newRow("list without blank row") << kFive << 0 << refsOf(kFive);
    // Blank rows inside the list are passed over and do not end the run; the last row index here
    // is 6.
    QTest::newRow("blank rows inside the list")
        << QList<CarnivalEntry>{kFive[0], kBlank, kFive[1], kBlank, kBlank, kFive[2], kBlank} << 0
        << QStringList{"11", "12", "13"};
}

void TestSubmitter::runFromItsStartingRow()
{
    QFETCH(QList<CarnivalEntry>, list);
    QFETCH(int, startRow);
    QFETCH(QStringList, submitted);
    load(list, startRow);

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, submitted);
    QCOMPARE(f->desktop.messages,
             QStringList{Submitter::finishedMessage(static_cast<int>(submitted.size()))});
    // Every row leaves the selection on the list's last row, for example row 5 for five carnivals
    // and a blank row.
    QCOMPARE(grid().currentRow(), static_cast<int>(list.size()) - 1);
}

void TestSubmitter::anAnswerWithoutDocumentBringsTheFormBack()
{
    // Mend: every answer is no HTML document; before each next row the run loads the form again.
    // Such an answer says nothing of the post: each row's outcome is unknown, and said so.
    directory->answerHasDocument = false;
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, refsOf(kFive));
    // Five documentless answers lead to four reloads: one before each of Beta through Epsilon, and
    // none after the last row.
    QCOMPARE(page().navigations, QStringList(4, SiteFixture::kForm));
    QString unknown;
    for (const CarnivalEntry& entry : kFive)
        unknown += "\n* " + entry.carnival + " (no readable answer: " + Submitter::kUnknownAdvice + ")";
    QCOMPARE(f->desktop.messages,
             QStringList{Submitter::finishedMessage(0) + "\n\nOutcome unknown:" + unknown});
    QCOMPARE(grid().currentRow(), 5);
}

void TestSubmitter::aFormThatDoesNotComeBackEndsTheRun()
{
    directory->answerHasDocument = false;
    // Navigations to the form now load nothing, so after Alpha's documentless answer the run
    // cannot get the form back.
    directory->formLoads = false;
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, QStringList{"11"});
    const QString lost = "the submission form could not be loaded again";
    QCOMPARE(f->desktop.messages,
             QStringList{Submitter::stoppedMessage(lost) + "\n\nNot submitted:\n* Beta (" + lost +
                         ")\n\nOutcome unknown:\n* Alpha (no readable answer: " + Submitter::kUnknownAdvice +
                         ")"});
    // Row 1 is Beta, the row the run could not send.
    QCOMPARE(grid().currentRow(), 1);
}

void TestSubmitter::escEndsTheRun_data()
{
    QTest::addColumn<bool>("whileLoading");
    QTest::addColumn<bool>("answered");
    QTest::newRow("held at the click") << false << true;
    QTest::newRow("pressed while the answer loads") << true << true;
    QTest::newRow("the answer never comes") << false << false;
}

// Nothing is sent after the press; the answer of the post under way is still read, for a while.
void TestSubmitter::escEndsTheRun()
{
    QFETCH(bool, whileLoading);
    QFETCH(bool, answered);
    // Three passes keep Beta's answer under way long enough to press Esc while it loads.
    directory->answerAfterPasses = 3;
    directory->onSubmit = [&](int number) {
        // "Held at the click": the run is cancelled from inside Beta's click.
        if (number == 2 && !whileLoading)
            form().cancelRun();
        // Beta's click gets no answer, because the hook runs before submitted() checks
        // answersLeft.
        if (number == 2 && !answered)
            directory->answersLeft = 0;
    };
    duringRun = [&] {
        // Two passes left means one event pass has gone by since Beta's click, so the press comes
        // with its answer still loading.
        if (whileLoading && directory->carnivals.size() == 2 && directory->pending.size() == 1 &&
            directory->pending.first().passesLeft == 2)
            form().cancelRun();
        directory->eventPass();
    };
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, (QStringList{"11", "12"}));
    // Beta's post left before the press: unless its answer came, it may or may not have arrived.
    QCOMPARE(f->desktop.messages,
             QStringList{answered ? Submitter::abortedMessage(2, 5)
                                  : Submitter::abortedMessage(1, 5) +
                                        "\n\nOutcome unknown:\n* Beta (stopped before the answer "
                                        "came: " +
                                        Submitter::kUnknownAdvice + ")"});
    // attempts(...) lists the newest attempt first, so this is Beta's.
    QCOMPARE(form().history.attempts({}, 0, 1).first().outcome,
             answered ? SubmissionAttempt::Outcome::Submitted : SubmissionAttempt::Outcome::Unknown);
    // The run stopped on Beta's row.
    QCOMPARE(grid().currentRow(), 1);
    QVERIFY(labelsHidden());
}

// A row's record is written while the page writes the row, ahead of its post: a run that ends
// before the click takes it back, since nothing was sent.
void TestSubmitter::escWhileARowIsWrittenLeavesNoRecordOfIt()
{
    // Cancels at the moment the run puts Beta into the page, before Beta's click.
    directory->onCarnivalChange = [this] {
        if (page().chosenValue(directory->handles.carnival) == "12")
            form().cancelRun();
    };
    // Opened again so the new change handler is attached; the form opened in init() has none.
    directory->open();
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, QStringList{"11"});
    QCOMPARE(f->desktop.messages, QStringList{Submitter::abortedMessage(1, 5)});
    // Only Alpha's record remains: Beta's, written ahead of its click, was taken back.
    const QList<SubmissionAttempt> recorded = form().history.attempts({}, 0, 10);
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded.first().carnivalRef, QString("11"));
    QCOMPARE(recorded.first().outcome, SubmissionAttempt::Outcome::Submitted);
}

// The close's question about unsaved lists waits for the user: the run has ended before it, and a
// close the user takes back leaves a program that submits again.
void TestSubmitter::aCloseTakenBackLeavesTheRunEndedAndTheProgramUsable()
{
    // Starts true, so the check below proves that confirmClose returned false.
    bool closed = true;
    directory->onSubmit = [&](int number) {
        if (number == 2) {
            // The answer given to the "Save changes" question the close asks.
            f->desktop.choices.enqueue(Desktop::Answer::Cancel);
            closed = form().confirmClose();
            QVERIFY(!form().isSubmitting());
        }
    };
    load(kFive + QList<CarnivalEntry>{kBlank});
    // Editing row 4 leaves the list unsaved, which makes the close ask. The entry keeps ref 15, so
    // the later run still sends 15.
    grid().setEntry(4, {"Changed", "No Category", "15", "0"}); // unsaved: the close asks

    form().autoSubmit();
    settle();

    QVERIFY(!closed);
    QVERIFY2(f->desktop.questions.last().text.startsWith("Save changes"),
             qPrintable(f->desktop.questions.last().text));
    QCOMPARE(directory->carnivals, (QStringList{"11", "12"}));
    // The run ended without a message box.
    QCOMPARE(f->desktop.messages, QStringList{});

    directory->onSubmit = nullptr;
    // From row 2 the new run sends 13, 14 and 15, and it reports three submissions.
    grid().setCurrentRow(2);
    form().autoSubmit();
    settle();
    QCOMPARE(directory->carnivals, (QStringList{"11", "12", "13", "14", "15"}));
    QCOMPARE(f->desktop.messages, QStringList{Submitter::finishedMessage(3)});
}

void TestSubmitter::closingTheWindowEndsTheRunQuietly_data()
{
    QTest::addColumn<bool>("whileLoading");
    QTest::newRow("closed at a click") << false;
    QTest::newRow("closed while the answer loads") << true;
}

// A run must not go on posting behind a closed window, nor hold up the program's end with a box.
void TestSubmitter::closingTheWindowEndsTheRunQuietly()
{
    QFETCH(bool, whileLoading);
    directory->answerAfterPasses = 3;
    directory->onSubmit = [&](int number) {
        if (number == 2 && !whileLoading)
            form().close();
    };
    duringRun = [&] {
        if (whileLoading && directory->carnivals.size() == 2 && directory->pending.size() == 1 &&
            directory->pending.first().passesLeft == 2)
            form().close();
        directory->eventPass();
    };
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, (QStringList{"11", "12"}));
    // No message box after the close.
    QCOMPARE(f->desktop.messages, QStringList{});
    QVERIFY(labelsHidden());

    // After the close, every starter (the button, Enter as key 13, and manual submit) sends
    // nothing.
    form().autoSubmit();
    settle();
    form().keyTyped(13);
    settle();
    form().manualSubmit();
    settle();
    QCOMPARE(directory->carnivals, (QStringList{"11", "12"}));
}

void TestSubmitter::failureEndsTheRunOnTheFailingRow_data()
{
    // How the second row ends: only a post that provably never left is "failed".
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("unknownReason");
    QTest::addColumn<QString>("message"); // what the run says before its list of unknown outcomes
    const QString unreachable = "the directory could not be reached";
    const QString lost = "the submission form could not be loaded again";
    // Only a post shown never to have left counts as failed. A silent directory or a broken
    // connection leaves Beta's outcome unknown.
    QTest::newRow("the answer never comes") << "silent"
                                            << "unknown" << kNoAnswer + ": " + Submitter::kUnknownAdvice
                                            << Submitter::stoppedMessage("the directory did not answer");
    QTest::newRow("the connection ends without an answer")
        << "load failed"
        << "unknown"
        << "no answer: " + Submitter::kUnknownAdvice
        << Submitter::stoppedMessage("the connection ended before the directory's answer came");
    QTest::newRow("the connection is refused")
        << "refused"
        << "failed" << QString()
        << Submitter::stoppedMessage(unreachable) + "\n\nNot submitted:\n* Beta (" + unreachable + ")";
    // Beta's answer arrives and it counts as submitted; the failure strikes Gamma before its
    // click, so Gamma is listed as not submitted.
    QTest::newRow("the page fails before the next click")
        << "page fails"
        << "submitted" << QString()
        << Submitter::stoppedMessage(lost) + "\n\nNot submitted:\n* Gamma (" + lost + ")";
}

void TestSubmitter::failureEndsTheRunOnTheFailingRow()
{
    QFETCH(QString, failure);
    QFETCH(QString, outcome);
    QFETCH(QString, unknownReason);
    QFETCH(QString, message);
    directory->answerAfterPasses = 2;
    // The failure is set up at Beta's click only, leaving Alpha's post as normal.
    directory->onSubmit = [&](int number) {
        if (number != 2)
            return;
        if (failure == "silent")
            directory->answersLeft = 0;
        else if (failure == "load failed" || failure == "refused")
            directory->answerOk = false;
        else
            page().failOperation("getElementById"); // the answer loads, the next row's click fails
    };
    if (failure == "refused")
        directory->onAnswer = [&] { page().setConnectionRefused(); };
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, (QStringList{"11", "12"}));
    QCOMPARE(f->desktop.messages,
             QStringList{message + (unknownReason.isEmpty()
                                        ? QString()
                                        : "\n\nOutcome unknown:\n* Beta (" + unknownReason + ")")});
    const QList<SubmissionAttempt> latest = form().history.attempts({}, 0, 1);
    QCOMPARE(latest.first().carnivalRef, QString("12"));
    QCOMPARE(SubmissionAttempt::outcomeName(latest.first().outcome), outcome);
    // In the "page fails" case the run stops on Gamma's row, and otherwise on Beta's.
    QCOMPARE(grid().currentRow(), failure == "page fails" ? 2 : 1);
    QVERIFY(labelsHidden());
    if (failure == "silent") {
        // Bounded: one wait of the answer time-out after the second click.
        QVERIFY(directory->clock.elapsed() - directory->waitedAtClicks[1] >= kTiming.answerTimeoutMs);
    }
}

void TestSubmitter::labelsShownOnlyDuringTheRun_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message");
    QTest::newRow("finished") << "finished" << Submitter::finishedMessage(2);
    // Cancelled at the first pass, so no row completed out of 2.
    QTest::newRow("aborted") << "aborted" << Submitter::abortedMessage(0, 2);
    QTest::newRow("failed") << "failed" << Submitter::stoppedMessage("the directory did not answer");
    // Without a document the run never starts, and the labels are never shown.
    QTest::newRow("no document at the start") << "no document" << SubmitPage::kPageErrorMessage;
}

void TestSubmitter::labelsShownOnlyDuringTheRun()
{
    QFETCH(QString, end);
    QFETCH(QString, message);
    load({kFive[0], kFive[1], kBlank});
    if (end == "failed")
        directory->answersLeft = 0;
    if (end == "no document")
        page().unloadDocument();
    // One entry per settle() pass: whether the labels showed then. Inside this function it hides
    // the member of the same name.
    QList<bool> shown;
    duringRun = [&] {
        shown.append(labelsVisible());
        if (end == "aborted")
            form().cancelRun();
        directory->eventPass();
    };
    QVERIFY(labelsHidden());

    form().dispatch([&] { form().keyTyped(13); });
    settle();

    // Only the text before any unknown-outcome list is compared, because the failed case adds one.
    QCOMPARE(f->desktop.messages.value(0).section("\n\nOutcome unknown:", 0, 0), message);
    QVERIFY(labelsHidden());
    // The labels showed at every pass sampled while the run went on.
    QVERIFY(!shown.contains(false));
    // Empty only when the run never started, since settle() then has no pass to sample.
    QCOMPARE(shown.isEmpty(), end == "no document");
}

void TestSubmitter::enterRunsTheChecksOnTheFirstTabOnly()
{
    // Mend: Enter is the button, checks and question included; an empty permalink posts nothing.
    directory->form.postUrl.clear();
    directory->open();
    load({kFive[0], kFive[1], kBlank});

    // On the second tab, Enter starts nothing. The single message checked below shows that it did
    // not report anything either.
    form().tabChanged(1);
    form().keyTyped(13);
    settle();
    QVERIFY(directory->carnivals.isEmpty());

    form().tabChanged(0);
    form().keyTyped(13);
    settle();
    QVERIFY(directory->carnivals.isEmpty());
    QCOMPARE(f->desktop.messages, QStringList{Submitter::kPermalinkEmpty});

    f->desktop.messages.clear();
    directory->form.postUrl = kPermalink;
    directory->open();
    form().keyTyped(13);
    settle();
    QCOMPARE(directory->carnivals, (QStringList{"11", "12"}));
    // One question across all three presses: the first two stopped before the start question was
    // asked.
    QCOMPARE(f->desktop.questions.size(), 1);
    QCOMPARE(f->desktop.messages, QStringList{Submitter::finishedMessage(2)});
}

void TestSubmitter::noSecondSubmissionWhileOneIsUnderWay()
{
    directory->answerAfterPasses = 2;
    // Each pass presses all three starters while the run is under way; none of them starts a
    // second run.
    duringRun = [&] {
        // The user presses every starter while the run handles events.
        form().autoSubmit();
        form().keyTyped(13);
        form().manualSubmit();
        directory->eventPass();
    };
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, refsOf(kFive));
    QCOMPARE(f->desktop.messages, QStringList{Submitter::finishedMessage(5)});

    // Once it has ended, a new run may start (sending again what it sent: the user says No to skipping).
    duringRun = [&] { directory->eventPass(); };
    grid().setCurrentRow(4);
    // Answers the combined start question: No means sending Epsilon again even though it already
    // has the post, which makes six posts in all.
    f->desktop.choices.enqueue(Desktop::Answer::No);
    form().autoSubmit();
    settle();
    QCOMPARE(directory->carnivals.size(), 6);
}

void TestSubmitter::theRunOwnsItsRows()
{
    // Mend: a click on the grid, or rows deleted, during the run change nothing of what it sends.
    int passes = 0;
    duringRun = [&] {
        ++passes;
        // Every seventh pass after the second click, the selection jumps to row 0 and the change
        // is reported.
        if (directory->carnivals.size() == 2 && passes % 7 == 0) {
            grid().setCurrentRow(0);
            form().selectionChanged(Tab::CurrentList);
        }
        // Once three posts are out, the last two rows (the blank row and Epsilon) are deleted. The
        // row-count guard makes this happen only once, yet Epsilon is still sent.
        if (directory->carnivals.size() == 3 && grid().rows() == 6) {
            deleteGridRow(grid(), grid().rows() - 1);
            deleteGridRow(grid(), grid().rows() - 1);
        }
        directory->eventPass();
    };
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, refsOf(kFive));
    QCOMPARE(directory->categories, (QStringList{"3", "0", "4", "0", "3"}));
    QCOMPARE(f->desktop.messages, QStringList{Submitter::finishedMessage(5)});
}

void TestSubmitter::aShortEscPressBetweenRowsEndsTheRun()
{
    // Esc during the pause before the third row: nothing more is sent.
    duringRun = [&] {
        // The run has moved to row 2 but not yet clicked, so the press falls in the pause before
        // Gamma's post.
        if (directory->carnivals.size() == 2 && grid().currentRow() == 2)
            form().cancelRun();
        directory->eventPass();
    };
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, (QStringList{"11", "12"}));
    QCOMPARE(f->desktop.messages, QStringList{Submitter::abortedMessage(2, 5)});
    QCOMPARE(grid().currentRow(), 2); // the row the run stopped on, not sent
    QVERIFY(labelsHidden());
}

void TestSubmitter::theRunStartsOnlyAfterTheQuestion()
{
    // Starting at row 2 leaves three carnivals, as the question says.
    load(kFive + QList<CarnivalEntry>{kBlank}, 2);
    f->desktop.choices.enqueue(Desktop::Answer::No);

    form().autoSubmit();
    settle();

    QVERIFY(directory->carnivals.isEmpty());
    QVERIFY(f->desktop.messages.isEmpty());
    QCOMPARE(f->desktop.questions.size(), 1);
    QCOMPARE(f->desktop.questions[0].text, QString("Submit " + kPermalink + " to 3 carnivals?"));
    QCOMPARE(Submitter::startQuestion(kPermalink, 3), "Submit " + kPermalink + " to 3 carnivals?");
}

void TestSubmitter::aCategoryNoLongerOfferedFailsItsRow()
{
    QList<CarnivalEntry> list = kFive;
    // Ref 9 is not among the form's categories, so Beta is left out and the run goes on with the
    // rest.
    list[1].categoryRef = "9"; // Beta's category is gone from the form
    list[1].category = "Gone";
    load(list + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, (QStringList{"11", "13", "14", "15"}));
    QCOMPARE(f->desktop.messages, QStringList{Submitter::finishedMessage(4) +
                                              "\n\nNot submitted:\n* Beta (category no longer offered)"});
}

void TestSubmitter::anHttpErrorFailsItsRowAndTheRunGoesOn()
{
    directory->errorFor["12"] = 500;
    directory->errorFor["14"] = 404;
    // The error pages replace the form: the directory's fresh form has an empty permalink field,
    // the run fills in what the user had typed.
    directory->onSubmit = [&](int) { directory->form.postUrl.clear(); };
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, refsOf(kFive));
    // All five posts still carry the permalink, so the run refilled the field after each reload.
    QCOMPARE(directory->postUrls, QStringList(5, kPermalink));
    QCOMPARE(f->desktop.messages, QStringList{Submitter::finishedMessage(3) +
                                              "\n\nNot submitted:\n* Beta (HTTP 500)\n* Delta (HTTP 404)"});
    // One reload after each of the two error pages.
    QCOMPARE(page().navigations, QStringList(2, SiteFixture::kForm));
    QCOMPARE(grid().currentRow(), 5);
}

namespace {
// What an answer page holds besides the form: elements as tag, text, attributes, and whether shown.
struct AnswerElement
{
    QString tag;
    QString text;
    QList<QPair<QString, QString>> attributes;
    bool hidden = false;
};
} // namespace
Q_DECLARE_METATYPE(QList<AnswerElement>)

void TestSubmitter::answersAreJudgedByWhatThePageSays_data()
{
    QTest::addColumn<bool>("confirms");
    QTest::addColumn<QString>("location"); // empty: the form's address
    QTest::addColumn<QList<AnswerElement>>("elements");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("shown"); // the message kept as evidence
    // The fake's confirmation line names the posted ref, and Beta's is 12.
    const QString thanks = "Thank you! Your post was submitted to 12.";
    const QString permalink = "Please enter a valid permalink";
    const QString already = "This post was already submitted to this carnival";
    const AnswerElement errorNotice{"p", permalink, {{"class", "notice error"}}};
    QTest::newRow("confirmation line")
        << true << QString() << QList<AnswerElement>{} << "submitted" << QString() << thanks;
    QTest::newRow("form again with an error notice, 200")
        << false << QString() << QList<AnswerElement>{errorNotice} << "refused" << permalink << permalink;
    QTest::newRow("error next to a field")
        << false << QString() << QList<AnswerElement>{{"span", "Required", {{"class", "field-error"}}}}
        << "refused"
        << "Required"
        << "Required";
    QTest::newRow("role=alert") << false << QString()
                                << QList<AnswerElement>{{"div", already, {{"role", "alert"}}}} << "refused"
                                << already << already;
    // With both a confirmation line and an error notice on the page, the error decides.
    QTest::newRow("an error beats a confirmation")
        << true << QString() << QList<AnswerElement>{errorNotice} << "refused" << permalink << permalink;
    // A hidden element saying "Oops" is ignored, and the confirmation line stands.
    QTest::newRow("a hidden error template says nothing")
        << true << QString() << QList<AnswerElement>{{"p", "Oops", {{"class", "error"}}, true}} << "submitted"
        << QString() << thanks;
    // No message is kept as evidence when the page asks for a login.
    QTest::newRow("login address") << false << "http://dir.test/login?next=/bc/submit.php"
                                   << QList<AnswerElement>{} << "refused" << DirectoryProfile::kAsksToLogIn
                                   << QString();
    QTest::newRow("password field")
        << false << QString() << QList<AnswerElement>{{"input", {}, {{"type", "password"}, {"name", "pw"}}}}
        << "refused" << DirectoryProfile::kAsksToLogIn << QString();
    // A page with neither a confirmation nor an error leaves the outcome unknown.
    QTest::newRow("no sign either way")
        << false << QString() << QList<AnswerElement>{{"p", "Welcome back", {}}} << "unknown"
        << DirectoryProfile::kNoReadableAnswer << QString();
}

void TestSubmitter::answersAreJudgedByWhatThePageSays()
{
    QFETCH(bool, confirms);
    QFETCH(QString, location);
    QFETCH(QList<AnswerElement>, elements);
    QFETCH(QString, outcome);
    QFETCH(QString, reason);
    QFETCH(QString, shown);
    directory->confirms = confirms;
    // Builds the answer page as each row describes, before the answer's load finishes.
    directory->onAnswer = [&] {
        for (const AnswerElement& element : elements) {
            FakeElement added;
            added.tag = element.tag;
            added.text = element.text;
            added.attributes = element.attributes;
            added.hidden = element.hidden;
            page().add(added);
        }
        page().title = "Submit your post - Blog Carnival";
        if (!location.isEmpty())
            page().setLocation(location);
    };
    QList<Submitter::RowReport> rows;
    connect(&form().submitter(), &Submitter::rowFinished, this,
            [&](const Submitter::RowReport& row) { rows.append(row); });
    // Where nobody can log in, a login wall refuses the row and ends the run.
    form().submitter().setCanPause(false);
    // Only Beta is sent, so the latest record and the single row report both belong to it.
    load({kFive[1], kBlank});

    form().autoSubmit();
    settle();

    const SubmissionAttempt latest = form().history.attempts({}, 0, 1).first();
    QCOMPARE(SubmissionAttempt::outcomeName(latest.outcome), outcome);
    QCOMPARE(latest.reason, reason);
    // The fake answers 200 in every row; the verdict comes from the page's content alone.
    QCOMPARE(latest.httpStatus, 200);
    QCOMPARE(latest.evidence.finalUrl, location.isEmpty() ? SiteFixture::kForm : location);
    QCOMPARE(latest.evidence.pageTitle, QString("Submit your post - Blog Carnival"));
    QCOMPARE(latest.evidence.pageMessage, shown);
    QCOMPARE(rows.size(), 1);
    // Any outcome not named here is reported as "failed".
    const QString reported = rows.first().outcome == Submitter::RowReport::Outcome::Submitted ? "submitted"
                             : rows.first().outcome == Submitter::RowReport::Outcome::Refused ? "refused"
                             : rows.first().outcome == Submitter::RowReport::Outcome::Unknown ? "unknown"
                                                                                              : "failed";
    QCOMPARE(reported, outcome);
    // Only a submitted row counts as done for this permalink.
    QCOMPARE(form().history.submittedCarnivals(kPermalink).contains("12"), outcome == "submitted");

    // Only what was taken counts as done: a refused row is sent again by the next run.
    if (outcome == "refused") {
        f->desktop.choices.append(Desktop::Answer::Yes);
        // Puts the page back on the form, since the login rows moved its location away.
        page().navigate(SiteFixture::kForm);
        grid().setCurrentRow(0);
        form().autoSubmit();
        settle();
        QCOMPARE(directory->carnivals, (QStringList{"12", "12"}));
    }
}

void TestSubmitter::aClosedCarnivalIsNotSent()
{
    // A carnival still listed but disabled: choosing it sends the post without any carnival.
    directory->form.carnivals[2].disabled = true;
    // Opened again so the disabled option reaches the page.
    directory->open();
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, (QStringList{"11", "13", "14", "15"}));
    QCOMPARE(f->desktop.messages, QStringList{Submitter::finishedMessage(4) + "\n\nNot submitted:\n* Beta (" +
                                              Submitter::kCarnivalClosed + ")"});
}

void TestSubmitter::busyAnswersAreWaitedOut_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("retryAfter");
    QTest::addColumn<int>("times");
    QTest::addColumn<QStringList>("message");
    QTest::addColumn<QList<int>>("pauses"); // seconds waited before each post to Beta after its first
    const QString all = Submitter::finishedMessage(5);
    const QString beta503 = "\n\nNot submitted:\n* Beta (HTTP 503)";
    // One 503 with Retry-After 3: Beta is posted again after 3 s, and the run finishes all five.
    QTest::newRow("503, 3 s, then answers") << 503 << 3 << 1 << QStringList{all} << QList<int>{3};
    QTest::newRow("429, 0 s, then answers") << 429 << 0 << 1 << QStringList{all} << QList<int>{0};
    // Without Retry-After the waits are 5 s and then 10 s; two busy answers lead to a third post
    // that succeeds.
    QTest::newRow("no Retry-After: 5 s, then 10 s")
        << 429 << -1 << 2 << QStringList{all} << QList<int>{5, 10};
    // A times value of -1 leaves errorTimes unset, so every post fails. Three busy answers, with
    // the two waits between them, end the run.
    QTest::newRow("busy three times in a row ends the run")
        << 503 << -1 << -1 << QStringList{Submitter::busyMessage(503, -1) + beta503} << QList<int>{5, 10};
    // A wait of 121 s is not waited out: the run ends without a retry.
    QTest::newRow("Retry-After too long ends the run")
        << 503 << 121 << 1 << QStringList{Submitter::busyMessage(503, 121) + beta503} << QList<int>{};
    QTest::newRow("500 is not retried")
        << 500 << 1 << 1
        << QStringList{Submitter::finishedMessage(4) + "\n\nNot submitted:\n* Beta (HTTP 500)"}
        << QList<int>{};
}

void TestSubmitter::busyAnswersAreWaitedOut()
{
    QFETCH(int, status);
    QFETCH(int, retryAfter);
    QFETCH(int, times);
    QFETCH(QStringList, message);
    QFETCH(QList<int>, pauses);
    directory->errorFor["12"] = status;
    directory->retryAfterFor["12"] = retryAfter;
    // With -1, Beta stays absent from errorTimes, so every post to it gets the error.
    if (times >= 0)
        directory->errorTimes["12"] = times;
    // A reference, so it sees the texts that arrive during the run.
    const QStringList& statusTexts = shown.statusTexts;
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(f->desktop.messages, message);
    // Beta is posted once, plus once per wait. For example, the "5 s then 10 s" row gives 3.
    QCOMPARE(directory->carnivals.count("12"), 1 + pauses.size());
    // The busy messages are told apart by their opening words; a run that ended never reaches
    // Gamma.
    const bool runEnded = message.first().startsWith("The directory");
    QCOMPARE(directory->carnivals.contains("13"), !runEnded);
    for (int i = 0; i < pauses.size(); ++i) {
        // Click 0 is Alpha and click 1 is Beta's first post, so click i+2 is Beta's retry after
        // wait i. A 3 s wait must leave at least 60 ms between them.
        const qint64 waited = directory->waitedAtClicks[i + 2] - directory->waitedAtClicks[i + 1];
        QVERIFY2(waited >= pauses[i] * kTiming.secondMs, qPrintable(QString::number(waited)));
        // A zero-second wait retries at once and announces nothing.
        if (pauses[i] > 0)
            QVERIFY(statusTexts.contains(QString("Beta is busy (HTTP %1): trying again in %2 s (Esc aborts)")
                                             .arg(status)
                                             .arg(pauses[i])));
    }
}

void TestSubmitter::escDuringTheRetryWaitEndsTheRun()
{
    directory->errorFor["12"] = 503;
    // A 60 s wait is 1200 ms at this scale.
    directory->retryAfterFor["12"] = 60;
    duringRun = [&] {
        // Esc comes once more than 5 scaled seconds (100 ms) have passed since Beta's click, well
        // inside the wait.
        if (directory->carnivals.size() == 2 &&
            directory->clock.elapsed() - directory->waitedAtClicks[1] > 5 * kTiming.secondMs)
            form().cancelRun();
        directory->eventPass();
    };
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, (QStringList{"11", "12"}));
    QCOMPARE(f->desktop.messages.value(0).section("\n\n", 0, 0), Submitter::kAborted);
    // Retry-After was 60 s: the wait ended with the press, long before.
    QVERIFY(directory->clock.elapsed() - directory->waitedAtClicks[1] < 60 * kTiming.secondMs);
    // The run stopped on Beta's row, the row it was waiting to send again.
    QCOMPARE(grid().currentRow(), 1);
}

void TestSubmitter::progressInTheStatusBar()
{
    const QStringList& statusTexts = shown.statusTexts;
    const QStringList& progress = shown.progress;
    // Starting at row 2 gives three rows: Gamma, Delta and Epsilon.
    load(kFive + QList<CarnivalEntry>{kBlank}, 2);
    QVERIFY(!shown.running);

    form().autoSubmit();
    settle();

    QCOMPARE(statusTexts.mid(0, 3), (QStringList{"Submitting 1 of 3: Gamma", "Submitting 2 of 3: Delta",
                                                 "Submitting 3 of 3: Epsilon"}));
    // Progress starts at 0/3 and reaches 3/3.
    QVERIFY(progress.contains("0/3") && progress.contains("3/3"));
    // No progress signal came while the run was reported as stopped.
    QVERIFY(!shown.progressShown.contains(false));
    QVERIFY(!shown.running);
}

void TestSubmitter::everyAttemptIsInTheHistory()
{
    directory->errorFor["12"] = 500;
    load(kFive + QList<CarnivalEntry>{kBlank});
    // Each attempt is pending in the history as its click goes out.
    QStringList pendingAtClicks;
    // Runs at the click, before its answer, so the newest record is the one written for this post.
    directory->onSubmit = [&](int) {
        const QList<SubmissionAttempt> latest = form().history.attempts({}, 0, 1);
        pendingAtClicks.append(SubmissionAttempt::outcomeName(latest.first().outcome) + ":" +
                               latest.first().carnivalRef);
    };

    form().autoSubmit();
    settle();

    QCOMPARE(pendingAtClicks,
             (QStringList{"pending:11", "pending:12", "pending:13", "pending:14", "pending:15"}));
    QList<SubmissionAttempt> attempts = form().history.attempts({}, 0, 100);
    QCOMPARE(attempts.size(), 5);
    // attempts(...) lists the newest first, so the list is reversed to match kFive's order.
    std::reverse(attempts.begin(), attempts.end());
    for (int i = 0; i < 5; ++i) {
        const SubmissionAttempt& a = attempts[i];
        QCOMPARE(a.permalink, kPermalink);
        QCOMPARE(a.carnivalRef, kFive[i].carnivalRef);
        QCOMPARE(a.carnivalName, kFive[i].carnival);
        QCOMPARE(a.categoryRef, kFive[i].categoryRef);
        QCOMPARE(a.categoryName, kFive[i].category);
        QCOMPARE(a.outcome,
                 i == 1 ? SubmissionAttempt::Outcome::Failed : SubmissionAttempt::Outcome::Submitted);
        QCOMPARE(a.reason, i == 1 ? QString("HTTP 500") : QString());
        QCOMPARE(a.httpStatus, i == 1 ? 500 : 200);
        // Times are recorded in UTC, within a minute of now.
        QVERIFY(qAbs(a.time.secsTo(QDateTime::currentDateTimeUtc())) < 60);
        QCOMPARE(a.time.timeSpec(), Qt::UTC);
    }
}

void TestSubmitter::aSecondRunSkipsWhatWasSubmitted_data()
{
    QTest::addColumn<Desktop::Answer>("answer");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("Yes: only the failed one") << Desktop::Answer::Yes << QStringList{"12"};
    QTest::newRow("No: all again") << Desktop::Answer::No << refsOf(kFive);
    QTest::newRow("Cancel: none") << Desktop::Answer::Cancel << QStringList{};
}

void TestSubmitter::aSecondRunSkipsWhatWasSubmitted()
{
    QFETCH(Desktop::Answer, answer);
    QFETCH(QStringList, sent);
    // In the first run Beta fails and the other four are submitted.
    directory->errorFor["12"] = 500;
    load(kFive + QList<CarnivalEntry>{kBlank});
    form().autoSubmit();
    settle();
    QCOMPARE(directory->carnivals, refsOf(kFive));
    // Beta now succeeds, and the records and boxes start empty for the second run.
    directory->errorFor.clear();
    directory->carnivals.clear();
    f->desktop.messages.clear();
    f->desktop.questions.clear();
    grid().setCurrentRow(0);
    // The answer to the single combined question: Yes skips the four, No sends all five, and
    // Cancel sends none.
    f->desktop.choices.enqueue(answer);

    form().autoSubmit();
    settle();

    QCOMPARE(f->desktop.questions.size(), 1);
    QCOMPARE(f->desktop.questions[0].text,
             "Submit " + kPermalink +
                 " to 5 carnivals?\n\nIt was already submitted to 4 of them. Skip those?");
    QCOMPARE(directory->carnivals, sent);
    if (answer == Desktop::Answer::Yes) {
        QCOMPARE(f->desktop.messages, QStringList{Submitter::finishedMessage(1)});
        int skipped = 0;
        // With Yes, each skipped carnival gets a Skipped record of its own, which makes four.
        for (const SubmissionAttempt& a : form().history.attempts({}, 0, 100))
            skipped += a.outcome == SubmissionAttempt::Outcome::Skipped;
        QCOMPARE(skipped, 4);
    }
    if (answer == Desktop::Answer::Cancel)
        QVERIFY(f->desktop.messages.isEmpty());
}

void TestSubmitter::unknownOutcomesAreNamedInTheQuestion()
{
    // An attempt left pending by a crash: its outcome is unknown.
    SubmissionAttempt crashed;
    crashed.permalink = kPermalink;
    crashed.carnivalRef = "13";
    crashed.carnivalName = "Gamma";
    form().history.add(crashed);
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(f->desktop.questions.size(), 1);
    QCOMPARE(f->desktop.questions[0].text,
             "Submit " + kPermalink +
                 " to 5 carnivals?\n\nThe outcome of an earlier submission to Gamma is "
                 "unknown: the post may or may not have arrived; check the directory. Skip those?");
    // The default Yes skips Gamma, the carnival whose earlier outcome is unknown.
    QCOMPARE(directory->carnivals, (QStringList{"11", "12", "14", "15"}));
}

void TestSubmitter::nothingIsPostedWithoutARecord_data()
{
    // What becomes of the history, and at which click (0: before the run).
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("atClick");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("message");
    // With the history closed, the run never starts.
    QTest::newRow("not open") << "closed" << 0 << QStringList{} << "cannot record this run";
    QTest::newRow("another run holds it")
        << "run lock" << 0 << QStringList{} << "Another submission run is under way";
    // The write lock is taken at Beta's click. Beta's record was written before the click, so Beta
    // goes out; Gamma's record cannot be written, so Gamma is never posted.
    QTest::newRow("locked by another process during the run")
        << "exclusive" << 2 << QStringList{"11", "12"} << "could not record the submission to Gamma";
}

void TestSubmitter::nothingIsPostedWithoutARecord()
{
    QFETCH(QString, fault);
    QFETCH(int, atClick);
    QFETCH(QStringList, sent);
    QFETCH(QString, message);
    // A second history on the same file, which the "run lock" row uses to hold the run lock.
    SqliteSubmissionHistory other;
    QVERIFY(other.open(f->historyPath()));
    QSqlDatabase intruder = QSqlDatabase::addDatabase("QSQLITE", "intruder");
    intruder.setDatabaseName(f->historyPath());
    QVERIFY(intruder.open());
    const auto breakHistory = [&] {
        if (fault == "closed")
            form().history.close();
        else if (fault == "run lock")
            QVERIFY(other.lockForRun(nullptr));
        else
            QVERIFY(QSqlQuery(intruder).exec("BEGIN EXCLUSIVE"));
    };
    // Click numbers start at 1, so with 0 the fault is set up before the run and the hook never
    // matches.
    if (atClick == 0)
        breakHistory();
    directory->onSubmit = [&](int number) {
        if (number == atClick)
            breakHistory();
    };
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, sent);
    QCOMPARE(f->desktop.messages.size(), 1);
    QVERIFY2(f->desktop.messages[0].contains(message), qPrintable(f->desktop.messages[0]));
    intruder.close();
    // The handle is released before removeDatabase, because Qt wants no QSqlDatabase still using a
    // connection it removes.
    intruder = QSqlDatabase();
    QSqlDatabase::removeDatabase("intruder");
    // Every post that left has its record, and the run gave its lock back.
    if (fault != "closed") {
        QCOMPARE(form().history.attempts({}, 0, 100).size(), sent.size());
        // Once the other history lets go, this one can take the run lock, which shows the run gave
        // its own back.
        other.unlockRun();
        QString why;
        QVERIFY2(form().history.lockForRun(&why), qPrintable(why));
        form().history.unlockRun();
    }
}

void TestSubmitter::aDiskThatFillsDuringTheRunStopsItBeforeAnUnrecordedPost()
{
    load(kFive + QList<CarnivalEntry>{kBlank});
    const QString wal = f->historyPath() + "-wal";
    const std::optional<QByteArray> report = reportFromChild([&] {
        // Room for a few of the run's commits, then every write fails as on a full disk.
        const FileSizeLimit full(rlim_t(QFileInfo(wal).size() + 6 * 4096));
        form().autoSubmit();
        settle();
        QStringList recorded;
        for (const SubmissionAttempt& a : form().history.attempts({}, 0, 100))
            recorded.prepend(a.carnivalRef);
        // The report is "posted|recorded|first message", each list joined with commas.
        return (directory->carnivals.join(",") + "|" + recorded.join(",") + "|" +
                f->desktop.messages.value(0))
            .toUtf8();
    });
    QVERIFY(report);
    const QStringList parts = QString::fromUtf8(*report).split('|');
    const QStringList posted = parts[0].split(',', Qt::SkipEmptyParts);
    // The run posted something, then stopped before all five.
    QVERIFY2(!posted.isEmpty() && posted.size() < 5, qPrintable(parts[0]));
    QCOMPARE(parts[1].split(',', Qt::SkipEmptyParts), posted); // every post has its record, no more
    QVERIFY2(parts[2].contains("could not record the submission to"), qPrintable(parts[2]));
}

void TestSubmitter::aHistoryStartedAnewAsksBeforeSending_data()
{
    QTest::addColumn<Desktop::Answer>("answer");
    QTest::addColumn<int>("sent");
    QTest::newRow("No: nothing") << Desktop::Answer::No << 0;
    QTest::newRow("Yes: all of them") << Desktop::Answer::Yes << 5;
}

void TestSubmitter::aHistoryStartedAnewAsksBeforeSending()
{
    QFETCH(Desktop::Answer, answer);
    QFETCH(int, sent);
    form().history.close();
    QFile damaged(f->historyPath());
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Text that is not an SQLite database; reopening over it leaves a history that knows no
    // earlier attempts.
    damaged.write("this is no database, and it is long enough to be read as a header of one");
    damaged.close();
    form().openHistory(f->historyPath());
    QVERIFY(!form().history.knowsEarlierAttempts());
    f->desktop.messages.clear();
    f->desktop.choices.enqueue(answer);
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(f->desktop.questions.size(), 1);
    QCOMPARE(f->desktop.questions[0].text, Submitter::untrustedHistoryQuestion(5));
    QCOMPARE(directory->carnivals.size(), sent);
}

void TestSubmitter::whatTheRunSendsIsChecked_data()
{
    QTest::addColumn<QString>("permalink");
    QTest::addColumn<QList<CarnivalEntry>>("list");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("said");
    // Each of these is refused before any question, so the message below is the first thing said.
    for (const char* junk : {"not a url", "javascript:alert(1)", "ftp://x/y", "http://"})
        QTest::newRow(junk) << QString(junk) << kFive << QStringList{} << Permalink::kNotAcceptable;
    // Alpha appears twice and is sent once, so three carnivals are posted and the question says
    // so.
    QTest::newRow("a carnival listed twice is sent once")
        << kPermalink << QList<CarnivalEntry>{kFive[0], kFive[1], kFive[0], kFive[2]}
        << QStringList{"11", "12", "13"}
        << "Submit " + kPermalink + " to 3 carnivals?\n\n1 carnival is listed twice: sent once.";
}

void TestSubmitter::whatTheRunSendsIsChecked()
{
    QFETCH(QString, permalink);
    QFETCH(QList<CarnivalEntry>, list);
    QFETCH(QStringList, sent);
    QFETCH(QString, said);
    // Written into the page's permalink field directly, which is what the run reads.
    page().setAttribute(directory->handles.postUrl, "value", permalink);
    load(list + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, sent);
    // The question when one was asked, and otherwise the first message.
    const QString firstWords =
        f->desktop.questions.isEmpty() ? f->desktop.messages.value(0) : f->desktop.questions[0].text;
    QCOMPARE(firstWords, said);
}

void TestSubmitter::anotherSpellingOfThePermalinkIsTheSamePost()
{
    load(kFive.mid(0, 4) + QList<CarnivalEntry>{kBlank});
    form().autoSubmit();
    settle();
    QCOMPARE(directory->carnivals.size(), 4);
    directory->carnivals.clear();
    // Upper-case scheme and host, the default port, a trailing slash and a fragment: this spelling
    // is matched to the first run's four posts.
    const QString respelled = "HTTP://Blog.Test:80/2024/my-post/#comments";
    page().setAttribute(directory->handles.postUrl, "value", respelled);
    load(kFive + QList<CarnivalEntry>{kBlank});
    f->desktop.choices.enqueue(Desktop::Answer::Yes);

    form().autoSubmit();
    settle();

    QVERIFY(f->desktop.questions.last().text.contains("It was already submitted to 4 of them. Skip those?"));
    // Yes skipped Alpha through Delta, leaving only Epsilon.
    QCOMPARE(directory->carnivals, QStringList{"15"});
    // What a run posts is the address as typed.
    QCOMPARE(directory->postUrls.last(), respelled);
    QCOMPARE(form().history.attempts({}, 0, 1).first().permalink, respelled);
}

void TestSubmitter::aRunWithNothingLeftToSendSaysSo()
{
    load(kFive + QList<CarnivalEntry>{kBlank});
    form().autoSubmit();
    settle();
    directory->carnivals.clear();
    f->desktop.messages.clear();
    // A run with nothing left to send must add no record, not even a Skipped one.
    const qint64 before = form().history.count();
    grid().setCurrentRow(0);
    // Yes skips all five, since the first run sent them.
    f->desktop.choices.enqueue(Desktop::Answer::Yes); // skip those

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, QStringList{});
    QCOMPARE(f->desktop.messages, QStringList{"All 5 carnivals already have this post"});
    QCOMPARE(form().history.count(), before);
}

void TestSubmitter::aRunThatSendsNothingWritesNothing()
{
    load({kFive[0], kBlank});
    form().autoSubmit();
    settle();
    directory->carnivals.clear();
    // Only Alpha has the post so far.
    const qint64 before = form().history.count();
    load(kFive + QList<CarnivalEntry>{kBlank});
    f->desktop.choices.enqueue(Desktop::Answer::Yes); // skip Alpha
    // Esc before the first post: the skipped Alpha leaves no row either.
    duringRun = [&] { form().cancelRun(); };

    form().autoSubmit();

    QCOMPARE(directory->carnivals, QStringList{});
    // The run ended before its first post, and the skip of Alpha left no record either.
    QCOMPARE(form().history.count(), before);
}

void TestSubmitter::manualSubmitReportsAnHttpError()
{
    directory->errorFor["13"] = 500;
    // Row 2 is Gamma, which gets a 500.
    load(kFive + QList<CarnivalEntry>{kBlank}, 2);

    form().manualSubmit();
    settle();

    QCOMPARE(directory->carnivals, QStringList{"13"});
    QCOMPARE(f->desktop.messages, QStringList{"Not submitted:\n* Gamma (HTTP 500)"});
    // The status bar says it in one line as well.
    QCOMPARE(shown.status, QString("Not submitted to Gamma (HTTP 500)"));
    const QList<SubmissionAttempt> attempts = form().history.attempts({}, 0, 10);
    QCOMPARE(attempts.size(), 1);
    QCOMPARE(attempts[0].outcome, SubmissionAttempt::Outcome::Failed);
    QCOMPARE(attempts[0].httpStatus, 500);
}

void TestSubmitter::refreshNeverPostsAgain()
{
    load(kFive + QList<CarnivalEntry>{kBlank}, 2);
    form().manualSubmit();
    settle();
    // The page now shows the post's answer, not the form.
    QVERIFY(page().showsPostAnswer());

    form().refreshPage(Tab::CurrentList);

    // Refreshing an answer page would post again, so the run navigates to the form instead.
    QCOMPARE(page().refreshes, 0);
    QCOMPARE(page().navigations, QStringList{SiteFixture::kForm});
    // On the form itself, Refresh reloads it.
    form().refreshPage(Tab::CurrentList);
    QCOMPARE(page().refreshes, 1);
}

void TestSubmitter::manualSubmitsTheSelectedRow()
{
    directory->answerAfterPasses = 3;
    load(kFive + QList<CarnivalEntry>{kBlank}, 2);
    // The page's drop-down now shows Alpha, but the manual submit still sends the selected row's
    // carnival and category.
    page().setAttribute(directory->handles.carnival, "value", "11"); // the form moved on since the selection

    form().manualSubmit();
    settle();

    QCOMPARE(directory->carnivals, QStringList{"13"});
    QCOMPARE(directory->categories, QStringList{"4"});
    // Success shows no box, only the status text.
    QVERIFY(f->desktop.messages.isEmpty());
    QCOMPARE(shown.status, QString("Submitted to Gamma"));
    QCOMPARE(grid().currentRow(), 2);
}

void TestSubmitter::manualSubmitSaysWhatTheDirectorySaid_data()
{
    QTest::addColumn<QString>("error"); // empty: a page with no sign either way
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << "Please enter a valid permalink"
                             << "refused"
                             << "Not submitted:\n* Beta (Please enter a valid permalink)";
    QTest::newRow("no sign") << QString() << "unknown"
                             << "Outcome unknown:\n* Beta (no readable answer: " + Submitter::kUnknownAdvice +
                                    ")";
}

void TestSubmitter::manualSubmitSaysWhatTheDirectorySaid()
{
    QFETCH(QString, error);
    QFETCH(QString, outcome);
    QFETCH(QString, message);
    // No confirmation line, so the only sign is the error notice, if any.
    directory->confirms = false;
    directory->onAnswer = [&] {
        if (!error.isEmpty())
            page().addText("p", error, {{"class", "notice error"}});
    };
    load(kFive + QList<CarnivalEntry>{kBlank}, 1);

    form().manualSubmit();
    settle();

    QCOMPARE(directory->carnivals, QStringList{"12"});
    QCOMPARE(f->desktop.messages, QStringList{message});
    const SubmissionAttempt latest = form().history.attempts({}, 0, 1).first();
    QCOMPARE(SubmissionAttempt::outcomeName(latest.outcome), outcome);
    // Neither a refusal nor an unknown outcome counts as submitted.
    QCOMPARE(form().history.submittedCarnivals(kPermalink), QSet<QString>{});
}

void TestSubmitter::manualSubmitFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("said");
    QTest::newRow("the answer never comes")
        << "silent" << 1 << "Outcome unknown:\n* Beta (" + kNoAnswer + ": " + Submitter::kUnknownAdvice + ")";
    // A failing click leaves no post, so the row is failed rather than unknown.
    QTest::newRow("the click fails") << "click" << 0 << "Not submitted:\n* Beta (the page kept changing)";
}

void TestSubmitter::manualSubmitFailures()
{
    QFETCH(QString, failure);
    QFETCH(int, clicks);
    QFETCH(QString, said);
    load(kFive + QList<CarnivalEntry>{kBlank}, 1);
    if (failure == "silent")
        directory->answersLeft = 0;
    else
        page().failOperation("click");

    form().manualSubmit();
    settle();

    QCOMPARE(directory->carnivals.size(), clicks);
    QCOMPARE(f->desktop.messages, QStringList{said});
    // Without a click the attempt failed; with a click but no answer its outcome is unknown.
    QCOMPARE(form().history.attempts({}, 0, 1).first().outcome,
             clicks == 0 ? SubmissionAttempt::Outcome::Failed : SubmissionAttempt::Outcome::Unknown);
}

void TestSubmitter::aPageReplacedBeforeTheClickIsNotPosted()
{
    // A late answer replaces the page after the run wrote Gamma into it and before its click: the
    // click must not post the late page's form (Beta chosen), but write Gamma again and post that.
    bool replaced = false;
    // Fires as the run chooses Gamma after two posts, and only once. The page is replaced by a
    // form with Beta chosen, as a late answer would leave it.
    directory->onCarnivalChange = [&] {
        if (directory->carnivals.size() == 2 && !replaced) {
            replaced = true;
            directory->open("12");
        }
    };
    directory->open();
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QVERIFY(replaced);
    // Each carnival once and in order: the run rewrote Gamma into the new page instead of posting
    // Beta again.
    QCOMPARE(directory->carnivals, refsOf(kFive));
    QCOMPARE(f->desktop.messages, QStringList{Submitter::finishedMessage(5)});
}

// The directory's script fills the carnival drop-down a while after the form loaded.
void TestSubmitter::optionsFilledLateAreWaitedFor()
{
    directory->onOpen = [this] {
        FakeElement& select = page().element(directory->handles.carnival);
        // Keeps only the placeholder for now and holds the full list back.
        const QList<FakeOption> all = select.options;
        select.options = {all.first()};
        const Element handle = directory->handles.carnival;
        // After 150 ms the options come back, but only if no other form has been opened since.
        QTimer::singleShot(150, &page(), [this, handle, all] {
            if (directory->handles.carnival == handle)
                page().element(handle).options = all;
        });
    };
    // Opened again so the hook shapes the form the run starts on.
    directory->open();
    load(kFive + QList<CarnivalEntry>{kBlank});

    form().autoSubmit();
    settle();

    QCOMPARE(directory->carnivals, refsOf(kFive));
    QCOMPARE(directory->categories, (QStringList{"3", "0", "4", "0", "3"}));
}

namespace {
// A required text field in form1. Its placeholder is the question the run quotes when it asks the
// user.
void addCaptcha(FakePage& page)
{
    FakeElement captcha;
    captcha.tag = "input";
    captcha.form = "form1";
    captcha.attributes = {
        {"type", "text"}, {"name", "captcha"}, {"placeholder", "What is 3 + 4?"}, {"required", ""}};
    page.add(captcha);
}
} // namespace

void TestSubmitter::aQuestionOnlyTheUserCanAnswerPausesTheRun()
{
    directory->onOpen = [this] { addCaptcha(page()); };
    directory->open();
    QStringList answers; // the captcha's value at each post
    // Records the captcha's value at each click.
    directory->onSubmit = [this, &answers](int) { answers.append(page().fieldValue("captcha")); };
    QStringList pauses;
    connect(&form(), &MainController::runPaused, this,
            [&](const QString& message) { pauses.append(message); });
    load({kFive[0], kFive[1], kBlank});

    // The run is started before duringRun is set; no pass happens until settle() begins.
    form().autoSubmit();
    // The user answers in the page each time the run asks, then presses Continue.
    duringRun = [this, &pauses] {
        directory->eventPass();
        // A pause came for the row not yet sent, and the captcha is empty because each new form
        // brings a fresh empty one. Filling it and continuing answers that pause.
        if (pauses.size() > directory->carnivals.size() && page().fieldValue("captcha").isEmpty()) {
            for (const Element field : page().elementsNamed("captcha"))
                page().setAttribute(field, "value", "7");
            form().continueRun();
        }
    };
    settle();

    QCOMPARE(directory->carnivals, (QStringList{"11", "12"}));
    QCOMPARE(answers, (QStringList{"7", "7"}));
    // One pause per row, each before its post.
    QCOMPARE(pauses.size(), 2);
    // A pause comes before the post: the row's record written ahead of it went again.
    QCOMPARE(form().history.count(), 2);
    QVERIFY2(pauses[0].startsWith(SubmissionRun::askUserMessage()), qPrintable(pauses[0]));
    QVERIFY2(pauses[0].contains("What is 3 + 4?"), qPrintable(pauses[0]));
    QCOMPARE(f->desktop.messages, QStringList{Submitter::finishedMessage(2)});
}

void TestSubmitter::whereNobodyCanAnswerTheQuestionEndsTheRun()
{
    directory->onOpen = [this] { addCaptcha(page()); };
    directory->open();
    // With pausing off, the question ends the run at Alpha, before anything is posted.
    form().submitter().setCanPause(false);
    load({kFive[0], kFive[1], kBlank});

    form().autoSubmit();
    settle();

    QVERIFY(directory->carnivals.isEmpty());
    const QString asked = "the directory asks something only you can answer (What is 3 + 4?)";
    QCOMPARE(f->desktop.messages, QStringList{asked + "\n\nNot submitted:\n* Alpha (" + asked + ")"});
    QCOMPARE(form().history.attempts({}, 0, 1).first().reason, asked);
}

void TestSubmitter::aLoginWallPausesTheRunUntilTheUserLogsIn()
{
    bool loggedIn = false;
    // Every answer lands on the login address until the user has logged in.
    directory->onAnswer = [&] {
        if (!loggedIn)
            page().setLocation("http://dir.test:8080/login?next=/bc/submit.php");
    };
    QStringList pauses;
    connect(&form(), &MainController::runPaused, this,
            [&](const QString& message) { pauses.append(message); });
    load({kFive[0], kFive[1], kBlank});

    form().autoSubmit();
    duringRun = [&] {
        directory->eventPass();
        // The user logs in at the first pause and continues, once.
        if (!pauses.isEmpty() && !loggedIn) {
            loggedIn = true;
            form().continueRun();
        }
    };
    settle();

    QCOMPARE(pauses, QStringList{SubmissionRun::loginMessage()});
    // Alpha's first post met the wall and was refused; sent again after the login, then Beta.
    QCOMPARE(directory->carnivals, (QStringList{"11", "11", "12"}));
    QList<SubmissionAttempt> attempts = form().history.attempts({}, 0, 10);
    std::reverse(attempts.begin(), attempts.end());
    QCOMPARE(attempts.size(), 3);
    QCOMPARE(attempts[0].outcome, SubmissionAttempt::Outcome::Refused);
    QCOMPARE(attempts[0].reason, DirectoryProfile::kAsksToLogIn);
    QCOMPARE(attempts[1].outcome, SubmissionAttempt::Outcome::Submitted);
    QCOMPARE(f->desktop.messages, QStringList{Submitter::finishedMessage(2)});
}

void TestSubmitter::aRenamedPermalinkFieldIsSaidAsSuch()
{
    // Renaming the field leaves the page with no post_url field, and the run must say so and send
    // nothing.
    page().element(directory->handles.postUrl).setAttribute("name", "permalink");
    load({kFive[0], kBlank});

    form().autoSubmit();
    settle();

    QVERIFY(directory->carnivals.isEmpty());
    QCOMPARE(f->desktop.messages, QStringList{Submitter::kNoPermalinkField});
}

// Builds main with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestSubmitter)
#include "TestSubmitter.moc"
