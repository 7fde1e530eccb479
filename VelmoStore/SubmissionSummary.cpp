#include "SubmissionSummary.h"

#include "ImportedSubmission.h"
#include "ListingHistory.h"
#include "LocaleRecord.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SnapshotRecord.h"
#include "listing/FieldCatalog.h"
#include "text/Text.h"

#include <algorithm>

std::optional<ListingSnapshot> liveSnapshot(ProjectRecord *project)
{
    const SnapshotRecord *pick = nullptr;
    for (const SnapshotRecord *snapshot : project->snapshots()) {
        if (snapshot->kind() == QLatin1String("live") && (!pick || snapshot->date() > pick->date()))
            pick = snapshot;
    }
    if (!pick)
        return std::nullopt;
    return listing(pick);
}

SubmissionSummary submissionChanges(ProjectRecord *project)
{
    const std::optional<ListingSnapshot> live = liveSnapshot(project);
    const std::optional<ImportedListing::Submission> submission = importedSubmission(*project);
    const bool everReleased = submission && submission->everReleased;
    const std::optional<ListingSnapshot> baseline = baselineSnapshot(project);
    const bool compared = live.has_value() || !everReleased;

    SubmissionSummary summary;
    summary.comparedWithLive = compared;

    QList<LocaleRecord *> locales = project->locales();
    std::stable_sort(locales.begin(), locales.end(), [](const LocaleRecord *a, const LocaleRecord *b) {
        if (a->isPrimary() != b->isPrimary())
            return a->isPrimary();
        return a->code() < b->code();
    });
    for (const LocaleRecord *locale : std::as_const(locales)) {
        const QString code = locale->code();
        const QMap<QString, QString> values = locale->values();
        for (const FieldSpec &spec : FieldCatalog::all()) {
            if (!spec.isLocalized())
                continue;
            const QString key = rawValue(spec.key);
            const QString submitting = values.value(key);
            const QString liveText = live ? live->locales.value(code).value(key) : QString();
            const bool same = Text::equal(submitting, liveText);
            const bool row = (!same && compared) || (same && !live && !everReleased && !submitting.isEmpty());
            if (!row)
                continue;
            const QString baseText = baseline ? baseline->locales.value(code).value(key) : QString();
            summary.rows.append(SubmissionChange{spec.label, code, liveText, submitting, Text::equal(baseText, submitting)});
        }
    }

    const QString current = joinedCategories(project->primaryCategory(), project->secondaryCategory());
    const QString liveCategories = live ? joinedCategories(live->primaryCategory, live->secondaryCategory) : QString();
    if (!Text::equal(current, liveCategories) && compared) {
        const QString baseCategories =
            baseline ? joinedCategories(baseline->primaryCategory, baseline->secondaryCategory) : QString();
        summary.rows.append(SubmissionChange{QStringLiteral("Category"), std::nullopt, liveCategories, current,
                                             Text::equal(baseCategories, current)});
    }

    if (live && !Text::equal(project->copyright(), live->copyright)) {
        summary.rows.append(SubmissionChange{QStringLiteral("Copyright"), std::nullopt, live->copyright,
                                             project->copyright(),
                                             baseline && Text::equal(baseline->copyright, project->copyright())});
    }
    return summary;
}
