#include "listing/ListingReadiness.h"

#include <cmath>

double ListingReadiness::fraction() const
{
    if (statuses.isEmpty())
        return 0.0;
    double sum = 0.0;
    for (const FieldStatus s : statuses)
        sum += weight(s);
    return sum / double(statuses.size());
}

int ListingReadiness::percent() const
{
    return int(std::round(fraction() * 100.0)); // halves away from zero
}

qsizetype ListingReadiness::count(FieldStatus status) const
{
    return statuses.count(status);
}

qsizetype ListingReadiness::remaining() const
{
    return statuses.size() - count(FieldStatus::ok);
}

QString ListingReadiness::summary() const
{
    const QString head = QString::number(percent()) + QStringLiteral("% ready. ");
    const qsizetype left = remaining();
    if (left > 0)
        return head + QString::number(left) + (left == 1 ? QStringLiteral(" field") : QStringLiteral(" fields"))
            + QStringLiteral(" to go.");
    return head + QStringLiteral("Nothing left to fix.");
}
