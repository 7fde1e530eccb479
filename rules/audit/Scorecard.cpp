#include "audit/Scorecard.h"

#include "audit/JsonRead.h"
#include "json/StoredJSON.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

namespace {

using AuditJson::fail;

// Sums of decoded values can leave the int range; they stop at its ends.
int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

qint64 scoreSum(const Scorecard &card)
{
    qint64 total = 0;
    for (ScoreCategory c : allCases<ScoreCategory>())
        total += card.points(c);
    return total;
}

QList<Finding> ofType(const QList<Finding> &findings, FindingType type)
{
    QList<Finding> result;
    for (const Finding &f : findings)
        if (f.type == type)
            result.append(f);
    return result;
}

std::optional<QList<Finding>> decodeFindings(const QJsonObject &object, const QString &key, DecodingError *error)
{
    const auto value = AuditJson::required(object, key, error);
    if (!value)
        return std::nullopt;
    const auto items = AuditJson::array(*value, key, error);
    if (!items)
        return std::nullopt;
    QList<Finding> result;
    result.reserve(items->size());
    for (const QJsonValue &item : *items) {
        auto finding = Finding::fromJson(item, error);
        if (!finding)
            return std::nullopt;
        result.append(std::move(*finding));
    }
    return result;
}

QJsonArray encodeFindings(const QList<Finding> &findings)
{
    QJsonArray array;
    for (const Finding &f : findings)
        array.append(f.toJson());
    return array;
}

} // namespace

// ScoreLogEntry

ScoreLogEntry ScoreLogEntry::make(int delta, const QString &title, const QString &reason, const QDateTime &date)
{
    return ScoreLogEntry{QUuid::createUuid(), delta, title, reason, date};
}

QJsonObject ScoreLogEntry::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), StoredJSON::uuidText(id)},
                       {QStringLiteral("delta"), delta},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("reason"), reason},
                       {QStringLiteral("date"), AuditJson::dateToJson(date)}};
}

std::optional<ScoreLogEntry> ScoreLogEntry::fromJson(const QJsonValue &value, DecodingError *error)
{
    const auto object = AuditJson::object(value, QStringLiteral("log"), error);
    if (!object)
        return std::nullopt;
    const auto idText = AuditJson::requiredString(*object, QStringLiteral("id"), error);
    if (!idText)
        return std::nullopt;
    const auto id = StoredJSON::uuidFromText(*idText);
    if (!id) {
        fail(error, DecodingError::Kind::dataCorrupted, QStringLiteral("id"),
             QStringLiteral("Attempted to decode UUID from invalid UUID string."));
        return std::nullopt;
    }
    const auto delta = AuditJson::requiredInteger(*object, QStringLiteral("delta"), error);
    if (!delta)
        return std::nullopt;
    const auto title = AuditJson::requiredString(*object, QStringLiteral("title"), error);
    if (!title)
        return std::nullopt;
    const auto reason = AuditJson::requiredString(*object, QStringLiteral("reason"), error);
    if (!reason)
        return std::nullopt;
    const auto date = AuditJson::requiredDate(*object, QStringLiteral("date"), error);
    if (!date)
        return std::nullopt;
    return ScoreLogEntry{*id, int(*delta), *title, *reason, *date};
}

// CategoryRecommendation

QJsonObject CategoryRecommendation::toJson() const
{
    return QJsonObject{{QStringLiteral("current"), current},
                       {QStringLiteral("currentNote"), currentNote},
                       {QStringLiteral("recommended"), recommended},
                       {QStringLiteral("recommendedNote"), recommendedNote},
                       {QStringLiteral("confidence"), rawValue(confidence)},
                       {QStringLiteral("why"), why},
                       {QStringLiteral("points"), points}};
}

