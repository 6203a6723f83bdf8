// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

/// Object names of the main window's controls whose state the submission run sets.
namespace Controls {
inline const QString StatusBar = QStringLiteral("statusBar");
inline const QString Submitting = QStringLiteral("submittingLabel");
inline const QString Submitting2 = QStringLiteral("submittingHintLabel");
/// The run's progress bar; its text is "done/total".
inline const QString SubmitProgress = QStringLiteral("submitProgressBar");

/// Every name above: the main window's control states accept these and no others.
inline QStringList all()
{
    return {StatusBar, Submitting, Submitting2, SubmitProgress};
}
} // namespace Controls
