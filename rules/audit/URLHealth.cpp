#include "audit/URLHealth.h"

QString URLHealth::summary() const
{
    const QString dot = QStringLiteral(" \u00B7 ");
    if (failure)
        return QStringLiteral("Unreachable") + dot + *failure;
    const QString first = status ? QStringLiteral("HTTP ") + QString::number(*status) : QStringLiteral("No response");
    const QString scheme = usesHTTPS ? QStringLiteral("HTTPS") : QStringLiteral("not HTTPS");
    return first + dot + scheme + dot + QString::number(elapsedMilliseconds) + QStringLiteral(" ms");
}
