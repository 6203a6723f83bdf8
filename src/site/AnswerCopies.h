// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

/// The saved copies of the directory's answers, in the folder "answers" beside the submission
/// history: one folder per run, named by its start time (UTC), one file per attempt named by its id.
/// Only the copies of the last runs are kept, so that the disk use stays bounded.
class AnswerCopies final
{
public:
    static constexpr int kDefaultKeptRuns = 50;
    /// The setting (in the program's settings file) of how many runs keep their copies.
    static constexpr const char* kKeptRunsKey = "History/answerCopyRuns";

    /// folder: where the run folders go; keptRuns: how many runs keep their copies (at least one).
    explicit AnswerCopies(const QString& folder, int keptRuns = kDefaultKeptRuns);

    /// The folder beside the history file at historyPath.
    static QString folderBeside(const QString& historyPath);
    /// The setting read from the settings file; kDefaultKeptRuns when it is missing or not a number.
    static int keptRunsSetting(const QString& settingsFile);
    /// The copy a view saved for path: path itself, or the picture it made instead (path with the
    /// suffix ".png"); empty when neither exists.
    static QString savedCopy(const QString& path);

    QString folder() const { return m_folder; }
    int keptRuns() const { return m_keptRuns; }

    /// Starts a run's folder and drops the folders of runs beyond the kept number; false when the
    /// folder cannot be made (the run then keeps no copies, and pathFor gives nothing).
    bool startRun(const QDateTime& startUtc = QDateTime::currentDateTimeUtc());
    /// Where the copy of the answer to the attempt goes; empty before a run started.
    QString pathFor(qint64 attemptId) const;
    /// Removes the oldest run folders until keptRuns are left. Only folders named as runs are touched.
    void prune();

private:
    QString m_folder;
    QString m_runFolder;
    int m_keptRuns;
};
