// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/PageSubmissionRecorder.h"

#include "platform/Desktop.h"
#include "site/AnswerCopies.h"
#include "site/SubmitPage.h"

namespace {
// Returns the first value with that name; a missing name and an empty value both give an empty
// string.
QString valueOf(const QList<QPair<QString, QString>>& pairs, const QString& name)
{
    for (const auto& [key, value] : pairs)
        if (key == name)
            return value;
    return {};
}
} // namespace

PageSubmissionRecorder::PageSubmissionRecorder(BrowserView& view, SubmissionHistory& history,
                                               Desktop& desktop, std::function<bool()> runActive,
                                               AnswerCopies* copies, QObject* parent)
    : QObject(parent), m_view(view), m_history(history), m_desktop(desktop),
      m_runActive(std::move(runActive)), m_copies(copies)
{
    // Single-shot: the limit covers one answer. formHeld starts it for each post that is let go,
    // and end stops it.
    m_limit.setSingleShot(true);
    m_limit.setInterval(kDefaultAnswerLimitMs);
    // From here on, a post the user makes in the view is held and reported through
    // formSubmitRequested; nothing leaves until sendHeldForm.
    m_view.holdUserPosts(true);
    connect(&m_view, &BrowserView::formSubmitRequested, this, &PageSubmissionRecorder::formHeld);
    connect(&m_view, &BrowserView::loadFinished, this, &PageSubmissionRecorder::loadFinished);
    // If the limit runs out before an answer is judged, the attempt ends as unknown, with the
    // view's current address as evidence and status 0.
    connect(&m_limit, &QTimer::timeout, this, [this] {
        end(SubmissionAttempt::Outcome::Unknown, DirectoryProfile::kNoReadableAnswer, 0,
            {m_view.url(), {}, {}});
    });
}

SubmissionAttempt PageSubmissionRecorder::attemptOf(const HeldForm& form)
{
    const QString carnival = QString::fromLatin1(SubmitPage::kCarnivalSelect);
    const QString category = QString::fromLatin1(SubmitPage::kCategorySelect);
    SubmissionAttempt attempt;
    // The time is taken in UTC when the form is held, before the record is written.
    attempt.time = QDateTime::currentDateTimeUtc();
    attempt.permalink = valueOf(form.fields, QString::fromLatin1(SubmitPage::kPermalinkField)).trimmed();
    // The directory's form names its title "post_title"; older forms "title".
    attempt.postTitle = valueOf(form.fields, QStringLiteral("post_title"));
    if (attempt.postTitle.isEmpty())
        attempt.postTitle = valueOf(form.fields, QString::fromLatin1(SubmitPage::kTitleField));
    attempt.carnivalRef = valueOf(form.fields, carnival);
    attempt.carnivalName = valueOf(form.chosenTexts, carnival);
    attempt.categoryRef = valueOf(form.fields, category);
    // An empty category is stored as "0", so the attempt always carries a category ref.
    if (attempt.categoryRef.isEmpty())
        attempt.categoryRef = QStringLiteral("0");
    attempt.categoryName = valueOf(form.chosenTexts, category);
    return attempt;
}

void PageSubmissionRecorder::formHeld(const HeldForm& form)
{
    // One post from the page at a time, and none while a run has the page.
    if (m_pending.id != 0 || (m_runActive && m_runActive())) {
        m_view.dropHeldForm();
        return;
    }
    SubmissionAttempt attempt = attemptOf(form);
    // A closed history gives id 0 just as a failed add does; in both cases the post is dropped
    // below and never sent unrecorded.
    const qint64 id = m_history.isOpen() ? m_history.add(attempt) : 0;
    if (id == 0) {
        m_view.dropHeldForm();
        const QString why = m_history.problem().isEmpty() ? tr("The submission history is not available.")
                                                          : m_history.problem();
        m_desktop.showMessage(tr("The post was not sent, because it could not be recorded: %1").arg(why));
        return;
    }
    // The pending record is written before sendHeldForm, so a post that has gone out always has an
    // attempt in the history, even if the program stops before the answer.
    attempt.id = id;
    m_pending = attempt;
    // The timer starts before the send, so an answer that never comes still ends the attempt.
    m_limit.start();
    m_view.sendHeldForm();
}

