#include "ListingFill.h"

#include <QHashFunctions>
#include <QJsonArray>

using StoredJSON::Reader;

NobiJSON::Decoded<ListingFields> ListingFields::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("fields"));
    ListingFields f;
    f.name = r.text(QStringLiteral("name"));
    f.subtitle = r.text(QStringLiteral("subtitle"));
    f.keywords = r.text(QStringLiteral("keywords"));
    f.description = r.text(QStringLiteral("description"));
    f.promotionalText = r.text(QStringLiteral("promotionalText"));
    f.whatsNew = r.text(QStringLiteral("whatsNew"));
    return r.finish(std::move(f));
}

QJsonObject ListingFields::toJson() const
{
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("keywords"), keywords},
        {QStringLiteral("description"), description},
        {QStringLiteral("promotionalText"), promotionalText},
        {QStringLiteral("whatsNew"), whatsNew},
    };
}

QJsonObject FillInput::toJson() const
{
    return {
        {QStringLiteral("context"), context.toJson()},
        {QStringLiteral("answers"), NobiJSON::textMap(answers)},
        {QStringLiteral("screenshots"), QJsonArray::fromStringList(screenshots)},
    };
}

NobiJSON::Decoded<FillResult::NameOption> FillResult::NameOption::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("name_options"));
    NameOption o;
    o.text = r.text(QStringLiteral("text"));
    o.why = r.text(QStringLiteral("why"));
    o.points = r.integer(QStringLiteral("points"));
    return r.finish(std::move(o));
}

NobiJSON::Decoded<FillResult::Claim> FillResult::Claim::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("claims"));
    Claim c;
    c.claim = r.text(QStringLiteral("claim"));
    c.source = r.optionalText(QStringLiteral("source")).value_or(QStringLiteral("unverified"));
    // An unverified claim needs confirming whatever the reply says.
    c.needsConfirmation = r.optionalBoolean(QStringLiteral("needs_confirmation")).value_or(true)
        || c.source == QLatin1String("unverified");
    return r.finish(std::move(c));
}

size_t qHash(const FillResult::Claim &claim, size_t seed)
{
    return qHashMulti(seed, claim.claim, claim.source, claim.needsConfirmation);
}

NobiJSON::Decoded<FillResult> FillResult::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("result"));
    FillResult f;
    f.nameOptions = NobiJSON::list<NameOption>(r, QStringLiteral("name_options"));
    f.subtitle = r.text(QStringLiteral("subtitle"));
    f.keywords = r.text(QStringLiteral("keywords"));
    f.description = r.text(QStringLiteral("description"));
    f.promotionalText = r.text(QStringLiteral("promotionalText"));
    f.claims = NobiJSON::list<Claim>(r, QStringLiteral("claims"));
    f.decisionNotes = r.textList(QStringLiteral("decision_notes"));
    return r.finish(std::move(f));
}

QJsonObject LocaleGenInput::toJson() const
{
    return {
        {QStringLiteral("context"), context.toJson()},
        {QStringLiteral("base"), base.toJson()},
        {QStringLiteral("locale"), locale},
        {QStringLiteral("brief"), NobiJSON::textMap(brief)},
    };
}

NobiJSON::Decoded<LocaleGenResult> LocaleGenResult::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("result"));
    LocaleGenResult g;
    g.fields = NobiJSON::object<ListingFields>(r, QStringLiteral("fields"));
    g.keywordNotes = r.textList(QStringLiteral("keyword_notes"));
    g.needsReview = r.textList(QStringLiteral("needs_review"));
    return r.finish(std::move(g));
}
