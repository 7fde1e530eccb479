/*
 * Keeps the result of an audit: points earned per category, the open findings, a log of score
 * changes and the findings set aside. Scores, lists and summary texts are computed from earned and
 * findings on request, so they follow concede and skip without a separate update. concede moves
 * points from a finding to its category, while skip moves findings out of the open list. The JSON
 * functions store the raw state, and decoding runs through a StoredJSON::Reader whose finish call
 * delivers the result. The hash functions cover the same fields that are stored.
 */
#include "audit/Scorecard.h"

#include "json/StoredJSON.h"
#include "text/Phrase.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

namespace {

using StoredJSON::DecodingError;

// Sums of decoded values can leave the int range; they stop at its ends.
int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Adds capped points in 64 bits, because a decoded card may hold several values near the lowest
// int and their sum would overflow an int. Callers clamp the total afterwards.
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
    // A fresh id is drawn on each call, so two entries with the same content remain distinct.
    return ScoreLogEntry{QUuid::createUuid(), delta, title, reason, date};
}

QJsonObject ScoreLogEntry::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), StoredJSON::uuidText(id)},
                       {QStringLiteral("delta"), delta},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("reason"), reason},
                       {QStringLiteral("date"), StoredJSON::secondsSinceReferenceDate(date)}};
}

StoredJSON::Decoded<ScoreLogEntry> ScoreLogEntry::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("log"));
    ScoreLogEntry entry{.id = r.uuid(QStringLiteral("id")),
                        .delta = r.int32(QStringLiteral("delta")),
                        .title = r.text(QStringLiteral("title")),
                        .reason = r.text(QStringLiteral("reason")),
                        .date = r.date(QStringLiteral("date"))};
    return r.finish(std::move(entry));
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

StoredJSON::Decoded<CategoryRecommendation> CategoryRecommendation::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("categoryRecommendation"));
    CategoryRecommendation recommendation{.current = r.text(QStringLiteral("current")),
                                          .currentNote = r.text(QStringLiteral("currentNote")),
                                          .recommended = r.text(QStringLiteral("recommended")),
                                          .recommendedNote = r.text(QStringLiteral("recommendedNote"))};
    const QString confidence = r.text(QStringLiteral("confidence"));
    // An unknown confidence text is recorded as a decoding failure instead of being replaced
    // quietly by a default. Reading goes on, and finish settles the outcome.
    if (const std::optional<Confidence> known = fromRaw<Confidence>(confidence))
        recommendation.confidence = *known;
    else
        r.fail(DecodingError::Kind::dataCorrupted, QStringLiteral("confidence"),
               QStringLiteral("Cannot initialize Confidence from invalid String value %1").arg(confidence));
    recommendation.why = r.text(QStringLiteral("why"));
    recommendation.points = r.int32(QStringLiteral("points"));
    return r.finish(std::move(recommendation));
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

// The cap is applied on reading, so earned may hold more than the cap: with a cap of 20, a stored
// 25 counts as 20. A category without an entry counts as 0, and negative values are passed
// through.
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

// The score reachable if the open blockers and opportunities were resolved. Experiments are left
// out of the sum. A score of 70 with a blocker of 3, an opportunity of 5, an experiment of 4 and a
// category recommendation of 3 gives 81; a total of 104 would be cut to 100.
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
    return s + QStringLiteral(", with ") + Phrase::counted(n, u"thing") + QStringLiteral(" to fix before you ship.");
}

QString Scorecard::countsLine() const
{
    const qsizetype b = blockers().size();
    // The plural is passed in because adding an "s" would not form it. With two blockers and three
    // opportunities the line reads "2 blocking · 3 opportunities".
    const QString o = Phrase::counted(opportunities().size(), u"opportunity", u"opportunities");
    if (b > 0)
        return QString::number(b) + QStringLiteral(" blocking \u00B7 ") + o;
    return o;
}

