#include "SimilarityScan.h"

#include "text/Text.h"

#include <QHashFunctions>
#include <QJsonArray>

using StoredJSON::Reader;

QJsonObject SimilarityInput::Own::toJson() const
{
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("description"), description},
        {QStringLiteral("category"), category},
        {QStringLiteral("screenshots"), QJsonArray::fromStringList(screenshots)},
        {QStringLiteral("icon"), icon},
    };
}

QJsonObject SimilarityInput::Competitor::toJson() const
{
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("seller"), seller},
        {QStringLiteral("genre"), genre},
        {QStringLiteral("description"), description},
        {QStringLiteral("screenshots"), QJsonArray::fromStringList(screenshots)},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("signals"), signalLine},
    };
}

QJsonObject SimilarityInput::Owned::toJson() const
{
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("category"), category},
        {QStringLiteral("description"), description},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("signals"), signalLine},
    };
}

QJsonObject SimilarityInput::toJson() const
{
    QJsonObject out{
        {QStringLiteral("own"), own.toJson()},
        {QStringLiteral("competitors"), NobiJSON::array(competitors)},
        {QStringLiteral("owned"), NobiJSON::array(owned)},
    };
    if (context)
        out.insert(QStringLiteral("context"), context->toJson());
    return out;
}

NobiJSON::Decoded<SimilarityResult::Flag> SimilarityResult::Flag::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("flags"));
    Flag f;
    f.whichApp = r.text(QStringLiteral("which_app"));
    f.whatMatches = r.text(QStringLiteral("what_matches"));
    f.whyItMatters = r.text(QStringLiteral("why_it_matters"));
    f.whatDiffers = r.text(QStringLiteral("what_differs"));
    f.whatCanChange = r.text(QStringLiteral("what_can_change"));
    f.severity = r.text(QStringLiteral("severity"));
    f.sharedFeatures = r.optionalTextList(QStringLiteral("shared_features")).value_or(QStringList());
    f.uniqueFeatures = r.optionalTextList(QStringLiteral("unique_features")).value_or(QStringList());
    f.fix = r.optionalText(QStringLiteral("fix")).value_or(f.fix);
    return r.finish(std::move(f));
}

QJsonObject SimilarityResult::Flag::toJson() const
{
    return {
        {QStringLiteral("severity"), severity},
        {QStringLiteral("fix"), fix},
        {QStringLiteral("which_app"), whichApp},
        {QStringLiteral("what_matches"), whatMatches},
        {QStringLiteral("why_it_matters"), whyItMatters},
        {QStringLiteral("what_differs"), whatDiffers},
        {QStringLiteral("what_can_change"), whatCanChange},
        {QStringLiteral("shared_features"), QJsonArray::fromStringList(sharedFeatures)},
        {QStringLiteral("unique_features"), QJsonArray::fromStringList(uniqueFeatures)},
    };
}

QString SimilarityResult::Check::areaTitle() const
{
    static const QList<std::pair<QLatin1String, QLatin1String>> titles{
        {QLatin1String("icon"), QLatin1String("Icon")},
        {QLatin1String("screenshots"), QLatin1String("Screenshots")},
        {QLatin1String("name_subtitle"), QLatin1String("Name & subtitle")},
        {QLatin1String("description"), QLatin1String("Description")},
        {QLatin1String("features"), QLatin1String("Features")},
        {QLatin1String("own_apps"), QLatin1String("Your other apps")},
    };
    for (const auto &[raw, title] : titles) {
        if (area == raw)
            return title;
    }
    // Capitalised word by word: the first letter of each word upper case, the rest lower case.
    QString out;
    const QList<qsizetype> bounds = Text::characterBoundaries(area);
    bool wordStart = true;
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView character = QStringView(area).sliced(bounds[i], bounds[i + 1] - bounds[i]);
        const bool separator = character == u" " || character == u"\t" || character == u"\n" || character == u"\r"
            || character == u"\r\n";
        if (separator) {
            out += character;
            wordStart = true;
            continue;
        }
        out += wordStart ? Text::uppered(character) : Text::lowered(character);
        wordStart = false;
    }
    return out;
}

