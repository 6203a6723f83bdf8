// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QWidget>

#include <algorithm>

namespace {
const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kLauncherEntry = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString kDefaultAction = QStringLiteral("default");
} // namespace

DesktopNotifier::DesktopNotifier(const QString& desktopId, QWidget* window, const QDBusConnection& bus,
                                 QObject* parent)
    : QObject(parent), m_desktopId(desktopId), m_window(window), m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(kNotifications, kNotificationsPath, kNotifications, QStringLiteral("ActivationToken"), this,
                  SLOT(onActivationToken(uint, QString)));
    m_bus.connect(kNotifications, kNotificationsPath, kNotifications, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kNotifications, kNotificationsPath, kNotifications, QStringLiteral("NotificationClosed"),
                  this, SLOT(onNotificationClosed(uint, uint)));
}

QString DesktopNotifier::runEndText(int submitted, int refused, int unknown)
{
    return tr("Vorlix Pro: %1 submitted, %2 refused, %3 unknown").arg(submitted).arg(refused).arg(unknown);
}

void DesktopNotifier::showProgress(int done, int total)
{
    const double progress = total > 0 ? std::clamp(double(done) / total, 0.0, 1.0) : 0.0;
    updateLauncher({{QStringLiteral("progress"), progress}, {QStringLiteral("progress-visible"), true}});
}

void DesktopNotifier::hideProgress()
{
    updateLauncher({{QStringLiteral("progress-visible"), false}});
}

void DesktopNotifier::runEnded(int submitted, int refused, int unknown)
{
    if (!m_bus.isConnected() || (m_window && m_window->isActiveWindow()))
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath, kNotifications,
                                                         QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), m_desktopId},
                            {QStringLiteral("category"), QStringLiteral("transfer.complete")}};
    // The action "default" is the click on the notification itself; the label shows where a
    // server draws it as a button.
    notify << QStringLiteral("Vorlix Pro") << m_notification << m_desktopId
           << runEndText(submitted, refused, unknown) << QString() << QStringList{kDefaultAction, tr("Show")}
           << hints << -1;
    // Asynchronous: a missing or slow notification service never holds up the window.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isValid()) {
            m_notification = reply.value();
            emit notificationShown(m_notification);
        }
        call->deleteLater();
    });
}

// A Wayland compositor raises a window only with a token from the user's action; the notification
// service sends it just before the click, and Qt's Wayland support takes it from the environment
// when the window asks to be activated.
void DesktopNotifier::onActivationToken(uint id, const QString& token)
{
    if (id == m_notification && m_notification != 0 && !token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action)
{
    if (id == m_notification && m_notification != 0 && action == kDefaultAction)
        raiseWindow();
}

void DesktopNotifier::onNotificationClosed(uint id, uint)
{
    if (id == m_notification)
        m_notification = 0;
}

void DesktopNotifier::updateLauncher(const QVariantMap& properties)
{
    if (!m_bus.isConnected())
        return;
    // The docks match the signal to their entry by the application's URI, not by its sender.
    QDBusMessage update = QDBusMessage::createSignal(
        QLatin1Char('/') + QString(m_desktopId).replace(QLatin1Char('.'), QLatin1Char('/')), kLauncherEntry,
        QStringLiteral("Update"));
    update << QStringLiteral("application://%1.desktop").arg(m_desktopId) << properties;
    m_bus.send(update);
}

void DesktopNotifier::raiseWindow()
{
    if (!m_window)
        return;
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
