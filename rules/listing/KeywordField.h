#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Measurement of the comma-separated keyword field and the bytes it wastes.
struct KeywordFieldAnalysis {
    QStringList terms;          // trimmed of white space, lower-cased, empty terms dropped
    qint64 bytes = 0;           // UTF-8 length of the field as passed in
    QStringList repeatsIndexed; // words the name or subtitle already index
    QStringList noise;          // words the store ignores or that are risky
    QStringList duplicates;     // words seen a second time, in order of the repeat
    qint64 spaceBytes = 0;      // white space right after commas

    [[nodiscard]] static KeywordFieldAnalysis analyze(QStringView keywords, QStringView name, QStringView subtitle);
    [[nodiscard]] static const QSet<QString> &noiseWords();
    // Bytes a tidy field would save; 0 when nothing is wasted.
    [[nodiscard]] qint64 wastedBytes() const;

    friend bool operator==(const KeywordFieldAnalysis &, const KeywordFieldAnalysis &) = default;
};

// The words of a text as the store indexes them: lower-cased, split at every
// character that is neither a letter nor a number, repeats kept.
[[nodiscard]] QStringList indexWords(QStringView text);
// Search-term tokens: folded (case and diacritics), split like indexWords, a naive plural stripped.
[[nodiscard]] QStringList termTokens(QStringView text);
// A rebuilt keyword field: no noise, no words of the name or subtitle, no
// repeats across terms, no spaces after commas, at most 100 UTF-8 bytes.
[[nodiscard]] QString tidyKeywords(QStringView keywords, QStringView name, QStringView subtitle);
