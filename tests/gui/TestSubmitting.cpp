// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramHarness.h"
#include "gui/AboutBox.h"
#include "gui/CarnivalGridView.h"
#include "gui/QtDesktop.h"
#include "gui/QuickFinderWindow.h"
#include "lists/StateFile.h"
#include "site/Submitter.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

namespace {
const QString kPermalink = QStringLiteral("http://blog.test/2024/05/my-post");

// Three carnivals have empty category columns and Beta has two categories; the list rows give the
// empty ones "No Category" with ref 0.
CarnivalCatalog fiveCarnivals()
{
    return CarnivalCatalog::fromTsv("11\tAlpha Weekly\t\t\n"
                                    "12\tBeta Round-up\t5\tSaving\n"
                                    "12\tBeta Round-up\t6\tSpending\n"
                                    "13\tGamma Carnival\t\t\n"
                                    "14\tDelta Digest\t7\tGardens\n"
                                    "15\tEpsilon Edition\t\t\n");
}

using Row = ListRow;

// The list as the user saved it: entries in another order than the form's, categories chosen.
const QList<Row> kList = {
    {"Delta Digest", "Gardens", 14, 7},       {"Alpha Weekly", "No Category", 11, 0},
    {"Beta Round-up", "Spending", 12, 6},     {"Epsilon Edition", "No Category", 15, 0},
    {"Gamma Carnival", "No Category", 13, 0},
};

// The list's carnival refs from index first to the end, the order a run from that row should post
// them; refsFrom(2) gives 12, 15, 13.
QList<qint64> refsFrom(int first)
{
    QList<qint64> refs;
    for (int i = first; i < kList.size(); ++i)
        refs.append(kList[i].carnivalRef);
    return refs;
}

// Refs in the order the directory received them, so order and count are both checked.
QList<qint64> submittedRefs(const CarnivalDirectory& directory)
{
    QList<qint64> refs;
    for (const Submission& submission : directory.submissions())
        refs.append(submission.carnival);
    return refs;
}

/// A list file of the five entries, remembered as the current list so that start-up loads it.
void writeListFile(const QString& folder)
{
    writeRememberedList(folder + "/five.bcl", kList);
}

// The boxes' first paragraphs: what a box says, without the counts after it.
QStringList firstParagraphs(const QStringList& texts)
{
    // section on "\n\n" takes the text before the first blank line; a text without one comes back
    // whole.
    QStringList first;
    for (const QString& text : texts)
        first.append(text.section(QStringLiteral("\n\n"), 0, 0));
    return first;
}
} // namespace

/// The real windows against the local directory: one program for all cases, the list loaded from
/// its file at start-up and the permalink typed into the page.
class TestSubmitting final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { program.reset(); }

    void autoSubmitFromARow_data();
    void autoSubmitFromARow();
    void slowAnswersStillSubmitEachCarnivalOnce();
    void escStopsTheRun();
    void manualSubmitSendsTheSelectedRow();
    void aQuickEscEndsOnlyTheRunUnderWay_data();
    void aQuickEscEndsOnlyTheRunUnderWay();
    void anEscElsewhereNeverReachesARun_data();
    void anEscElsewhereNeverReachesARun();
    void oneEnterStartsOneRun_data();
    void oneEnterStartsOneRun();
    void enterOnTheAbortedBoxOnlyClosesIt();
    void whatWouldDisturbARunIsDisabledWhileItLasts();

private:
    CarnivalList& list() { return program->form().currentList; }
    QPushButton* button(const char* name) { return program->window().findChild<QPushButton*>(name); }
    QLabel* label(const QString& name) { return program->window().findChild<QLabel*>(name); }
    // True only when both run captions show with their exact texts.
    bool runLabelsShown()
    {
        return label("submittingLabel")->isVisible() &&
               label("submittingLabel")->text() == "Auto Submitting" &&
               label("submittingHintLabel")->isVisible() &&
               label("submittingHintLabel")->text() == "(Press Esc to Abort)";
    }
    bool runLabelsHidden()
    {
        return !label("submittingLabel")->isVisible() && !label("submittingHintLabel")->isVisible();
    }
    void typePermalink();
    static QString question(int rows);
    void selectRowWithTheMouse(int row);
    // Brings the main window forward so window-system key events go to it.
    QWindow* mainWindowHandle();
    /// Runs from the first row with the button, a fresh history and an empty directory, and checks
    /// that every row was sent.
    void nextRunSendsEveryRow();

    std::unique_ptr<ProgramHarness> program;
};

