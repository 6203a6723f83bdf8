// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/SubmissionRun.h"

#include "site/SubmitPage.h"
#include "site/Submitter.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
const QString kPermalinkField = QString::fromLatin1(SubmitPage::kPermalinkField);

bool noCategory(const QString& ref)
{
    return ref.isEmpty() || ref == QLatin1String("0");
}

/// A field whose answer only a person can give, and that is good for one post only.
bool asksAPerson(const QString& name, const QString& label)
{
    static const QRegularExpression question(
        QStringLiteral("captcha|challenge|question|verif|security|human|riddle|quiz"),
        QRegularExpression::CaseInsensitiveOption);
    return question.match(name).hasMatch() || question.match(label).hasMatch();
}

AnswerEvidence evidenceOf(const PageAnswer& page)
{
    return {page.url, page.title,
            (page.errors.isEmpty() ? page.messages : page.errors).join(QLatin1Char(' '))};
}
} // namespace

SubmissionRun::SubmissionRun(BrowserView& view, SubmissionHistory& history, const DirectoryProfile& profile,
                             Setup setup, QObject* parent)
    : QObject(parent), m_view(view), m_history(history), m_profile(profile), m_setup(std::move(setup))
{
    qRegisterMetaType<SubmissionRun::RowReport>();
    qRegisterMetaType<SubmissionRun::Summary>();
    m_timer.setSingleShot(true);
    // The pace is a promise to the directory: never a little early.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SubmissionRun::timerFired);
    for (const auto& [name, value] : std::as_const(m_setup.fields))
        m_knownFields.insert(name);
}

QString SubmissionRun::askUserMessage()
{
    return QCoreApplication::translate("Submitter", "The directory asks something only you can answer: "
                                                    "answer it in the page, then press Continue");
}

QString SubmissionRun::loginMessage()
{
    return QCoreApplication::translate(
        "Submitter", "The directory asks you to log in: log in in the page, then press Continue");
}

void SubmissionRun::start()
{
    if (m_state != State::Idle)
        return;
    m_summary = Summary{};
    m_summary.total = total();
    m_loadStarted = connect(&m_view, &BrowserView::loadStarted, this, [this] {
        if (m_state == State::LoadingForm || m_state == State::AwaitingAnswer)
            m_loadSeen = true;
    });
    m_loadFinished = connect(&m_view, &BrowserView::loadFinished, this, [this] {
        if (!m_loadSeen)
            return; // a load begun before the run asked for one is not its answer
        if (m_state == State::LoadingForm)
            formLoaded();
        else if (m_state == State::AwaitingAnswer)
            answerLoaded();
    });
    emit progressed(0, total());
    beginRow();
}

void SubmissionRun::cancel()
{
    if (!isRunning() || m_cancelled)
        return;
    m_cancelled = true;
    switch (m_state) {
    case State::AwaitingAnswer:
        // Nothing more is sent; the answer under way is still worth a short wait.
        if (m_timer.remainingTime() > m_setup.timing.escAnswerGraceMs)
            m_timer.start(m_setup.timing.escAnswerGraceMs);
        return;
    case State::SavingCopy:
    case State::ReadingAnswer:
        return; // ends once the answer is recorded
    default:
        endRun(End::Aborted);
        return;
    }
}

void SubmissionRun::close()
{
    if (!isRunning())
        return;
    if (m_recordId != 0 && rowWasSent()) {
        const QString why = QStringLiteral("the window was closed before the answer came");
        finishRecord(SubmissionAttempt::Outcome::Unknown, why, 0);
        reportRow(RowReport::Outcome::Unknown, why);
    }
    endRun(End::Closed);
}

void SubmissionRun::resume()
{
    if (m_state != State::Paused)
        return;
    emit resumed();
    fillRow();
}

void SubmissionRun::timerFired()
{
    switch (m_state) {
    case State::Pacing:
        fillRow();
        return;
    case State::LoadingForm:
        formLost();
        return;
    case State::AwaitingAnswer: {
        const QString why =
            m_cancelled
                ? QStringLiteral("stopped before the answer came")
                : QStringLiteral("no answer within %1 s").arg((m_setup.timing.answerTimeoutMs + 999) / 1000);
        finishRecord(SubmissionAttempt::Outcome::Unknown, why, 0);
        reportRow(RowReport::Outcome::Unknown, QStringLiteral("%1: %2").arg(why, kUnknownAdvice));
        if (m_cancelled)
            endRun(m_historyFailed ? End::NotRecorded : End::Aborted, row().carnival);
        else
            endRun(m_historyFailed ? End::NotRecorded : End::Failed,
                   m_historyFailed ? row().carnival : QStringLiteral("the directory did not answer"));
        return;
    }
    case State::BackingOff:
        backOffTick();
        return;
    default:
        return;
    }
}

