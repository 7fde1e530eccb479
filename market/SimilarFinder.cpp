#include "SimilarFinder.h"

#include "WordSet.h"
#include "text/Text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace SimilarFinder {

namespace {

constexpr qsizetype resultsPerTerm = 50;
constexpr qsizetype topSetSize = 80;
constexpr qint64 recentSeconds = 47'347'200; // 548 days
constexpr double monthSeconds = 2'592'000;   // 30 days

QString normalizedTerm(const QString &term)
{
    return Text::trimmedWhitespace(Text::lowered(term));
}

QStringList spaceSeparated(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct Tally {
    qint64 appearances = 0;
    std::optional<qint64> bestRank;
    double rankScore = 0;
};

bool sameText(const std::optional<QString> &own, const QString &other)
{
    return own && !own->isEmpty() && *own == other;
}

bool sameCategory(const std::optional<QString> &own, const QString &genre)
{
    return own && !own->isEmpty() && own->compare(genre, Qt::CaseInsensitive) == 0;
}

SimilarApp::Group groupOf(const StoreApp &app, std::optional<qint64> chartRank, std::optional<double> ageMonths,
                          std::optional<qint64> ratingsPerMonth)
{
    if (app.ratingCount >= 100'000 || (chartRank && *chartRank <= 10 && app.ratingCount >= 20'000))
        return SimilarApp::Group::leader;
    if (!ratingsPerMonth || !ageMonths || *ageMonths > 18)
        return SimilarApp::Group::direct;
    if (*ratingsPerMonth >= 150 || (*ageMonths <= 6 && app.ratingCount >= 100))
        return SimilarApp::Group::rising;
    return SimilarApp::Group::direct;
}

} // namespace

const QSet<QString> &hintFillerWords()
{
    static const QSet<QString> words = wordSet(QLatin1String("free app apps best pro lite plus ai"));
    return words;
}

QStringList pickTerms(const QStringList &seeds, const QHash<QString, QStringList> &hints, qsizetype limit)
{
    QStringList terms;
    const auto add = [&terms, limit](const QString &term) {
        const QString t = normalizedTerm(term);
        if (t.isEmpty() || terms.contains(t) || terms.size() >= limit)
            return;
        terms.append(t);
    };
    for (const QString &seed : seeds.mid(0, 6))
        add(seed);
    for (const QString &seed : seeds.mid(0, 4)) {
        qsizetype kept = 0;
        for (const QString &hint : hints.value(seed)) {
            if (kept == 2)
                break;
            if (keepHint(hint, seed)) {
                add(hint);
                ++kept;
            }
        }
    }
    for (const QString &seed : seeds.mid(6))
        add(seed);
    return terms;
}

bool keepHint(const QString &hint, const QString &seed)
{
    const QString h = normalizedTerm(hint);
    const QString s = Text::lowered(seed);
    if (h == s || Text::characterCount(h) > 32)
        return false;
    const QStringList hintWords = spaceSeparated(h);
    if (hintWords.size() > 4)
        return false;
    static const QRegularExpression joiners(QStringLiteral("[:\u2013\u2014|&]"));
    if (h.contains(joiners) || h.contains(QLatin1String(" - ")) || h.contains(QLatin1String(" by ")))
        return false;
    const QStringList seedWords = spaceSeparated(s);
    QStringList added;
    for (const QString &word : hintWords) {
        if (!seedWords.contains(word))
            added.append(word);
    }
    const QSet<QString> &fillers = hintFillerWords();
    return !added.isEmpty()
        && !std::all_of(added.begin(), added.end(), [&fillers](const QString &w) { return fillers.contains(w); });
}

