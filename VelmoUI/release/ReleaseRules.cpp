/*
 * Turns project, review and build records into the positions, texts and badges the release screens
 * show. The functions keep no state beyond constant lists, so results depend on the arguments and
 * the field catalogue alone. Several are ordered chains of checks in which the first match
 * decides, so moving a check changes the result. buildBadge and isAttachable judge the same build
 * separately: one gives the wording, the other whether attaching is offered.
 */
#include "release/ReleaseRules.h"

#include "analytics/AnalyticsFormat.h"
#include "ChangeRecord.h"
#include "ProjectRecord.h"
#include "SnapshotRecord.h"
#include "StateWording.h"
#include "listing/FieldCatalog.h"

#include <algorithm>

namespace ReleaseRules {

// The order is fixed by reviewStage, whose number is an index into this list.
const QStringList &stageNames()
{
    static const QStringList names{QStringLiteral("Draft"), QStringLiteral("Applied"), QStringLiteral("Submitted"),
                                   QStringLiteral("In review"), QStringLiteral("Approved")};
    return names;
}

// Goes from the furthest stage back to the first. The store's state is asked before the local
// marks, so IN_REVIEW gives 3 even if the user has marked the version as submitted. A project
// without a state counts as LOCAL, matches none of the store's states and is placed by its own
// records: marked submitted gives 2, an applied snapshot 1, neither 0.
int reviewStage(ProjectRecord &project)
{
    static const QStringList approved{QStringLiteral("READY_FOR_DISTRIBUTION"), QStringLiteral("READY_FOR_SALE"),
                                      QStringLiteral("ACCEPTED"), QStringLiteral("PENDING_DEVELOPER_RELEASE"),
                                      QStringLiteral("PENDING_APPLE_RELEASE")};
    const QString state = project.ascVersionState().value_or(QStringLiteral("LOCAL"));
    if (approved.contains(state))
        return 4;
    if (state == QLatin1String("IN_REVIEW"))
        return 3;
    if (state == QLatin1String("WAITING_FOR_REVIEW") || state == QLatin1String("READY_FOR_REVIEW"))
        return 2;
    // The user's own mark counts when the store's state matches none of the above.
    if (project.userMarkedSubmittedAt())
        return 2;
    const QList<SnapshotRecord *> snapshots = project.snapshots();
    const bool applied = std::any_of(snapshots.begin(), snapshots.end(),
                                     [](const SnapshotRecord *s) { return s->kind() == QLatin1String("applied"); });
    return applied ? 1 : 0;
}

// Only whitespace starts a new word: "in-app EVENTS" becomes "In-app Events", and "WHATS_NEW"
// becomes "Whats_new".
QString capitalizedWords(const QString &text)
{
    // Lowered as a whole first, so the loop need only raise the first character of each word.
    QString out = text.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            start = true;
        } else if (start) {
            c = c.toUpper();
            start = false;
        }
    }
    return out;
}

namespace {

// Prefers the catalogue's label and falls back to the stored name with capitals, so a field the
// catalogue lacks still gets a readable line.
QString fieldLabel(const QString &field)
{
    for (const FieldSpec &spec : FieldCatalog::all()) {
        if (rawValue(spec.key) == field)
            return spec.label;
    }
    return capitalizedWords(field);
}

} // namespace

QList<ActivityEvent> activity(ProjectRecord &project)
{
    QList<ActivityEvent> events;
    for (const SnapshotRecord *snapshot : project.snapshots()) {
        const QString kind = snapshot->kind();
        const QString glyph = kind == QLatin1String("applied")    ? QStringLiteral("✓")
                              : kind == QLatin1String("baseline") ? QStringLiteral("⇣")
                                                                  : QStringLiteral("⚑");
        events.append({snapshot->date(), glyph, snapshot->label()});
    }
    for (const ChangeRecord *change : project.changes()) {
        const QString actor = change->actor();
        // The user's ordinary edits are left out; a submission by the user passes and gets the
        // last glyph below.
        if (actor == QLatin1String("user") && change->field() != QLatin1String("submission"))
            continue;
        const QString glyph = actor == QLatin1String("nobi")     ? QStringLiteral("✦")
                              : actor == QLatin1String("import") ? QStringLiteral("⇣")
                                                                 : QStringLiteral("↺");
        // The text is built as label, locale if there is one, then the note or, without one, the
        // actor, for example "Subtitle · de-DE · import".
        QString text = fieldLabel(change->field());
        if (change->localeCode())
            text += QStringLiteral(" · ") + *change->localeCode();
        text += QStringLiteral(" · ") + change->note().value_or(actor);
        events.append({change->date(), glyph, text});
    }
    // Snapshots were appended first, and the stable sort keeps that order for equal dates.
    std::stable_sort(events.begin(), events.end(),
                     [](const ActivityEvent &a, const ActivityEvent &b) { return a.date > b.date; });
    return events;
}

QString ratingSummary(const QList<CustomerReview> &reviews)
{
    // Also keeps the division below from dividing by zero.
    if (reviews.isEmpty())
        return {};
    double sum = 0;
    for (const CustomerReview &review : reviews)
        sum += double(review.rating);
    // Ratings 5, 4 and 4 add up to 13; 13 / 3 is 4.33, printed as 4.3.
    return AnalyticsFormat::printf("%.1f", sum / double(reviews.size())) + QStringLiteral(" ★ across the latest ")
           + QString::number(reviews.size());
}

QString starsLine(const CustomerReview &review)
{
    // Clamped so the line has five stars whatever the rating: 3 gives three filled and two hollow,
    // 7 gives five filled and no hollow.
    const qint64 filled = std::clamp<qint64>(review.rating, 0, 5);
    return QString(filled, QChar(0x2605)) + QString(5 - filled, QChar(0x2606)) + QStringLiteral("  ") + review.title;
}

// Use by a version outranks expiry, and expiry outranks processing, so an expired build that a
// version uses still names that version.
BuildBadge buildBadge(const Writer::BuildInfo &build)
{
    if (build.usedByVersion)
        return {QStringLiteral("In App Store ") + *build.usedByVersion + QStringLiteral(" · ")
                    + StateWording::stateTitle(build.usedByState.value_or(QString())),
                QStringLiteral("accentText")};
    if (build.expired)
        return {QStringLiteral("Expired"), QStringLiteral("mute")};
    const QString processing = build.processingState.value_or(QString());
    if (processing == QLatin1String("PROCESSING"))
        return {QStringLiteral("Processing"), QStringLiteral("warningText")};
    if (processing == QLatin1String("FAILED") || processing == QLatin1String("INVALID"))
        return {QStringLiteral("Invalid"), QStringLiteral("dangerText")};
    // Reached by any other state and by a missing one, so this badge alone does not make a build
    // attachable.
    return {QStringLiteral("Ready · TestFlight"), QStringLiteral("successText")};
}

QString buildTitle(const Writer::BuildInfo &build)
{
    return build.version.value_or(QStringLiteral("?")) + QStringLiteral(" (") + build.number + QLatin1Char(')');
}

// Stricter than the badge: the state must be exactly VALID, and a build with no version matches no
// project.
bool isAttachable(const Writer::BuildInfo &build, const ProjectRecord &project)
{
    return project.ascVersionEditable() && !build.usedByVersion && !build.expired
           && build.processingState == QStringLiteral("VALID") && build.version == project.version();
}

} // namespace ReleaseRules
