// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/Permalink.h"

#include <QUrl>

namespace {
// Only http and https have a known default port. For any other scheme this gives -1, which is also
// what QUrl::port returns when no port is set, so the check in key drops nothing there.
int defaultPort(const QString& scheme)
{
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("https"))
        return 443;
    return -1;
}
} // namespace

bool Permalink::isAcceptable(const QString& text)
{
    // StrictMode makes QUrl reject text that the tolerant parse in key would repair and accept.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QString Permalink::key(const QString& text)
{
    QUrl url(text.trimmed());
    // Text that is not a URL with a host keys as itself, trimmed, so two such texts match only
    // when they are equal.
    if (!url.isValid() || url.host().isEmpty())
        return text.trimmed();
    const QString scheme = url.scheme().toLower();
    url.setScheme(scheme);
    url.setHost(url.host().toLower());
    if (url.port() == defaultPort(scheme))
        url.setPort(-1);
    url.setFragment(QString());
    QString path = url.path(QUrl::FullyEncoded);
    // Only one trailing slash goes: "/post//" keys as "/post/", and a path of "/" becomes empty.
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path, QUrl::TolerantMode);
    return url.toString(QUrl::FullyEncoded);
}
