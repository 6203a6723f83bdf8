// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

/// A text kept as a constant and marked with QT_TRANSLATE_NOOP(context, ...), in the user's
/// language. The constant itself stays English: it is the system's own text.
inline QString translated(const char* context, const QString& source)
{
    return QCoreApplication::translate(context, source.toUtf8().constData());
}
