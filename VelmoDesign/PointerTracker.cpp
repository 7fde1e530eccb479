#include "PointerTracker.h"

PointerTracker::PointerTracker(QObject *parent) : QObject(parent) {}

void PointerTracker::setLocation(std::optional<QPointF> location)
{
    if (location == m_location)
        return;
    m_location = location;
    Q_EMIT locationChanged();
}

QVariant PointerTracker::locationValue() const
{
    return m_location ? QVariant(*m_location) : QVariant();
}
