#pragma once

#include "JSONAPI.h"
#include "Territory.h"

#include <QList>
#include <QString>

#include <optional>

// Prices and proceeds stay the decimal texts App Store Connect wrote; they are only ever read as
// numbers to order them.

// One price a product can take in one territory.
struct PricePoint {
    QString id;
    QString customerPrice;
    std::optional<QString> proceeds{};
    bool operator==(const PricePoint &) const = default;

    // The data resources with a text "customerPrice", by price.
    [[nodiscard]] static QList<PricePoint> parseAll(const Document &document);
};

// An in-app purchase price point as its read gives it: no proceeds.
struct PricePair {
    QString id;
    QString price;
    bool operator==(const PricePair &) const = default;

    [[nodiscard]] PricePoint pricePoint() const { return PricePoint{id, price, std::nullopt}; }
    [[nodiscard]] static QList<PricePair> parseAll(const Document &document);
};

// What one price point is worth in one territory.
struct TerritoryPrice {
    QString territory;
    QString currency;
    QString customerPrice;
    std::optional<QString> proceeds{};
    QString pricePointID;
    bool operator==(const TerritoryPrice &) const = default;

    // One equalization; nothing without a territory or a text customer price. The currency comes
    // from the first included territory with that id.
    [[nodiscard]] static std::optional<TerritoryPrice> parse(const Resource &resource, const QList<Resource> &included);
    // Every equalization of the answer, by English territory name.
    [[nodiscard]] static QList<TerritoryPrice> parseAll(const Document &document);
};

namespace PriceOrder {

// The whole text as a C-locale floating-point number; anything else (white space, a decimal
// comma, a currency sign, nothing at all) is 0.
[[nodiscard]] double value(const QString &text);

// Stable sorts: by price ascending; by English territory name, NFC code point by code point.
void sortByPrice(QList<PricePoint> &points);
void sortByPrice(QList<PricePair> &pairs);
void sortByName(QList<Territory> &territories);
void sortByName(QList<TerritoryPrice> &prices);

} // namespace PriceOrder