std::optional<QDateTime> releaseDate(const QString &text)
{
    // QDateTime's ISO reading also takes a date alone and fractions; neither is an internet date-time.
    static const QRegularExpression shape(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[+-][0-9]{2}:[0-9]{2})$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QList<SimilarApp> find(const Own &own, const QList<TermResults> &results, const QList<StoreApp> &chart,
                       const QDateTime &now, const Meaning &meaning)
{
    // Candidates in the order first seen, so that every tie below resolves the same way each run.
    QList<qint64> order;
    QHash<qint64, StoreApp> candidates;
    QHash<qint64, Tally> tallies;
    QHash<qint64, qint64> chartRanks;
    const auto isOwn = [&own](const StoreApp &app) { return sameText(own.bundleID, app.bundleID); };

    QSet<QString> terms;
    for (const TermResults &entry : results) {
        if (terms.contains(entry.term))
            continue;
        terms.insert(entry.term);
        const qsizetype count = std::min(entry.apps.size(), resultsPerTerm);
        for (qsizetype r = 0; r < count; ++r) {
            const StoreApp &app = entry.apps[r];
            if (isOwn(app))
                continue;
            if (!candidates.contains(app.id))
                order.append(app.id);
            candidates.insert(app.id, app);
            Tally &tally = tallies[app.id];
            ++tally.appearances;
            tally.bestRank = std::min(tally.bestRank.value_or(r + 1), r + 1);
            tally.rankScore += 1.0 / (1.0 + 0.25 * double(r));
        }
    }
    for (qsizetype r = 0; r < chart.size(); ++r) {
        const StoreApp &app = chart[r];
        if (isOwn(app))
            continue;
        if (!candidates.contains(app.id)) {
            order.append(app.id);
            candidates.insert(app.id, app);
        }
        chartRanks.insert(app.id, r + 1);
    }

    const qsizetype termsTotal = terms.size();
    const double termCount = double(std::max<qsizetype>(1, termsTotal));
    const QDateTime cutoff = now.addSecs(-recentSeconds);
    QHash<qint64, std::optional<QDateTime>> released;
    for (const qint64 id : std::as_const(order)) {
        const StoreApp &app = candidates[id];
        released.insert(id, app.releaseDate ? releaseDate(*app.releaseDate) : std::nullopt);
    }

    const auto preScore = [&](qint64 id) {
        double score = tallies.contains(id) ? tallies[id].rankScore : 0.0;
        if (chartRanks.contains(id))
            score += 0.5;
        if (sameCategory(own.category, candidates[id].genre))
            score += 0.3;
        return score;
    };
    QList<std::pair<double, qint64>> ranked;
    ranked.reserve(order.size());
    for (const qint64 id : std::as_const(order))
        ranked.append({preScore(id), id});
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QSet<qint64> meaningPool;
    for (qsizetype i = 0; i < std::min(ranked.size(), topSetSize); ++i)
        meaningPool.insert(ranked[i].second);
    for (const qint64 id : std::as_const(order)) {
        if (tallies.contains(id) && released[id] && *released[id] > cutoff)
            meaningPool.insert(id);
    }

    QList<SimilarApp> entries;
    for (const qint64 id : std::as_const(order)) {
        const StoreApp &app = candidates[id];
        if (sameText(own.seller, app.seller))
            continue;
        const std::optional<Tally> tally = tallies.contains(id) ? std::optional<Tally>(tallies[id]) : std::nullopt;
        const qint64 termsHit = tally ? tally->appearances : 0;
        const double coverage = std::min(1.0, 1.6 * (tally ? tally->rankScore : 0.0) / termCount);
        std::optional<double> meaningScore;
        if (meaningPool.contains(id) && meaning) {
            // A score outside 0…1 is clamped; one that is not a number counts as none.
            if (const std::optional<double> m = meaning(app); m && !std::isnan(*m))
                meaningScore = std::clamp(*m, 0.0, 1.0);
        }
        const bool inCategory = sameCategory(own.category, app.genre);
        double score = 0.5 * coverage + 0.3 * meaningScore.value_or(0.8 * coverage) + (inCategory ? 0.2 : 0.0);

        const std::optional<qint64> chartRank =
            chartRanks.contains(id) ? std::optional<qint64>(chartRanks[id]) : std::nullopt;
        if (!chartRank) {
            if (score < 0.12 || !tally)
                continue;
            if (meaningScore && *meaningScore < 0.08 && 3.0 * double(termsHit) < termCount)
                continue;
        } else {
            if (!tally && (!meaningScore || *meaningScore < 0.5))
                continue;
            score += 0.08 * (1.0 - double(*chartRank - 1) / 50.0);
        }

        std::optional<double> ageMonths;
        std::optional<qint64> ratingsPerMonth;
        if (const std::optional<QDateTime> &date = released[id]) {
            ageMonths = std::max(1.0, double(date->secsTo(now)) / monthSeconds);
            ratingsPerMonth = qint64(std::round(double(app.ratingCount) / *ageMonths));
        }

        entries.append(SimilarApp{
            .app = app,
            .group = groupOf(app, chartRank, ageMonths, ratingsPerMonth),
            .score = std::min(1.0, score),
            .termsHit = termsHit,
            .termsTotal = termsTotal,
            .bestRank = tally ? tally->bestRank : std::nullopt,
            .meaning = meaningScore,
            .sameCategory = inCategory,
            .chartRank = chartRank,
            .alsoBy = 0,
            .ratingsPerMonth = ratingsPerMonth,
            .nobi = std::nullopt,
        });
    }

    std::stable_sort(entries.begin(), entries.end(), [](const SimilarApp &a, const SimilarApp &b) {
        if (a.score != b.score)
            return a.score > b.score;
        const qint64 rankA = a.bestRank.value_or(999);
        const qint64 rankB = b.bestRank.value_or(999);
        if (rankA != rankB)
            return rankA < rankB;
        return a.app.ratingCount > b.app.ratingCount;
    });

    QList<SimilarApp> out;
    QHash<QString, qsizetype> byDeveloper;
    for (const SimilarApp &entry : std::as_const(entries)) {
        const QString key = entry.app.artistID ? QString::number(*entry.app.artistID) : entry.app.seller;
        // An app without artist or seller has no known developer to share with another.
        if (!key.isEmpty()) {
            if (const auto it = byDeveloper.constFind(key); it != byDeveloper.cend()) {
                ++out[*it].alsoBy;
                continue;
            }
            byDeveloper.insert(key, out.size());
        }
        out.append(entry);
    }
    return out;
}

} // namespace SimilarFinder