void SubmissionRun::beginRow()
{
    if (m_index >= total()) {
        endRun(End::Finished);
        return;
    }
    if (m_cancelled) {
        endRun(End::Aborted);
        return;
    }
    m_pageChanges = 0;
    m_formLoads = 0;
    emit rowStarted(m_index + 1, total(), row().carnival, row().gridRow);
    m_state = State::Pacing;
    // The pace runs from the last answer: reading, copying and recording it take part of it.
    const qint64 sinceAnswer = m_sinceAnswer.isValid() ? m_sinceAnswer.elapsed() : 0;
    startTimer(m_setup.manual ? 0 : int(std::max<qint64>(0, m_setup.timing.paceMs - sinceAnswer)));
}

void SubmissionRun::fillRow()
{
    if (m_cancelled) {
        endRun(End::Aborted);
        return;
    }
    bool onForm = false;
    try {
        onForm = !m_view.isBusy() && m_view.hasDocument() && m_view.url() == m_setup.formAddress;
    } catch (const std::exception&) {
    }
    if (!onForm) {
        reloadForm();
        return;
    }
    m_state = State::Filling;
    const int step = ++m_step;
    m_view.fillForm(fillFor(row()), this, [this, step](const FormState& state) {
        if (step == m_step)
            rowFilled(state);
    });
    // Written while the page writes the row, so that the durable record costs the post no time.
    if (m_state == State::Filling && !writePendingRecord())
        endRun(End::NotRecorded, row().carnival);
}

void SubmissionRun::reloadForm()
{
    if (++m_formLoads > 2) {
        formLost();
        return;
    }
    m_state = State::LoadingForm;
    m_loadSeen = false;
    startTimer(m_setup.timing.formTimeoutMs);
    m_view.navigate(m_setup.formAddress);
}

void SubmissionRun::formLoaded()
{
    m_timer.stop();
    const LoadResult load = m_view.lastLoad();
    if (!load.ok || load.httpStatus >= 400) {
        formLost();
        return;
    }
    fillRow();
}

void SubmissionRun::formLost()
{
    const QString why = QStringLiteral("the submission form could not be loaded again");
    reportRow(RowReport::Outcome::Failed, why);
    endRun(End::Failed, why);
}

FormFill SubmissionRun::fillFor(const Row& row) const
{
    FormFill fill;
    fill.submitButton = QString::fromLatin1(SubmitPage::kSubmitButton);
    fill.carnivalSelect = QString::fromLatin1(SubmitPage::kCarnivalSelect);
    fill.categorySelect = QString::fromLatin1(SubmitPage::kCategorySelect);
    fill.carnivalRef = row.carnivalRef;
    fill.categoryRef = noCategory(row.categoryRef) ? QString() : row.categoryRef;
    // An answer to a question is good for one post: the user gives it again in the page.
    for (const auto& field : m_setup.fields)
        if (!asksAPerson(field.first, QString()))
            fill.fields.append(field);
    return fill;
}

void SubmissionRun::rowFilled(const FormState& state)
{
    if (m_state != State::Filling)
        return;
    if (!state.found) {
        // The page was replaced while the row was written, or it is not the form: load the form again.
        reloadForm();
        return;
    }
    bool stopsRun = false;
    bool asksUser = false;
    const QString problem = problemWith(state, stopsRun, asksUser);
    if (asksUser && m_setup.canPause && !m_cancelled) {
        discardUnsentRecord();
        pauseForUser(askUserMessage() + QStringLiteral("\n\n") + problem);
        return;
    }
    if (!problem.isEmpty()) {
        if (!finishRecord(SubmissionAttempt::Outcome::Failed, problem, 0)) {
            endRun(End::NotRecorded, row().carnival);
            return;
        }
        if (asksUser) {
            rowEnded(RowReport::Outcome::Failed, problem);
            if (m_state != State::Done)
                endRun(End::AskedUser, problem);
            return;
        }
        if (stopsRun) {
            reportRow(RowReport::Outcome::Failed, problem);
            endRun(End::Failed, problem);
            return;
        }
        rowEnded(RowReport::Outcome::Failed, problem);
        return;
    }
    send();
}

