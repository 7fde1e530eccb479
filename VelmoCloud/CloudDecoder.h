#pragma once

#include "Expected.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

// The date rule shared by the replies of the backend's functions: ISO 8601 text in UTC, read with
// fractional seconds and, failing that, without.
namespace CloudDecoder {

// The failure's description is "bad date " and the text as received.
[[nodiscard]] Expected<QDateTime, QString> date(const QJsonValue &value);

} // namespace CloudDecoder
