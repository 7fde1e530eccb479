#include "audit/Finding.h"

#include <QJsonArray>

namespace {

using StoredJSON::DecodingError;

template<typename Enum>
Enum readCase(StoredJSON::Reader &reader, const QString &key)
{
    const QString raw = reader.text(key);
    if (const std::optional<Enum> value = fromRaw<Enum>(raw))
        return *value;
    reader.fail(DecodingError::Kind::dataCorrupted, key,
                QStringLiteral("Cannot initialize from invalid raw value %1").arg(raw));
    return Enum{};
}

const QStringList &targetCaseNames()
{
    static const QStringList names{QStringLiteral("field"), QStringLiteral("screenshots"), QStringLiteral("locale"),
                                   QStringLiteral("keywordResearch"), QStringLiteral("code")};
    return names;
}

} // namespace

QString rawValue(FindingType type)
{
    switch (type) {
    case FindingType::blocking: return QStringLiteral("blocking");
    case FindingType::opportunity: return QStringLiteral("opportunity");
    case FindingType::experiment: return QStringLiteral("experiment");
    }
    return {};
}

template<>
std::optional<FindingType> fromRaw<FindingType>(QStringView raw)
{
    return caseWithRawValue<FindingType>(raw);
}

QString label(FindingType type)
{
    const QString raw = rawValue(type);
    return raw.left(1).toUpper() + raw.mid(1);
}

template<>
const QList<FindingType> &allCases<FindingType>()
{
    static const QList<FindingType> all{FindingType::blocking, FindingType::opportunity, FindingType::experiment};
    return all;
}

QString rawValue(Confidence confidence)
{
    switch (confidence) {
    case Confidence::high: return QStringLiteral("High");
    case Confidence::medium: return QStringLiteral("Medium");
    case Confidence::low: return QStringLiteral("Low");
    }
    return {};
}

template<>
std::optional<Confidence> fromRaw<Confidence>(QStringView raw)
{
    return caseWithRawValue<Confidence>(raw);
}

QString dots(Confidence confidence)
{
    switch (confidence) {
    case Confidence::high: return QStringLiteral("\u25CF\u25CF\u25CF");
    case Confidence::medium: return QStringLiteral("\u25CF\u25CF\u25CB");
    case Confidence::low: return QStringLiteral("\u25CF\u25CB\u25CB");
    }
    return {};
}

template<>
const QList<Confidence> &allCases<Confidence>()
{
    static const QList<Confidence> all{Confidence::high, Confidence::medium, Confidence::low};
    return all;
}

QString rawValue(ScoreCategory category)
{
    switch (category) {
    case ScoreCategory::discoverability: return QStringLiteral("discoverability");
    case ScoreCategory::conversion: return QStringLiteral("conversion");
    case ScoreCategory::readiness: return QStringLiteral("readiness");
    case ScoreCategory::localization: return QStringLiteral("localization");
    case ScoreCategory::measurement: return QStringLiteral("measurement");
    }
    return {};
}

template<>
std::optional<ScoreCategory> fromRaw<ScoreCategory>(QStringView raw)
{
    return caseWithRawValue<ScoreCategory>(raw);
}

QString title(ScoreCategory category)
{
    switch (category) {
    case ScoreCategory::discoverability: return QStringLiteral("Discoverability");
    case ScoreCategory::conversion: return QStringLiteral("Conversion assets");
    case ScoreCategory::readiness: return QStringLiteral("Readiness + compliance");
    case ScoreCategory::localization: return QStringLiteral("Localization");
    case ScoreCategory::measurement: return QStringLiteral("Measurement plan");
    }
    return {};
}

int cap(ScoreCategory category)
{
    switch (category) {
    case ScoreCategory::discoverability: return 30;
    case ScoreCategory::conversion: return 35;
    case ScoreCategory::readiness: return 20;
    case ScoreCategory::localization: return 10;
    case ScoreCategory::measurement: return 5;
    }
    return 0;
}

