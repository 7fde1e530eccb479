#include "ListingSnapshot.h"

#include "json/StoredJSON.h"

QJsonObject ListingSnapshot::toJson() const
{
    QJsonObject localeObject;
    for (auto locale = locales.begin(); locale != locales.end(); ++locale) {
        QJsonObject fields;
        for (auto field = locale.value().begin(); field != locale.value().end(); ++field)
            fields.insert(field.key(), field.value());
        localeObject.insert(locale.key(), fields);
    }
    StoredJSON::Writer w;
    w.optionalText(QStringLiteral("primaryCategory"), primaryCategory)
        .optionalText(QStringLiteral("secondaryCategory"), secondaryCategory)
        .text(QStringLiteral("copyright"), copyright)
        .value(QStringLiteral("locales"), localeObject);
    return w.object();
}

QByteArray ListingSnapshot::encode() const
{
    // Texts only: the encoding cannot fail.
    return StoredJSON::encode(toJson()).value_or(QByteArray());
}

std::optional<ListingSnapshot> ListingSnapshot::fromJson(const QJsonObject &object)
{
    StoredJSON::Reader r(object);
    ListingSnapshot snapshot;
    snapshot.primaryCategory = r.optionalText(QStringLiteral("primaryCategory"));
    snapshot.secondaryCategory = r.optionalText(QStringLiteral("secondaryCategory"));
    snapshot.copyright = r.text(QStringLiteral("copyright"));
    const QJsonObject localeObject = r.object(QStringLiteral("locales"));
    if (!r.ok())
        return std::nullopt;
    for (auto locale = localeObject.begin(); locale != localeObject.end(); ++locale) {
        if (!locale.value().isObject())
            return std::nullopt;
        QMap<QString, QString> fields;
        const QJsonObject inner = locale.value().toObject();
        for (auto field = inner.begin(); field != inner.end(); ++field) {
            if (!field.value().isString())
                return std::nullopt;
            fields.insert(field.key(), field.value().toString());
        }
        snapshot.locales.insert(locale.key(), fields);
    }
    return snapshot;
}

std::optional<ListingSnapshot> ListingSnapshot::decode(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(bytes);
    if (!object)
        return std::nullopt;
    return fromJson(*object);
}
