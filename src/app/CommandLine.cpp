// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "update/UpdateSignature.h"

#include <QCommandLineParser>
#include <QUrl>

namespace {
// Option names are written without dashes. asksForScriptRun adds "--" to compare them with raw
// arguments.
const QString kDemo = QStringLiteral("demo");
const QString kSite = QStringLiteral("site");
const QString kUpdateUrl = QStringLiteral("update-url");
const QString kUpdateKey = QStringLiteral("update-key");
const QString kSubmit = QStringLiteral("submit");
const QString kPermalink = QStringLiteral("permalink");
const QString kField = QStringLiteral("field");
const QString kResubmit = QStringLiteral("resubmit");
const QString kYes = QStringLiteral("yes");
const QString kVerbose = QStringLiteral("verbose");
const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");
const QString kCheckUpdate = QStringLiteral("check-update");

bool isWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

void describeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(CommandLine::tr(
        "Vorlix Pro submits a blog post to many blog carnivals. LIST.bcl opens that carnival list "
        "at start."));
    // An entry with a third element takes a value under that name; the others are plain flags.
    parser.addOptions({
        {kDemo, CommandLine::tr("Start the local carnival directory and work against it.")},
        {kSite, CommandLine::tr("Use the carnival directory at URL (scheme, host and port)."),
         QStringLiteral("URL")},
        {kUpdateUrl, CommandLine::tr("Look for updates in the control file at URL."), QStringLiteral("URL")},
        {kUpdateKey, CommandLine::tr("Accept only updates signed with this Ed25519 public key."),
         QStringLiteral("BASE64")},
        {kSubmit, CommandLine::tr("Submit the post to every carnival of LIST.bcl without a window."),
         QStringLiteral("LIST.bcl")},
        {kPermalink, CommandLine::tr("The post's address, for --submit."), QStringLiteral("URL")},
        {kField, CommandLine::tr("Fill the form field NAME with VALUE, for --submit (repeatable)."),
         QStringLiteral("NAME=VALUE")},
        {kResubmit, CommandLine::tr("With --submit, send again to the carnivals already done or whose "
                                    "outcome is unknown.")},
        {kYes, CommandLine::tr("With --submit, start a run of more than 1000 carnivals.")},
        {kVerbose, CommandLine::tr("With --submit, also show the browser engine's own messages.")},
        {kCheckUpdate,
         CommandLine::tr("Print what the update address offers and whether it would be installed, "
                         "without a window; exit 0 when an update is offered, 1 when none, 2 on "
                         "error.")},
        {{QStringLiteral("h"), kHelp}, CommandLine::tr("Show this help and end.")},
        {{QStringLiteral("v"), kVersion}, CommandLine::tr("Show the program's version and end.")},
    });
    parser.addPositionalArgument(QStringLiteral("LIST.bcl"), CommandLine::tr("The carnival list to open."),
                                 QStringLiteral("[LIST.bcl]"));
}

// The checked value of an option that takes a web address; an error when it is not one.
std::optional<QString> webAddress(const QCommandLineParser& parser, const QString& option, QString* error)
{
    // An option that is not set is neither a value nor an error.
    if (!parser.isSet(option))
        return std::nullopt;
    const QString value = parser.value(option);
    // An invalid address is still returned, so the caller gets both the value and the error. parse
    // reports the first such error.
    if (!isWebAddress(value))
        *error = CommandLine::tr("--%1 needs an http:// or https:// address").arg(option);
    return value;
}

QList<CommandLine::Field> parseFields(const QStringList& values, QString* error)
{
    QList<CommandLine::Field> result;
    for (const QString& value : values) {
        // A result of -1 (no '=') or 0 (empty name, as in "=x") is refused. "a=b=c" gives the name
        // a and the value "b=c".
        const qsizetype equals = value.indexOf(u'=');
        if (equals <= 0) {
            *error = CommandLine::tr("--field needs NAME=VALUE, not \"%1\"").arg(value);
            // One bad field discards the fields that were already accepted.
            return {};
        }
        result.append({value.left(equals), value.mid(equals + 1)});
    }
    return result;
}

QString firstError(const QStringList& errors)
{
    // The first non-empty message wins, so the order of the list passed in decides which error the
    // user sees.
    for (const QString& error : errors)
        if (!error.isEmpty())
            return error;
    return {};
}

