// SPDX-License-Identifier: GPL-3.0-or-later
// The translations: every text of every translations/*.ts is translated and keeps its source's
// placeholders and accelerator; the German build shows German on the main window, with every
// text the window shows translated and every button's text inside its button; the logic's
// messages, the Quick Finder's captions and the update wizard's pages speak German too (the
// updater's log stays English), and the wizard's fixed buttons and labels hold their German texts.
#include "ProgramHarness.h"
#include "TestPaths.h"
#include "app/MainController.h"
#include "gui/AboutBox.h"
#include "gui/LanguageLoader.h"
#include "gui/QtDesktop.h"
#include "gui/QuickFinderWindow.h"
#include "gui/UpdateWizardDialog.h"
#include "mock/FakeDesktop.h"
#include "mock/FakeFolders.h"
#include "mock/FakeNetwork.h"
#include "mock/FakePage.h"
#include "site/Submitter.h"
#include "update/ReleaseInstaller.h"
#include "update/ReleaseRig.h"
#include "update/UpdateEngine.h"
#include "update/UpdateWizardController.h"

#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QXmlStreamReader>

struct Message
{
    // Only the file's name, not its path, since it goes into the data row's tag.
    QString file;
    // Taken from the last <name> element read, so every message carries the context it sits in.
    QString context;
    QString source;
    QString translation;
    // readMessages also uses "unreadable" for a row that reports an XML parse error.
    QString type; // "unfinished", "vanished", "obsolete" or empty for a finished translation
};
// Lets QTest::addColumn<Message> and QFETCH carry the whole struct as one data column.
Q_DECLARE_METATYPE(Message)

namespace {

// A text element's text; a control character in it is a <byte value="xd"/> element of its own.
QString readText(QXmlStreamReader& xml)
{
    QString text;
    // Reading stops at the end element of the enclosing source or translation element, and also at
    // the end of the stream if the XML breaks off.
    while (xml.readNext() != QXmlStreamReader::EndElement && !xml.atEnd()) {
        if (xml.isCharacters()) {
            // Character data can come in several chunks, so the chunks are appended.
            text += xml.text();
        } else if (xml.isStartElement() && xml.name() == u"byte") {
            // "xd" is the character 0x0d.
            text += QChar(xml.attributes().value(QStringLiteral("value")).mid(1).toUShort(nullptr, 16));
            // Consumes the byte element's own end tag, otherwise the loop condition would see it
            // and stop, cutting off the text that follows.
            xml.skipCurrentElement();
        }
    }
    // Returns the text with each byte element turned back into its single character.
    return text;
}

// Parses a .ts file into one Message per translation element. A file that cannot be opened yields
// no rows at all.
QList<Message> readMessages(const QString& path)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    // Reused for each message. The <message> start tag resets it, so a source never leaks into the
    // next message.
    Message message;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            // Each new message starts with the current context and empty text fields.
            message = {QFileInfo(path).fileName(), context, {}, {}, {}};
        } else if (xml.name() == u"source") {
            message.source = readText(xml);
        } else if (xml.name() == u"translation") {
            // An absent type attribute gives an empty string, which counts as a finished
            // translation.
            message.type = xml.attributes().value(QStringLiteral("type")).toString();
            message.translation = readText(xml);
            // The row is appended at the translation, so it holds the source read just before it.
            messages.append(message);
        }
    }
    // A parse error becomes a row of its own with the error as source and type "unreadable", so
    // the test fails on it visibly.
    if (xml.hasError())
        messages.append(
            {QFileInfo(path).fileName(), {}, xml.errorString(), {}, QStringLiteral("unreadable")});
    return messages;
}

// The placeholders a text fills in (%1, %v...), sorted.
QStringList placeholders(const QString& text)
{
    QStringList found;
    // Matches %1, %12, %v or %m. For example, "%2 of %1" yields ["%1", "%2"] after sorting, so a
    // translation may reorder its placeholders but not drop or add one.
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+|[vm])"));
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
        found.append(match.captured());
    found.sort();
    return found;
}

// The number of accelerator marks ("&&" is a plain ampersand).
int accelerators(QString text)
{
    // "Save && &Close" becomes "Save  &Close" once "&&" is removed, which counts as 1.
    return int(text.remove(QStringLiteral("&&")).count(QLatin1Char('&')));
}

