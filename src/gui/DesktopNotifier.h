// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

/// Tells the desktop about a submission run over the session bus: a notification when a run ends
/// while the window is in the background (clicking it raises the window), and the run's progress
/// on the launcher entry (com.canonical.Unity.LauncherEntry, shown by KDE Plasma and the common
/// docks). Without a session bus, or without a notification service on it, nothing happens.
class DesktopNotifier final : public QObject
{
    Q_OBJECT

public:
    /// desktopId names the desktop entry without ".desktop"; window is the one a click raises.
    DesktopNotifier(const QString& desktopId, QWidget* window,
                    const QDBusConnection& bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    /// "Vorlix Pro: 47 submitted, 2 refused, 1 unknown"
    static QString runEndText(int submitted, int refused, int unknown);

    /// The run has done `done` of `total` rows: the launcher entry shows the fraction.
    void showProgress(int done, int total);
    /// The run is over: the launcher entry shows no progress.
    void hideProgress();
    /// A run has ended: a notification with its counts, unless the window is the active one.
    void runEnded(int submitted, int refused, int unknown);

signals:
    /// The notification service has shown the run's notification under this id.
    void notificationShown(uint id);

private slots:
    void onActivationToken(uint id, const QString& token);
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

private:
    void updateLauncher(const QVariantMap& properties);
    void raiseWindow();

    QString m_desktopId;
    QPointer<QWidget> m_window;
    QDBusConnection m_bus;
    uint m_notification = 0; // the id of our notification on screen, 0 for none
};
