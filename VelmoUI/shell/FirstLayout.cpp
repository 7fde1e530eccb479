#include "FirstLayout.h"

FirstLayout::FirstLayout(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void FirstLayout::componentComplete()
{
    QQuickItem::componentComplete();
    // Held until the item is in a window: the window takes it up in the layout of its next frame.
    polish();
}

void FirstLayout::updatePolish()
{
    if (m_done)
        return;
    m_done = true;
    // Items made in answer join this layout pass: the window polishes until none is left.
    Q_EMIT due();
}