// The checks that need more than one option at a time.
QString combinationError(const CommandLine& line)
{
    // The list to submit and an opened list would be two list files, so they are refused together.
    if (line.submitList && line.listFile)
        return CommandLine::tr("--submit names the list; give no other list file");
    // Each submit-only option set without --submit is refused. For example, --yes alone gives this
    // error.
    if (!line.submitList &&
        (line.permalink || !line.fields.isEmpty() || line.resubmit || line.yes || line.verbose))
        return CommandLine::tr("--permalink, --field, --resubmit, --yes and --verbose go with --submit");
    return {};
}
} // namespace

// When Qt's parser fails, the line comes back with its defaults and only the parser's error. No
// option is read.
CommandLine CommandLine::parse(const QStringList& arguments, QString* error)
{
    CommandLine line;
    QCommandLineParser parser;
    describeOptions(parser);
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return line;
    }
    line.help = parser.isSet(kHelp);
    line.version = parser.isSet(kVersion);
    line.checkUpdate = parser.isSet(kCheckUpdate);
    line.demo = parser.isSet(kDemo);
    line.resubmit = parser.isSet(kResubmit);
    line.yes = parser.isSet(kYes);
    line.verbose = parser.isSet(kVerbose);
    // Each check writes to its own message, so every option is read before the first failure is
    // chosen.
    QString siteError, updateUrlError, updateKeyError, fieldError, listError;
    line.site = webAddress(parser, kSite, &siteError);
    line.updateUrl = webAddress(parser, kUpdateUrl, &updateUrlError);
    if (parser.isSet(kUpdateKey)) {
        line.updateKey = parser.value(kUpdateKey);
        // The raw text is kept even when the key is invalid. The message then goes to
        // updateKeyError.
        const UpdateSignature::PublicKey key = UpdateSignature::parsePublicKey(*line.updateKey);
        if (!key.isValid())
            updateKeyError = QStringLiteral("--update-key: ") + key.error;
    }
    if (parser.isSet(kSubmit))
        line.submitList = parser.value(kSubmit);
    // Checked as the Auto Submit button checks it, by the run.
    if (parser.isSet(kPermalink))
        line.permalink = parser.value(kPermalink);
    line.fields = parseFields(parser.values(kField), &fieldError);
    const QStringList positional = parser.positionalArguments();
    // Two or more positional arguments are refused, and no list file is set.
    if (positional.size() > 1)
        listError = CommandLine::tr("Only one list file can be opened at a time");
    else if (!positional.isEmpty())
        line.listFile = positional.first();
    *error = firstError(
        {siteError, updateUrlError, updateKeyError, fieldError, listError, combinationError(line)});
    return line;
}

// This scans the raw arguments without parsing them, and mid(1) skips the program name. "--submit"
// and "--submit=a.bcl" match, but "-- --submit" does not, because words after "--" are positional.
// "--check-update" matches only as it stands.
bool CommandLine::asksForScriptRun(const QStringList& arguments)
{
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QStringLiteral("--"))
            return false;
        if (argument == QStringLiteral("--") + kCheckUpdate)
            return true;
        const QString option = QStringLiteral("--") + kSubmit;
        if (argument == option || argument.startsWith(option + u'='))
            return true;
    }
    return false;
}

QString CommandLine::helpText()
{
    // describeOptions fills a fresh parser, so the help lists the same options that parse accepts.
    QCommandLineParser parser;
    describeOptions(parser);
    return parser.helpText() + QLatin1Char('\n') +
           CommandLine::tr("Exit codes of --submit:\n"
                           "  0    every carnival was submitted or skipped\n"
                           "  1    some carnivals failed\n"
                           "  2    bad input: the list, the permalink, the directory out of reach\n"
                           "  3    the submission history cannot record the run, another run holds it, "
                           "or it was started anew (--resubmit sends anyway): nothing more was sent\n"
                           "  4    the outcome of a submission is unknown (this run or an earlier one): "
                           "check the directory; --resubmit sends again\n"
                           "  129, 130, 143  the run was ended by SIGHUP, SIGINT or SIGTERM\n");
}

QString CommandLine::versionLine(const QString& versionText)
{
    // The product name comes first, then the version text the caller gives.
    return QStringLiteral("Vorlix Pro ") + versionText;
}