// Lowers a finding to remainingPoints and credits the difference to its category, as far as the
// cap allows. Returns the points actually gained, or 0 for an unknown id. The finding stays in the
// list, even at 0 points.
int Scorecard::concede(const QString &findingID, int remainingPoints, const QString &reason, const QDateTime &date)
{
    const auto it = std::find_if(findings.begin(), findings.end(), [&](const Finding &f) { return f.id == findingID; });
    if (it == findings.end())
        return 0;
    const int p = it->points;
    const ScoreCategory c = it->category;
    // Keeps the target between 0 and the current points, so a concession cannot raise a finding:
    // with 5 points, a request for 9 becomes 5 and one for -2 becomes 0.
    const int remaining = std::max(std::min(remainingPoints, p), 0);
    // A decoded card may hold any int; the headroom above a very low value needs 64 bits.
    const qint64 current = earned.contains(c) ? std::min(cap(c), earned.value(c)) : 0;
    // The gain is the smaller of the room under the cap and the points given up. With a cap of 20,
    // 18 earned and a finding going from 5 to 0, that is min(2, 5) = 2.
    const int delta = int(std::min<qint64>(cap(c) - current, qint64(p) - remaining));
    // Returns only when nothing would change. In a category already at its cap the gain is 0, yet
    // the finding still drops and the log records an entry with delta 0.
    if (delta <= 0 && remaining >= p)
        return 0;
    it->points = remaining;
    earned[c] = earned.value(c, 0) + delta;
    // Prepending keeps the newest entry first. The finding's area, not its title, becomes the
    // entry's title.
    log.prepend(ScoreLogEntry::make(delta, it->area, reason, date));
    return delta;
}

// Takes the named findings out of the open list and keeps them in skipped. Blocking findings stay
// open even when their id is passed. Earned points do not change, but potential no longer counts
// what was skipped.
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
    // Keys and values alternate in one flat array, such as [category, 12, category, 5], which
    // fromJson relies on. Values are written as held, without the cap.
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
                       {QStringLiteral("auditedAt"), StoredJSON::secondsSinceReferenceDate(auditedAt)},
                       {QStringLiteral("log"), logArray},
                       {QStringLiteral("skipped"), encodeFindings(skipped)}};
    // The key is left out when there is no recommendation, matching the optional read in fromJson.
    if (categoryRecommendation)
        object.insert(QStringLiteral("categoryRecommendation"), categoryRecommendation->toJson());
    return object;
}

StoredJSON::Decoded<Scorecard> Scorecard::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("scorecard"));
    Scorecard card;

    // Stored as a flat array of category, points, category, points…
    const QString earnedKey = QStringLiteral("earned");
    const QJsonArray pairs = r.array(earnedKey);
    if (pairs.size() % 2 != 0)
        r.fail(DecodingError::Kind::dataCorrupted, earnedKey,
               QStringLiteral("Expected collection of key-value pairs; encountered odd-length array instead."));
    // The r.ok() test ends the loop once something has failed, including the odd-length check
    // above. If a category occurs twice, the later pair replaces the earlier one.
    for (qsizetype i = 0; r.ok() && i + 1 < pairs.size(); i += 2) {
        const QString raw = r.textValue(pairs.at(i), earnedKey);
        const std::optional<ScoreCategory> category = fromRaw<ScoreCategory>(raw);
        if (!category) {
            r.fail(DecodingError::Kind::dataCorrupted, earnedKey,
                   QStringLiteral("Cannot initialize ScoreCategory from invalid String value %1").arg(raw));
            break;
        }
        const int points = r.int32Value(pairs.at(i + 1), earnedKey);
        if (r.ok())
            card.earned.insert(*category, points);
    }

    card.findings = r.decodedList<Finding>(QStringLiteral("findings"), &Finding::fromJson);
    card.auditedAt = r.date(QStringLiteral("auditedAt"));
    card.categoryRecommendation = r.optionalDecoded<CategoryRecommendation>(QStringLiteral("categoryRecommendation"),
                                                                            &CategoryRecommendation::fromJson);
    card.log = r.decodedList<ScoreLogEntry>(QStringLiteral("log"), &ScoreLogEntry::fromJson);
    card.skipped = r.decodedList<Finding>(QStringLiteral("skipped"), &Finding::fromJson);
    return r.finish(std::move(card));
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

// The running seed is passed from one element to the next, so the order of findings and log
// entries affects the result. The map iterates in key order, which makes equal maps hash alike
// regardless of how they were filled.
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
