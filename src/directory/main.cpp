// SPDX-License-Identifier: GPL-3.0-or-later
// vorlix-directory: the local carnival directory as a program of its own.
#include "directory/CarnivalDirectory.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

#include <pthread.h>

namespace {

/// Ctrl+C and SIGTERM, held back from every thread so that the main thread can wait for them.
sigset_t endingSignals()
{
    // This set is blocked in every thread and waited on by sigwait in main, so Ctrl+C or SIGTERM
    // is taken by sigwait instead of ending the process at once.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Prints the reason to stderr after the program's name and returns code: 2 by default, for bad
// arguments, and 1 where main passes it for data or server errors.
int fail(const QString& text, int code = 2)
{
    std::fprintf(stderr, "vorlix-directory: %s\n", qUtf8Printable(text));
    return code;
}

bool parsePort(const QString& text, quint16* port)
{
    bool ok = false;
    // toUInt fails on negatives and non-numbers; the bound rejects values such as "70000", which
    // fit a uint but not a port.
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    *port = static_cast<quint16>(value);
    return true;
}

bool parseRefs(const QString& text, QList<qint64>* refs)
{
    // Empty parts are skipped, so an unset --expire gives an empty list and "12,,15" gives 12 and
    // 15; spaces around a ref are trimmed. The first bad part returns false, and main then stops
    // with an error.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        qint64 ref = 0;
        if (!CarnivalCatalog::parseRef(part.trimmed(), &ref))
            return false;
        refs->append(ref);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts: the server's threads inherit the mask.
    const sigset_t ending = endingSignals();
    // Must come before QCoreApplication and the directory create threads, since a thread takes its
    // signal mask from the thread that creates it.
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorlix-directory"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves a blog carnival submission form on 127.0.0.1 and records what is posted to it."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on; 0 picks a free one."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption dataOption(
        QStringLiteral("data"),
        QStringLiteral("Carnival data (TSV: ref, name, category ref, category name)."),
        QStringLiteral("FILE"));
    const QCommandLineOption expireOption(
        QStringLiteral("expire"), QStringLiteral("Comma-separated carnival refs the form no longer offers."),
        QStringLiteral("REFS"));
    const QCommandLineOption updatesOption(
        QStringLiteral("updates"), QStringLiteral("Folder whose files are served under /21214/updates/."),
        QStringLiteral("DIR"));
    const QCommandLineOption delayOption(
        QStringLiteral("answer-delay"), QStringLiteral("Milliseconds to wait before answering a submission."),
        QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption failOption(
        QStringLiteral("fail"),
        QStringLiteral("Answer posts to the carnival REF with the HTTP status CODE (400-599) and an error "
                       "page; RETRY adds a Retry-After of that many seconds. Repeatable."),
        QStringLiteral("REF:CODE[:RETRY]"));
    const QCommandLineOption behaveOption(
        QStringLiteral("behave"),
        QStringLiteral("Answer posts to the carnival REF as a real site may: invalid-permalink, "
                       "already-submitted, login, closed, cut, prg or error-200. Repeatable."),
        QStringLiteral("REF:KIND"));
    const QCommandLineOption featureOption(
        QStringLiteral("feature"),
        QStringLiteral("Make the form page behave as a real site's may: scripted-options, scripted-token, "
                       "captcha, search-form or renamed-permalink. Repeatable."),
        QStringLiteral("KIND"));
    parser.addOptions({portOption, dataOption, expireOption, updatesOption, delayOption, failOption,
                       behaveOption, featureOption});
    // process() itself ends the program on --help or an unknown option.
    parser.process(app);

    quint16 port = 0;
    if (!parsePort(parser.value(portOption), &port))
        return fail(QStringLiteral("--port needs a number from 0 to 65535, not \"%1\"")
                        .arg(parser.value(portOption)));
    QList<qint64> expired;
    if (!parseRefs(parser.value(expireOption), &expired))
        return fail(QStringLiteral("--expire needs carnival refs separated by commas, not \"%1\"")
                        .arg(parser.value(expireOption)));
    bool delayOk = false;
    // The default "0" means no delay; negative values are refused.
    const int delay = parser.value(delayOption).toInt(&delayOk);
    if (!delayOk || delay < 0)
        return fail(QStringLiteral("--answer-delay needs a number of milliseconds"));
    const QString updates = parser.value(updatesOption);
    // An empty value leaves the updates unserved, as setUpdatesFolder documents.
    if (!updates.isEmpty() && !QFileInfo(updates).isDir())
        return fail(QStringLiteral("--updates: \"%1\" is not a folder").arg(updates));

    // The parsed --fail values, kept until the directory exists; retryAfter -1 means no
    // Retry-After header.
    struct Failure
    {
        qint64 ref;
        int status;
        int retryAfter;
    };
    QList<Failure> failures;
    for (const QString& text : parser.values(failOption)) {
        const QStringList parts = text.split(QLatin1Char(':'));
        Failure failure{0, 0, -1};
        bool statusOk = false;
        bool retryOk = true;
        // statusOk stays false unless the ref parses and the status is a number, so a bad ref or a
        // missing code both end in the error below. "12:503:30" gives ref 12, status 503 and
        // Retry-After 30; "12:503" keeps -1.
        if (parts.size() >= 2 && parts.size() <= 3 && CarnivalCatalog::parseRef(parts[0], &failure.ref)) {
            failure.status = parts[1].toInt(&statusOk);
            if (parts.size() == 3)
                failure.retryAfter = parts[2].toInt(&retryOk);
        }
        // A given RETRY must be a number of zero or more seconds; only an absent one yields -1.
        if (!statusOk || failure.status < 400 || failure.status > 599 || !retryOk ||
            (parts.size() == 3 && failure.retryAfter < 0))
            return fail(QStringLiteral("--fail needs REF:CODE with a status from 400 to 599 (and an optional "
                                       ":SECONDS of Retry-After), not \"%1\"")
                            .arg(text));
        failures.append(failure);
    }

    QList<QPair<qint64, CarnivalDirectory::Behaviour>> behaviours;
    for (const QString& text : parser.values(behaveOption)) {
        const QStringList parts = text.split(QLatin1Char(':'));
        qint64 ref = 0;
        CarnivalDirectory::Behaviour behaviour = CarnivalDirectory::Behaviour::Accepts;
        // Exactly one colon is allowed; behaviourNamed also takes "accepts", which the help text
        // does not list.
        if (parts.size() != 2 || !CarnivalCatalog::parseRef(parts[0], &ref) ||
            !CarnivalDirectory::behaviourNamed(parts[1], &behaviour))
            return fail(QStringLiteral("--behave needs REF:KIND with KIND one of invalid-permalink, "
                                       "already-submitted, login, closed, cut, prg, error-200; not \"%1\"")
                            .arg(text));
        behaviours.append({ref, behaviour});
    }

    CarnivalDirectory::PageFeatures features;
    for (const QString& text : parser.values(featureOption)) {
        // The initial value is only a placeholder; pageFeatureNamed sets it whenever it returns
        // true.
        CarnivalDirectory::PageFeature feature = CarnivalDirectory::PageFeature::ScriptedOptions;
        if (!CarnivalDirectory::pageFeatureNamed(text, &feature))
            return fail(QStringLiteral("--feature needs one of scripted-options, scripted-token, captcha, "
                                       "search-form, renamed-permalink; not \"%1\"")
                            .arg(text));
        features |= feature;
    }

    CarnivalCatalog catalog;
    try {
        // Without --data the sample catalog is used; a failure of fromFile arrives as
        // CatalogError, whose text becomes the message, with code 1.
        catalog = parser.isSet(dataOption) ? CarnivalCatalog::fromFile(parser.value(dataOption))
                                           : CarnivalCatalog::sample();
    } catch (const CatalogError& error) {
        return fail(error.text(), 1);
    }
    // An empty catalog ends the program with code 1 before anything is served.
    if (catalog.isEmpty())
        return fail(QStringLiteral("\"%1\" holds no carnivals").arg(parser.value(dataOption)), 1);
    // Expiring is done on the catalog before the directory gets a copy of it; refs the catalog
    // does not know are only warned about, not fatal.
    for (qint64 ref : catalog.expire(expired))
        std::fprintf(stderr, "vorlix-directory: --expire: no carnival has the ref %lld\n",
                     static_cast<long long>(ref));

    CarnivalDirectory directory(catalog);
    directory.setUpdatesFolder(updates);
    directory.setAnswerDelay(delay);
    directory.setPageFeatures(features);
    // No count is passed, so each failure answers every post to its carnival.
    for (const Failure& failure : failures)
        directory.setFailure(failure.ref, failure.status, failure.retryAfter);
    for (const auto& [ref, behaviour] : std::as_const(behaviours))
        directory.setBehaviour(ref, behaviour);
    // All settings are applied before start, so the first request already sees them.
    const QString base = directory.start(port);
    if (base.isEmpty())
        return fail(directory.errorString(), 1);
    // The base URL alone on the first line of stdout lets a calling script read the address that
    // port 0 picked; the flush sends it at once even when stdout is a pipe.
    std::printf("%s\n", qUtf8Printable(base));
    std::printf("Serving %lld carnivals at %s/bc/submit.php; Ctrl+C stops.\n",
                static_cast<long long>(catalog.size()), qUtf8Printable(base));
    std::fflush(stdout);

    int received = 0;
    // No Qt event loop runs on the main thread: it sleeps here until SIGINT or SIGTERM arrives,
    // while requests are answered on the server's own threads.
    sigwait(&ending, &received);
    // Returns only when no request is being answered any more, so the process exits after the last
    // answer.
    directory.stop();
    return 0;
}
