#pragma once

#include <QLatin1String>
#include <QSet>
#include <QString>

// A constant word list written as one space-separated text.
[[nodiscard]] inline QSet<QString> wordSet(QLatin1String spaced)
{
    QSet<QString> words;
    for (const QString &word : QString(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words.insert(word);
    return words;
}
