#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

// Text arithmetic of the market research: term bags, inverse document frequency, cosine
// similarity and the share of wording two texts have in common.
namespace TextOverlap {

// Term to weight: 1 + ln(count) in a bag, times the term's IDF once weighed.
using TermBag = QHash<QString, double>;

[[nodiscard]] const QSet<QString> &stopWords();
[[nodiscard]] const QSet<QString> &boilerplateWords();

// Lower-cased, diacritics stripped, split at every scalar that is not a letter, mark or digit.
[[nodiscard]] QStringList words(QStringView text);
// The text without its subscription, billing and legal sentences, web and mail addresses.
[[nodiscard]] QString clean(QStringView text);
[[nodiscard]] TermBag terms(QStringView text);
// Every run of four consecutive words of the cleaned text.
[[nodiscard]] QSet<QString> shingles(QStringView text);
// Shared shingles over the smaller set; 0 unless both texts have at least 8.
[[nodiscard]] double copiedShare(QStringView a, QStringView b);
// Cosine of two weighted vectors, 0 when either is empty.
[[nodiscard]] double similarity(const TermBag &a, const TermBag &b);

struct IDF {
    QHash<QString, double> weights;
    double unseen = 0;

    [[nodiscard]] static IDF fromBags(const QList<TermBag> &bags);
    [[nodiscard]] static IDF fromTexts(const QStringList &texts);
    [[nodiscard]] TermBag weigh(const TermBag &bag) const;

    friend bool operator==(const IDF &, const IDF &) = default;
};

} // namespace TextOverlap
