// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateRules.h"

#include "platform/VersionInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// The mark for "no checksum": UpdateFileEntry's default NewCheckSum and fileByteSum()'s failure
// value.
constexpr qint32 kInvalid = -1;

// Only the low 16 bits of each part count: words(1, 2) is 65538, and a part of 70000 keeps 70000 &
// 0xFFFF = 4464.
qint32 words(quint32 upper, quint32 lower)
{
    return qint32(((upper & 0xFFFFu) << 16) | (lower & 0xFFFFu));
}

std::optional<quint32> parsePart(QStringView part)
{
    part = part.trimmed();
    if (part.isEmpty())
        return std::nullopt;
    // QChar::isDigit also accepts digits of other scripts; the 0x7F test leaves only ASCII 0-9.
    for (QChar c : part)
        if (!c.isDigit() || c.unicode() > 0x7F)
            return std::nullopt;
    bool ok = false;
    const qulonglong value = part.toULongLong(&ok);
    // Values above 32 bits fail here instead of wrapping; the cut to 16 bits comes later, in
    // words().
    return ok && value <= 0xFFFFFFFFull ? std::optional<quint32>(quint32(value)) : std::nullopt;
}
} // namespace

QString TVersion::text() const
{
    // Each word splits back into halves: high 65538 prints as "1.2".
    return QStringLiteral("%1.%2.%3.%4")
        .arg(quint32(high) >> 16)
        .arg(quint32(high) & 0xFFFFu)
        .arg(quint32(low) >> 16)
        .arg(quint32(low) & 0xFFFFu);
}

bool TVersion::isNewerThan(const TVersion& other) const
{
    // A first part of 32768 or more makes high negative, so "32768.0" counts as older than "1.0".
    return high > other.high || (high == other.high && low > other.low);
}

TVersion parseVersionText(const QString& text)
{
    // "1,2,3,4" splits on commas. "1.2" splits on dots, and its missing parts stay 0, giving
    // 1.2.0.0. Empty text yields one empty part and so is not valid.
    const QChar separator = text.contains(u',') ? u',' : u'.';
    const QList<QStringView> texts = QStringView(text).split(separator);
    if (texts.size() > 4)
        return {};
    quint32 parts[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const auto part = parsePart(texts[i]);
        if (!part)
            return {};
        parts[i] = *part;
    }
    // "65535.65535.65535.65535" packs to -1 in both words and so reads as not valid.
    return {words(parts[0], parts[1]), words(parts[2], parts[3])};
}

TVersion localFileVersion(const QString& path)
{
    const auto version = readFileVersion(path);
    if (!version)
        return {};
    // The record's four parts are packed like parsed text, so both sides of a comparison use the
    // same layout.
    return {words((*version)[0], (*version)[1]), words((*version)[2], (*version)[3])};
}

QString fileNameFromUrl(const QString& address)
{
    QString name = address;
    for (QChar delimiter : {u'/', u'\\', u'?'})
        name = name.mid(name.lastIndexOf(delimiter) + 1);
    return name;
}

qint32 fileByteSum(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kInvalid;
    quint32 sum = 0xFFFFFFFFu;
    char block[65536];
    qint64 count = 0;
    while ((count = file.read(block, sizeof block)) > 0)
        for (qint64 i = 0; i < count; ++i)
            sum += static_cast<unsigned char>(block[i]);
    return qint32(sum);
}

bool needsUpdate(QString& newVersion, QString& localPath, qint32 newSize, qint32 newCheckSum)
{
    // The entry gives nothing to compare against, so the file is always fetched.
    if (newVersion.isEmpty() && newSize == 0 && newCheckSum == kInvalid)
        return true;
    if (localPath.isEmpty())
        return true;
    // An unreadable local file sums to -1, which differs from any checksum given, so the file is
    // fetched.
    if (newCheckSum != kInvalid)
        return fileByteSum(localPath) != newCheckSum;
    if (newSize > 0) {
        // A missing or empty local file is not fetched by size.
        const QFileInfo local(localPath);
        const qint64 localSize = local.exists() ? local.size() : -1;
        // With newSize 1000, a 900-byte local file is fetched; a missing file (-1) or an empty one
        // (0) is not.
        return localSize != newSize && localSize > 0;
    }
    const TVersion offered = parseVersionText(newVersion);
    const TVersion installed = localFileVersion(localPath);
    // When either version cannot be read, the file is left alone.
    if (!offered.isValid() || !installed.isValid())
        return false;
    newVersion = offered.text();
    localPath = installed.text();
    return offered.isNewerThan(installed);
}

QDateTime unknownDate()
{
    return QDateTime(QDate(1980, 1, 1), QTime(0, 0));
}

namespace {
std::optional<QDate> parseDate(const QString& text)
{
    // Day comes before month: "5/3/2024" is 5 March.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int year = match.captured(3).toInt();
    if (match.capturedLength(3) == 2)
        year += year < 50 ? 2000 : 1900; // two-digit years: 00-49 this century, 50-99 the last
    // Dates that do not exist, such as 31/2/2024, are rejected below.
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QTime> parseTime(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Without seconds, captured(3) is empty and toInt() gives 0.
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}
} // namespace

QDateTime parseControlDate(const QString& date, const QString& time)
{
    // Only the day falls back to 1 January 1980; a readable time is still applied to it.
    const QDate day = parseDate(date).value_or(unknownDate().date());
    // An empty time skips parsing and gives midnight.
    const auto clock = time.isEmpty() ? std::nullopt : parseTime(time);
    return QDateTime(day, clock.value_or(QTime(0, 0)));
}

QDateTime localFileDate(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return unknownDate();
    // lastModified() is in local time, matching the local dates parsed from the control file.
    return info.lastModified();
}