template<>
const QList<ScoreCategory> &allCases<ScoreCategory>()
{
    static const QList<ScoreCategory> all{ScoreCategory::discoverability, ScoreCategory::conversion,
                                          ScoreCategory::readiness, ScoreCategory::localization,
                                          ScoreCategory::measurement};
    return all;
}

// Concession

QJsonObject Concession::toJson() const
{
    return QJsonObject{{QStringLiteral("acknowledgement"), acknowledgement},
                       {QStringLiteral("wouldAccept"), wouldAccept},
                       {QStringLiteral("remainingPoints"), remainingPoints},
                       {QStringLiteral("reply"), reply},
                       {QStringLiteral("reason"), reason}};
}

StoredJSON::Decoded<Concession> Concession::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("concession"));
    Concession concession{.acknowledgement = r.text(QStringLiteral("acknowledgement")),
                          .wouldAccept = r.text(QStringLiteral("wouldAccept")),
                          .remainingPoints = r.int32(QStringLiteral("remainingPoints")),
                          .reply = r.text(QStringLiteral("reply")),
                          .reason = r.text(QStringLiteral("reason"))};
    return r.finish(std::move(concession));
}

// EditTarget

EditTarget::EditTarget(Kind kind, ListingFieldKey field, QString locale)
    : m_kind(kind), m_field(field), m_locale(std::move(locale))
{
}

EditTarget EditTarget::field(ListingFieldKey key) { return EditTarget(Kind::field, key, {}); }
EditTarget EditTarget::screenshots() { return EditTarget(Kind::screenshots, ListingFieldKey::name, {}); }
EditTarget EditTarget::locale(const QString &code) { return EditTarget(Kind::locale, ListingFieldKey::name, code); }
EditTarget EditTarget::keywordResearch() { return EditTarget(Kind::keywordResearch, ListingFieldKey::name, {}); }
EditTarget EditTarget::code() { return EditTarget(Kind::code, ListingFieldKey::name, {}); }

bool EditTarget::operator==(const EditTarget &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::field: return m_field == other.m_field;
    case Kind::locale: return m_locale == other.m_locale;
    case Kind::screenshots:
    case Kind::keywordResearch:
    case Kind::code: return true;
    }
    return true;
}

QJsonObject EditTarget::toJson() const
{
    QJsonObject payload;
    if (m_kind == Kind::field)
        payload.insert(QStringLiteral("_0"), rawValue(m_field));
    else if (m_kind == Kind::locale)
        payload.insert(QStringLiteral("_0"), m_locale);
    return QJsonObject{{targetCaseNames().at(int(m_kind)), payload}};
}

StoredJSON::Decoded<EditTarget> EditTarget::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("target"));
    if (!r.ok())
        return r.finish(EditTarget());
    // Only the five case names count; other keys are ignored.
    int found = -1;
    int count = 0;
    for (int i = 0; i < targetCaseNames().size(); ++i) {
        if (r.object().contains(targetCaseNames().at(i))) {
            found = i;
            ++count;
        }
    }
    if (count != 1) {
        r.fail(DecodingError::Kind::typeMismatch, QStringLiteral("target"),
               QStringLiteral("Invalid number of keys found, expected one."));
        return r.finish(EditTarget());
    }
    const QString caseName = targetCaseNames().at(found);
    StoredJSON::Reader payload(r.object().value(caseName), caseName);
    const Kind kind = Kind(found);
    switch (kind) {
    case Kind::field: {
        const QString raw = payload.text(QStringLiteral("_0"));
        const std::optional<ListingFieldKey> key = fromRaw<ListingFieldKey>(raw);
        if (!key)
            payload.fail(DecodingError::Kind::dataCorrupted, QStringLiteral("_0"),
                         QStringLiteral("Cannot initialize ListingFieldKey from invalid String value %1").arg(raw));
        return payload.finish(EditTarget::field(key.value_or(ListingFieldKey::name)));
    }
    case Kind::locale: return payload.finish(EditTarget::locale(payload.text(QStringLiteral("_0"))));
    case Kind::screenshots:
    case Kind::keywordResearch:
    case Kind::code: return payload.finish(EditTarget(kind, ListingFieldKey::name, {}));
    }
    return payload.finish(EditTarget());
}