// Every text the main window shows, by the name of the control or action that shows it.
QMap<QString, QString> shownTexts(MainWindow& window)
{
    // Keyed by object name so that the English and German maps line up entry by entry. A later
    // entry with the same key replaces an earlier one.
    QMap<QString, QString> texts;
    // The window's own controls, not those of the dialogs it owns.
    const auto inWindow = [&window](const QWidget* widget) {
        // Unnamed widgets are skipped because they would all share the empty key.
        return widget->window() == &window && !widget->objectName().isEmpty();
    };
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (inWindow(button))
            texts.insert(button->objectName(), button->text());
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (inWindow(label))
            texts.insert(label->objectName(), label->text());
    for (const QGroupBox* box : window.findChildren<QGroupBox*>())
        if (inWindow(box))
            texts.insert(box->objectName(), box->title());
    // The menu titles' keys contain their own text and so differ between languages; the comparison
    // in the German test skips them.
    for (const QAction* action : window.menuBar()->actions())
        texts.insert(QStringLiteral("menu ") + action->text(), action->text());
    // Named actions anywhere below the window.
    for (const QAction* action : window.findChildren<QAction*>())
        if (!action->objectName().isEmpty())
            texts.insert(action->objectName(), action->text());
    const QTabWidget* pages = window.pageControl();
    for (int i = 0; i < pages->count(); ++i)
        texts.insert(QStringLiteral("tab %1").arg(i), pages->tabText(i));
    return texts;
}
} // namespace

class TestTranslations final : public QObject
{
    Q_OBJECT

private slots:
    // One data row per translated message across all .ts files, tagged with the file name and the
    // source text.
    void everyTextIsTranslated_data()
    {
        QTest::addColumn<Message>("message");
        QDirIterator files(QString::fromUtf8(TestPaths::kTranslations), {QStringLiteral("*.ts")});
        int count = 0;
        while (files.hasNext()) {
            for (const Message& message : readMessages(files.next())) {
                QTest::addRow("%s %s", qPrintable(message.file), qPrintable(message.source)) << message;
                ++count;
            }
        }
        // An empty or wrong translations path would otherwise leave the data-driven test passing
        // with no rows.
        QVERIFY2(count > 0, "no translation found in translations/");
    }

    void everyTextIsTranslated()
    {
        QFETCH(Message, message);
        // The failure message names the type, for example "marked unfinished".
        QVERIFY2(message.type.isEmpty(), qPrintable(QStringLiteral("marked ") + message.type));
        // Trimmed, so a translation made of whitespace only also fails.
        QVERIFY(!message.translation.trimmed().isEmpty());
        QCOMPARE(placeholders(message.translation), placeholders(message.source));
        QCOMPARE(accelerators(message.translation), accelerators(message.source));
    }

    void aLanguageWithoutTranslationStaysEnglish()
    {
        // No Japanese translation exists, so install returns false and lookups fall back to the
        // source text.
        QVERIFY(!LanguageLoader::install(QLocale(QLocale::Japanese, QLocale::Japan)));
        QCOMPARE(QCoreApplication::translate("MainWindow", "Auto Submit"), QString("Auto Submit"));
    }

