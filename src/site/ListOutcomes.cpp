// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/ListOutcomes.h"

#include "lists/CarnivalList.h"
#include "site/Permalink.h"

#include <QLocale>

// The constructor does not read the history itself: with no permalink set yet there is nothing to
// show, and the first setPermalink or model reset fills the column.
ListOutcomes::ListOutcomes(SubmissionHistory& history, CarnivalList& list, QObject* parent)
    : QObject(parent), m_history(history), m_list(list)
{
    // The column is switched on once here, so the list shows its status column even before any
    // permalink is set.
    m_list.setStatusColumnShown(true);
    // Statuses go by carnival ref: a list opened anew shows the outcomes of its own carnivals.
    connect(&m_list, &QAbstractItemModel::modelReset, this, &ListOutcomes::refresh);
}

void ListOutcomes::setPermalink(const QString& permalink)
{
    const bool samePost = Permalink::key(permalink) == Permalink::key(m_permalink);
    m_permalink = permalink;
    if (!samePost)
        refresh();
}

void ListOutcomes::refresh()
{
    QHash<QString, RowStatus> statuses;
    // A blank permalink leaves the hash empty, so setStatuses clears the status of every row.
    if (!m_permalink.trimmed().isEmpty()) {
        const QHash<QString, SubmissionAttempt> latest = m_history.latestAttempts(m_permalink);
        for (auto it = latest.cbegin(); it != latest.cend(); ++it)
            statuses.insert(it.key(), statusOf(it->outcome, it->time, it->reason));
    }
    m_list.setStatuses(statuses);
}

void ListOutcomes::rowOutcome(const QString& carnivalRef, SubmissionAttempt::Outcome outcome,
                              const QDateTime& time, const QString& reason)
{
    // Skipped attempts are also left out of latestAttempts, so ignoring them here keeps the live
    // view the same as after a refresh.
    if (outcome == SubmissionAttempt::Outcome::Skipped)
        return;
    m_list.setStatus(carnivalRef, statusOf(outcome, time, reason));
}

RowStatus ListOutcomes::statusOf(SubmissionAttempt::Outcome outcome, const QDateTime& time,
                                 const QString& reason)
{
    using Outcome = SubmissionAttempt::Outcome;
    QString word;
    QString kind = SubmissionAttempt::outcomeName(outcome);
    switch (outcome) {
    case Outcome::Submitted:
        word = tr("submitted");
        break;
    case Outcome::Refused:
        word = tr("refused");
        break;
    case Outcome::Failed:
        word = tr("failed");
        break;
    case Outcome::Skipped:
        word = tr("skipped");
        break;
    // Pending and Unknown share one word and one kind name, so both look the same in the list.
    case Outcome::Pending:
    case Outcome::Unknown:
        word = tr("outcome unknown");
        kind = SubmissionAttempt::outcomeName(Outcome::Unknown);
        break;
    }
    const QString when = QLocale().toString(time.toLocalTime(), QLocale::ShortFormat);
    // With an invalid time the text is just the word, for example "failed"; with a valid one it is
    // the word followed by the local short-format date and time.
    const QString text = time.isValid() ? tr("%1 %2").arg(word, when) : word;
    // The last member holds the text plus the reason when there is one ("refused <time>:
    // <reason>"); without a reason it repeats the text.
    return {text, kind, reason.isEmpty() ? text : tr("%1: %2").arg(text, reason)};
}