QString SubmissionRun::problemWith(const FormState& state, bool& stopsRun, bool& asksUser) const
{
    const Row& wanted = row();
    if (state.carnivalRef != wanted.carnivalRef)
        return kCarnivalGone;
    // A disabled option is chosen but never sent: the post would go out without its carnival.
    if (state.carnivalDisabled)
        return kCarnivalClosed;
    if (!noCategory(wanted.categoryRef) && state.categoryRef != wanted.categoryRef)
        return kCategoryGone;
    bool hasPermalink = false;
    QStringList questions;
    for (const FormField& field : state.fields) {
        if (field.name == kPermalinkField)
            hasPermalink = true;
        if (field.value.isEmpty() && (field.required || asksAPerson(field.name, field.label)))
            questions.append(field.label.isEmpty() ? field.name : field.label);
    }
    if (!hasPermalink) {
        stopsRun = true;
        return kNoPermalinkField;
    }
    // What will be sent is what the user gave: a form that changed a field under us is not sent.
    for (const auto& [name, value] : std::as_const(m_setup.fields)) {
        if (asksAPerson(name, QString()))
            continue;
        for (const FormField& field : state.fields)
            if (field.name == name && field.value != value) {
                stopsRun = true;
                return QStringLiteral("the form did not keep the field \"%1\"").arg(name);
            }
    }
    if (!questions.isEmpty()) {
        asksUser = true;
        return QStringLiteral("the directory asks something only you can answer (%1)")
            .arg(questions.join(QStringLiteral(", ")));
    }
    return QString();
}

void SubmissionRun::pauseForUser(const QString& message)
{
    m_state = State::Paused;
    m_timer.stop();
    emit paused(message);
}

void SubmissionRun::send()
{
    // The pending record was written durably with the fill: a crash from here on leaves it
    // "outcome unknown". Without that record nothing is posted.
    if (m_recordId == 0) {
        endRun(End::NotRecorded, row().carnival);
        return;
    }
    // Listening before the click: an answer that loads at once must not be missed.
    m_state = State::AwaitingAnswer;
    m_loadSeen = false;
    startTimer(m_cancelled ? m_setup.timing.escAnswerGraceMs : m_setup.timing.answerTimeoutMs);
    const int step = ++m_step;
    m_view.submitForm(this, [this, step](bool sent) {
        if (step == m_step)
            clicked(sent);
    });
}

void SubmissionRun::clicked(bool sent)
{
    if (sent || m_state != State::AwaitingAnswer || m_loadSeen)
        return;
    // The form went away between the fill and the click: nothing was sent. Write the row again.
    m_timer.stop();
    finishRecord(SubmissionAttempt::Outcome::Failed, QStringLiteral("not sent: the page changed"), 0);
    if (m_historyFailed) {
        endRun(End::NotRecorded, row().carnival);
        return;
    }
    if (++m_pageChanges < kPageChangeLimit) {
        fillRow();
        return;
    }
    rowEnded(RowReport::Outcome::Failed, QStringLiteral("the page kept changing"));
}

void SubmissionRun::answerLoaded()
{
    m_timer.stop();
    const LoadResult load = m_view.lastLoad();
    // The answer came when the engine had it, not when the view had checked it.
    m_sinceAnswer = load.sinceEnded;
    if (!m_sinceAnswer.isValid())
        m_sinceAnswer.start();
    m_lastStatus = load.httpStatus;
    if (!load.ok && load.httpStatus < 400) {
        if (load.failedBeforeSending) {
            // The directory could not be reached: the post never left, and the next one would not either.
            const QString why = QStringLiteral("the directory could not be reached");
            finishRecord(SubmissionAttempt::Outcome::Failed, why, 0);
            reportRow(RowReport::Outcome::Failed, why);
            endRun(End::Failed, why);
            return;
        }
        // The connection ended without a readable answer: the post may have arrived.
        finishRecord(SubmissionAttempt::Outcome::Unknown, QStringLiteral("no answer"), 0);
        reportRow(RowReport::Outcome::Unknown, QStringLiteral("no answer: %1").arg(kUnknownAdvice));
        endRun(End::Failed, QStringLiteral("the connection ended before the directory's answer came"));
        return;
    }
    saveAnswerCopy();
}

void SubmissionRun::saveAnswerCopy()
{
    m_answerCopy.clear();
    const QString path = m_setup.copies ? m_setup.copies->pathFor(m_recordId) : QString();
    if (path.isEmpty()) {
        readAnswer();
        return;
    }
    m_state = State::SavingCopy;
    const int step = ++m_step;
    // The copy is taken before anything else loads: it is this row's answer, as the directory gave it.
    m_view.saveCopy(path, this, [this, step, path](bool saved) {
        if (step != m_step)
            return;
        if (saved)
            m_answerCopy = AnswerCopies::savedCopy(path);
        readAnswer();
    });
}

