// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/DirectoryProfile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {
bool holdsAny(const QString& text, const QStringList& parts)
{
    // Empty parts are skipped because every text contains the empty string. Matching ignores case.
    for (const QString& part : parts)
        if (!part.isEmpty() && text.contains(part, Qt::CaseInsensitive))
            return true;
    return false;
}

// The part of an address that names the page: a login path, not a host that happens to hold "login".
QString pageOf(const QString& address)
{
    // For example, an address with path "/user/login" and query "a=1" gives "/user/login?a=1". An
    // address QUrl finds invalid is matched whole.
    const QUrl url(address);
    return url.isValid() ? url.path() + (url.hasQuery() ? QLatin1Char('?') + url.query() : QString())
                         : address;
}

void readList(const QJsonObject& object, const QString& key, QStringList& list)
{
    // A key that is missing or not an array keeps the list as it was, which means the defaults.
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return;
    QStringList read;
    for (const QJsonValue item : value.toArray())
        if (item.isString() && !item.toString().trimmed().isEmpty())
            read.append(item.toString().trimmed());
    // An array replaces the list wholly. Items are trimmed, and non-strings and blank strings are
    // dropped, so an all-blank array gives an empty list.
    list = read;
}
} // namespace

DirectoryProfile DirectoryProfile::defaults()
{
    DirectoryProfile profile;
    profile.successTexts = {QStringLiteral("Thank you! Your post was submitted to")};
    profile.errorSelectors = {QStringLiteral("[role=alert]"), QStringLiteral("[class*=error]"),
                              QStringLiteral("[class*=Error]")};
    profile.messageSelectors = {QStringLiteral("[role=status]"), QStringLiteral(".notice"),
                                QStringLiteral("[class*=success]"), QStringLiteral("[class*=message]")};
    profile.loginAddresses = {QStringLiteral("/login"), QStringLiteral("/signin"), QStringLiteral("/sign-in"),
                              QStringLiteral("wp-login.php"), QStringLiteral("/user/login")};
    return profile;
}

DirectoryProfile DirectoryProfile::load(const QString& folder, QString* problem)
{
    DirectoryProfile profile = defaults();
    const QString path = QDir(folder).filePath(kFileName);
    QFile file(path);
    // A missing file is silent: problem is left untouched.
    if (!file.exists())
        return profile;
    const auto refuse = [&](const QString& why) {
        if (problem)
            *problem = QStringLiteral("The directory profile %1 is not used (%2): the built-in signs apply.")
                           .arg(QDir::toNativeSeparators(path), why);
        // Each refusal returns fresh defaults. Every refusal happens before any list is read.
        return defaults();
    };
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return refuse(error.errorString());
    if (!document.isObject())
        return refuse(QStringLiteral("it holds no JSON object"));
    const QJsonObject object = document.object();
    readList(object, QStringLiteral("successTexts"), profile.successTexts);
    readList(object, QStringLiteral("successAddresses"), profile.successAddresses);
    readList(object, QStringLiteral("errorSelectors"), profile.errorSelectors);
    readList(object, QStringLiteral("messageSelectors"), profile.messageSelectors);
    readList(object, QStringLiteral("loginAddresses"), profile.loginAddresses);
    return profile;
}

DirectoryProfile::Verdict DirectoryProfile::judge(const PageAnswer& answer) const
{
    using Kind = Verdict::Kind;
    // The login address is checked first, so a login page that shows a success text is still
    // refused.
    if (holdsAny(pageOf(answer.url), loginAddresses))
        return {Kind::Refused, kAsksToLogIn};
    // Shown errors come before success signs and are joined by spaces into the refusal words.
    if (!answer.errors.isEmpty())
        return {Kind::Refused, answer.errors.join(QStringLiteral(" "))};
    if (holdsAny(answer.text, successTexts) ||
        holdsAny(answer.messages.join(QLatin1Char('\n')), successTexts) ||
        holdsAny(pageOf(answer.url), successAddresses))
        return {Kind::Submitted, QString()};
    // A password field refuses only after no success sign matched. A success page that has a
    // password field counts as submitted.
    if (answer.passwordField)
        return {Kind::Refused, kAsksToLogIn};
    return {Kind::Unknown, kNoReadableAnswer};
}
