// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzChecks.h"
#include "platform/Folders.h"
#include "update/FolderMacros.h"
#include "update/IniFile.h"
#include "update/UpdateRules.h"

#include <climits>
#include <cstddef>
#include <cstdint>

namespace {
using FuzzChecks::Check;

// Some folders known, some not, as on a system without the Windows ones.
class FixedFolders final : public Folders
{
public:
    // The empty strings from documents() and system() stand for folders this system does not know.
    // isWritable answers true for any path, and nothing in this file asks the file system.
    QString temp() const override { return QStringLiteral("/tmp"); }
    QString documents() const override { return {}; }
    QString current() const override { return QStringLiteral("/app"); }
    QString windows() const override { return QStringLiteral("C:\\Windows"); }
    QString system() const override { return {}; }
    QString programFiles() const override { return QStringLiteral("/opt"); }
    QString program() const override { return QStringLiteral("/app"); }
    QString configuration() const override { return QStringLiteral("/config"); }
    bool isWritable(const QString&) const override { return true; }
};

// Every integer is read by the updater's rule within 32 bits; anything else gives the default.
void checkInteger(const IniFile& ini, const QString& section, const char* key)
{
    const QString text = ini.readString(section, QLatin1String(key));
    // The value is read twice with different defaults. A read that succeeds gives the same number
    // both times, and a failed read gives INT_MIN and then INT_MAX. So "12" yields 12 and 12, a
    // read; "abc" yields INT_MIN and INT_MAX, nothing.
    const qint32 low = ini.readInteger(section, QLatin1String(key), INT_MIN);
    const qint32 high = ini.readInteger(section, QLatin1String(key), INT_MAX);
    const std::optional<long long> read = low == high ? std::optional<long long>(low) : std::nullopt;
    // The oracle gets the trimmed text, so the reader must ignore spaces around the number as
    // well.
    FuzzChecks::CheckInteger(text.trimmed().toStdString(), read, INT_MIN, INT_MAX);
}

void checkVersion(const QString& text)
{
    const TVersion version = parseVersionText(text);
    if (!version.isValid())
        return;
    // A valid version's own text must parse back to the same high and low parts.
    const TVersion again = parseVersionText(version.text());
    Check(again.high == version.high && again.low == version.low, "a version reads back from its text");
}

void checkDate(const QString& date, const QString& time)
{
    // The check holds for every input, empty date and time included.
    const QDateTime when = parseControlDate(date, time);
    Check(when.isValid(), "a date is always given");
}

void checkMacros(const QString& text, const Folders& folders)
{
    const QString expanded = expandFolderMacros(text, folders);
    // Only text without any '{' is checked. Text with a brace may expand in any way.
    if (!text.contains(u'{'))
        Check(expanded == text, "text without a macro stays as written");
}
} // namespace

// The update engine's control file: the values it reads from "update" and from each "fileN"
// section, by the integer, version, date and folder-macro rules. No local file is touched.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // fromRawData wraps the fuzzer's buffer without copying it. The buffer lives until this call
    // returns.
    const IniFile ini =
        IniFile::fromBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    const FixedFolders folders;

    const QString update = QStringLiteral("update");
    for (const char* key : {"newsize", "newchecksum"})
        checkInteger(ini, update, key);
    // The flag's value is not checked. The call only runs the flag reader on the input.
    ini.readFlag(update, QStringLiteral("unconditional"));
    checkVersion(ini.readString(update, QStringLiteral("newversion")));
    checkDate(ini.readString(update, QStringLiteral("date")), ini.readString(update, QStringLiteral("time")));
    checkMacros(ini.readString(update, QStringLiteral("localversion")), folders);

    // The count is checked by the rule before it bounds the loop below.
    checkInteger(ini, QStringLiteral("files"), "count");
    // The engine reads at most 10,000 files; a few suffice to reach every rule.
    const int count = std::min(ini.readInteger(QStringLiteral("files"), QStringLiteral("count"), 0), 8);
    // Sections are numbered from 1, so a count of 3 walks file1 to file3. A count of zero or less
    // walks none.
    for (int n = 1; n <= count; ++n) {
        const QString section = QStringLiteral("file%1").arg(n);
        for (const char* key : {"newsize", "newchecksum", "filesize", "mandatory", "preselect", "hidden"})
            checkInteger(ini, section, key);
        for (const char* key : {"url", "localversion", "targetdir"})
            checkMacros(ini.readString(section, QLatin1String(key)), folders);
        checkVersion(ini.readString(section, QStringLiteral("newversion")));
        checkDate(ini.readString(section, QStringLiteral("date")),
                  ini.readString(section, QStringLiteral("time")));
        // The result is not checked; this only runs the URL's file-name rule on the input.
        fileNameFromUrl(ini.readString(section, QStringLiteral("url")));
    }
    return 0;
}