void SubmissionRun::readAnswer()
{
    m_state = State::ReadingAnswer;
    const int step = ++m_step;
    m_view.requestAnswer(m_profile.errorSelectors, m_profile.messageSelectors, this,
                         [this, step](const std::optional<PageAnswer>& page) {
                             if (step == m_step)
                                 answerRead(page);
                         });
}

void SubmissionRun::answerRead(const std::optional<PageAnswer>& page)
{
    if (m_state != State::ReadingAnswer)
        return;
    const LoadResult load = m_view.lastLoad();
    const int status = m_lastStatus;
    if (status >= 400) {
        AnswerEvidence evidence = page ? evidenceOf(*page) : AnswerEvidence{load.url, QString(), QString()};
        // An error page without marked elements: its first words say what it is.
        if (page && evidence.pageMessage.isEmpty())
            evidence.pageMessage = page->text.simplified().left(200);
        if (status == 429 || status == 503) {
            busyAnswer(load, evidence);
            return;
        }
        m_busyInARow = 0;
        const QString reason = Submitter::httpReason(status);
        finishRecord(SubmissionAttempt::Outcome::Failed, reason, status, evidence);
        rowEnded(RowReport::Outcome::Failed, reason);
        return;
    }
    m_busyInARow = 0;
    if (!page) {
        // No HTML document, or one that went away: the post may have arrived.
        finishRecord(SubmissionAttempt::Outcome::Unknown, DirectoryProfile::kNoReadableAnswer, status,
                     {load.url, QString(), QString()});
        rowEnded(RowReport::Outcome::Unknown,
                 QStringLiteral("%1: %2").arg(DirectoryProfile::kNoReadableAnswer, kUnknownAdvice));
        return;
    }
    const DirectoryProfile::Verdict verdict = m_profile.judge(*page);
    switch (verdict.kind) {
    case DirectoryProfile::Verdict::Kind::Submitted:
        finishRecord(SubmissionAttempt::Outcome::Submitted, QString(), status, evidenceOf(*page));
        rowEnded(RowReport::Outcome::Submitted, QString());
        return;
    case DirectoryProfile::Verdict::Kind::Refused:
        finishRecord(SubmissionAttempt::Outcome::Refused, verdict.words, status, evidenceOf(*page));
        if (verdict.words == DirectoryProfile::kAsksToLogIn && !m_historyFailed) {
            // Every post after this one would meet the same wall.
            if (m_setup.canPause && !m_cancelled) {
                m_recordId = 0;
                pauseForUser(loginMessage());
                return;
            }
            reportRow(RowReport::Outcome::Refused, verdict.words);
            endRun(End::AskedUser, verdict.words);
            return;
        }
        rowEnded(RowReport::Outcome::Refused, verdict.words);
        return;
    case DirectoryProfile::Verdict::Kind::Unknown:
        finishRecord(SubmissionAttempt::Outcome::Unknown, verdict.words, status, evidenceOf(*page));
        rowEnded(RowReport::Outcome::Unknown, QStringLiteral("%1: %2").arg(verdict.words, kUnknownAdvice));
        return;
    }
}

void SubmissionRun::busyAnswer(const LoadResult& load, const AnswerEvidence& evidence)
{
    const int status = m_lastStatus;
    const QString reason = Submitter::httpReason(status);
    ++m_busyInARow;
    if (load.retryAfterSeconds > kMaxRetryAfterSeconds || m_busyInARow >= kBusyLimit) {
        finishRecord(SubmissionAttempt::Outcome::Failed, reason, status, evidence);
        reportRow(RowReport::Outcome::Failed, reason);
        endRun(End::Busy, Submitter::busyMessage(status, load.retryAfterSeconds));
        return;
    }
    finishRecord(SubmissionAttempt::Outcome::Failed, reason + QStringLiteral(", tried again"), status,
                 evidence);
    if (m_historyFailed) {
        rowEnded(RowReport::Outcome::Failed, reason);
        return;
    }
    // Wait as asked, or a growing pause, then send the same row again.
    m_backOffLeft =
        load.retryAfterSeconds >= 0 ? load.retryAfterSeconds : kFirstBackOffSeconds << (m_busyInARow - 1);
    m_state = State::BackingOff;
    backOffTick();
}

