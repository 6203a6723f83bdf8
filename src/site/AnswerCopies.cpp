// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/AnswerCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>

namespace {
// Run names are 19 characters: eight date digits, a dash, six time digits, a dash and three
// millisecond digits; startRun may add "-2", "-3" and so on.
const QString kRunFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");

bool isRunFolder(const QString& name)
{
    // Only names of this shape, with or without a numeric serial, count as run folders, so prune
    // leaves any other folder alone.
    static const QRegularExpression pattern(QStringLiteral("^\\d{8}-\\d{6}-\\d{3}(-\\d+)?$"));
    return pattern.match(name).hasMatch();
}
} // namespace

// A keptRuns of zero or less is taken as one.
AnswerCopies::AnswerCopies(const QString& folder, int keptRuns)
    : m_folder(folder), m_keptRuns(std::max(keptRuns, 1))
{}

QString AnswerCopies::folderBeside(const QString& historyPath)
{
    return QFileInfo(historyPath).absoluteDir().filePath(QStringLiteral("answers"));
}

int AnswerCopies::keptRunsSetting(const QString& settingsFile)
{
    bool ok = false;
    const int runs = QSettings(settingsFile, QSettings::IniFormat)
                         .value(QLatin1String(kKeptRunsKey), kDefaultKeptRuns)
                         .toInt(&ok);
    // A value that is not a number, or is zero or negative, gives the default.
    return ok && runs > 0 ? runs : kDefaultKeptRuns;
}

QString AnswerCopies::savedCopy(const QString& path)
{
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).isFile())
        return path;
    const QFileInfo info(path);
    // completeBaseName drops only the last suffix: for 12.mhtml it looks for 12.png in the same
    // folder.
    const QString picture = info.dir().filePath(info.completeBaseName() + QStringLiteral(".png"));
    return QFileInfo(picture).isFile() ? picture : QString();
}

bool AnswerCopies::startRun(const QDateTime& startUtc)
{
    // Cleared first, so that after a failed start pathFor gives nothing rather than a path in the
    // previous run's folder.
    m_runFolder.clear();
    const QDir root(m_folder);
    const QString base = startUtc.toUTC().toString(kRunFormat);
    QString name = base;
    // Two runs started within the same millisecond keep apart.
    for (int serial = 2; root.exists(name); ++serial)
        name = base + QLatin1Char('-') + QString::number(serial);
    if (!QDir().mkpath(root.filePath(name)))
        return false;
    m_runFolder = root.filePath(name);
    // Runs after m_runFolder is set, so the new run's folder is skipped even if it sorts among the
    // oldest.
    prune();
    return true;
}

QString AnswerCopies::pathFor(qint64 attemptId) const
{
    if (m_runFolder.isEmpty() || attemptId <= 0)
        return {};
    return QDir(m_runFolder).filePath(QString::number(attemptId) + QStringLiteral(".mhtml"));
}

void AnswerCopies::prune()
{
    QDir root(m_folder);
    QStringList runs = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    runs.removeIf([](const QString& name) { return !isRunFolder(name); });
    // Names are start times: the order of names is the order of runs.
    std::ranges::sort(runs, [](const QString& a, const QString& b) {
        const QString baseA = a.left(19), baseB = b.left(19);
        if (baseA != baseB)
            return baseA < baseB;
        // Serials after the 19-character base and its dash compare as numbers, so "-10" sorts
        // after "-2"; a name without a serial gives 0 and sorts first.
        return a.mid(20).toInt() < b.mid(20).toInt();
    });
    // Removes the first size − keptRuns names: with 52 run folders and 50 kept, indexes 0 and 1
    // go.
    for (qsizetype i = 0; i + m_keptRuns < runs.size(); ++i) {
        if (root.filePath(runs[i]) == m_runFolder)
            continue;
        QDir(root.filePath(runs[i])).removeRecursively();
    }
}
