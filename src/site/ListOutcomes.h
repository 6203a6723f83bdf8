// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lists/RowStatus.h"
#include "site/SubmissionHistory.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class CarnivalList;

/// Shows in a list's status column what became of each row's carnival for one post: the latest
/// outcome the history holds for the permalink, with its local time and reason. Refreshed from the
/// history when the permalink or the list changes, and row by row as a run reports its rows.
class ListOutcomes final : public QObject
{
    Q_OBJECT

public:
    ListOutcomes(SubmissionHistory& history, CarnivalList& list, QObject* parent = nullptr);

    /// The post whose outcomes are shown; a post of another key shows its own (an empty one, none).
    void setPermalink(const QString& permalink);
    QString permalink() const { return m_permalink; }
    /// Reads every row's outcome from the history again.
    void refresh();
    /// A row of a run ended: its carnival shows this outcome. A skipped row keeps what it showed.
    void rowOutcome(const QString& carnivalRef, SubmissionAttempt::Outcome outcome, const QDateTime& time,
                    const QString& reason = {});

    /// The status shown for an outcome: the outcome's word and its local time.
    static RowStatus statusOf(SubmissionAttempt::Outcome outcome, const QDateTime& time,
                              const QString& reason);

private:
    SubmissionHistory& m_history;
    CarnivalList& m_list;
    QString m_permalink;
};