    void helpSpeaksTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("expected");
        // The German row also checks a second option's text; the other rows check only the help
        // option.
        QTest::newRow("German") << "de_DE.UTF-8"
                                << QStringList{"Diese Hilfe zeigen und beenden.",
                                               "Die zu öffnende Karnevalliste."};
        // Austrian German is expected to get the German translation.
        QTest::newRow("Austrian German") << "de_AT.UTF-8" << QStringList{"Diese Hilfe zeigen und beenden."};
        QTest::newRow("English") << "en_GB.UTF-8" << QStringList{"Show this help and end."};
        QTest::newRow("a language without translation")
            << "ja_JP.UTF-8" << QStringList{"Show this help and end."};
    }

    void helpSpeaksTheUsersLanguage()
    {
        QFETCH(QString, lang);
        QFETCH(QStringList, expected);
        // A separate process, because the program picks its language from the environment at
        // startup.
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These variables can take precedence over LANG in locale selection, so they are removed
        // to leave LANG deciding.
        environment.remove(QStringLiteral("LC_ALL"));
        environment.remove(QStringLiteral("LC_MESSAGES"));
        environment.remove(QStringLiteral("LANGUAGE"));
        environment.insert(QStringLiteral("LANG"), lang);
        program.setProcessEnvironment(environment);
        program.start(QString::fromUtf8(TestPaths::kProgram), {QStringLiteral("--help")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        const QString help = QString::fromUtf8(program.readAllStandardOutput());
        for (const QString& text : expected)
            QVERIFY2(help.contains(text), qPrintable(help));
    }

    // From here on the German translation stays installed.
    void theGermanBuildShowsGermanOnTheMainWindow()
    {
        QMap<QString, QString> english;
        {
            ProgramHarness program;
            english = shownTexts(program.window());
        }
        // Installed before the harness is constructed, so the window loads its texts in German.
        QVERIFY(LanguageLoader::install(QLocale(QLocale::German, QLocale::Germany)));
        ProgramHarness program;
        MainWindow& window = program.window();
        QCOMPARE(window.pageControl()->tabText(0), QString("Bei Blog-Karnevals einreichen"));
        QCOMPARE(window.findChild<QPushButton*>("autoSubmitButton")->text(), QString("Alle senden"));
        QCOMPARE(window.menuBar()->actions().first()->text(), QString("&Datei"));

        // Every text that has letters reads differently from the English one: none was left out.
        const QMap<QString, QString> german = shownTexts(window);
        static const QRegularExpression letters(QStringLiteral("[A-Za-z]"));
        for (auto text = english.cbegin(); text != english.cend(); ++text) {
            // Texts without ASCII letters, such as numbers or empty texts, read the same in both
            // languages and are skipped.
            if (!text.value().contains(letters) || text.key().startsWith(QStringLiteral("menu ")))
                continue;
            QVERIFY2(german.value(text.key()) != text.value(),
                     qPrintable(text.key() + QStringLiteral(" still reads \"") + text.value() + '"'));
        }
        // German words are longer: each button placed by hand (the window's, the About box's) holds
        // its text; the other windows' layouts size their buttons to their texts.
        QStringList tooNarrow;
        for (const QPushButton* button : window.findChildren<QPushButton*>()) {
            const int needed =
                button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')) + 6;
            const bool placedByHand =
                button->window() == &window || qobject_cast<AboutBox*>(button->window());
            if (placedByHand && needed > button->width())
                tooNarrow.append(QStringLiteral("%1 \"%2\" needs %3 pixels, has %4")
                                     .arg(button->objectName(), button->text())
                                     .arg(needed)
                                     .arg(button->width()));
        }
        QVERIFY2(tooNarrow.isEmpty(), qPrintable(tooNarrow.join(QStringLiteral("; "))));
        // So does the About box's panel its labels.
        const QWidget* panel = program.windows->aboutBox().findChild<QWidget*>("submitPanel");
        QCOMPARE(program.windows->aboutBox().findChild<QLabel*>("Comments")->text(),
                 QString("Lizenz: GNU GPL 3 oder neuer"));
        // Label geometry and contentsRect are both in the panel's own coordinates, so containment
        // means no label sticks out.
        for (const QLabel* label : panel->findChildren<QLabel*>())
            QVERIFY2(panel->contentsRect().contains(label->geometry()), qPrintable(label->text()));
    }

    // The logic links QtCore only: its messages and questions come through the same translator.
    void theLogicsMessagesSpeakGerman()
    {
        // Installed again so that this slot also runs correctly on its own.
        QVERIFY(LanguageLoader::install(QLocale(QLocale::German, QLocale::Germany)));
        // The fakes are declared before the controller that takes them by reference, so they are
        // built first and destroyed last.
        struct
        {
            FakeDesktop desktop;
            FakeNetwork network;
            FakePage view1;
            FakePage view2;
            MainController form{desktop, network, view1, view2, AppSettings{"http://127.0.0.1:8080", {}, {}}};
        } f;
        // Offline, so checkInactives reports that the website does not answer.
        f.network.online = false;
        f.form.currentList.replaceRows({{"Blog A", "No Category", "3", "0"}, {}}, 4);
        f.form.checkInactives();
        QCOMPARE(f.desktop.messages,
                 QStringList{"Die Website antwortet nicht. Bitte prüfen Sie Ihre Internetverbindung."});

        // The question is declined; the test only reads the question's text.
        f.desktop.answers.enqueue(false);
        f.form.clearList(Tab::CurrentList);
        QCOMPARE(f.desktop.questions.size(), 1);
        QVERIFY2(f.desktop.questions.first().text.startsWith("Möchten Sie die Liste wirklich leeren?"),
                 qPrintable(f.desktop.questions.first().text));
    }

    // The run's questions and end messages too; what the history stores stays English.
    void theRunSpeaksGerman()
    {
        QVERIFY(LanguageLoader::install(QLocale(QLocale::German, QLocale::Germany)));
        QCOMPARE(Submitter::startQuestion("http://blog.test/p", 3),
                 QString("http://blog.test/p bei 3 Karnevals einreichen?"));
        QVERIFY(Submitter::abortedMessage(2, 5).startsWith("„Alle senden“ abgebrochen\n\n2 von 5 Karnevals"));
        // The outcome name goes into the history and stays English even with German installed.
        QCOMPARE(SubmissionAttempt::outcomeName(SubmissionAttempt::Outcome::Unknown), QString("unknown"));
    }

    // The user reads the update's failures translated; its log stays English.
    void theUpdatesLogStaysEnglish()
    {
        QVERIFY(LanguageLoader::install(QLocale(QLocale::German, QLocale::Germany)));
        ReleaseTest::ReleaseRig rig;
        // Opening the document fails, so the runafter action produces the "cannot be opened"
        // message.
        rig.desktop.openDocumentResult = false;
        rig.control("[action]\nrunafter=notes.xyz\n");
        QVERIFY(rig.fetch());
        // The test expects the post-download actions to report success even though opening the
        // file failed.
        QVERIFY(ReleaseInstaller(*rig.engine).runPostDownloadActions());
        QCOMPARE(rig.desktop.messages, QStringList{"„notes.xyz“ kann nicht geöffnet werden."});
        QFile log(rig.engine->logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        // The same failure goes to the log in English.
        QVERIFY2(logged.contains("Unable to open \"notes.xyz\"."), logged.constData());
    }

    // The Quick Finder's controller sets the captions the window shows: they must not turn English.
    void theQuickFinderSpeaksGerman()
    {
        QVERIFY(LanguageLoader::install(QLocale(QLocale::German, QLocale::Germany)));
        ProgramHarness program;
        QuickFinderWindow& finder = program.windows->quickFinderWindow();
        QCOMPARE(finder.findChild<QPushButton*>("findButton")->text(), QString("Suchen"));
        QCOMPARE(finder.findChild<QPushButton*>("addResultsButton")->text(),
                 QString("Zur aktuellen Liste hinzufügen"));
        QCOMPARE(finder.findChild<QGroupBox*>("finderGroup")->title(),
                 QString("Blog-Karnevals schnell finden"));
        QCOMPARE(finder.windowTitle(), QString("Vorlix Pro Schnellsuche"));
    }

    // The wizard's pages in German; its buttons and one-line labels are placed by hand and must
    // hold the longer German words, each button with every caption it can take.
    void theUpdateWizardSpeaksGerman()
    {
        QVERIFY(LanguageLoader::install(QLocale(QLocale::German, QLocale::Germany)));
        QtDesktop desktop;
        FakeNetwork network;
        FakeFolders folders;
        UpdateEngine engine(desktop, network, folders);
        // The captions checked below come from this same texts object the controller uses.
        const UpdateWizardTexts texts;
        UpdateWizardController wizard(engine, texts, false);
        UpdateWizardDialog dialog(wizard);
        wizard.setView(dialog);
        wizard.start();
        // The font is set before the texts are applied and before any width is measured.
        dialog.setFont(QStringLiteral("Verdana"), 9, true);
        wizard.applyTexts();
        QCOMPARE(dialog.findChild<QPushButton*>("startButton")->text(), QString("Starten"));
        QCOMPARE(dialog.findChild<QLabel*>("welcomeLabel")->text(),
                 QString("Klicken Sie auf „Starten“, um nach Aktualisierungen des Programms zu suchen ..."));
        QCOMPARE(dialog.findChild<QPushButton*>("cancelButton")->text(), QString("Abbrechen"));

        const auto fits = [](const QWidget* widget, const QString& text) {
            // Uses the same 6 pixel margin as the main window's button check.
            return widget->fontMetrics().horizontalAdvance(text) + 6 <= widget->width();
        };
        QStringList tooNarrow;
        // The controller can put any of these captions on a button, so each button is tried with
        // each caption.
        const QStringList captions{texts.StartButton, texts.GetUpdateButton, texts.NextButton,
                                   texts.ExitButton,  texts.CancelButton,    texts.RestartButton};
        const WizardButton buttons[] = {WizardButton::Start,          WizardButton::GetUpdate,
                                        WizardButton::WhatsNewNext,   WizardButton::AgreementNext,
                                        WizardButton::ComponentsNext, WizardButton::Cancel,
                                        WizardButton::Restart};
        // Makes sure the role list covers every push button in the dialog, so none escapes the
        // width check.
        QCOMPARE(dialog.findChildren<QPushButton*>().size(), qsizetype(std::size(buttons)));
        for (const WizardButton role : buttons) {
            for (const QString& caption : captions) {
                // Each caption is set on the button before it is measured; afterwards each button
                // is left with the last caption.
                dialog.setButtonText(role, caption);
                const QPushButton* button = dialog.button(role);
                if (!fits(button, caption))
                    tooNarrow.append(button->objectName() + " \"" + caption + '"');
            }
        }
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (!label->wordWrap() && !fits(label, label->text()))
                tooNarrow.append(label->objectName() + " \"" + label->text() + '"');
        for (const QRadioButton* radio : dialog.findChildren<QRadioButton*>())
            if (radio->sizeHint().width() > radio->width())
                tooNarrow.append(radio->objectName() + " \"" + radio->text() + '"');
        QVERIFY2(tooNarrow.isEmpty(), qPrintable(tooNarrow.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestTranslations)
#include "TestTranslations.moc"
