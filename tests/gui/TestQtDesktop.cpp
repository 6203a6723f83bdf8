// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's Esc handling: a press in the main window is remembered until the run takes it,
// one that a dialog or another window used is not, and a held key's autorepeat does not close the
// message box that the press brought up.
#include "gui/QtDesktop.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

class TestQtDesktop final : public QObject
{
    Q_OBJECT

private slots:
    void onlyAPressInTheMainWindowCounts_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("released");
        QTest::addColumn<bool>("counts");
        QTest::newRow("short press in the main window") << "main" << true << true;
        QTest::newRow("press whose release was lost") << "main" << false << true;
        QTest::newRow("short press in a dialog") << "dialog" << true << false;
        QTest::newRow("press in a dialog, release lost") << "dialog" << false << false;
        QTest::newRow("short press in another window") << "other" << true << false;
        QTest::newRow("repeat of a held key") << "repeat" << false << false;
    }

    void onlyAPressInTheMainWindowCounts()
    {
        QFETCH(QString, where);
        QFETCH(bool, released);
        QFETCH(bool, counts);
        QtDesktop desktop;
        int presses = 0;
        desktop.onWindowEsc([&presses] { ++presses; });
        QWidget window;
        auto* control = new QLineEdit(&window);
        desktop.setWindow(&window);
        QDialog dialog(&window);
        QWidget other;
        window.show();
        QWidget* target = where == "dialog"  ? static_cast<QWidget*>(&dialog)
                          : where == "other" ? &other
                                             : control;
        if (where == "repeat") {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(target, &repeat);
        } else {
            QTest::keyPress(target, Qt::Key_Escape);
            if (released)
                QTest::keyRelease(target, Qt::Key_Escape);
        }
        // A press may reach the filter once per widget it climbs through; the handler takes it as one.
        QCOMPARE(presses > 0, counts);
    }

    void autorepeatDoesNotCloseAMessage()
    {
        QtDesktop desktop;
        QWidget window;
        window.show();
        desktop.setWindow(&window);
        bool openAfterRepeats = false;
        QTimer::singleShot(100, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QWidget* target = box->focusWidget() ? box->focusWidget() : box;
            for (int i = 0; i < 5; ++i) {
                QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(target, &repeat);
            }
            QApplication::processEvents();
            openAfterRepeats = box->isVisible();
            // A fresh press closes it.
            QTest::keyClick(target, Qt::Key_Escape);
        });
        QTimer failsafe;
        failsafe.setSingleShot(true);
        connect(&failsafe, &QTimer::timeout, this, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->done(0);
        });
        failsafe.start(5000);

        desktop.showMessage("Auto Submit Aborted");

        QVERIFY(openAfterRepeats);
        QVERIFY(failsafe.isActive()); // closed by the fresh press, not the failsafe
    }
};

QTEST_MAIN(TestQtDesktop)
#include "TestQtDesktop.moc"
