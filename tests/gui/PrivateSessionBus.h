// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A session bus of the test's own (dbus-daemon --session), a fake notification service and a
// listener for the launcher entry's signal, for the tests of what the program tells the desktop.
// A test that includes this header also includes "moc_PrivateSessionBus.cpp".

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

/// dbus-daemon --session on a private address, ended with the object.
class PrivateSessionBus final
{
public:
    /// The bus's address; empty when the daemon did not start.
    QString start()
    {
        m_daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted())
            return {};
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
        }
        return QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

    ~PrivateSessionBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

private:
    QProcess m_daemon;
};

/// org.freedesktop.Notifications as a notification server offers it: each Notify is kept and gets
/// the id 7 (or the id it replaces).
class FakeNotifications final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

    struct Call
    {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Call> calls;

    /// Serves on connection: the object and the service's name.
    bool serveOn(QDBusConnection connection)
    {
        return connection.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
               connection.registerService(kService);
    }

    /// Sends the service's signal name (ActionInvoked, NotificationClosed) on connection.
    static bool emitSignal(QDBusConnection connection, const QString& name, const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, name);
        signal.setArguments(arguments);
        return connection.send(signal);
    }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString&, const QString& summary,
                const QString&, const QStringList& actions, const QVariantMap& hints, int)
    {
        calls.append({appName, replacesId, summary, actions, hints});
        return replacesId != 0 ? replacesId : 7;
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
};

/// Keeps every com.canonical.Unity.LauncherEntry Update signal seen on a connection.
class LauncherListener final : public QObject
{
    Q_OBJECT

public:
    QList<QPair<QString, QVariantMap>> updates;

    bool listenOn(QDBusConnection connection)
    {
        return connection.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                  QStringLiteral("Update"), this, SLOT(onUpdate(QString, QVariantMap)));
    }

public slots:
    void onUpdate(const QString& appUri, const QVariantMap& properties)
    {
        updates.append({appUri, properties});
    }
};

/// Counts the notification service's ActionInvoked signals that reach a connection: once the count
/// is reached, every other receiver on that connection has had them too.
class ActionCounter final : public QObject
{
    Q_OBJECT

public:
    int count = 0;

    bool listenOn(QDBusConnection connection)
    {
        return connection.connect(FakeNotifications::kService, FakeNotifications::kPath,
                                  FakeNotifications::kService, QStringLiteral("ActionInvoked"), this,
                                  SLOT(onActionInvoked(uint, QString)));
    }

public slots:
    void onActionInvoked(uint, const QString&) { ++count; }
};