std::optional<CategoryRecommendation> CategoryRecommendation::fromJson(const QJsonValue &value, DecodingError *error)
{
    const auto object = AuditJson::object(value, QStringLiteral("categoryRecommendation"), error);
    if (!object)
        return std::nullopt;
    CategoryRecommendation r;
    const auto current = AuditJson::requiredString(*object, QStringLiteral("current"), error);
    if (!current)
        return std::nullopt;
    const auto currentNote = AuditJson::requiredString(*object, QStringLiteral("currentNote"), error);
    if (!currentNote)
        return std::nullopt;
    const auto recommended = AuditJson::requiredString(*object, QStringLiteral("recommended"), error);
    if (!recommended)
        return std::nullopt;
    const auto recommendedNote = AuditJson::requiredString(*object, QStringLiteral("recommendedNote"), error);
    if (!recommendedNote)
        return std::nullopt;
    const auto confidenceRaw = AuditJson::requiredString(*object, QStringLiteral("confidence"), error);
    if (!confidenceRaw)
        return std::nullopt;
    const auto confidence = fromRaw<Confidence>(*confidenceRaw);
    if (!confidence) {
        fail(error, DecodingError::Kind::dataCorrupted, QStringLiteral("confidence"),
             QStringLiteral("Cannot initialize Confidence from invalid String value %1").arg(*confidenceRaw));
        return std::nullopt;
    }
    const auto why = AuditJson::requiredString(*object, QStringLiteral("why"), error);
    if (!why)
        return std::nullopt;
    const auto points = AuditJson::requiredInteger(*object, QStringLiteral("points"), error);
    if (!points)
        return std::nullopt;
    return CategoryRecommendation{*current, *currentNote, *recommended, *recommendedNote, *confidence, *why,
                                  int(*points)};
}

// Scorecard

Scorecard::Scorecard(QMap<ScoreCategory, int> earned, QList<Finding> findings, QDateTime auditedAt,
                     std::optional<CategoryRecommendation> categoryRecommendation, QList<ScoreLogEntry> log)
    : earned(std::move(earned))
    , findings(std::move(findings))
    , auditedAt(std::move(auditedAt))
    , categoryRecommendation(std::move(categoryRecommendation))
    , log(std::move(log))
{
}

int Scorecard::points(ScoreCategory category) const
{
    return std::min(earned.value(category, 0), cap(category));
}

int Scorecard::score() const
{
    return clampToInt(scoreSum(*this));
}

QList<Finding> Scorecard::blockers() const { return ofType(findings, FindingType::blocking); }
QList<Finding> Scorecard::opportunities() const { return ofType(findings, FindingType::opportunity); }
QList<Finding> Scorecard::experiments() const { return ofType(findings, FindingType::experiment); }

int Scorecard::potential() const
{
    qint64 total = scoreSum(*this);
    for (const Finding &f : findings)
        if (f.type != FindingType::experiment)
            total += f.points;
    if (categoryRecommendation)
        total += categoryRecommendation->points;
    return clampToInt(std::min<qint64>(total, 100));
}

QString Scorecard::headline() const
{
    const QString s = QString::number(score());
    const qsizetype n = blockers().size();
    if (n == 0)
        return s + QStringLiteral(". Good to ship.");
    if (n == 1)
        return s + QStringLiteral(", with 1 thing to fix before you ship.");
    return s + QStringLiteral(", with ") + QString::number(n) + QStringLiteral(" things to fix before you ship.");
}

QString Scorecard::countsLine() const
{
    const qsizetype b = blockers().size();
    const QString o = QString::number(opportunities().size()) + QStringLiteral(" opportunities");
    if (b > 0)
        return QString::number(b) + QStringLiteral(" blocking \u00B7 ") + o;
    return o;
}

int Scorecard::concede(const QString &findingID, int remainingPoints, const QString &reason, const QDateTime &date)
{
    const auto it = std::find_if(findings.begin(), findings.end(), [&](const Finding &f) { return f.id == findingID; });
    if (it == findings.end())
        return 0;
    const int p = it->points;
    const ScoreCategory c = it->category;
    const int remaining = std::max(std::min(remainingPoints, p), 0);
    // A decoded card may hold any int; the headroom above a very low value needs 64 bits.
    const qint64 current = earned.contains(c) ? std::min(cap(c), earned.value(c)) : 0;
    const int delta = int(std::min<qint64>(cap(c) - current, qint64(p) - remaining));
    if (delta <= 0 && remaining >= p)
        return 0;
    it->points = remaining;
    earned[c] = earned.value(c, 0) + delta;
    log.prepend(ScoreLogEntry::make(delta, it->area, reason, date));
    return delta;
}

void Scorecard::skip(const QSet<QString> &ids)
{
    if (ids.isEmpty())
        return;
    QList<Finding> newSkipped;
    QSet<QString> skippedIDs;
    for (const Finding &f : std::as_const(findings)) {
        if (ids.contains(f.id) && f.type != FindingType::blocking) {
            newSkipped.append(f);
            skippedIDs.insert(f.id);
        }
    }
    skipped = newSkipped;
    findings.removeIf([&](const Finding &f) { return skippedIDs.contains(f.id); });
}

