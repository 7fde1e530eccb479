#pragma once

#include "market/LookalikeCheck.h"

#include "SimilarityScan.h"
#include "audit/Finding.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The texts of the standing-out card: the look-alike report against App Review's near-duplicate
// guideline and the assistant's review of it. Pure functions of the report and the result.
namespace StandOutCard {

// Where a row's or a suggestion's button leads.
enum class Button { none, screenshots, description };

// Apps at some overlap or close; distinct ones never get a row.
[[nodiscard]] QList<Lookalike> flagged(const QList<Lookalike> &items);
// "1 app" or "N apps".
[[nodiscard]] QString appCount(qsizetype count);
// "Looks fine overall. N suggestion(s) to look more like your own app (M apps compared):"
[[nodiscard]] QString summary(qsizetype flagged, qsizetype compared);
// "Looks clean. Your icon, … stand apart from the M apps compared."
[[nodiscard]] QString allClear(qsizetype compared);
// Empty without names.
[[nodiscard]] QString notCompared(const QStringList &names);

[[nodiscard]] QString rowTitle(const Lookalike &item);
[[nodiscard]] QString advice(const Lookalike &item);
// Screenshots or description, or none.
[[nodiscard]] Button rowButton(const Lookalike &item);

// "Distinct", "Make it different" or "Worth a look".
[[nodiscard]] QString statusLabel(const QString &status);
[[nodiscard]] QString checkLine(const SimilarityResult::Check &check);
// The assistant's left-out names without those the look-alike report already names.
[[nodiscard]] QStringList leftOut(const QStringList &names, const std::optional<LookalikeReport> &report);
[[nodiscard]] QString reviewClean(const QList<SimilarityResult::Check> &checks);
// The listing field a flag's fix names; none for screenshots and anything else.
[[nodiscard]] std::optional<ListingFieldKey> fixField(const QString &fix);
// The finding a flag's fix buttons open; none when the fix names no listing field.
[[nodiscard]] std::optional<Finding> finding(const SimilarityResult::Flag &flag);

} // namespace StandOutCard
