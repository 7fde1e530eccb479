#pragma once

#include "listing/FieldCheck.h"
#include "listing/ListingContext.h"

#include <QList>
#include <QString>

#include <optional>

namespace ListingRules {

// Judges one field of one locale. Recent checks are kept per thread and given again while what
// they read is unchanged.
[[nodiscard]] FieldCheck check(ListingFieldKey key, const ListingContext &context);
// How many of this thread's checks were made afresh rather than given again.
[[nodiscard]] qint64 freshCheckCount();

// Notes of the field's own content rules; `trimmed` is the trimmed value.
[[nodiscard]] QList<FieldNote> contentNotes(ListingFieldKey key, const QString &trimmed, const ListingContext &context);
[[nodiscard]] QList<FieldNote> keywordNotes(const QString &trimmed, const ListingContext &context);
[[nodiscard]] QList<FieldNote> urlNotes(ListingFieldKey key, const QString &trimmed);

[[nodiscard]] const QStringList &placeholderWords();
[[nodiscard]] const QStringList &claimWords();
[[nodiscard]] const QStringList &genericReleaseNotePhrases();

} // namespace ListingRules

// Whole-word search for placeholder words ("todo", "lorem ipsum" …), ignoring case.
[[nodiscard]] bool looksLikePlaceholder(QStringView text);
// The first claim word of the list that occurs in the text, ignoring case.
[[nodiscard]] std::optional<QString> claimWord(QStringView text);
