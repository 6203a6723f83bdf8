// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/PostDetails.h"

#include "site/BrowserView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
// Fields that change with every post are never remembered.
const QStringList kPerPostFields = {QStringLiteral("post_url"), QStringLiteral("title")};
// The empty type is listed because an input without a type attribute is a text field.
const QStringList kTextTypes = {QString(), QStringLiteral("text"), QStringLiteral("email"),
                                QStringLiteral("url")};
} // namespace

struct PostDetails::Field
{
    Element element;
    QString name;
    QString value;
};

void PostDetails::keepIn(const QString& file)
{
    m_file = file;
    load();
}

// The one-line text fields of the form, the post's own ones left out.
QList<PostDetails::Field> PostDetails::detailFields(BrowserView& view)
{
    QList<Field> fields;
    // With no document there are no fields, so take saves nothing and fillIn has nothing to fill.
    if (!view.hasDocument())
        return fields;
    for (const Element input : view.getElementsByTagName(QStringLiteral("input"))) {
        const QString name = view.getAttribute(input, QStringLiteral("name")).value_or(QString());
        // Inputs without a name cannot be remembered, and the per-post fields are left out.
        if (name.isEmpty() || kPerPostFields.contains(name))
            continue;
        const QString type = view.getAttribute(input, QStringLiteral("type")).value_or(QString()).toLower();
        if (!kTextTypes.contains(type))
            continue;
        // Each field keeps its element, so fillIn writes back into the very input it was read
        // from.
        fields.append({input, name, view.getAttribute(input, QStringLiteral("value")).value_or(QString())});
    }
    return fields;
}

void PostDetails::remember(BrowserView& view)
{
    take(detailFields(view));
}

void PostDetails::pageLoaded(BrowserView& view)
{
    const QList<Field> fields = detailFields(view);
    take(fields);
    fillIn(view, fields);
}

void PostDetails::take(const QList<Field>& fields)
{
    bool changed = false;
    for (const Field& field : fields) {
        // An empty field never erases a remembered value, and an unchanged value causes no write.
        if (field.value.isEmpty() || m_values.value(field.name) == field.value)
            continue;
        m_values.insert(field.name, field.value);
        changed = true;
    }
    if (changed)
        save();
}

void PostDetails::fillIn(BrowserView& view, const QList<Field>& fields)
{
    // A single field that already holds text stops the whole fill, so nothing the user or the page
    // put in is overwritten.
    for (const Field& field : fields) {
        if (!field.value.isEmpty())
            return;
    }
    for (const Field& field : fields) {
        // Fields with no remembered value stay empty.
        if (m_values.contains(field.name))
            view.setAttribute(field.element, QStringLiteral("value"), m_values.value(field.name));
    }
}

void PostDetails::load()
{
    QFile file(m_file);
    // A missing or unreadable file leaves the values as they are; load adds to m_values instead of
    // replacing them.
    if (m_file.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // Entries that are not strings are ignored; text that is not a JSON object gives an empty
        // object and so adds nothing.
        if (it.value().isString())
            m_values.insert(it.key(), it.value().toString());
    }
}

// Written whole or not at all; the details are a convenience, so a failed write is not reported.
void PostDetails::save() const
{
    if (m_file.isEmpty())
        return;
    QJsonObject stored;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        stored.insert(it.key(), it.value());
    // The folder is made first; QSaveFile writes to a temporary file, and only commit replaces the
    // real one.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSaveFile file(m_file);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(stored).toJson());
        file.commit();
    }
}
