#include "PricePoint.h"

#include "text/Text.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::optional<PricePoint> readPricePoint(const Resource &resource)
{
    if (!resource.attributes)
        return std::nullopt;
    const auto price = resource.string(QStringLiteral("customerPrice"));
    if (!price)
        return std::nullopt;
    return PricePoint{resource.id, *price, resource.string(QStringLiteral("proceeds"))};
}

// Sorts rows stably by a key computed once per row.
template<typename CurrencyOf>
std::optional<TerritoryPrice> equalization(const Resource &resource, CurrencyOf currencyOf)
{
    const auto territory = resource.linkages(QStringLiteral("territory"));
    if (territory.isEmpty())
        return std::nullopt;
    const auto price = resource.string(QStringLiteral("customerPrice"));
    if (!price)
        return std::nullopt;
    return TerritoryPrice{.territory = territory.first().id,
                          .currency = currencyOf(territory.first().id),
                          .customerPrice = *price,
                          .proceeds = resource.string(QStringLiteral("proceeds")),
                          .pricePointID = resource.id};
}

template<typename Row, typename Key, typename KeyOf, typename Less>
void sortByKey(QList<Row> &rows, KeyOf keyOf, Less less)
{
    QList<std::pair<Key, qsizetype>> keyed;
    keyed.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        keyed.append({keyOf(rows.at(i)), i});
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) { return less(a.first, b.first); });
    QList<Row> sorted;
    sorted.reserve(rows.size());
    for (const auto &entry : std::as_const(keyed))
        sorted.append(std::move(rows[entry.second]));
    rows = std::move(sorted);
}

template<typename Row, typename PriceOf>
void sortRowsByPrice(QList<Row> &rows, PriceOf priceOf)
{
    sortByKey<Row, double>(rows, [&](const Row &row) { return PriceOrder::value(priceOf(row)); },
                           [](double a, double b) { return a < b; });
}

template<typename Row, typename IDOf>
void sortRowsByName(QList<Row> &rows, IDOf idOf)
{
    // One composed name per territory, however many rows name it.
    QHash<QString, QString> composed;
    const auto keyOf = [&](const Row &row) {
        const QString id = idOf(row);
        auto found = composed.constFind(id);
        if (found == composed.cend())
            found = composed.insert(id, Text::nfc(Territory::englishName(id)));
        return *found;
    };
    sortByKey<Row, QString>(rows, keyOf,
                            [](const QString &a, const QString &b) { return Text::compareCodePoints(a, b) < 0; });
}

} // namespace

double PriceOrder::value(const QString &text)
{
    // The shape first: from_chars would also take "inf", "nan" and hex forms.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!decimal.match(text).hasMatch())
        return 0;
    QByteArray bytes = text.toLatin1();
    const bool negative = bytes.startsWith('-');
    if (bytes.startsWith('+') || negative)
        bytes.remove(0, 1);
    double number = 0;
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), number);
    if (error == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero, as a C parse does.
        const qsizetype exponent = bytes.indexOf('e') >= 0 ? bytes.indexOf('e') : bytes.indexOf('E');
        number = exponent >= 0 && bytes.at(exponent + 1) != '-' ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || end != bytes.constData() + bytes.size()) {
        return 0;
    }
    return negative ? -number : number;
}

void PriceOrder::sortByPrice(QList<PricePoint> &points)
{
    sortRowsByPrice(points, [](const PricePoint &point) -> const QString & { return point.customerPrice; });
}

void PriceOrder::sortByPrice(QList<PricePair> &pairs)
{
    sortRowsByPrice(pairs, [](const PricePair &pair) -> const QString & { return pair.price; });
}

void PriceOrder::sortByName(QList<Territory> &territories)
{
    sortRowsByName(territories, [](const Territory &territory) { return territory.id; });
}

void PriceOrder::sortByName(QList<TerritoryPrice> &prices)
{
    sortRowsByName(prices, [](const TerritoryPrice &price) { return price.territory; });
}

QList<PricePoint> PricePoint::parseAll(const Document &document)
{
    QList<PricePoint> points;
    points.reserve(document.data.size());
    for (const Resource &resource : document.data) {
        if (auto point = readPricePoint(resource))
            points.append(std::move(*point));
    }
    PriceOrder::sortByPrice(points);
    return points;
}

QList<PricePair> PricePair::parseAll(const Document &document)
{
    QList<PricePair> pairs;
    pairs.reserve(document.data.size());
    for (const Resource &resource : document.data) {
        if (auto point = readPricePoint(resource))
            pairs.append(PricePair{point->id, point->customerPrice});
    }
    PriceOrder::sortByPrice(pairs);
    return pairs;
}

std::optional<TerritoryPrice> TerritoryPrice::parse(const Resource &resource, const QList<Resource> &included)
{
    return equalization(resource, [&](const QString &territory) {
        const auto match = std::find_if(included.begin(), included.end(), [&](const Resource &candidate) {
            return candidate.type == QLatin1String("territories") && candidate.id == territory;
        });
        return match == included.end() ? QString() : match->string(QStringLiteral("currency")).value_or(QString());
    });
}

QList<TerritoryPrice> TerritoryPrice::parseAll(const Document &document)
{
    // The first included territory of each id, indexed once instead of a scan per row.
    QHash<QString, QString> currencies;
    for (const Resource &resource : document.included) {
        if (resource.type == QLatin1String("territories") && !currencies.contains(resource.id))
            currencies.insert(resource.id, resource.string(QStringLiteral("currency")).value_or(QString()));
    }
    QList<TerritoryPrice> rows;
    rows.reserve(document.data.size());
    for (const Resource &resource : document.data) {
        if (auto row = equalization(resource, [&](const QString &territory) { return currencies.value(territory); }))
            rows.append(std::move(*row));
    }
    PriceOrder::sortByName(rows);
    return rows;
}
