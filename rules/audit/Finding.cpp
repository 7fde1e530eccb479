#include "audit/Finding.h"

#include "audit/JsonRead.h"

#include <QJsonArray>

namespace {

using AuditJson::fail;

template<typename Enum>
std::optional<Enum> decodeEnum(const QJsonObject &object, const QString &key, DecodingError *error)
{
    const auto raw = AuditJson::requiredString(object, key, error);
    if (!raw)
        return std::nullopt;
    const auto value = fromRaw<Enum>(*raw);
    if (!value)
        fail(error, DecodingError::Kind::dataCorrupted, key,
             QStringLiteral("Cannot initialize from invalid raw value %1").arg(*raw));
    return value;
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

std::optional<Concession> Concession::fromJson(const QJsonValue &value, DecodingError *error)
{
    const auto object = AuditJson::object(value, QStringLiteral("concession"), error);
    if (!object)
        return std::nullopt;
    const auto acknowledgement = AuditJson::requiredString(*object, QStringLiteral("acknowledgement"), error);
    if (!acknowledgement)
        return std::nullopt;
    const auto wouldAccept = AuditJson::requiredString(*object, QStringLiteral("wouldAccept"), error);
    if (!wouldAccept)
        return std::nullopt;
    const auto remaining = AuditJson::requiredInteger(*object, QStringLiteral("remainingPoints"), error);
    if (!remaining)
        return std::nullopt;
    const auto reply = AuditJson::requiredString(*object, QStringLiteral("reply"), error);
    if (!reply)
        return std::nullopt;
    const auto reason = AuditJson::requiredString(*object, QStringLiteral("reason"), error);
    if (!reason)
        return std::nullopt;
    return Concession{*acknowledgement, *wouldAccept, int(*remaining), *reply, *reason};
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

std::optional<EditTarget> EditTarget::fromJson(const QJsonValue &value, DecodingError *error)
{
    const auto object = AuditJson::object(value, QStringLiteral("target"), error);
    if (!object)
        return std::nullopt;
    // Only the five case names count; other keys are ignored.
    int found = -1;
    int count = 0;
    for (int i = 0; i < targetCaseNames().size(); ++i) {
        if (object->contains(targetCaseNames().at(i))) {
            found = i;
            ++count;
        }
    }
    if (count != 1) {
        fail(error, DecodingError::Kind::typeMismatch, QStringLiteral("target"),
             QStringLiteral("Invalid number of keys found, expected one."));
        return std::nullopt;
    }
    const QString caseName = targetCaseNames().at(found);
    const auto payload = AuditJson::object(object->value(caseName), caseName, error);
    if (!payload)
        return std::nullopt;
    const Kind kind = Kind(found);
    switch (kind) {
    case Kind::field: {
        const auto raw = AuditJson::requiredString(*payload, QStringLiteral("_0"), error);
        if (!raw)
            return std::nullopt;
        const auto key = fromRaw<ListingFieldKey>(*raw);
        if (!key) {
            fail(error, DecodingError::Kind::dataCorrupted, QStringLiteral("_0"),
                 QStringLiteral("Cannot initialize ListingFieldKey from invalid String value %1").arg(*raw));
            return std::nullopt;
        }
        return EditTarget::field(*key);
    }
    case Kind::locale: {
        const auto code = AuditJson::requiredString(*payload, QStringLiteral("_0"), error);
        if (!code)
            return std::nullopt;
        return EditTarget::locale(*code);
    }
    case Kind::screenshots:
    case Kind::keywordResearch:
    case Kind::code: return EditTarget(kind, ListingFieldKey::name, {});
    }
    return std::nullopt;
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
    return object;
}

std::optional<Finding> Finding::fromJson(const QJsonValue &value, DecodingError *error)
{
    const auto object = AuditJson::object(value, QStringLiteral("finding"), error);
    if (!object)
        return std::nullopt;
    Finding f;
    const auto id = AuditJson::requiredString(*object, QStringLiteral("id"), error);
    if (!id)
        return std::nullopt;
    const auto type = decodeEnum<FindingType>(*object, QStringLiteral("type"), error);
    if (!type)
        return std::nullopt;
    const auto category = decodeEnum<ScoreCategory>(*object, QStringLiteral("category"), error);
    if (!category)
        return std::nullopt;
    const auto area = AuditJson::requiredString(*object, QStringLiteral("area"), error);
    if (!area)
        return std::nullopt;
    const auto title = AuditJson::requiredString(*object, QStringLiteral("title"), error);
    if (!title)
        return std::nullopt;
    const auto points = AuditJson::requiredInteger(*object, QStringLiteral("points"), error);
    if (!points)
        return std::nullopt;
    const auto confidence = decodeEnum<Confidence>(*object, QStringLiteral("confidence"), error);
    if (!confidence)
        return std::nullopt;
    const auto detail = AuditJson::requiredString(*object, QStringLiteral("detail"), error);
    if (!detail)
        return std::nullopt;
    const auto evidenceValue = AuditJson::required(*object, QStringLiteral("evidence"), error);
    if (!evidenceValue)
        return std::nullopt;
    const auto evidence = AuditJson::strings(*evidenceValue, QStringLiteral("evidence"), error);
    if (!evidence)
        return std::nullopt;
    const auto why = AuditJson::requiredString(*object, QStringLiteral("why"), error);
    if (!why)
        return std::nullopt;

    f.id = *id;
    f.type = *type;
    f.category = *category;
    f.area = *area;
    f.title = *title;
    f.points = int(*points);
    f.confidence = *confidence;
    f.detail = *detail;
    f.evidence = *evidence;
    f.why = *why;

    bool ok = true;
    f.fixLabel = AuditJson::optionalString(*object, QStringLiteral("fixLabel"), ok, error);
    if (!ok)
        return std::nullopt;
    f.fixReason = AuditJson::optionalString(*object, QStringLiteral("fixReason"), ok, error);
    if (!ok)
        return std::nullopt;
    f.hold = AuditJson::optionalString(*object, QStringLiteral("hold"), ok, error);
    if (!ok)
        return std::nullopt;
    const QJsonValue concession = object->value(QStringLiteral("concession"));
    if (!concession.isUndefined() && !concession.isNull()) {
        f.concession = Concession::fromJson(concession, error);
        if (!f.concession)
            return std::nullopt;
    }
    const QJsonValue target = object->value(QStringLiteral("target"));
    if (!target.isUndefined() && !target.isNull()) {
        f.target = EditTarget::fromJson(target, error);
        if (!f.target)
            return std::nullopt;
    }
    return f;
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
                      f.fixReason.has_value(), f.hold.value_or(QString()), f.hold.has_value());
    if (f.concession)
        seed = qHash(*f.concession, seed);
    if (f.target)
        seed = qHash(*f.target, seed);
    return seed;
}
