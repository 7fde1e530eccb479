#pragma once

#include "StoreApp.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

// Phrases similar apps put in their names that the app's own texts don't cover yet.
namespace KeywordGaps {

struct Gap
{
    QString term;
    qint64 apps = 0;    // relevant apps with the phrase in their name or description start
    qint64 inNames = 0; // apps, relevant or not, with the phrase in their name

    [[nodiscard]] QString id() const { return term; }

    friend bool operator==(const Gap &, const Gap &) = default;
};

[[nodiscard]] const QSet<QString> &connectorWords();
[[nodiscard]] const QSet<QString> &fillerWords();

// "tracking" → "track", "trackers" → "tracker"; "glass", "bus" and "sing" stay.
[[nodiscard]] QString fold(const QString &word);
// The one- to three-word phrases of a text, each once, in the order found.
[[nodiscard]] QStringList phrases(QStringView text);
// The name after its first separator (": ", " - ", " – ", " — ", " | ", tried in that order).
[[nodiscard]] QString descriptivePart(const QString &name);
// The apps whose name and description are close enough to the description; all of them when
// the description is too short to tell.
[[nodiscard]] QSet<qint64> relevantAppIDs(const QList<StoreApp> &apps, const QString &description);

// At most `limit` gaps, best first; none for a limit below 1.
[[nodiscard]] QList<Gap> find(const QList<StoreApp> &apps, const QString &listingText, const QString &description,
                              qsizetype limit);

} // namespace KeywordGaps
