// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "directory/CarnivalCatalog.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

/// What a rendered form shows besides the catalog: the chosen carnival and category, the field
/// values kept from a submission and one line of notice above the form.
struct ShownForm
{
    qint64 carnival = 0;
    qint64 category = 0;
    QMap<QString, QString> fields;
    QString notice;
    bool noticeIsError = false;
    QSet<qint64> closed; // carnivals listed as disabled options, "(closed)"

    // What the page does besides the plain form, as real directories' pages do; all off by default.
    bool scriptedOptions = false; // the drop-downs' options come from a script, late
    bool scriptedToken = false;   // a hidden field "token" added by a script after load
    bool captcha = false;         // a required question field "captcha"
    bool searchForm = false;      // a site search form before the submission form
    QString permalinkField = QStringLiteral("post_url");
};

/// Writes the directory's submission page: carnival drop-down "id" near the top of a long page,
/// category drop-down "category" holding every offered carnival's categories (each option carries
/// its carnival's ref in data-carnival, filtered by the carnival drop-down's onchange script),
/// the post's text fields and the submit button "btn".
///
/// With scriptedOptions the drop-downs hold only their "0" option; a script fills the carnivals
/// from /bc/carnivals.json 300-800 ms after load, and after each carnival change the categories
/// from /bc/categories.json?carnival=REF as late. With scriptedToken a script adds the hidden field
/// "token" with the text of /bc/token, as late. With captcha a required field "captcha" asks
/// "What is 3 + 4?". With searchForm a search form comes first, with its own drop-down "category"
/// and a submit button named "btn".
class SubmitForm
{
public:
    /// The names of the post's text fields, in page order; the last one is a text area.
    static const QStringList& textFields();
    /// The complete HTML page, UTF-8.
    static QByteArray render(const CarnivalCatalog& catalog, const ShownForm& state);
};
