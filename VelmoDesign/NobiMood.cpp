#include "NobiMood.h"

#include <cmath>

namespace Nobi {

QString rawValue(NobiMood mood)
{
    switch (mood) {
    case NobiMood::idle:
        return QStringLiteral("idle");
    case NobiMood::scan:
        return QStringLiteral("scan");
    case NobiMood::hoot:
        return QStringLiteral("hoot");
    case NobiMood::party:
        return QStringLiteral("party");
    case NobiMood::puff:
        return QStringLiteral("puff");
    case NobiMood::confused:
        return QStringLiteral("confused");
    case NobiMood::clip:
        return QStringLiteral("clip");
    case NobiMood::wave:
        return QStringLiteral("wave");
    }
    return {};
}

std::optional<NobiMood> fromRaw(QStringView raw)
{
    for (NobiMood mood : allMoods) {
        if (raw == rawValue(mood))
            return mood;
    }
    return std::nullopt;
}

bool holdsStill(bool still, MotionLevel motion)
{
    return still || motion == MotionLevel::reduced;
}

Look gaze(const QRectF &frame, std::optional<QPointF> pointer)
{
    if (!pointer)
        return {};
    const QPointF eye(frame.center().x(), frame.top() + 0.38 * frame.height());
    const QPointF d = *pointer - eye;
    const double dist = std::hypot(d.x(), d.y());
    // Full deflection 260 points from the eye point.
    const double strength = dist <= 1 ? 1.0 / 260 : std::min(dist / 260, 1.0);
    const QPointF direction = d / std::max(dist, 1.0);
    return Look{
        .x = 7 * direction.x() * strength,
        .y = 6 * direction.y() * strength,
        .tilt = 4 * direction.x() * strength,
    };
}

} // namespace Nobi
