#include "ProductPlan.h"

#include <QJsonArray>

using StoredJSON::Reader;

QJsonObject PlanInput::toJson() const
{
    return {
        {QStringLiteral("context"), context.toJson()},
        {QStringLiteral("answers"), NobiJSON::textMap(answers)},
        {QStringLiteral("bundleID"), bundleID},
        {QStringLiteral("locales"), QJsonArray::fromStringList(locales)},
        {QStringLiteral("existing"), QJsonArray::fromStringList(existing)},
    };
}

NobiJSON::Decoded<PlanResult::Localization> PlanResult::Localization::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("localizations"));
    Localization l;
    l.locale = r.text(QStringLiteral("locale"));
    l.displayName = r.text(QStringLiteral("display_name"));
    l.description = r.text(QStringLiteral("description"));
    return r.finish(std::move(l));
}

QJsonObject PlanResult::Localization::toJson() const
{
    return {{QStringLiteral("locale"), locale},
            {QStringLiteral("display_name"), displayName},
            {QStringLiteral("description"), description}};
}

PlanResult::Product::Product(QString referenceName, QString productID, QString type, QString displayName,
                             QString description, QString duration, QString suggestedPrice, QString introOffer,
                             bool keepExisting, QList<Localization> localizations, QStringList problems)
    : referenceName(std::move(referenceName))
    , productID(std::move(productID))
    , type(std::move(type))
    , displayName(std::move(displayName))
    , description(std::move(description))
    , duration(std::move(duration))
    , suggestedPrice(std::move(suggestedPrice))
    , introOffer(std::move(introOffer))
    , keepExisting(keepExisting)
    , localizations(std::move(localizations))
    , problems(std::move(problems))
{
}

NobiJSON::Decoded<PlanResult::Product> PlanResult::Product::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("products"));
    Product p;
    p.referenceName = r.text(QStringLiteral("reference_name"));
    p.productID = r.text(QStringLiteral("product_id"));
    p.type = r.text(QStringLiteral("type"));
    p.displayName = r.text(QStringLiteral("display_name"));
    p.description = r.text(QStringLiteral("description"));
    p.duration = r.text(QStringLiteral("duration"));
    p.suggestedPrice = r.text(QStringLiteral("suggested_price"));
    p.introOffer = r.text(QStringLiteral("intro_offer"));
    p.keepExisting = r.boolean(QStringLiteral("keep_existing"));
    p.localizations = NobiJSON::list<Localization>(r, QStringLiteral("localizations"));
    p.problems = r.textList(QStringLiteral("problems"));
    p.reviewNote = r.optionalText(QStringLiteral("review_note"));
    p.excludedTerritories = r.optionalTextList(QStringLiteral("excluded_territories"));
    return r.finish(std::move(p));
}

QJsonObject PlanResult::Product::toJson() const
{
    StoredJSON::Writer w;
    w.text(QStringLiteral("reference_name"), referenceName)
        .text(QStringLiteral("product_id"), productID)
        .text(QStringLiteral("type"), type)
        .text(QStringLiteral("display_name"), displayName)
        .text(QStringLiteral("description"), description)
        .text(QStringLiteral("duration"), duration)
        .text(QStringLiteral("suggested_price"), suggestedPrice)
        .text(QStringLiteral("intro_offer"), introOffer)
        .boolean(QStringLiteral("keep_existing"), keepExisting)
        .value(QStringLiteral("localizations"), NobiJSON::array(localizations))
        .textList(QStringLiteral("problems"), problems)
        .optionalText(QStringLiteral("review_note"), reviewNote)
        .optionalTextList(QStringLiteral("excluded_territories"), excludedTerritories);
    return w.object();
}

NobiJSON::Decoded<PlanResult> PlanResult::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("result"));
    PlanResult p;
    p.summary = r.text(QStringLiteral("summary"));
    p.rationale = r.textList(QStringLiteral("rationale"));
    p.tradeoffs = r.textList(QStringLiteral("tradeoffs"));
    p.products = NobiJSON::list<Product>(r, QStringLiteral("products"));
    p.excludedTerritories = r.optionalTextList(QStringLiteral("excludedTerritories"));
    return r.finish(std::move(p));
}

QJsonObject PlanResult::toJson() const
{
    StoredJSON::Writer w;
    w.text(QStringLiteral("summary"), summary)
        .textList(QStringLiteral("rationale"), rationale)
        .textList(QStringLiteral("tradeoffs"), tradeoffs)
        .value(QStringLiteral("products"), NobiJSON::array(products))
        .optionalTextList(QStringLiteral("excludedTerritories"), excludedTerritories);
    return w.object();
}

std::optional<PlanResult> PlanResult::fromStored(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(bytes);
    if (!object)
        return std::nullopt;
    NobiJSON::Decoded<PlanResult> plan = fromJson(*object);
    if (!plan)
        return std::nullopt;
    return std::move(plan).value();
}

QByteArray PlanResult::stored() const
{
    // Nothing in a plan is a number, so the compact form always exists.
    return StoredJSON::compact(toJson());
}
