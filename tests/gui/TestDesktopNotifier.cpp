// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop notifier on a private session bus, with a fake notification service on a second
// connection and a listener for the launcher entry's signal.
#include "PrivateSessionBus.h"
#include "gui/DesktopNotifier.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {
// The desktop id given to every notifier. It must come back as the desktop-entry hint and inside
// the launcher entry's application URI.
const QString kDesktopId = QStringLiteral("com.vorlixpro.VorlixPro");
}

class TestDesktopNotifier final : public QObject
{
    Q_OBJECT

private slots:
    // One bus daemon serves the whole test case. An empty address means it did not start.
    void initTestCase()
    {
        m_address = m_bus.start();
        QVERIFY2(!m_address.isEmpty(), "dbus-daemon does not start");
    }

    void init()
    {
        // The counter gives each test new connection names. Asking for a name that is still
        // registered returns the existing connection instead of a new one.
        static int round = 0;
        ++round;
        m_serviceName = QStringLiteral("service%1").arg(round);
        m_programName = QStringLiteral("program%1").arg(round);
        // The fake service and the launcher listener share one connection, while the program gets
        // a separate one, so the notifier's calls cross the bus.
        QDBusConnection service = QDBusConnection::connectToBus(m_address, m_serviceName);
        QVERIFY(service.isConnected());
        m_fake = std::make_unique<FakeNotifications>();
        QVERIFY(m_fake->serveOn(service));
        m_listener = std::make_unique<LauncherListener>();
        QVERIFY(m_listener->listenOn(service));
        // The program connection is opened here only. program() later finds it by name.
        QVERIFY(QDBusConnection::connectToBus(m_address, m_programName).isConnected());
    }

    void cleanup()
    {
        // The service name and object are unregistered before both connections are dropped, then
        // the fake and listener are destroyed.
        QDBusConnection service(m_serviceName);
        service.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        service.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(m_serviceName);
        QDBusConnection::disconnectFromBus(m_programName);
        m_fake.reset();
        m_listener.reset();
    }

    void aRunEndingInTheBackgroundIsNotified()
    {
        QWidget window; // never shown: not the active window
        DesktopNotifier notifier(kDesktopId, &window, program());
        QSignalSpy shown(&notifier, &DesktopNotifier::notificationShown);
        // The three counts are submitted, refused and unknown, in the order the summary prints
        // them.
        notifier.runEnded(47, 2, 1);
        QVERIFY(shown.wait());
        // The signal carries the id the service answered with, 7. Signals that name id 7 are the
        // ones this notifier treats as its own.
        QCOMPARE(shown.first().first().toUInt(), 7u);
        QCOMPARE(m_fake->calls.size(), 1);
        const FakeNotifications::Call& call = m_fake->calls.first();
        QCOMPARE(call.summary, QString("Vorlix Pro: 47 submitted, 2 refused, 1 unknown"));
        QCOMPARE(call.appName, QString("Vorlix Pro"));
        // The first notification replaces nothing, so it passes 0. The next one passes 7 back.
        QCOMPARE(call.replacesId, 0u);
        QVERIFY(call.actions.contains("default"));
        QCOMPARE(call.hints.value("desktop-entry").toString(), kDesktopId);

        // The next run's notification takes the place of the last one.
        notifier.runEnded(3, 0, 0);
        QTRY_COMPARE(m_fake->calls.size(), 2);
        QCOMPARE(m_fake->calls[1].replacesId, 7u);
        QCOMPARE(m_fake->calls[1].summary, QString("Vorlix Pro: 3 submitted, 0 refused, 0 unknown"));
    }

    void aRunEndingInTheActiveWindowIsNotNotified()
    {
        QWidget window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        DesktopNotifier notifier(kDesktopId, &window, program());
        notifier.runEnded(5, 0, 0);
        // A later background run's call arrives after anything the first one would have sent.
        window.hide();
        QTRY_VERIFY(!window.isActiveWindow());
        notifier.runEnded(6, 0, 0);
        // Only one call arrives, the background run's, so the run in the active window sent
        // nothing.
        QTRY_COMPARE(m_fake->calls.size(), 1);
        QCOMPARE(m_fake->calls.first().summary, QString("Vorlix Pro: 6 submitted, 0 refused, 0 unknown"));
    }

