// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/GroupStretcher.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace {
// Of the height the window gains, the grid takes this part and the browser view the rest.
constexpr int kGridShare = 3;
} // namespace

// Start sizes and positions are captured here, so construction must follow the final placement.
// Parenting to the group ties this object's lifetime to the group's.
GroupStretcher::GroupStretcher(QWidget* group, QWidget* grid, QWidget* window)
    : QObject(group), m_group(group), m_grid(grid), m_window(window), m_startSize(group->size()),
      m_gridStart(grid->geometry())
{
    // Only the group's direct widget children other than the grid are anchored. A child moves
    // right if its right edge reaches the grid's right edge, and moves down if its top lies below
    // the grid's bottom.
    for (QObject* child : group->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget == grid || widget->isWindow())
            continue;
        const QRect at = widget->geometry();
        m_anchors.insert(widget,
                         {at.topLeft(), at.right() >= m_gridStart.right(), at.top() > m_gridStart.bottom()});
    }
    group->installEventFilter(this);
    window->installEventFilter(this);
}

bool GroupStretcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        // The reference window size comes from the first Show only. Until then, fitGroupToWindow
        // ignores resizes.
        if (event->type() == QEvent::Show && !m_startWindowSize.isValid())
            m_startWindowSize = m_window->size();
        else if (event->type() == QEvent::Resize)
            fitGroupToWindow();
    } else if (watched == m_group && event->type() == QEvent::Resize) {
        placeControls();
    }
    // The base result is returned, so no event is swallowed.
    return QObject::eventFilter(watched, event);
}

void GroupStretcher::fitGroupToWindow()
{
    if (!m_startWindowSize.isValid())
        return;
    const int dx = std::max(0, m_window->width() - m_startWindowSize.width());
    const int dy = std::max(0, m_window->height() - m_startWindowSize.height());
    // Example: if the window grows by 120 in width and 90 in height, the group grows by 120 in
    // width and 90 / 3 = 30 in height.
    m_group->setFixedSize(m_startSize.width() + dx, m_startSize.height() + dy / kGridShare);
}

void GroupStretcher::placeControls()
{
    // Shrinking below the start size clamps to 0, so nothing moves left or up of where it started.
    const int dx = std::max(0, m_group->width() - m_startSize.width());
    const int dy = std::max(0, m_group->height() - m_startSize.height());
    // The grid absorbs all the growth. With 30 extra pixels of height, the grid becomes 30 taller,
    // and each control below it moves down 30.
    m_grid->setGeometry(m_gridStart.adjusted(0, 0, dx, dy));
    for (auto it = m_anchors.cbegin(); it != m_anchors.cend(); ++it) {
        const Anchor& anchor = it.value();
        it.key()->move(anchor.start + QPoint(anchor.movesRight ? dx : 0, anchor.movesDown ? dy : 0));
    }
}
