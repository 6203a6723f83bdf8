// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPaths.h"
#include "app/CommandLine.h"
#include "platform/VersionInfo.h"

#include <QProcess>
#include <QTest>

namespace {
// Serves as the well-formed value in the update-key rows. The mistakes table sets it against a
// text that is not base64 and against "AAAA", which is too short.
const QString kKey = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="; // an Ed25519 public key

// What a parse found, one "name=value" per set member, so that a table row names it in one text.
QString describe(const CommandLine& line)
{
    // Entries come in a fixed order, whatever order the arguments had. That is why the "options
    // around the list" row expects "demo; site=...; list=Cars.bcl" although Cars.bcl came before
    // --site.
    QStringList parts;
    // An unset optional adds nothing, so an absent option leaves no entry. An option that is set
    // with an empty value would still show as "name=".
    const auto add = [&parts](const QString& name, const std::optional<QString>& value) {
        if (value)
            parts << name + "=" + *value;
    };
    if (line.demo)
        parts << "demo";
    add("site", line.site);
    add("update-url", line.updateUrl);
    add("update-key", line.updateKey);
    add("list", line.listFile);
    add("submit", line.submitList);
    add("permalink", line.permalink);
    // Fields keep the order they were given. An empty value still appears, so "--field empty="
    // describes as "field[empty]=".
    for (const CommandLine::Field& field : line.fields)
        parts << "field[" + field.name + "]=" + field.value;
    if (line.resubmit)
        parts << "resubmit";
    if (line.help)
        parts << "help";
    if (line.version)
        parts << "version";
    if (line.checkUpdate)
        parts << "check-update";
    // A parse that sets nothing joins to the empty text, which is what the "nothing" row expects.
    return parts.join("; ");
}
} // namespace

// Table-driven checks of CommandLine: what parse finds, the error it reports, the help text, and
// asksForScriptRun. The last group starts the built program with no display.
class TestCommandLine final : public QObject
{
    Q_OBJECT

private slots:
    // Arguments are given without the program name; parse() adds it before parsing.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("parsed");

