#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// A public App Store app as the store's search and lookup replies describe it. Its JSON form uses
// the store's own key names, so stored competitors read with the same decoding as replies. The
// developer's name is read from "artistName" (the developer "artistId" names), else "sellerName",
// and written under "sellerName", so a stored record reads back the same.
struct StoreApp {
    qint64 id = 0;
    QString name;
    QString seller; // the developer's name: "artistName" of a reply, kept under "sellerName"
    QString bundleID;
    QString genre;
    double rating = 0;
    qint64 ratingCount = 0;
    QString price;
    QString description;
    QStringList screenshotURLs;
    std::optional<QString> iconURL;
    std::optional<QString> lastUpdated;
    std::optional<qint64> genreID;
    std::optional<qint64> artistID;
    std::optional<QString> releaseDate;

    friend bool operator==(const StoreApp &, const StoreApp &) = default;

    [[nodiscard]] QJsonObject toJson() const;
    // Fails only without an integer "trackId"; any other key that is missing or mistyped takes
    // its default.
    [[nodiscard]] static std::optional<StoreApp> fromJson(const QJsonValue &value);
};
