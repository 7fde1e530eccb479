#include "NobiJSON.h"

#include "text/Text.h"

namespace NobiJSON {

bool given(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    return it != object.constEnd() && !it.value().isNull() && !it.value().isUndefined();
}

QString describe(const DecodingError &error)
{
    return QStringLiteral("The data couldn't be read because it isn't in the correct format. ") + error.description;
}

QStringList firstLines(const QStringList &lines, qsizetype count, qsizetype characters)
{
    QStringList out;
    for (const QString &line : lines.mid(0, count))
        out.append(Text::prefix(line, characters));
    return out;
}

QJsonObject textMap(const QMap<QString, QString> &map)
{
    QJsonObject out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

} // namespace NobiJSON
