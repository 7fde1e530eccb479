#pragma once

#include "json/StoredJSON.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

// The frozen content of a whole listing: the categories, the copyright and, per locale code, the
// texts by field raw name. The payload of every snapshot record.
struct ListingSnapshot {
    std::optional<QString> primaryCategory;
    std::optional<QString> secondaryCategory;
    QString copyright;
    QMap<QString, QMap<QString, QString>> locales;

    friend bool operator==(const ListingSnapshot &, const ListingSnapshot &) = default;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QByteArray encode() const;
    // Strict: a missing "copyright" or "locales", or a value of the wrong type anywhere, fails.
    [[nodiscard]] static StoredJSON::Decoded<ListingSnapshot> fromJson(const QJsonObject &object);
    [[nodiscard]] static StoredJSON::Decoded<ListingSnapshot> decode(const QByteArray &bytes);
};
