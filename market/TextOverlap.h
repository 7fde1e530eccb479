#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <unordered_map>
#include <unordered_set>

// Text arithmetic of the market research: term bags, inverse document frequency, cosine
// similarity and the share of wording two texts have in common.
namespace TextOverlap {

// FNV-1a over the UTF-16 units, looked up by view without a copy. Qt's own string hash costs
// several times more here, and these tables see every word of hundreds of descriptions.
struct TermHash {
    using is_transparent = void;
    [[nodiscard]] size_t operator()(QStringView text) const noexcept
    {
        quint64 hash = 14695981039346656037ULL;
        for (const QChar c : text) {
            hash ^= c.unicode();
            hash *= 1099511628211ULL;
        }
        return size_t(hash);
    }
};
struct TermEqual {
    using is_transparent = void;
    [[nodiscard]] bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};
using WordSet = std::unordered_set<QString, TermHash, TermEqual>;
// Term to weight: 1 + ln(count) in a bag, times the term's IDF once weighed.
using TermBag = std::unordered_map<QString, double, TermHash, TermEqual>;

[[nodiscard]] const WordSet &stopWords();
[[nodiscard]] const WordSet &boilerplateWords();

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
    TermBag weights;
    double unseen = 0;

    [[nodiscard]] static IDF fromBags(const QList<TermBag> &bags);
    [[nodiscard]] static IDF fromTexts(const QStringList &texts);
    [[nodiscard]] TermBag weigh(const TermBag &bag) const;

    friend bool operator==(const IDF &, const IDF &) = default;
};

} // namespace TextOverlap
