// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/AboutBox.h"

#include "gui/ProductPicture.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// The constructor places every child at fixed pixel positions inside a dialog of fixed size, and
// the version label holds only a placeholder until showEvent fills it in.
AboutBox::AboutBox(std::function<QString()> versionText, QWidget* parent)
    : QDialog(parent), m_versionText(std::move(versionText))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("About"));
    // The hand-placed geometry below depends on this size. The panel at (8, 8), 281×161, ends at x
    // 289 and y 169, which leaves room for the 25-pixel-high OK button at y 180 within the
    // 213-pixel height.
    setFixedSize(298, 213);
    // Each child created afterwards inherits this 8-point font unless it sets its own. The product
    // label copies it and only adds bold.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("submitPanel"));
    panel->setGeometry(8, 8, 281, 161);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setGeometry(8, 12, 98, 137);
    icon->setPixmap(ProductPicture::render(icon->size()));
    icon->setScaledContents(true);

    QLabel* product = addLabel(panel, QStringLiteral("ProductName"),
                               QStringLiteral("Vorlix Pro Blog Carnival Submitter"), {112, 12});
    product->setWordWrap(true);
    // This overrides the size that adjustSize gave, so that word wrap breaks the long name within
    // the panel: 112 + 162 = 274, inside the panel's width of 281.
    product->setGeometry(112, 12, 162, 34);
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    // This label is kept because showEvent replaces its text on each showing.
    m_version = addLabel(panel, QStringLiteral("Version"), QStringLiteral("Version "), {112, 52});
    addLabel(panel, QStringLiteral("Copyright"), QStringLiteral("Copyright (c) Vorlix Software"), {112, 92});
    addLabel(panel, QStringLiteral("Comments"), tr("License: GNU GPL 3 or later"), {112, 106});
    addLabel(panel, QStringLiteral("Credit"), tr("By the Vorlix Pro team"), {112, 136});

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(111, 180, 75, 25);
    ok->setDefault(true);
    // OK hides rather than closes, so the same dialog object can be shown again.
    connect(ok, &QPushButton::clicked, this, &QDialog::hide);
}

// Positions are relative to the panel. adjustSize fits the label to its current text, so any later
// setText needs another adjustSize.
QLabel* AboutBox::addLabel(QWidget* panel, const QString& name, const QString& text, QPoint at)
{
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    label->move(at);
    label->adjustSize();
    return label;
}

void AboutBox::showEvent(QShowEvent* event)
{
    // The function is called on every showing, so it must not be empty: calling an empty
    // std::function throws.
    m_version->setText(m_versionText());
    m_version->adjustSize();
    // The dialog is centred on the primary screen's available area. For a 1920×1040 area at the
    // origin, the centre is (959, 519), the dialog's rect centre is (148, 106), and the top-left
    // becomes (811, 413). Without a primary screen, the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
