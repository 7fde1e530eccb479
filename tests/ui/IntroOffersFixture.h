#pragma once

#include "ProductsFixture.h"

#include "ImportedListing.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// The products fixture's monthly subscription ("sub-1", priced at 4.99 or 9.99 in the United States)
// with the countries it sells in and introductory offers of its own.
struct IntroOffersFixture : ProductsFixture {
    [[nodiscard]] ImportedListing::CommerceItem subscription() const
    {
        for (const ImportedListing::CommerceItem &item : importedCommerceItems(*project)) {
            if (item.id == QLatin1String("sub-1"))
                return item;
        }
        return {};
    }

    void sellIn(const QStringList &where)
    {
        apps->setProductAvailability({"subscriptions", "sub-1"}, "sub-avail-1", where, true);
    }

    // One record per territory, ids "<prefix>-<territory>".
    void addOffer(const QString &prefix, const QString &mode, const QString &duration, int periods,
                  const QStringList &where)
    {
        for (const QString &territory : where) {
            const QString id = prefix + QLatin1Char('-') + territory;
            apps->addIntroductoryOffer("sub-1", id,
                                       QJsonObject{{"offerMode", mode}, {"duration", duration}, {"numberOfPeriods", periods}});
            apps->relateOne({"subscriptionIntroductoryOffers", id}, "territory", {"territories", territory});
        }
    }

    // What the creations sent, one entry per request: territory, mode, duration, periods and price point.
    struct Created {
        QString territory;
        QString mode;
        QString duration;
        qint64 periods = 0;
        QString pricePoint;
        bool operator==(const Created &) const = default;
    };
    [[nodiscard]] QList<Created> created() const
    {
        QList<Created> list;
        for (const RecordedRequest &post : peer->requests("POST", "/v1/subscriptionIntroductoryOffers")) {
            const QJsonObject data = QJsonDocument::fromJson(post.body).object().value("data").toObject();
            const QJsonObject attributes = data.value("attributes").toObject();
            const QJsonObject relationships = data.value("relationships").toObject();
            const auto related = [&relationships](const char *name) {
                return relationships.value(QLatin1String(name)).toObject().value("data").toObject().value("id").toString();
            };
            list.append({related("territory"), attributes.value("offerMode").toString(),
                         attributes.value("duration").toString(), attributes.value("numberOfPeriods").toInteger(),
                         related("subscriptionPricePoint")});
        }
        return list;
    }
    // The record ids the deletions named, in the order they were sent.
    [[nodiscard]] QStringList deleted() const
    {
        const QString prefix = QStringLiteral("/v1/subscriptionIntroductoryOffers/");
        QStringList ids;
        for (const RecordedRequest &request : peer->requests()) {
            if (request.method == "DELETE" && request.path.startsWith(prefix))
                ids.append(request.path.mid(prefix.size()));
        }
        return ids;
    }
};
