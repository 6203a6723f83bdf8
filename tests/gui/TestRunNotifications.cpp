// SPDX-License-Identifier: GPL-3.0-or-later
// The real windows tell the desktop about an Auto Submit run, end to end: on a session bus of the
// test's own (dbus-run-session) the launcher entry follows the run, and a run that ends while another window
// is active brings a notification with its counts, whose click raises the main window.
#include "PrivateSessionBus.h"
#include "ProgramHarness.h"

#include <QProgressBar>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
const QString kServiceConnection = QStringLiteral("notification-service");
} // namespace

class TestRunNotifications final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The program's windows take the session bus as the desktop's: the test runs under
        // dbus-run-session, on a bus of its own.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run under dbus-run-session");
        const QDBusConnection service =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, kServiceConnection);
        QVERIFY(m_fake.serveOn(service));
        QVERIFY(m_launcher.listenOn(service));
    }

    void cleanupTestCase() { QDBusConnection::disconnectFromBus(kServiceConnection); }

    void aRunEndingInTheBackgroundIsNotified()
    {
        ProgramHarness program(CarnivalCatalog::fromTsv("21\tAlpha Weekly\t31\tSaving\n"
                                                        "22\tBeta Round-up\t33\tGardens\n"));
        program.directory.setFailure(22, 500);
        writeRememberedList(program.folder.path() + "/two.bcl",
                            {{"Alpha Weekly", "Saving", 21, 31}, {"Beta Round-up", "Gardens", 22, 33}});
        QVERIFY(program.start());
        typePermalink(program);
        program.form().currentList.setCurrentRow(0);

        // The user turns to another window while the run goes on.
        QWidget other;
        other.show();
        auto* progress = program.window().findChild<QProgressBar*>("submitProgressBar");
        QTimer turnAway;
        connect(&turnAway, &QTimer::timeout, this, [&] {
            if (progress->isVisible() && !other.isActiveWindow())
                other.activateWindow();
        });
        turnAway.start(10);
        program.window().findChild<QPushButton*>("autoSubmitButton")->click();
        QVERIFY(program.settle());
        turnAway.stop();
        QCOMPARE(program.directory.submissions().size(), 2);

        QTRY_COMPARE(m_fake.calls.size(), 1);
        QCOMPARE(m_fake.calls.first().summary, QString("Vorlix Pro: 1 submitted, 1 refused, 0 unknown"));
        QCOMPARE(m_fake.calls.first().hints.value("desktop-entry").toString(),
                 QString("com.vorlixpro.VorlixPro"));

        // The launcher entry: the run's progress from 0 of 2 to 2 of 2, then none.
        QTRY_VERIFY(!m_launcher.updates.isEmpty() &&
                    !m_launcher.updates.last().second.value("progress-visible").toBool());
        QList<double> fractions;
        for (const auto& update : std::as_const(m_launcher.updates)) {
            QCOMPARE(update.first, QString("application://com.vorlixpro.VorlixPro.desktop"));
            if (update.second.value("progress-visible").toBool())
                fractions.append(update.second.value("progress").toDouble());
        }
        QCOMPARE(fractions.first(), 0.0);
        QCOMPARE(fractions.last(), 1.0);

        // Clicking the notification brings the main window forward.
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        QVERIFY(FakeNotifications::emitSignal(QDBusConnection(kServiceConnection), "ActionInvoked",
                                              {7u, QStringLiteral("default")}));
        QTRY_VERIFY(program.window().isActiveWindow());
    }

private:
    static void typePermalink(ProgramHarness& program)
    {
        QWebEngineView* view = program.windows->view1().widget();
        bool focused = false;
        view->page()->runJavaScript("var f = document.getElementsByName('post_url')[0]; f.focus(); "
                                    "document.activeElement === f",
                                    [&focused](const QVariant& result) { focused = result.toBool(); });
        QTRY_VERIFY(focused);
        QTest::keyClicks(view->focusProxy(), "http://blog.test/2024/06/one-post");
        QTRY_COMPARE(program.windows->view1().fieldValue("post_url"),
                     QString("http://blog.test/2024/06/one-post"));
    }

    FakeNotifications m_fake;
    LauncherListener m_launcher;
};

QTEST_MAIN(TestRunNotifications)
#include "TestRunNotifications.moc"
#include "moc_PrivateSessionBus.cpp"