void TestSubmitting::initTestCase()
{
    program = std::make_unique<ProgramHarness>(fiveCarnivals());
    writeListFile(program->folder.path());
    QVERIFY(program->start());
    QCOMPARE(list().rows(), 6); // the five entries and the trailing blank row
    // Row 5 is that blank row, where a run from any row ends.
    QVERIFY(list().isBlankRow(5));
    typePermalink();
    QCOMPARE(program->windows->view1().fieldValue("post_url"), kPermalink);
}

void TestSubmitting::init()
{
    // Zero undoes the slower answers set by earlier cases.
    program->directory.setAnswerDelay(0);
    program->directory.clearSubmissions();
    program->boxes.texts.clear();
    // Each case starts with a history of its own: nothing submitted yet, nothing to skip.
    static int serial = 0;
    program->form().openHistory(program->folder.filePath(QStringLiteral("history-%1.sqlite").arg(++serial)));
}

QString TestSubmitting::question(int rows)
{
    return Submitter::startQuestion(kPermalink, rows);
}

void TestSubmitting::typePermalink()
{
    QWebEngineView* view = program->windows->view1().widget();
    bool focused = false;
    view->page()->runJavaScript(
        "var f = document.getElementsByName('post_url')[0]; f.focus(); document.activeElement === f",
        [&focused](const QVariant& result) { focused = result.toBool(); });
    QTRY_VERIFY(focused);
    QTest::keyClicks(view->focusProxy(), kPermalink);
    QTRY_COMPARE(program->windows->view1().fieldValue("post_url"), kPermalink);
}

void TestSubmitting::selectRowWithTheMouse(int row)
{
    // The grid takes focus before the click lands at the centre of the row's first cell; the check
    // confirms the click moved the list's current row.
    CarnivalGridView* grid = program->window().grid1();
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 0)).center());
    QCOMPARE(list().currentRow(), row);
}

void TestSubmitting::autoSubmitFromARow_data()
{
    QTest::addColumn<int>("startRow");
    QTest::newRow("first row") << 0;
    QTest::newRow("third row") << 2;
}

void TestSubmitting::autoSubmitFromARow()
{
    QFETCH(int, startRow);
    list().setCurrentRow(startRow);
    bool labelsSeen = false;
    QTimer watch;
    // Polled every 50 ms; once true it stays true, because the captions are hidden again by the
    // time settle returns.
    connect(&watch, &QTimer::timeout, this, [&] { labelsSeen = labelsSeen || runLabelsShown(); });
    watch.start(50);

    button("autoSubmitButton")->click();
    QVERIFY(program->settle());

    const QList<Submission> submissions = program->directory.submissions();
    // On a mismatch, the posts and boxes are logged before the comparison below fails.
    if (submittedRefs(program->directory) != refsFrom(startRow)) {
        for (const Submission& s : submissions)
            qWarning() << "posted" << s.carnival << s.category << s.time.toString(Qt::ISODateWithMs);
        qWarning() << "boxes" << program->boxes.texts;
    }
    QCOMPARE(submittedRefs(program->directory), refsFrom(startRow));
    for (const Submission& submission : submissions)
        QCOMPARE(submission.postUrl, kPermalink);
    // From row 2 the run covers three rows: question(3) and finishedMessage(3).
    QCOMPARE(program->boxes.texts, (QStringList{question(int(kList.size()) - startRow),
                                                Submitter::finishedMessage(int(kList.size()) - startRow)}));
    // Mend: each row went out with its own category.
    for (int i = 0; i < submissions.size(); ++i)
        QCOMPARE(submissions[i].category, kList[startRow + i].categoryRef);
    // The run leaves the current row on the blank row after the last entry.
    QCOMPARE(list().currentRow(), 5);
    QVERIFY(labelsSeen);
    // The big caption stays clear of the button beside it.
    QVERIFY(!label("submittingLabel")->geometry().intersects(button("changeCategoryButton")->geometry()));
    QVERIFY(runLabelsHidden());
}

