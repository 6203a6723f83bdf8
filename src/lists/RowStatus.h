// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// What the grid shows of a row beside its carnival: display only, never part of the list's file.
struct RowStatus
{
    QString text;    // as the user reads it, such as "submitted 13/12/2026 10:02"
    QString kind;    // a word for its kind, such as "submitted" or "refused"
    QString toolTip; // the longer story, such as the directory's words
    bool isEmpty() const { return text.isEmpty(); }
    friend bool operator==(const RowStatus&, const RowStatus&) = default;
};
