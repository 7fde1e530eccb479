#pragma once

#include "listing/ListingRow.h"

#include "ImportedListing.h"
#include "audit/Finding.h"
#include "audit/URLHealth.h"
#include "listing/FieldCheck.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class ProjectRecord;
class ProjectStore;

// The listing cards of one project in one locale, built from the field catalogue, the checks, the
// submission facts, the staged writes, the link checks and the audit findings. Pure: the home
// screen computes statuses with it without a model per project.
namespace ListingRows {

// What a submission item's row shows.
struct ComplianceRow {
    QString value;
    FieldStatus status = FieldStatus::missing;
    QString note;

    friend bool operator==(const ComplianceRow &, const ComplianceRow &) = default;
};

// The six cards in order. `findings` add notes only in the primary locale; `health` is keyed by
// the URL text exactly as stored.
[[nodiscard]] QList<ListingGroup> build(ProjectStore &store, ProjectRecord *project, const QString &localeCode,
                                        const QMap<QString, URLHealth> &health, const QList<Finding> &findings);
// Every row's status, cards in order.
[[nodiscard]] QList<FieldStatus> statuses(const QList<ListingGroup> &groups);
// The state of a submission item ("price", "age", …) from the facts read from App Store Connect.
[[nodiscard]] ComplianceRow complianceRows(const QString &item, const ImportedListing::Submission &submission);
// The project's locale codes: the primary first, the others in ascending order.
[[nodiscard]] QStringList localeCodes(ProjectRecord &project);

// The phrase of an age-rating question; the code itself when it is not known.
[[nodiscard]] QString ageQuestionPhrase(const QString &code);

} // namespace ListingRows
