// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/SubmitPage.h"

#include <QUrl>

// Keeps the scheme, host and port of site; any path, query and fragment are replaced.
QString SubmitPage::address(const QString& site)
{
    QUrl url(site);
    url.setPath(QString::fromLatin1(kPath));
    url.setQuery(QString());
    url.setFragment(QString());
    return url.toString();
}