void TestSubmitting::slowAnswersStillSubmitEachCarnivalOnce()
{
    // Answers 1500 ms late; waiting for them must not send any row twice.
    program->directory.setAnswerDelay(1500);
    list().setCurrentRow(2);

    button("autoSubmitButton")->click();
    QVERIFY(program->settle());

    QCOMPARE(submittedRefs(program->directory), refsFrom(2));
    QCOMPARE(program->boxes.texts, (QStringList{question(3), Submitter::finishedMessage(3)}));
}

void TestSubmitting::escStopsTheRun()
{
    list().setCurrentRow(0);
    // The user presses Esc on the window while the run handles events, once the second row is posted.
    QTimer esc;
    // Esc comes only after two posts, and the timer stops first so it is pressed once.
    connect(&esc, &QTimer::timeout, this, [&] {
        if (program->directory.submissions().size() < 2)
            return;
        esc.stop();
        QTest::keyPress(program->window().grid1(), Qt::Key_Escape);
    });
    esc.start(20);
    // Counts page loads so the case can wait for the aborted row's answer.
    QSignalSpy answers(&program->windows->view1(), &BrowserView::loadFinished);

    button("autoSubmitButton")->click();
    QVERIFY(program->settle());
    // Released after the run, so no key stays held for the next case.
    QTest::keyRelease(program->window().grid1(), Qt::Key_Escape);

    const qsizetype submitted = program->directory.submissions().size();
    // At least two rows and fewer than five; the exact count depends on timing.
    QVERIFY2(submitted >= 2 && submitted < kList.size(), qPrintable(QString::number(submitted)));
    // Only first paragraphs are compared, since the Aborted box can carry counts after its first
    // line.
    QCOMPARE(firstParagraphs(program->boxes.texts), (QStringList{question(5), Submitter::kAborted}));
    QVERIFY(runLabelsHidden());
    // The aborted row's answer still loads; the next case starts on a settled page.
    QTRY_VERIFY(answers.size() >= submitted);
    QTRY_VERIFY(!program->windows->view1().isBusy());
}

void TestSubmitting::manualSubmitSendsTheSelectedRow()
{
    // Selected with a real click, so the manual submit follows the grid's selection.
    selectRowWithTheMouse(2);

    button("manualSubmitButton")->click();
    QVERIFY(program->settle());

    const QList<Submission> submissions = program->directory.submissions();
    QCOMPARE(submissions.size(), 1);
    QCOMPARE(submissions[0].carnival, kList[2].carnivalRef);
    QCOMPARE(submissions[0].category, kList[2].categoryRef);
    QCOMPARE(submissions[0].postUrl, kPermalink);
    // A manual submit brings no box; the status panel names the carnival instead.
    QVERIFY2(program->boxes.texts.isEmpty(), qPrintable(program->boxes.texts.join(" / ")));
    QCOMPARE(label("statusPanel")->text(), Submitter::submittedStatus(kList[2].carnival));
}

QWindow* TestSubmitting::mainWindowHandle()
{
    program->window().activateWindow();
    // QVERIFY returns from the function it is in, so it sits in a void lambda while this function
    // still returns the handle.
    [&] { QVERIFY(QTest::qWaitForWindowActive(&program->window())); }();
    return program->window().windowHandle();
}

void TestSubmitting::nextRunSendsEveryRow()
{
    // A fresh history and empty directory, since this runs inside a case that has just aborted a
    // run.
    init();
    list().setCurrentRow(0);

    button("autoSubmitButton")->click();
    QVERIFY(program->settle());

    QCOMPARE(submittedRefs(program->directory), refsFrom(0));
    QCOMPARE(program->boxes.texts, (QStringList{question(5), Submitter::finishedMessage(5)}));
}

// Real key events through the window system, as xdotool gives them: a key event for a window that a
// modal box blocks never arrives, so a release can be lost to the box that the press brought up.
void TestSubmitting::aQuickEscEndsOnlyTheRunUnderWay_data()
{
    QTest::addColumn<bool>("releaseOnTheBox");
    QTest::addColumn<bool>("focusInThePage");
    QTest::newRow("short press in the window") << false << false;
    QTest::newRow("short press in the page") << false << true;
    QTest::newRow("release while the Aborted box is up") << true << false;
}

