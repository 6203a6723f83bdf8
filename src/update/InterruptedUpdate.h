// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// An update whose switch of the program folder was interrupted (a crash, a kill, a power cut).
class InterruptedUpdate final
{
public:
    /// Completes or rolls back an interrupted switch in folder, so that it holds the whole old
    /// release or the whole new one. Returns what was done; empty when there was nothing to do.
    static QString recover(const QString& folder);
};
