// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Desktop.h"

#include <QObject>

#include <QPointer>
#include <QWidget>
#include <functional>

/// The desktop as the logic sees it: Qt message boxes and file dialogs, the focus by object name,
/// and the Esc presses that reach the main window, seen in the key events the application handles.
class QtDesktop final : public QObject, public Desktop
{
    Q_OBJECT

public:
    explicit QtDesktop(QObject* parent = nullptr);

    /// Owner of the boxes and the window whose controls the focus operations look up.
    /// Called when Esc is pressed in the main window itself (not in a dialog or another window).
    void onWindowEsc(std::function<void()> handler) { m_onWindowEsc = std::move(handler); }
    void setWindow(QWidget* window) { m_window = window; }

    void showMessage(const QString& text) override;
    bool askYesNo(const QString& title, const QString& text, Icon icon) override;
    Answer ask(const QString& title, const QString& text, const QList<Answer>& buttons) override;
    QString openFileName(const QString& title, const QList<FileFilter>& filters,
                         const QString& folder) override;
    QString saveFileName(const QString& title, const QList<FileFilter>& filters,
                         const QString& folder) override;
    bool openDocument(const QString& pathOrUrl) override;
    void showHtmlDialog(const QString& address) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onWindowEsc;
    void noteEscPress(QObject* receiver);

    QPointer<QWidget> m_window;
};