void TestSubmitting::aQuickEscEndsOnlyTheRunUnderWay()
{
    QFETCH(bool, releaseOnTheBox);
    QFETCH(bool, focusInThePage);
    list().setCurrentRow(0);
    QWindow* window = mainWindowHandle();
    // Esc must end the run whether the focus sits in the page or on the button.
    QWidget* focus = focusInThePage ? program->windows->view1().widget()->focusProxy()
                                    : static_cast<QWidget*>(button("autoSubmitButton"));
    focus->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), focus);
    QTimer esc;
    connect(&esc, &QTimer::timeout, this, [&] {
        // Waits until a row is posted while the submitter is still running.
        if (program->directory.submissions().isEmpty() || !program->form().submitter().isSubmitting())
            return;
        esc.stop();
        if (releaseOnTheBox)
            QTest::keyPress(window, Qt::Key_Escape);
        else
            QTest::keyClick(window, Qt::Key_Escape);
    });
    esc.start(10);
    // Runs when a box comes up; the release goes to the main window, which the modal box blocks.
    program->boxes.onBox = [&](QMessageBox*) {
        if (releaseOnTheBox)
            QTest::keyRelease(window, Qt::Key_Escape); // blocked by the box: never seen
    };

    button("autoSubmitButton")->click();
    QVERIFY(program->settle());
    // Cleared so later cases' boxes send no keys.
    program->boxes.onBox = nullptr;

    QVERIFY(program->directory.submissions().size() < kList.size());
    QCOMPARE(firstParagraphs(program->boxes.texts), (QStringList{question(5), Submitter::kAborted}));
    QTRY_VERIFY(!program->windows->view1().isBusy());
    // A following run must post all five rows, so the lost release left no Esc waiting.
    nextRunSendsEveryRow();
}

void TestSubmitting::anEscElsewhereNeverReachesARun_data()
{
    QTest::addColumn<bool>("duringTheRun");
    QTest::newRow("About box closed before the run, release lost") << false;
    QTest::newRow("Quick Finder during the run") << true;
}

void TestSubmitting::anEscElsewhereNeverReachesARun()
{
    QFETCH(bool, duringTheRun);
    list().setCurrentRow(0);
    mainWindowHandle();
    QWidget* other = duringTheRun ? static_cast<QWidget*>(&program->windows->quickFinderWindow())
                                  : static_cast<QWidget*>(&program->windows->aboutBox());
    const auto escInOther = [&] {
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other));
        // During the run press and release both go to the other window; before the run only the
        // press is sent, as if the release was lost when the About box closed.
        QTest::keyPress(other->windowHandle(), Qt::Key_Escape);
        if (duringTheRun)
            QTest::keyRelease(other->windowHandle(), Qt::Key_Escape);
        other->hide();
        program->window().activateWindow();
    };
    QTimer esc;
    connect(&esc, &QTimer::timeout, this, [&] {
        if (program->directory.submissions().isEmpty())
            return;
        esc.stop();
        escInOther();
    });
    if (duringTheRun)
        esc.start(10);
    else
        escInOther();

    button("autoSubmitButton")->click();
    QVERIFY(program->settle());

    // All five rows are posted: an Esc in another window never aborts the run.
    QCOMPARE(submittedRefs(program->directory), refsFrom(0));
    QCOMPARE(program->boxes.texts, (QStringList{question(5), Submitter::finishedMessage(5)}));
}

void TestSubmitting::oneEnterStartsOneRun_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("on the Auto Submit button") << "autoSubmitButton";
    QTest::newRow("in the list") << "currentListGrid";
}

void TestSubmitting::oneEnterStartsOneRun()
{
    QFETCH(QString, focus);
    list().setCurrentRow(0);
    QWindow* window = mainWindowHandle();
    // Tab focus, as a keyboard user would reach the widget.
    program->window().findChild<QWidget*>(focus)->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);

    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(program->settle());
    QTest::qWait(300); // room for a second run, were one posted

    QCOMPARE(submittedRefs(program->directory), refsFrom(0));
    // One question and one finish message mean one run.
    QCOMPARE(program->boxes.texts, (QStringList{question(5), Submitter::finishedMessage(5)}));
}

