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

StoredJSON::Decoded<ListingSnapshot> ListingSnapshot::fromJson(const QJsonObject &object)
{
    StoredJSON::Reader r(object);
    ListingSnapshot snapshot;
    snapshot.primaryCategory = r.optionalText(QStringLiteral("primaryCategory"));
    snapshot.secondaryCategory = r.optionalText(QStringLiteral("secondaryCategory"));
    snapshot.copyright = r.text(QStringLiteral("copyright"));
    const QJsonObject localeObject = r.object(QStringLiteral("locales"));
    for (auto locale = localeObject.begin(); locale != localeObject.end() && r.ok(); ++locale) {
        StoredJSON::Reader fields(locale.value(), locale.key());
        QMap<QString, QString> texts;
        for (auto field = fields.object().begin(); field != fields.object().end(); ++field)
            texts.insert(field.key(), fields.textValue(field.value(), field.key()));
        if (const auto &error = fields.error())
            r.fail(*error);
        snapshot.locales.insert(locale.key(), texts);
    }
    return r.finish(std::move(snapshot));
}

StoredJSON::Decoded<ListingSnapshot> ListingSnapshot::decode(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(bytes);
    if (!object)
        return StoredJSON::DecodingError{StoredJSON::DecodingError::Kind::dataCorrupted, {},
                                         QStringLiteral("The data is not a JSON object.")};
    return fromJson(*object);
}
