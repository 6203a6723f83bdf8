// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/InterruptedUpdate.h"

#include "updater/ReleaseSwitch.h"

#include <QFile>

QString InterruptedUpdate::recover(const QString& folder)
{
    std::string report;
    // Paths cross in the native 8-bit encoding; any outcome other than Nothing gives a line naming
    // the folder followed by the switch's report.
    if (updater::ReleaseSwitch::recover(QFile::encodeName(folder).toStdString(), report) ==
        updater::ReleaseSwitch::Recovery::Nothing)
        return {};
    return folder + QStringLiteral(": ") + QFile::decodeName(QByteArray::fromStdString(report));
}
