// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/SubmissionHistory.h"

// Gives each outcome the name it is stored under. outcomeFromName reads these names back, so the
// two lists of six names must stay in step.
QString SubmissionAttempt::outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Pending:
        return QStringLiteral("pending");
    case Outcome::Submitted:
        return QStringLiteral("submitted");
    case Outcome::Failed:
        return QStringLiteral("failed");
    case Outcome::Skipped:
        return QStringLiteral("skipped");
    case Outcome::Unknown:
        return QStringLiteral("unknown");
    case Outcome::Refused:
        return QStringLiteral("refused");
    }
    // Reached only by a value outside the enum, which is then stored as pending.
    return QStringLiteral("pending");
}

SubmissionAttempt::Outcome SubmissionAttempt::outcomeFromName(const QString& name)
{
    if (name == QLatin1String("submitted"))
        return Outcome::Submitted;
    if (name == QLatin1String("failed"))
        return Outcome::Failed;
    if (name == QLatin1String("skipped"))
        return Outcome::Skipped;
    if (name == QLatin1String("unknown"))
        return Outcome::Unknown;
    if (name == QLatin1String("refused"))
        return Outcome::Refused;
    // Any other text, including "pending", an empty string or a misspelt name, reads back as
    // Pending.
    return Outcome::Pending;
}

QString SubmissionAttempt::outcomeText(Outcome outcome)
{
    // Pending and Unknown share one text, and every other outcome shows its stored name, e.g.
    // Refused shows "refused".
    return outcome == Outcome::Pending || outcome == Outcome::Unknown ? QStringLiteral("outcome unknown")
                                                                      : outcomeName(outcome);
}
