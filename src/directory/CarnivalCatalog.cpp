// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory/CarnivalCatalog.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// Eighteen digits keep every accepted ref inside qint64: the largest, 999,999,999,999,999,999, is
// below the type's maximum of about 9.22e18, so parseRef never overflows.
constexpr int kMaxRefDigits = 18;

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Turns TSV lines into catalog entries one line at a time; each line adds at most one category, so
// a carnival with several categories is built over several lines, each copying the stored
// carnival, appending to it and writing it back with add().
class TsvReader
{
public:
    explicit TsvReader(CarnivalCatalog& catalog) : m_catalog(catalog) {}

    void readLine(const QString& rawLine, int lineNumber)
    {
        m_lineNumber = lineNumber;
        QString line = rawLine;
        // Drops the carriage return of CRLF line ends so the last column does not carry it.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            return;

        const QStringList columns = line.split(QLatin1Char('\t'));
        if (columns.size() < 2 || columns.size() > 4)
            fail(QStringLiteral("expected 2 to 4 tab-separated columns, found %1").arg(columns.size()));

        const qint64 ref = carnivalRef(columns[0]);
        const QString name = columns[1].trimmed();
        if (name.isEmpty())
            fail(QStringLiteral("carnival %1 has no name").arg(ref));

        // For a ref seen before this is a copy of the stored carnival, so categories from earlier
        // lines are kept; a repeated line with empty category columns just writes the same
        // carnival back.
        Carnival carnival = carnivalFor(ref, name);
        const QString categoryRefText = columns.value(2).trimmed();
        const QString categoryName = columns.value(3).trimmed();
        addCategory(carnival, categoryRefText, categoryName);
        m_catalog.add(carnival);
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        throw CatalogError(QStringLiteral("line %1: %2").arg(m_lineNumber).arg(what));
    }

    qint64 carnivalRef(const QString& text) const
    {
        qint64 ref = 0;
        if (!CarnivalCatalog::parseRef(text.trimmed(), &ref))
            fail(QStringLiteral("the carnival ref %1 is not a whole number").arg(quoted(text)));
        if (ref == 0)
            fail(QStringLiteral("the carnival ref must be greater than 0"));
        return ref;
    }

    Carnival carnivalFor(qint64 ref, const QString& name) const
    {
        const Carnival* known = m_catalog.find(ref);
        if (!known) {
            Carnival carnival;
            carnival.ref = ref;
            carnival.name = name;
            return carnival;
        }
        // The same ref must carry the same name on every line; the comparison is exact, so a
        // difference in case alone stops the read.
        if (known->name != name)
            fail(QStringLiteral("carnival %1 is named %2 here but %3 before")
                     .arg(ref)
                     .arg(quoted(name), quoted(known->name)));
        return *known;
    }

    void addCategory(Carnival& carnival, const QString& refText, const QString& name) const
    {
        qint64 ref = 0;
        // An empty category ref leaves ref at 0 and a written "0" parses to 0 too; both mean no
        // category, which is allowed only when the name column is empty as well.
        if (!refText.isEmpty() && !CarnivalCatalog::parseRef(refText, &ref))
            fail(QStringLiteral("the category ref %1 is not a whole number").arg(quoted(refText)));
        if (ref == 0) {
            if (!name.isEmpty())
                fail(QStringLiteral("the category %1 has no ref").arg(quoted(name)));
            return;
        }
        if (name.isEmpty())
            fail(QStringLiteral("category %1 has no name").arg(ref));
        for (const CarnivalCategory& category : carnival.categories) {
            if (category.ref == ref)
                fail(QStringLiteral("category %1 appears twice for carnival %2").arg(ref).arg(carnival.ref));
        }
        carnival.categories.append({ref, name});
    }

    CarnivalCatalog& m_catalog;
    int m_lineNumber = 0;
};

} // namespace

// Resources of a static library are registered only when asked for by name.
static void registerSampleResource()
{
    Q_INIT_RESOURCE(carnivals);
}

CarnivalCatalog CarnivalCatalog::sample()
{
    registerSampleResource();
    return fromFile(QStringLiteral(":/directory/carnivals.tsv"));
}

CarnivalCatalog CarnivalCatalog::fromTsv(const QByteArray& data)
{
    CarnivalCatalog catalog;
    TsvReader reader(catalog);
    // Lines are numbered from 1 for error texts; a trailing newline yields a last empty line,
    // which readLine skips. Any CatalogError ends the read, so no partial catalog is returned.
    const QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i)
        reader.readLine(lines[i], static_cast<int>(i + 1));
    return catalog;
}

CarnivalCatalog CarnivalCatalog::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CatalogError(
            QStringLiteral("Cannot read the carnival data %1: %2").arg(quoted(path), file.errorString()));
    try {
        return fromTsv(file.readAll());
    } catch (const CatalogError& error) {
        throw CatalogError(QFileInfo(path).fileName() + QStringLiteral(", ") + error.text());
    }
}

void CarnivalCatalog::add(const Carnival& carnival)
{
    if (carnival.ref <= 0)
        throw CatalogError(QStringLiteral("the carnival ref must be greater than 0"));
    const auto known = m_indexByRef.constFind(carnival.ref);
    // A known ref is overwritten at its stored index, so its place in the offered order does not
    // change.
    if (known != m_indexByRef.constEnd()) {
        m_carnivals[*known] = carnival;
        return;
    }
    m_indexByRef.insert(carnival.ref, m_carnivals.size());
    m_carnivals.append(carnival);
}

const Carnival* CarnivalCatalog::find(qint64 ref) const
{
    const auto known = m_indexByRef.constFind(ref);
    // The pointer points into m_carnivals, so a later add() that appends may reallocate the list
    // and leave it dangling.
    return known == m_indexByRef.constEnd() ? nullptr : &m_carnivals[*known];
}

const Carnival* CarnivalCatalog::findOffered(qint64 ref) const
{
    const Carnival* carnival = find(ref);
    return carnival && !carnival->expired ? carnival : nullptr;
}

// Refs are marked one by one; unknown ones come back in input order, repeated if repeated, and
// marking an already expired carnival changes nothing.
QList<qint64> CarnivalCatalog::expire(const QList<qint64>& refs)
{
    QList<qint64> unknown;
    for (qint64 ref : refs) {
        const auto known = m_indexByRef.constFind(ref);
        if (known == m_indexByRef.constEnd())
            unknown.append(ref);
        else
            m_carnivals[*known].expired = true;
    }
    return unknown;
}

bool CarnivalCatalog::parseRef(const QString& text, qint64* ref)
{
    // The length check counts characters, leading zeros included: "007" parses to 7, while 19
    // digits are refused even when their value would fit.
    if (text.isEmpty() || text.size() > kMaxRefDigits)
        return false;
    qint64 value = 0;
    for (QChar c : text) {
        // Only ASCII digits pass, so signs, spaces and other scripts' digits are refused; on any
        // failure *ref is left as it was.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    *ref = value;
    return true;
}
