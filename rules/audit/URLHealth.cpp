#include "audit/URLHealth.h"

bool URLHealth::isHealthy() const
{
    return status && *status >= 200 && *status <= 399 && isHTTPS;
}

QString URLHealth::summary() const
{
    const QString separator = QStringLiteral(" \u00B7 ");
    if (isUnchecked())
        return QStringLiteral("Couldn't check (offline)");
    if (error)
        return QStringLiteral("Unreachable") + separator + *error;
    const QString answer = status ? QStringLiteral("HTTP ") + QString::number(*status) : QStringLiteral("No response");
    return answer + separator + (isHTTPS ? QStringLiteral("HTTPS") : QStringLiteral("not HTTPS")) + separator
           + QString::number(milliseconds) + QStringLiteral(" ms");
}