QJsonObject Scorecard::toJson() const
{
    QJsonArray earnedPairs;
    for (auto it = earned.cbegin(); it != earned.cend(); ++it) {
        earnedPairs.append(rawValue(it.key()));
        earnedPairs.append(it.value());
    }
    QJsonArray logArray;
    for (const ScoreLogEntry &entry : log)
        logArray.append(entry.toJson());
    QJsonObject object{{QStringLiteral("earned"), earnedPairs},
                       {QStringLiteral("findings"), encodeFindings(findings)},
                       {QStringLiteral("auditedAt"), AuditJson::dateToJson(auditedAt)},
                       {QStringLiteral("log"), logArray},
                       {QStringLiteral("skipped"), encodeFindings(skipped)}};
    if (categoryRecommendation)
        object.insert(QStringLiteral("categoryRecommendation"), categoryRecommendation->toJson());
    return object;
}

std::optional<Scorecard> Scorecard::fromJson(const QJsonValue &value, DecodingError *error)
{
    const auto object = AuditJson::object(value, QStringLiteral("scorecard"), error);
    if (!object)
        return std::nullopt;
    Scorecard card;

    const QString earnedKey = QStringLiteral("earned");
    const auto earnedValue = AuditJson::required(*object, earnedKey, error);
    if (!earnedValue)
        return std::nullopt;
    const auto pairs = AuditJson::array(*earnedValue, earnedKey, error);
    if (!pairs)
        return std::nullopt;
    if (pairs->size() % 2 != 0) {
        fail(error, DecodingError::Kind::dataCorrupted, earnedKey,
             QStringLiteral("Expected collection of key-value pairs; encountered odd-length array instead."));
        return std::nullopt;
    }
    for (qsizetype i = 0; i < pairs->size(); i += 2) {
        const auto raw = AuditJson::string(pairs->at(i), earnedKey, error);
        if (!raw)
            return std::nullopt;
        const auto category = fromRaw<ScoreCategory>(*raw);
        if (!category) {
            fail(error, DecodingError::Kind::dataCorrupted, earnedKey,
                 QStringLiteral("Cannot initialize ScoreCategory from invalid String value %1").arg(*raw));
            return std::nullopt;
        }
        const auto points = AuditJson::integer(pairs->at(i + 1), earnedKey, error);
        if (!points)
            return std::nullopt;
        card.earned.insert(*category, int(*points));
    }

    auto findings = decodeFindings(*object, QStringLiteral("findings"), error);
    if (!findings)
        return std::nullopt;
    card.findings = std::move(*findings);

    const auto auditedAt = AuditJson::requiredDate(*object, QStringLiteral("auditedAt"), error);
    if (!auditedAt)
        return std::nullopt;
    card.auditedAt = *auditedAt;

    const QJsonValue recommendation = object->value(QStringLiteral("categoryRecommendation"));
    if (!recommendation.isUndefined() && !recommendation.isNull()) {
        card.categoryRecommendation = CategoryRecommendation::fromJson(recommendation, error);
        if (!card.categoryRecommendation)
            return std::nullopt;
    }

    const auto logValue = AuditJson::required(*object, QStringLiteral("log"), error);
    if (!logValue)
        return std::nullopt;
    const auto logItems = AuditJson::array(*logValue, QStringLiteral("log"), error);
    if (!logItems)
        return std::nullopt;
    for (const QJsonValue &item : *logItems) {
        auto entry = ScoreLogEntry::fromJson(item, error);
        if (!entry)
            return std::nullopt;
        card.log.append(std::move(*entry));
    }

    auto skipped = decodeFindings(*object, QStringLiteral("skipped"), error);
    if (!skipped)
        return std::nullopt;
    card.skipped = std::move(*skipped);
    return card;
}

size_t qHash(const ScoreLogEntry &e, size_t seed)
{
    return qHashMulti(seed, e.id, e.delta, e.title, e.reason, e.date);
}

size_t qHash(const CategoryRecommendation &r, size_t seed)
{
    return qHashMulti(seed, r.current, r.currentNote, r.recommended, r.recommendedNote, int(r.confidence), r.why,
                      r.points);
}

size_t qHash(const Scorecard &card, size_t seed)
{
    for (auto it = card.earned.cbegin(); it != card.earned.cend(); ++it)
        seed = qHashMulti(seed, int(it.key()), it.value());
    for (const Finding &f : card.findings)
        seed = qHash(f, seed);
    seed = qHashMulti(seed, card.auditedAt, card.categoryRecommendation.has_value());
    if (card.categoryRecommendation)
        seed = qHash(*card.categoryRecommendation, seed);
    for (const ScoreLogEntry &e : card.log)
        seed = qHash(e, seed);
    for (const Finding &f : card.skipped)
        seed = qHash(f, seed);
    return seed;
}
