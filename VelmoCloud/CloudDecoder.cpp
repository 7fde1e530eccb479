#include "CloudDecoder.h"

#include <QRegularExpression>

namespace CloudDecoder {

Expected<QDateTime, QString> date(const QJsonValue &value)
{
    if (!value.isString())
        return QStringLiteral("expected a date as text");
    const QString text = value.toString();
    // Qt's ISO reader also takes a date alone or a space for "T"; the wire form always has both.
    static const QRegularExpression shape(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:?\d{2})$)"));
    if (shape.match(text).hasMatch()) {
        QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!parsed.isValid())
            parsed = QDateTime::fromString(text, Qt::ISODate);
        if (parsed.isValid())
            return parsed.toUTC();
    }
    return QStringLiteral("bad date ") + text;
}

} // namespace CloudDecoder
