// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

/// The post's address as the run checks and compares it. What is posted is always exactly what the
/// user typed; the key only decides whether two addresses name the same post.
class Permalink final
{
public:
    /// An http or https address with a host: anything else would be posted to every carnival as junk.
    static bool isAcceptable(const QString& text);
    /// The address with scheme and host in lower case, the default port and the fragment dropped and
    /// one trailing slash ignored: "HTTP://Blog.Example:80/post/#top" and "http://blog.example/post"
    /// have the same key.
    static QString key(const QString& text);

    static inline const QString kNotAcceptable = QStringLiteral(QT_TRANSLATE_NOOP(
        "Permalink", "The Permalink URL must be a web address beginning with http:// or https://"));
};
