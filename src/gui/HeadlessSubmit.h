// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <cstdio>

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

/// Prints "k/N <carnival>: submitted | failed (<reason>) | unknown (<reason>) | skipped" per row to
/// out, then a summary; reasons that stop it go to err. Returns a HeadlessExit code, or 128 plus the
/// number of the signal (SIGHUP, SIGINT, SIGTERM) that ended the run the way Esc ends it.
int runHeadlessSubmit(const HeadlessSubmitOptions& options, std::FILE* out, std::FILE* err);