void TestSubmitting::enterOnTheAbortedBoxOnlyClosesIt()
{
    list().setCurrentRow(0);
    QWindow* window = mainWindowHandle();
    button("autoSubmitButton")->setFocus(Qt::TabFocusReason);
    QTimer keys;
    bool escSent = false;
    QStringList closedByEnter;
    connect(&keys, &QTimer::timeout, this, [&] {
        // Esc is sent once, after the first post, while the run lasts.
        if (!escSent && !program->directory.submissions().isEmpty() &&
            program->form().submitter().isSubmitting()) {
            escSent = true;
            QTest::keyClick(window, Qt::Key_Escape);
        }
        // Presses Return on the Aborted box whenever it is the active modal box, recording its
        // text.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible() && box->text().startsWith(Submitter::kAborted)) {
            closedByEnter.append(box->text());
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        }
    });
    keys.start(10);
    // Keeps the Aborted box open for real keys instead of letting the harness answer it.
    program->boxes.holdOpen = [](QMessageBox* box) { return box->text().startsWith(Submitter::kAborted); };

    // Return on the focused button starts the run.
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(program->settle());
    QTest::qWait(300);
    keys.stop();
    program->boxes.holdOpen = nullptr;

    QCOMPARE(firstParagraphs(closedByEnter), QStringList{Submitter::kAborted});
    QCOMPARE(program->boxes.texts, QStringList{question(5)}); // the question came once
    QVERIFY(program->directory.submissions().size() < kList.size());
    QVERIFY(!program->form().submitter().isSubmitting());
    QTRY_VERIFY(!program->windows->view1().isBusy());
}

// The user clicks about while a slow run is under way: the commands that would disturb it do nothing,
// and every carnival still gets the post once.
void TestSubmitting::whatWouldDisturbARunIsDisabledWhileItLasts()
{
    // 400 ms answers give the 100 ms meddling timer several turns during the run.
    program->directory.setAnswerDelay(400);
    list().setCurrentRow(0);
    const QStringList disturbing = {"refreshButton",      "resetPageButton",  "openListButton",
                                    "clearListButton",    "deleteItemButton", "addItemButton",
                                    "manualSubmitButton", "autoSubmitButton", "checkInactivesButton"};
    QStringList enabledDuringRun;
    QTimer meddle;
    connect(&meddle, &QTimer::timeout, this, [&] {
        // Checks and clicks only while a run lasts.
        if (!program->form().isSubmitting())
            return;
        // Each button found enabled during the run is recorded once, by name.
        for (const QString& name : disturbing)
            if (button(qPrintable(name))->isEnabled() && !enabledDuringRun.contains(name))
                enabledDuringRun.append(name);
        if (program->form().quickFinder.isAddAllowed() && !enabledDuringRun.contains("Quick Finder's Add"))
            enabledDuringRun.append("Quick Finder's Add");
        // Real clicks on buttons that must be disabled, so they must do nothing.
        QTest::mouseClick(button("refreshButton"), Qt::LeftButton);
        QTest::mouseClick(button("resetPageButton"), Qt::LeftButton);
        // Keys and menus reach the same commands: the logic refuses them as well.
        program->form().refreshPage(Tab::CurrentList);
        program->form().resetPage(Tab::CurrentList);
        // Refused: the list still has six rows after the run.
        program->form().clearList(Tab::CurrentList);
    });
    meddle.start(100);

    button("autoSubmitButton")->click();
    QVERIFY(program->settle());
    meddle.stop();

    QCOMPARE(submittedRefs(program->directory), refsFrom(0));
    QCOMPARE(program->boxes.texts, (QStringList{question(5), Submitter::finishedMessage(5)}));
    QVERIFY2(enabledDuringRun.isEmpty(), qPrintable(enabledDuringRun.join(", ")));
    QCOMPARE(list().rows(), 6);
    // Once the run ends, these commands are enabled again.
    for (const char* name : {"refreshButton", "resetPageButton", "openListButton", "autoSubmitButton"})
        QVERIFY2(button(name)->isEnabled(), name);
    // Quick Finder's Add is allowed again after the run.
    QVERIFY(program->form().quickFinder.isAddAllowed());
}

QTEST_MAIN(TestSubmitting)
#include "TestSubmitting.moc"