        QTest::newRow("nothing") << QStringList{} << "";
        QTest::newRow("demo") << QStringList{"--demo"} << "demo";
        QTest::newRow("site") << QStringList{"--site", "https://d.example.org"}
                              << "site=https://d.example.org";
        // The "--name=value" form gives the same result as the two-argument form.
        QTest::newRow("site=") << QStringList{"--site=http://127.0.0.1:8080"} << "site=http://127.0.0.1:8080";
        // A repeated option keeps its last value: the second --site replaces the first.
        QTest::newRow("later site wins")
            << QStringList{"--site=http://a.example", "--site", "http://b.example"}
            << "site=http://b.example";
        QTest::newRow("update-url") << QStringList{"--update-url", "http://u.example/vorlix.inf"}
                                    << "update-url=http://u.example/vorlix.inf";
        QTest::newRow("update-url=") << QStringList{"--update-url=http://u.example/vorlix.inf"}
                                     << "update-url=http://u.example/vorlix.inf";
        QTest::newRow("update-key") << QStringList{"--update-key", kKey} << "update-key=" + kKey;
        QTest::newRow("update-key=") << QStringList{"--update-key=" + kKey} << "update-key=" + kKey;
        // An argument that is not an option is the list file, spaces and all.
        QTest::newRow("list") << QStringList{"/home/me/My Lists/Cars.bcl"}
                              << "list=/home/me/My Lists/Cars.bcl";
        // After "--", a text starting with dashes is taken as the list file, not as an option.
        QTest::newRow("list after --") << QStringList{"--", "--odd.bcl"} << "list=--odd.bcl";
        QTest::newRow("options around the list")
            << QStringList{"--demo", "Cars.bcl", "--site=http://a.example"}
            << "demo; site=http://a.example; list=Cars.bcl";
        QTest::newRow("submit") << QStringList{"--submit", "Cars.bcl", "--permalink",
                                               "http://me.example/post"}
                                << "submit=Cars.bcl; permalink=http://me.example/post";
        // Every option that goes with --submit, in both forms. "--field empty=" is accepted
        // because only the name must be present. --site comes last here but first in the
        // description.
        QTest::newRow("submit= with everything") << QStringList{"--submit=Cars.bcl",
                                                                "--permalink=http://me.example/post",
                                                                "--field",
                                                                "title=My Post",
                                                                "--field=email=me@example.org",
                                                                "--field",
                                                                "empty=",
                                                                "--resubmit",
                                                                "--site=http://a.example"}
                                                 << "site=http://a.example; submit=Cars.bcl; "
                                                    "permalink=http://me.example/post; field[title]=My Post; "
                                                    "field[email]=me@example.org; field[empty]=; resubmit";
        // --permalink is optional with --submit.
        QTest::newRow("submit without permalink") << QStringList{"--submit", "Cars.bcl"} << "submit=Cars.bcl";
        QTest::newRow("help") << QStringList{"--help"} << "help";
        QTest::newRow("-h") << QStringList{"-h"} << "help";
        QTest::newRow("version") << QStringList{"--version"} << "version";
        QTest::newRow("-v") << QStringList{"-v"} << "version";
        // --check-update comes out last in the description, after the update-url it came before.
        QTest::newRow("check-update") << QStringList{"--check-update", "--update-url=http://u.example/v.inf"}
                                      << "update-url=http://u.example/v.inf; check-update";
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, parsed);
        QString error;
        // "vorlix-pro" stands in the place of the program's own name, so that the first real
        // argument is read as one. A good parse must leave the error text empty.
        const CommandLine line = CommandLine::parse(QStringList{"vorlix-pro"} + arguments, &error);
        QCOMPARE(error, QString());
        QCOMPARE(describe(line), parsed);
    }

    // Each row names only the start of the expected error text.
    void mistakes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");

        QTest::newRow("unknown option") << QStringList{"--bogus"} << "Unknown option 'bogus'.";
        QTest::newRow("site without value") << QStringList{"--site"} << "Missing value after '--site'.";
        QTest::newRow("site not a web address")
            << QStringList{"--site", "ftp://a.example"} << "--site needs an http:// or https:// address";
        // The argument after --site is taken as its value even when it looks like an option. So
        // "--demo" fails the address check rather than reporting a missing value.
        QTest::newRow("site taking the next option")
            << QStringList{"--site", "--demo"} << "--site needs an http:// or https:// address";
        QTest::newRow("update-url not a web address")
            << QStringList{"--update-url=vorlix.inf"} << "--update-url needs an http:// or https:// address";
        // Only the "--update-key: " prefix is fixed. The reason that follows is not compared, for
        // this row or the next.
        QTest::newRow("update-key not base64") << QStringList{"--update-key=not a key!"} << "--update-key: ";
        QTest::newRow("update-key too short") << QStringList{"--update-key", "AAAA"} << "--update-key: ";
        QTest::newRow("field without =") << QStringList{"--submit", "a.bcl", "--field", "title"}
                                         << "--field needs NAME=VALUE, not \"title\"";
        QTest::newRow("field without name")
            << QStringList{"--submit", "a.bcl", "--field", "=x"} << "--field needs NAME=VALUE, not \"=x\"";
        // "--field=" passes an empty text, which has neither a name nor an "=".
        QTest::newRow("empty field") << QStringList{"--submit", "a.bcl", "--field="}
                                     << "--field needs NAME=VALUE, not \"\"";
        // A second list file is refused. With --submit, the next row shows that any list file at
        // all is refused.
        QTest::newRow("two lists") << QStringList{"a.bcl", "b.bcl"}
                                   << "Only one list file can be opened at a time";
        QTest::newRow("submit and a list") << QStringList{"--submit", "a.bcl", "b.bcl"}
                                           << "--submit names the list; give no other list file";
        // This and the next two rows share one message, which covers all the options that need
        // --submit.
        QTest::newRow("permalink without submit")
            << QStringList{"--permalink", "http://me.example/post"}
            << "--permalink, --field, --resubmit, --yes and --verbose go with --submit";
        QTest::newRow("field without submit")
            << QStringList{"--field", "a=b"}
            << "--permalink, --field, --resubmit, --yes and --verbose go with --submit";
        QTest::newRow("resubmit without submit")
            << QStringList{"--resubmit"}
            << "--permalink, --field, --resubmit, --yes and --verbose go with --submit";
    }

    void mistakes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QString found;
        CommandLine::parse(QStringList{"vorlix-pro"} + arguments, &found);
        // The error text that was found is printed when the prefix does not match, so a failure
        // shows the actual text.
        QVERIFY2(found.startsWith(error), qPrintable(found));
    }

    void helpNamesEveryOption()
    {
        const QString help = CommandLine::helpText();
        // Each option is looked for together with its placeholder, so a help line that dropped the
        // placeholder would fail.
        for (const char* option :
             {"--demo", "--site <URL>", "--update-url <URL>", "--update-key <BASE64>", "--submit <LIST.bcl>",
              "--permalink <URL>", "--field <NAME=VALUE>", "--resubmit", "--help", "--version", "[LIST.bcl]"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
    }

    void asksForScriptRun_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("script");
        // The answer is true whenever --submit is present. Here --field comes first with a value
        // that parse would refuse, and it is still a script run.
        QTest::newRow("submit") << QStringList{"--field", "x", "--submit", "a.bcl"} << true;
        QTest::newRow("submit=") << QStringList{"--submit=a.bcl"} << true;
        QTest::newRow("window") << QStringList{"--site", "http://a.example", "a.bcl"} << false;
        // After "--", "--submit" is a list name, so the window opens.
        QTest::newRow("a list so named") << QStringList{"--", "--submit"} << false;
        // Only the exact option name counts; "--submitter" does not start a script run.
        QTest::newRow("a longer option") << QStringList{"--submitter"} << false;
        // --check-update asks for a script run even though --update-url has no value after it.
        QTest::newRow("check-update") << QStringList{"--check-update", "--update-url"} << true;
    }
    void asksForScriptRun()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, script);
        QCOMPARE(CommandLine::asksForScriptRun(QStringList{"vorlix-pro"} + arguments), script);
    }

    // These print and end without opening a window: they work where no display is.
    void programAnswersWithoutADisplay_data()
    {
        // "printed" only has to appear somewhere in stdout, and an empty text always does. "error"
        // must equal stderr exactly.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("error");
        // For --help, stdout only has to contain the update-key line.
        QTest::newRow("help") << QStringList{"--help"} << 0 << "--update-key <BASE64>"
                              << "";
        // The expected version is read from the built program file itself.
        QTest::newRow("version") << QStringList{"--version"} << 0
                                 << "Vorlix Pro " + appVersion(TestPaths::kProgram) + "\n"
                                 << "";
        // Exit code 2 stands for a mistake in both the script and the window case. Stdout stays
        // empty, and the message goes to stderr with a newline.
        QTest::newRow("script mistake") << QStringList{"--submit", "a.bcl", "--field", "title"} << 2 << ""
                                        << "--field needs NAME=VALUE, not \"title\"\n";
        // No one could see a box here: the mistake is said on stderr and nothing waits.
        QTest::newRow("window mistake") << QStringList{"--bogus"} << 2 << ""
                                        << "Unknown option 'bogus'.\n";
        // With --offscreen, both unknown options are reported together in one "Unknown options:"
        // line, unlike the single-option message in the row above.
        QTest::newRow("window mistake, offscreen") << QStringList{"--bogus", "--offscreen"} << 2 << ""
                                                   << "Unknown options: bogus, offscreen.\n";
    }
    void programAnswersWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, printed);
        QFETCH(QString, error);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removing both display variables leaves the program no X11 or Wayland display to reach.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        // "--offscreen" (itself a mistake) runs the program offscreen, where no box can be seen either.
        environment.insert("QT_QPA_PLATFORM", arguments.contains("--offscreen") ? "offscreen" : "xcb");
        program.setProcessEnvironment(environment);
        // The real program runs in a child process, so that its exit code, stdout and stderr can
        // be compared.
        program.start(TestPaths::kProgram, arguments);
        // Sixty seconds before the test gives up on a program that never ends.
        QVERIFY(program.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        // A crash would end abnormally; each of these cases must be a normal exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        QVERIFY2(out.contains(printed), qPrintable(out));
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), error);
    }
};

// No GUI application object is made in the test itself; only the child process tries to reach a
// display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "TestCommandLine.moc"
