// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/DropDownMarkup.h"

namespace {
const QString kOptionStart = QStringLiteral("<OPTION");
const QString kOptionEnd = QStringLiteral("</OPTION>");

// Views into the markup handed to forEachOption, valid only while that markup lives; toOption
// copies them into owned strings.
struct OptionView
{
    QStringView value;
    QStringView text;
    bool selected = false;
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The attribute part of a start tag ("value=12 selected"); fills value and selected.
void readAttributes(QStringView attributes, OptionView& option)
{
    qsizetype at = 0;
    const qsizetype size = attributes.size();
    // Each round reads one attribute: blanks, a name up to a blank or '=', then an optional value.
    // For "value='a b' selected", value becomes "a b" and selected is set; every round advances,
    // so the loop ends.
    while (at < size) {
        while (at < size && isBlank(attributes[at]))
            ++at;
        const qsizetype nameStart = at;
        while (at < size && !isBlank(attributes[at]) && attributes[at] != u'=')
            ++at;
        const QStringView name = attributes.sliced(nameStart, at - nameStart);
        QStringView value;
        if (at < size && attributes[at] == u'=') {
            ++at;
            // A quoted value runs to the same quote and may hold blanks or '>'; an unclosed quote
            // takes the rest of the attributes.
            if (at < size && (attributes[at] == u'"' || attributes[at] == u'\'')) {
                const QChar quote = attributes[at++];
                const qsizetype valueStart = at;
                while (at < size && attributes[at] != quote)
                    ++at;
                value = attributes.sliced(valueStart, at - valueStart);
                if (at < size)
                    ++at;
            } else {
                const qsizetype valueStart = at;
                while (at < size && !isBlank(attributes[at]))
                    ++at;
                value = attributes.sliced(valueStart, at - valueStart);
            }
        }
        // Names match in any letter case; a later value attribute replaces an earlier one, and
        // selected counts with or without a value.
        if (name.compare(u"value", Qt::CaseInsensitive) == 0)
            option.value = value;
        else if (name.compare(u"selected", Qt::CaseInsensitive) == 0)
            option.selected = true;
    }
}

// The end of a start tag: the first '>' outside a quoted attribute value.
qsizetype startTagEnd(QStringView markup, qsizetype from)
{
    QChar quote;
    for (qsizetype at = from; at < markup.size(); ++at) {
        const QChar c = markup[at];
        // A null quote means outside quotes; only the opening quote character closes, so the '>'
        // in value="a'>b" is skipped.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return at;
        }
    }
    // -1 when no '>' follows, as in cut-off markup; the callers then stop reading options.
    return -1;
}

// Calls visit(option) for every option, in order.
template <typename Visit> void forEachOption(QStringView markup, Visit visit)
{
    // The drop-down's own start tag may quote anything in its attributes (its change script).
    qsizetype at = 0;
    if (markup.startsWith(u"<SELECT", Qt::CaseInsensitive)) {
        const qsizetype end = startTagEnd(markup, 0);
        if (end < 0)
            return;
        // Option search starts after the drop-down's own tag, so an "<OPTION" inside its quoted
        // script is never read as an option.
        at = end + 1;
    }
    while (true) {
        const qsizetype start = markup.indexOf(kOptionStart, at, Qt::CaseInsensitive);
        if (start < 0)
            return;
        const qsizetype afterName = start + kOptionStart.size();
        // "<OPTIONS" or the like is another tag.
        if (afterName < markup.size() && !isBlank(markup[afterName]) && markup[afterName] != u'>') {
            at = afterName;
            continue;
        }
        const qsizetype tagEnd = startTagEnd(markup, afterName);
        if (tagEnd < 0)
            return;
        OptionView option;
        readAttributes(markup.sliced(afterName, tagEnd - afterName), option);
        const qsizetype textStart = tagEnd + 1;
        // An option closes at its end tag, or where the next tag begins when the end tag is missing.
        qsizetype textEnd = markup.indexOf(u'<', textStart);
        if (textEnd < 0)
            textEnd = markup.size();
        option.text = markup.sliced(textStart, textEnd - textStart);
        at = textEnd;
        // Only a matching end tag is consumed; otherwise at stays on the '<', where the next
        // search begins.
        if (markup.sliced(textEnd).startsWith(kOptionEnd, Qt::CaseInsensitive))
            at += kOptionEnd.size();
        visit(option);
    }
}

// Values and texts carry character references alike ("a &amp; b"); both are read as the page
// means them, in one pass so that "&amp;lt;" stays "&lt;".
QString decoded(QStringView markup)
{
    // Text without '&' is copied as it is, with no scan.
    if (!markup.contains(u'&'))
        return markup.toString();
    static const struct
    {
        QLatin1StringView reference;
        QChar character;
    } kReferences[] = {{QLatin1StringView("&amp;"), u'&'},  {QLatin1StringView("&lt;"), u'<'},
                       {QLatin1StringView("&gt;"), u'>'},   {QLatin1StringView("&quot;"), u'"'},
                       {QLatin1StringView("&#39;"), u'\''}, {QLatin1StringView("&nbsp;"), QChar(0xA0)}};
    QString text;
    text.reserve(markup.size());
    // Each '&' is tried against the table once and the output is never scanned again; a reference
    // missing from the table, such as "&copy;", is kept as written.
    for (qsizetype at = 0; at < markup.size();) {
        bool replaced = false;
        if (markup[at] == u'&') {
            for (const auto& [reference, character] : kReferences) {
                // No entry is a prefix of another, so the table's order does not change which one
                // matches.
                if (markup.sliced(at).startsWith(reference)) {
                    text += character;
                    at += reference.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            text += markup[at++];
    }
    return text;
}

DropDownOption toOption(const OptionView& view)
{
    return {decoded(view.value), decoded(view.text), view.selected};
}
} // namespace

QList<DropDownOption> DropDownMarkup::options(QStringView markup)
{
    QList<DropDownOption> found;
    forEachOption(markup, [&](const OptionView& option) { found.append(toOption(option)); });
    return found;
}

QList<DropDownOption> DropDownMarkup::matching(QStringView markup, QStringView keyword)
{
    QList<DropDownOption> found;
    // Returns before any scan, so an empty keyword never reads the markup.
    if (keyword.isEmpty())
        return found;
    forEachOption(markup, [&](const OptionView& view) {
        DropDownOption option = toOption(view);
        // Both checks use the decoded strings, so the keyword "&" matches a text written "a &amp;
        // b".
        if (option.text.contains(keyword, Qt::CaseInsensitive) ||
            option.value.contains(keyword, Qt::CaseInsensitive))
            found.append(std::move(option));
    });
    return found;
}

QSet<QString> DropDownMarkup::values(QStringView markup)
{
    QSet<QString> found;
    // A set, so options sharing a value count once; an option without a value attribute adds an
    // empty string.
    forEachOption(markup, [&](const OptionView& option) { found.insert(decoded(option.value)); });
    return found;
}
