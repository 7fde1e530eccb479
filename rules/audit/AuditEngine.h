#pragma once

#include "audit/AuditDateFormat.h"
#include "audit/AuditInput.h"
#include "audit/Scorecard.h"

#include <QSet>

// The audit: seven rule families over one input, sorted, capped per category and scored.
namespace AuditEngine {

// Runs every family beside the extra (assistant) findings, caps points to each category's budget and
// computes the earned points. An extra finding on a field the input lists as changed since the
// assistant's audit comes out of date.
[[nodiscard]] Scorecard run(const AuditInput &input, const QList<Finding> &extraFindings,
                            const AuditDateFormat &dates = AuditDateFormat::system());

// Blocking before opportunity before experiment; then points descending; then id ascending.
[[nodiscard]] QList<Finding> sortFindings(QList<Finding> findings);
// Sorted, each finding granted at most what its category's budget still allows.
[[nodiscard]] QList<Finding> capPoints(QList<Finding> findings);

[[nodiscard]] QList<Finding> readinessFindings(const ListingContext &primary, const AuditInput &input,
                                               const AuditDateFormat &dates = AuditDateFormat::system());
[[nodiscard]] QList<Finding> indexedFieldFindings(const ListingContext &primary);
// "Today" in the rank evidence is the context's `now`.
[[nodiscard]] QList<Finding> searchTermFindings(const ListingContext &primary,
                                                const std::optional<AuditInput::Market> &market,
                                                const AuditDateFormat &dates = AuditDateFormat::system());
[[nodiscard]] QList<Finding> conversionFindings(const ListingContext &primary, const AuditInput &input);
[[nodiscard]] QList<Finding> localizationFindings(const AuditInput &input);
[[nodiscard]] QList<Finding> measurementFindings(const ListingContext &primary,
                                                 const std::optional<AuditInput::Market> &market);
[[nodiscard]] QList<Finding> codeFindings(const ListingContext &primary, const AuditInput &input,
                                          const AuditInput::Code &code);

} // namespace AuditEngine

// Words too generic to count as a search term on their own.
[[nodiscard]] const QSet<QString> &genericTermWords();

// Whether a researched search term occurs in a text: every word of it, or any one word when
// at least two rivals use the term.
[[nodiscard]] bool termAppears(const QString &term, int rivals, const QString &text);
[[nodiscard]] bool termAppears(const AuditInput::Market::Term &term, const QString &text);
// The same test against a text already split with termTokens().
[[nodiscard]] bool termAppears(const QString &term, int rivals, const QSet<QString> &textTokens);
