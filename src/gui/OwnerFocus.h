// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

/// A window of ours that hides gives the keyboard focus back to the window that owns it. A window
/// manager would pick some window; without one, no window would have the focus and keys would go
/// nowhere. Looked at once the hide has ended: until then the hidden window still counts as active.
inline void giveFocusBackToOwner(QWidget* window)
{
    QPointer<QWidget> owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!owner)
        return;
    QTimer::singleShot(0, owner, [owner] {
        // The window system's focus, not the widgets' own idea of the active window.
        const QWindow* active = QGuiApplication::focusWindow();
        // QWidget::activateWindow would do nothing: the owner counts as active while a window it
        // owns has the focus, even a hidden one.
        if (owner && owner->isVisible() && owner->windowHandle() && (!active || !active->isVisible()))
            owner->windowHandle()->requestActivate();
    });
}
