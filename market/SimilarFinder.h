#pragma once

#include "SimilarApp.h"
#include "StoreApp.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Chooses what to search for and turns the searches and the chart of the own category into a
// ranked list of similar apps, one entry per developer.
namespace SimilarFinder {

struct Own {
    QString name;
    QString text;
    std::optional<QString> bundleID;
    std::optional<QString> seller;
    std::optional<QString> category;
};

// The search results of one query term, in result order.
struct TermResults {
    QString term;
    QList<StoreApp> apps;
};

using Meaning = std::function<std::optional<double>(const StoreApp &)>;

[[nodiscard]] const QSet<QString> &hintFillerWords();

// At most `limit` distinct, lower-cased query terms: six seeds, two hints for each of the first
// four seeds, then the remaining seeds. Hints are looked up by the seed as given.
[[nodiscard]] QStringList pickTerms(const QStringList &seeds, const QHash<QString, QStringList> &hints,
                                    qsizetype limit);
// Whether a search hint adds a real word to its seed term.
[[nodiscard]] bool keepHint(const QString &hint, const QString &seed);
// An internet date-time ("2024-05-06T07:08:09Z", "…+02:00"): no fractions, no date alone.
[[nodiscard]] std::optional<QDateTime> releaseDate(const QString &text);

// `results` holds one entry per query term (a repeated term counts once). `meaning` is called at
// most once per candidate, only for the best by pre-score and the recent releases.
[[nodiscard]] QList<SimilarApp> find(const Own &own, const QList<TermResults> &results, const QList<StoreApp> &chart,
                                     const QDateTime &now, const Meaning &meaning);

} // namespace SimilarFinder
