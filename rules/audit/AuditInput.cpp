#include "audit/AuditInput.h"

size_t qHash(const AuditInput::Shot &shot, size_t seed)
{
    return qHashMulti(seed, shot.locale, shot.displayType, shot.width, shot.height, shot.order,
                      shot.sha256.has_value(), shot.sha256.value_or(QString()), shot.hasAlpha);
}