void PageSubmissionRecorder::loadFinished(bool ok)
{
    // Loads that finish with no post pending, such as ordinary navigation, are ignored.
    if (m_pending.id == 0)
        return;
    const LoadResult load = m_view.lastLoad();
    // The order of these checks matters: a load that failed before its request left is Failed
    // ("not sent"); any HTTP status of 400 or more is Failed even when ok is true; any other
    // failed load is Unknown.
    if (!ok && load.failedBeforeSending) {
        end(SubmissionAttempt::Outcome::Failed, tr("not sent: the directory could not be reached"), 0,
            {load.url, {}, {}});
        return;
    }
    if (load.httpStatus >= 400) {
        end(SubmissionAttempt::Outcome::Failed, QStringLiteral("HTTP %1").arg(load.httpStatus),
            load.httpStatus, {load.url, {}, {}});
        return;
    }
    if (!ok) {
        end(SubmissionAttempt::Outcome::Unknown, DirectoryProfile::kNoReadableAnswer, load.httpStatus,
            {load.url, {}, {}});
        return;
    }
    // The profile is asked for at answer time, so setProfileSource can change it between posts.
    const DirectoryProfile profile = m_profile();
    m_view.requestAnswer(
        profile.errorSelectors, profile.messageSelectors, this,
        [this, status = load.httpStatus](const std::optional<PageAnswer>& page) { judge(page, status); });
}

void PageSubmissionRecorder::judge(const std::optional<PageAnswer>& page, int status)
{
    // The attempt may already have ended, for example by the time limit, while the answer was
    // read; that late verdict is then dropped.
    if (m_pending.id == 0)
        return;
    if (!page) {
        end(SubmissionAttempt::Outcome::Unknown, DirectoryProfile::kNoReadableAnswer, status,
            {m_view.url(), {}, {}});
        return;
    }
    const DirectoryProfile::Verdict verdict = m_profile().judge(*page);
    // Errors take precedence: when the page shows both errors and messages, only the errors become
    // the page message.
    AnswerEvidence evidence{page->url, page->title,
                            (page->errors.isEmpty() ? page->messages : page->errors).join(QLatin1Char(' '))};
    // A page without marked messages: its first words say what it is.
    if (evidence.pageMessage.isEmpty())
        evidence.pageMessage = page->text.simplified().left(200);
    switch (verdict.kind) {
    case DirectoryProfile::Verdict::Kind::Submitted:
        end(SubmissionAttempt::Outcome::Submitted, kSentFromPage, status, evidence);
        return;
    case DirectoryProfile::Verdict::Kind::Refused:
        end(SubmissionAttempt::Outcome::Refused, verdict.words, status, evidence);
        return;
    case DirectoryProfile::Verdict::Kind::Unknown:
        end(SubmissionAttempt::Outcome::Unknown, verdict.words, status, evidence);
        return;
    }
}

void PageSubmissionRecorder::end(SubmissionAttempt::Outcome outcome, const QString& reason, int status,
                                 const AnswerEvidence& evidence)
{
    // end can be reached from the timer, the load and the judge; only the first call for a pending
    // attempt records anything.
    if (m_pending.id == 0)
        return;
    m_limit.stop();
    SubmissionAttempt attempt = m_pending;
    // The pending slot is cleared before the history is written, so the next post from the page is
    // accepted whatever finish returns.
    m_pending = {};
    attempt.outcome = outcome;
    attempt.reason = reason;
    attempt.httpStatus = status;
    attempt.evidence = evidence;
    m_history.finish(attempt.id, outcome, reason, status, evidence);
    // A copy is kept unless the attempt failed with no final address; the failures decided from
    // the load carry load.url, so they too get a copy whenever that URL is not empty.
    if (outcome != SubmissionAttempt::Outcome::Failed || !evidence.finalUrl.isEmpty())
        keepCopy(attempt.id);
    emit recorded(attempt);
}

void PageSubmissionRecorder::keepCopy(qint64 id)
{
    // No copy is made without a copies object, or when startRun returns false.
    if (!m_copies || !m_copies->startRun())
        return;
    const QString path = m_copies->pathFor(id);
    m_view.saveCopy(path, this, [this, id, path](bool saved) {
        const QString copy = saved ? AnswerCopies::savedCopy(path) : QString();
        // The copy's path is linked to the attempt only when saving worked and savedCopy gives a
        // non-empty path; this happens after finish has written the outcome.
        if (!copy.isEmpty())
            m_history.setAnswerCopy(id, copy);
    });
}
