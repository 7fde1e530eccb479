#include "StoreApp.h"

#include "json/StoredJSON.h"

#include <QJsonArray>

namespace {

QString textOr(const QJsonObject &o, const QString &key)
{
    return StoredJSON::toText(o.value(key)).value_or(QString());
}

} // namespace

QJsonObject StoreApp::toJson() const
{
    StoredJSON::Writer w;
    w.integer(QStringLiteral("trackId"), id)
        .text(QStringLiteral("trackName"), name)
        .text(QStringLiteral("sellerName"), seller)
        .text(QStringLiteral("bundleId"), bundleID)
        .text(QStringLiteral("primaryGenreName"), genre)
        .number(QStringLiteral("averageUserRating"), rating)
        .integer(QStringLiteral("userRatingCount"), ratingCount)
        .text(QStringLiteral("formattedPrice"), price)
        .text(QStringLiteral("description"), description)
        .textList(QStringLiteral("screenshotUrls"), screenshotURLs)
        .optionalText(QStringLiteral("artworkUrl100"), iconURL)
        .optionalText(QStringLiteral("currentVersionReleaseDate"), lastUpdated)
        .optionalInteger(QStringLiteral("primaryGenreId"), genreID)
        .optionalInteger(QStringLiteral("artistId"), artistID)
        .optionalText(QStringLiteral("releaseDate"), releaseDate);
    return w.object();
}

std::optional<StoreApp> StoreApp::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const std::optional<qint64> id = StoredJSON::toInteger(o.value(QStringLiteral("trackId")));
    if (!id)
        return std::nullopt;
    StoreApp app;
    app.id = *id;
    app.name = textOr(o, QStringLiteral("trackName"));
    // The developer "artistId" names, as the store shows it; the seller (a legal entity, "Example
    // Ltd") only where a record has no artist name, as stored records do not.
    app.seller = textOr(o, QStringLiteral("artistName"));
    if (app.seller.isEmpty())
        app.seller = textOr(o, QStringLiteral("sellerName"));
    app.bundleID = textOr(o, QStringLiteral("bundleId"));
    app.genre = textOr(o, QStringLiteral("primaryGenreName"));
    app.rating = StoredJSON::toNumber(o.value(QStringLiteral("averageUserRating"))).value_or(0);
    app.ratingCount = StoredJSON::toInteger(o.value(QStringLiteral("userRatingCount"))).value_or(0);
    app.price = textOr(o, QStringLiteral("formattedPrice"));
    app.description = textOr(o, QStringLiteral("description"));
    const QJsonValue shots = o.value(QStringLiteral("screenshotUrls"));
    if (shots.isArray()) {
        QStringList urls;
        bool allText = true;
        for (const QJsonValue &item : shots.toArray()) {
            if (!item.isString()) {
                allText = false;
                break;
            }
            urls.append(item.toString());
        }
        if (allText)
            app.screenshotURLs = urls;
    }
    app.iconURL = StoredJSON::toText(o.value(QStringLiteral("artworkUrl100")));
    app.lastUpdated = StoredJSON::toText(o.value(QStringLiteral("currentVersionReleaseDate")));
    app.genreID = StoredJSON::toInteger(o.value(QStringLiteral("primaryGenreId")));
    app.artistID = StoredJSON::toInteger(o.value(QStringLiteral("artistId")));
    app.releaseDate = StoredJSON::toText(o.value(QStringLiteral("releaseDate")));
    return app;
}