    void clickingTheNotificationRaisesTheWindow()
    {
        QWidget window;
        window.showMinimized();
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        DesktopNotifier notifier(kDesktopId, &window, program());
        QSignalSpy shown(&notifier, &DesktopNotifier::notificationShown);
        notifier.runEnded(1, 0, 0);
        QVERIFY(shown.wait());

        // Another program's notification, and an action other than the click, leave it alone (a
        // raise would have taken the window out of its minimized state at once).
        ActionCounter delivered;
        // The counter sees each service signal as it reaches the program connection. Waiting on
        // its count shows the notifier has had each signal before the window is checked.
        QVERIFY(delivered.listenOn(program()));
        // Id 8 is not this notifier's, and "other" is not the click. Both are delivered, yet the
        // window stays minimized.
        emitFromService("ActionInvoked", {8u, QStringLiteral("default")});
        emitFromService("ActionInvoked", {7u, QStringLiteral("other")});
        QTRY_COMPARE(delivered.count, 2);
        QVERIFY(window.isMinimized());

        // The click, with the activation token that a Wayland compositor wants for raising it.
        emitFromService("ActivationToken", {7u, QStringLiteral("token-of-the-click")});
        emitFromService("ActivationToken", {8u, QStringLiteral("someone-else's")});
        emitFromService("ActionInvoked", {7u, QStringLiteral("default")});
        QTRY_VERIFY(window.isActiveWindow());
        QVERIFY(!window.isMinimized());
        QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("token-of-the-click"));
        qunsetenv("XDG_ACTIVATION_TOKEN");

        // Once the notification is closed, a late click on its id is not ours.
        window.showMinimized();
        // After the close signal for id 7, the click is still delivered (count 4) but the window
        // stays minimized.
        emitFromService("NotificationClosed", {7u, 2u});
        emitFromService("ActionInvoked", {7u, QStringLiteral("default")});
        QTRY_COMPARE(delivered.count, 4);
        QVERIFY(window.isMinimized());
    }

    void theLauncherEntryFollowsTheRun()
    {
        QWidget window;
        DesktopNotifier notifier(kDesktopId, &window, program());
        // Progress is the fraction done: 0/4 gives 0.0 and 3/4 gives 0.75. Hiding sends
        // progress-visible false, for three updates in all.
        notifier.showProgress(0, 4);
        notifier.showProgress(3, 4);
        notifier.hideProgress();
        QTRY_COMPARE(m_listener->updates.size(), 3);
        for (const auto& update : std::as_const(m_listener->updates))
            QCOMPARE(update.first, QString("application://com.vorlixpro.VorlixPro.desktop"));
        QCOMPARE(m_listener->updates[0].second.value("progress").toDouble(), 0.0);
        QCOMPARE(m_listener->updates[1].second.value("progress").toDouble(), 0.75);
        QCOMPARE(m_listener->updates[1].second.value("progress-visible").toBool(), true);
        QCOMPARE(m_listener->updates[2].second.value("progress-visible").toBool(), false);
    }

    void withoutABusNothingHappens()
    {
        QWidget window;
        // A path with no bus behind it gives an unconnected connection. None of the notifier's
        // calls may then reach the service or the listener.
        const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
        QVERIFY(!none.isConnected());
        DesktopNotifier notifier(kDesktopId, &window, none);
        notifier.showProgress(1, 2);
        notifier.runEnded(1, 0, 0);
        notifier.hideProgress();
        QVERIFY(m_fake->calls.isEmpty());
        QVERIFY(m_listener->updates.isEmpty());
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }

    void withoutANotificationServiceARunEndsQuietly()
    {
        // With the service name gone, the notification call fails, but the launcher signal needs
        // no service and still goes out.
        QDBusConnection(m_serviceName).unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QWidget window;
        DesktopNotifier notifier(kDesktopId, &window, program());
        notifier.runEnded(1, 0, 0); // the call's error comes back later and is dropped
        notifier.showProgress(1, 1);
        QTRY_COMPARE(m_listener->updates.size(), 1);
        QVERIFY(m_fake->calls.isEmpty());
    }

private:
    // Looks up the named connection opened in init rather than opening a new one.
    QDBusConnection program() const { return QDBusConnection(m_programName); }

    void emitFromService(const char* name, const QVariantList& arguments)
    {
        // Signals are sent from the service connection, so they come from the fake's side of the
        // bus.
        QVERIFY(FakeNotifications::emitSignal(QDBusConnection(m_serviceName), QString::fromLatin1(name),
                                              arguments));
    }

    // The bus lives as long as the test object, across all tests.
    PrivateSessionBus m_bus;
    QString m_address;
    QString m_serviceName;
    QString m_programName;
    std::unique_ptr<FakeNotifications> m_fake;
    std::unique_ptr<LauncherListener> m_listener;
};

QTEST_MAIN(TestDesktopNotifier)
#include "TestDesktopNotifier.moc"
#include "moc_PrivateSessionBus.cpp"
