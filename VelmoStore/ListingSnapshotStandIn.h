#pragma once

// Stand-in for the listing snapshot value until the record layer provides it.

#include "json/StoredJSON.h"

#include <QMap>
#include <QString>

#include <optional>

struct ListingSnapshot
{
    std::optional<QString> primaryCategory;
    std::optional<QString> secondaryCategory;
    QString copyright;
    QMap<QString, QMap<QString, QString>> locales;

    bool operator==(const ListingSnapshot &) const = default;

    [[nodiscard]] QJsonObject toJson() const
    {
        QJsonObject localesObject;
        for (auto it = locales.begin(); it != locales.end(); ++it) {
            QJsonObject fields;
            for (auto f = it.value().begin(); f != it.value().end(); ++f)
                fields.insert(f.key(), f.value());
            localesObject.insert(it.key(), fields);
        }
        StoredJSON::Writer writer;
        writer.optionalText(QStringLiteral("primaryCategory"), primaryCategory)
            .optionalText(QStringLiteral("secondaryCategory"), secondaryCategory)
            .text(QStringLiteral("copyright"), copyright)
            .value(QStringLiteral("locales"), localesObject);
        return writer.object();
    }

    [[nodiscard]] static std::optional<ListingSnapshot> fromJson(const QJsonObject &object)
    {
        StoredJSON::Reader reader(object);
        ListingSnapshot out;
        out.primaryCategory = reader.optionalText(QStringLiteral("primaryCategory"));
        out.secondaryCategory = reader.optionalText(QStringLiteral("secondaryCategory"));
        out.copyright = reader.text(QStringLiteral("copyright"));
        const QJsonObject localesObject = reader.object(QStringLiteral("locales"));
        if (!reader.ok())
            return std::nullopt;
        for (auto it = localesObject.begin(); it != localesObject.end(); ++it) {
            if (!it.value().isObject())
                return std::nullopt;
            QMap<QString, QString> fields;
            const QJsonObject fieldsObject = it.value().toObject();
            for (auto f = fieldsObject.begin(); f != fieldsObject.end(); ++f) {
                if (!f.value().isString())
                    return std::nullopt;
                fields.insert(f.key(), f.value().toString());
            }
            out.locales.insert(it.key(), fields);
        }
        return out;
    }
};