NobiJSON::Decoded<SimilarityResult::Check> SimilarityResult::Check::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("checks"));
    Check c;
    c.area = r.text(QStringLiteral("area"));
    c.status = r.text(QStringLiteral("status"));
    c.closestApp = r.text(QStringLiteral("closest_app"));
    c.note = r.text(QStringLiteral("note"));
    return r.finish(std::move(c));
}

QJsonObject SimilarityResult::Check::toJson() const
{
    return {{QStringLiteral("area"), area},
            {QStringLiteral("status"), status},
            {QStringLiteral("note"), note},
            {QStringLiteral("closest_app"), closestApp}};
}

size_t qHash(const SimilarityResult::Flag &flag, size_t seed)
{
    return qHashMulti(seed, flag.whichApp, flag.whatMatches, flag.whyItMatters, flag.whatDiffers, flag.whatCanChange,
                      flag.severity, flag.sharedFeatures, flag.uniqueFeatures, flag.fix);
}

size_t qHash(const SimilarityResult::Check &check, size_t seed)
{
    return qHashMulti(seed, check.area, check.status, check.closestApp, check.note);
}

NobiJSON::Decoded<SimilarityResult> SimilarityResult::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("result"));
    SimilarityResult s;
    s.overall = r.text(QStringLiteral("overall"));
    s.label = r.text(QStringLiteral("label"));
    s.flags = NobiJSON::list<Flag>(r, QStringLiteral("flags"));
    s.ownFeatures = r.optionalTextList(QStringLiteral("own_features")).value_or(QStringList());
    s.reviewNote = r.optionalText(QStringLiteral("review_note")).value_or(QString());
    s.appSummary = r.optionalText(QStringLiteral("app_summary")).value_or(QString());
    s.checks = NobiJSON::optionalList<Check>(r, QStringLiteral("checks")).value_or(QList<Check>());
    s.notComparable = r.optionalTextList(QStringLiteral("not_comparable")).value_or(QStringList());
    return r.finish(std::move(s));
}

QJsonObject SimilarityResult::toJson() const
{
    return {
        {QStringLiteral("overall"), overall},
        {QStringLiteral("label"), label},
        {QStringLiteral("flags"), NobiJSON::array(flags)},
        {QStringLiteral("checks"), NobiJSON::array(checks)},
        {QStringLiteral("own_features"), QJsonArray::fromStringList(ownFeatures)},
        {QStringLiteral("review_note"), reviewNote},
        {QStringLiteral("app_summary"), appSummary},
        {QStringLiteral("not_comparable"), QJsonArray::fromStringList(notComparable)},
    };
}

std::optional<SimilarityResult> SimilarityResult::fromStored(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(bytes);
    if (!object)
        return std::nullopt;
    NobiJSON::Decoded<SimilarityResult> result = fromJson(*object);
    if (!result)
        return std::nullopt;
    return std::move(result).value();
}

QByteArray SimilarityResult::stored() const
{
    return StoredJSON::compact(toJson());
}

QJsonObject SortCompetitorsInput::Own::toJson() const
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("text"), text}, {QStringLiteral("category"), category}};
}

QJsonObject SortCompetitorsInput::Candidate::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("seller"), seller},
        {QStringLiteral("genre"), genre},
        {QStringLiteral("ratings"), ratings},
        {QStringLiteral("description"), description},
        {QStringLiteral("evidence"), evidence},
    };
}

QJsonObject SortCompetitorsInput::toJson() const
{
    return {{QStringLiteral("own"), own.toJson()}, {QStringLiteral("candidates"), NobiJSON::array(candidates)}};
}

NobiJSON::Decoded<SortCompetitorsResult::Verdict> SortCompetitorsResult::Verdict::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("verdicts"));
    Verdict v;
    v.id = r.integer(QStringLiteral("id"));
    v.kind = r.text(QStringLiteral("kind"));
    v.why = r.text(QStringLiteral("why"));
    return r.finish(std::move(v));
}

NobiJSON::Decoded<SortCompetitorsResult> SortCompetitorsResult::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("result"));
    SortCompetitorsResult s;
    s.verdicts = NobiJSON::list<Verdict>(r, QStringLiteral("verdicts"));
    return r.finish(std::move(s));
}
