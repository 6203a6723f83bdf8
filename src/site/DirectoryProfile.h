// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "site/BrowserView.h"

#include <QString>
#include <QStringList>

/// The signs by which a directory's answer to a post is judged: what it shows when it took the
/// post, when it refused it, and when it wants a login first. The defaults fit the directory's own
/// form; a user may replace any list with the file "directory-profile.json" in the configuration
/// folder:
///
///   { "successTexts": ["Thank you! Your post was submitted to"], "successAddresses": ["/thanks"],
///     "errorSelectors": ["[role=alert]", "[class*=error]"], "messageSelectors": ["[role=status]"],
///     "loginAddresses": ["/login"] }
///
/// Texts and addresses are matched as parts, in any letter case; selectors are CSS selectors.
class DirectoryProfile
{
public:
    static inline const QString kFileName = QStringLiteral("directory-profile.json");
    static inline const QString kAsksToLogIn = QStringLiteral("the directory asks you to log in");
    static inline const QString kNoReadableAnswer = QStringLiteral("no readable answer");

    QStringList successTexts;
    QStringList successAddresses;
    QStringList errorSelectors;
    QStringList messageSelectors;
    QStringList loginAddresses;

    /// The signs of the directory's own form.
    static DirectoryProfile defaults();
    /// The profile in folder's "directory-profile.json", the defaults for each list it leaves out;
    /// the defaults alone when there is no such file. A file that cannot be read or is no JSON
    /// object gives the defaults and says why in problem.
    static DirectoryProfile load(const QString& folder, QString* problem = nullptr);

    struct Verdict
    {
        enum class Kind
        {
            Submitted,
            Refused,
            Unknown
        };
        Kind kind = Kind::Unknown;
        QString words; // the directory's words for a refusal; why for an unknown answer
    };
    /// Judges an answer that loaded below HTTP 400. A login address or a shown error refuses, then
    /// a success text or address accepts, then a password field refuses; nothing either way is unknown.
    Verdict judge(const PageAnswer& answer) const;
};