// Finding

QJsonObject Finding::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("type"), rawValue(type)},
                       {QStringLiteral("category"), rawValue(category)},
                       {QStringLiteral("area"), area},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("points"), points},
                       {QStringLiteral("confidence"), rawValue(confidence)},
                       {QStringLiteral("detail"), detail},
                       {QStringLiteral("evidence"), QJsonArray::fromStringList(evidence)},
                       {QStringLiteral("why"), why}};
    if (fixLabel)
        object.insert(QStringLiteral("fixLabel"), *fixLabel);
    if (fixReason)
        object.insert(QStringLiteral("fixReason"), *fixReason);
    if (hold)
        object.insert(QStringLiteral("hold"), *hold);
    if (concession)
        object.insert(QStringLiteral("concession"), concession->toJson());
    if (target)
        object.insert(QStringLiteral("target"), target->toJson());
    if (outOfDate)
        object.insert(QStringLiteral("outOfDate"), true);
    return object;
}

StoredJSON::Decoded<Finding> Finding::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("finding"));
    Finding finding{.id = r.text(QStringLiteral("id")),
                    .type = readCase<FindingType>(r, QStringLiteral("type")),
                    .category = readCase<ScoreCategory>(r, QStringLiteral("category")),
                    .area = r.text(QStringLiteral("area")),
                    .title = r.text(QStringLiteral("title")),
                    .points = r.int32(QStringLiteral("points")),
                    .confidence = readCase<Confidence>(r, QStringLiteral("confidence")),
                    .detail = r.text(QStringLiteral("detail")),
                    .evidence = r.textList(QStringLiteral("evidence")),
                    .why = r.text(QStringLiteral("why")),
                    .fixLabel = r.optionalText(QStringLiteral("fixLabel")),
                    .fixReason = r.optionalText(QStringLiteral("fixReason")),
                    .hold = r.optionalText(QStringLiteral("hold")),
                    .concession = r.optionalDecoded<Concession>(QStringLiteral("concession"), &Concession::fromJson),
                    .target = r.optionalDecoded<EditTarget>(QStringLiteral("target"), &EditTarget::fromJson),
                    .outOfDate = r.optionalBoolean(QStringLiteral("outOfDate")).value_or(false)};
    return r.finish(std::move(finding));
}

Finding outOfDate(Finding finding)
{
    finding.outOfDate = true;
    if (finding.type == FindingType::blocking)
        finding.type = FindingType::opportunity;
    finding.points = 0;
    return finding;
}

size_t qHash(const Concession &c, size_t seed)
{
    return qHashMulti(seed, c.acknowledgement, c.wouldAccept, c.remainingPoints, c.reply, c.reason);
}

size_t qHash(const EditTarget &t, size_t seed)
{
    switch (t.kind()) {
    case EditTarget::Kind::field: return qHashMulti(seed, int(t.kind()), int(t.fieldKey()));
    case EditTarget::Kind::locale: return qHashMulti(seed, int(t.kind()), t.localeCode());
    case EditTarget::Kind::screenshots:
    case EditTarget::Kind::keywordResearch:
    case EditTarget::Kind::code: return qHashMulti(seed, int(t.kind()));
    }
    return seed;
}

size_t qHash(const Finding &f, size_t seed)
{
    seed = qHashMulti(seed, f.id, int(f.type), int(f.category), f.area, f.title, f.points, int(f.confidence),
                      f.detail, f.evidence, f.why);
    seed = qHashMulti(seed, f.fixLabel.value_or(QString()), f.fixLabel.has_value(), f.fixReason.value_or(QString()),
                      f.fixReason.has_value(), f.hold.value_or(QString()), f.hold.has_value(), f.outOfDate);
    if (f.concession)
        seed = qHash(*f.concession, seed);
    if (f.target)
        seed = qHash(*f.target, seed);
    return seed;
}
