// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <cstdio>
#include <memory>

/// `vorlix-pro --submit LIST.bcl --permalink URL [--field NAME=VALUE]... [--site URL] [--resubmit]`:
/// the Auto Submit run over every row of the list, without a window (the browser view works
/// offscreen). The run is the window's own (Submitter): its checks, each row's category, the
/// outcomes, the history; carnivals already done are skipped without asking, unless resubmit.
struct HeadlessSubmitOptions
{
    QString listFile;
    QString permalink;
    QList<QPair<QString, QString>> fields; // other fields of the form, by name
    QString site;                          // scheme, host and port of the directory
    bool resubmit =
        false;        // also sends to carnivals whose outcome is unknown, and despite a history started anew
    bool yes = false; // a run of more than Submitter::kLongRun carnivals starts
    QString historyFile;     // empty: the user's data folder
    QString postDetailsFile; // the details the window remembered (blog name, e-mail...); empty: none
};

/// The exit codes of a run without a window.
enum HeadlessExit : int
{
    kAllDone = 0,
    kSomeFailed = 1,
    kBadInput = 2,
    kNotRecorded = 3, // the history cannot record the run, another run holds it, or it was started anew
    kOutcomeUnknown = 4
};

/// The run without a window, as a job: start() returns at once; finished(code) comes from the event
/// loop once the run has ended. It prints "k/N <carnival>: submitted | failed (<reason>) |
/// unknown (<reason>) | skipped" per row to out, then a summary; reasons that stop it go to err. The
/// code is a HeadlessExit, or 128 plus the number of the signal (SIGHUP, SIGINT, SIGTERM) that ended
/// the run the way Esc ends it.
class HeadlessSubmit final : public QObject
{
    Q_OBJECT

public:
    HeadlessSubmit(const HeadlessSubmitOptions& options, std::FILE* out, std::FILE* err,
                   QObject* parent = nullptr);
    ~HeadlessSubmit() override;

    void start();
    int exitCode() const { return m_code; }

signals:
    void finished(int code);

private:
    struct Parts;

    /// The checks that need no page, then the history and the run's parts; -1 when they passed.
    int prepare();
    void formLoaded(bool ok);
    /// Writes the post's fields into the loaded form; empty when done, else why not.
    QString fillPostFields();
    void startRun();
    int runEnded();
    void clearProgress();
    void end(int code);

    HeadlessSubmitOptions m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    std::unique_ptr<Parts> m_parts;
    QMetaObject::Connection m_formLoad;
    int m_code = -1;
    bool m_ended = false;
};