void SubmissionRun::backOffTick()
{
    if (m_backOffLeft <= 0) {
        m_sinceAnswer.invalidate();
        emit waiting(0, Submitter::httpReason(m_lastStatus));
        fillRow();
        return;
    }
    emit waiting(m_backOffLeft, Submitter::httpReason(m_lastStatus));
    --m_backOffLeft;
    startTimer(m_setup.timing.secondMs);
}

void SubmissionRun::reportRow(RowReport::Outcome outcome, const QString& reason)
{
    const Row& ended = row();
    RowReport report{m_index + 1, total(), ended.carnival, ended.carnivalRef, outcome, reason, ended.gridRow};
    m_summary.rows.append(report);
    if (outcome == RowReport::Outcome::Submitted)
        ++m_summary.submitted;
    emit rowFinished(report);
}

void SubmissionRun::rowEnded(RowReport::Outcome outcome, const QString& reason)
{
    m_recordId = 0;
    const Row& ended = row();
    reportRow(outcome, reason);
    if (m_historyFailed) {
        // The outcome could not be written: the next post would not be recorded either.
        endRun(End::NotRecorded, m_index + 1 < total() ? m_setup.rows[m_index + 1].carnival : ended.carnival);
        return;
    }
    emit progressed(m_index + 1, total());
    ++m_index;
    nextRow();
}

void SubmissionRun::nextRow()
{
    if (m_cancelled && m_index < total()) {
        endRun(End::Aborted);
        return;
    }
    beginRow();
}

void SubmissionRun::endRun(End end, const QString& stopReason)
{
    if (m_state == State::Done)
        return;
    discardUnsentRecord();
    m_state = State::Done;
    m_timer.stop();
    disconnect(m_loadStarted);
    disconnect(m_loadFinished);
    m_summary.end = end;
    if (end == End::NotRecorded)
        m_summary.stopReason = Submitter::recordFailedMessage(stopReason, m_history.problem());
    else
        m_summary.stopReason = stopReason;
    emit finished(m_summary);
}

bool SubmissionRun::finishRecord(SubmissionAttempt::Outcome outcome, const QString& why, int status,
                                 const AnswerEvidence& evidence)
{
    if (m_recordId == 0)
        return true;
    const qint64 id = std::exchange(m_recordId, 0);
    if (m_history.finish(id, outcome, why, status, evidence)) {
        // A copy that cannot be linked leaves the record without one; the outcome stands.
        if (const QString copy = std::exchange(m_answerCopy, QString()); !copy.isEmpty())
            m_history.setAnswerCopy(id, copy);
        return true;
    }
    m_historyFailed = true;
    return false;
}

bool SubmissionRun::writePendingRecord()
{
    if (m_recordId != 0)
        return true; // the row's record, kept while its form was loaded again
    if (!writeSkippedRows())
        return false;
    m_recordId = m_history.add(attemptFor(row()));
    return m_recordId != 0;
}

void SubmissionRun::discardUnsentRecord()
{
    if (m_recordId == 0 || rowWasSent())
        return;
    // Left pending when it cannot be removed: "outcome unknown" is the safe side of a post not made.
    m_history.discard(std::exchange(m_recordId, 0));
}

bool SubmissionRun::rowWasSent() const
{
    return m_state == State::AwaitingAnswer || m_state == State::SavingCopy ||
           m_state == State::ReadingAnswer;
}

bool SubmissionRun::writeSkippedRows()
{
    while (!m_setup.skipped.isEmpty()) {
        SubmissionAttempt attempt = attemptFor(m_setup.skipped.first().first);
        attempt.outcome = SubmissionAttempt::Outcome::Skipped;
        attempt.reason = m_setup.skipped.first().second;
        if (m_history.add(attempt) == 0)
            return false;
        m_setup.skipped.removeFirst();
    }
    return true;
}

SubmissionAttempt SubmissionRun::attemptFor(const Row& row) const
{
    SubmissionAttempt attempt;
    attempt.time = QDateTime::currentDateTimeUtc();
    attempt.permalink = m_setup.permalink;
    attempt.postTitle = m_setup.postTitle;
    attempt.carnivalRef = row.carnivalRef;
    attempt.carnivalName = row.carnival;
    attempt.categoryRef = row.categoryRef;
    attempt.categoryName = row.category;
    attempt.listFile = m_setup.listFile;
    return attempt;
}

void SubmissionRun::startTimer(int milliseconds)
{
    m_timer.start(milliseconds);
}
