/*
 * Turns the application model's scorecard and the project's stored assistant audit into the texts
 * and rows of the audit page. refresh copies both into m_card and m_audit, hands the findings to
 * the list model and then emits changed; the getters build their results from that copy and ask
 * the assistant or the application model for live state. setApp connects the signals that lead to
 * refresh. The intents look up what they were given and pass the request to the assistant, the
 * application model or the store, without changing the copy themselves.
 */
#include "audit/AuditModel.h"

#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "drawer/AssistantModel.h"
#include "market/MarketModel.h"

#include "Clock.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "listing/FieldCatalog.h"
#include "text/Phrase.h"

#include <QLocale>

namespace {

constexpr qsizetype logRowsShown = 4;
constexpr qsizetype screenshotNotesShown = 4;
// What the reading text names before the first audit has said how many it reviews.
constexpr qint64 screenshotsSentByDefault = 10;

} // namespace

AuditTexts AuditTexts::make()
{
    // Designated initialisers must follow the order in which AuditTexts declares its fields, or
    // this does not compile.
    return {
        .runTooltip = QStringLiteral("Nobi's full audit adds judgment: name ownership, the subtitle's promise, the "
                                     "description's hook, claims that contradict your pricing, and the story your "
                                     "screenshots tell."),
        .preview = QStringLiteral("Preview & apply \u2192"),
        .readTitle = QStringLiteral("\u2726 Nobi's read"),
        .ringUnit = QStringLiteral("ASO score \u00B7 of 100"),
        // The rows of this card open nothing, so the caption promises nothing of the kind.
        .ringCaption = QStringLiteral("Guidance, not a prediction of rank or downloads."),
        .barsTitle = QStringLiteral("Where the points are"),
        .askWhy = QStringLiteral("Ask why"),
        .clearTitle = QStringLiteral("Nothing blocking submission"),
        .clearNote = QStringLiteral("Every rule Apple enforces passes. What's left are ways to rank and convert better."),
        .blockingTitle = QStringLiteral("Blocking submission"),
        .logTitle = QStringLiteral("Score changes"),
        .logHint = QStringLiteral("Think I'm wrong? Open a finding and argue. If your case holds, I re-score it and "
                                  "the reason lands here."),
        .checkTitle = QStringLiteral("Category check"),
        .nowLabel = QStringLiteral("NOW"),
        .recommendedLabel = QStringLiteral("RECOMMENDED"),
        .why = QStringLiteral("Why?"),
        .findingsTitle = QStringLiteral("Findings"),
        .fixWithNobi = QStringLiteral("\u2726 Fix with Nobi"),
        .askNobiWhy = QStringLiteral("\U0001F426 Ask Nobi why"),
        .disagree = QStringLiteral("I disagree\u2026"),
        .skip = QStringLiteral("Skip"),
        .restore = QStringLiteral("Restore"),
        .nobiBadge = QStringLiteral("\u2726 Nobi"),
    };
}

// Both helpers are children of this object and are destroyed with it. They exist before any app is
// set, so the getters use them without a null check.
AuditModel::AuditModel(QObject *parent)
    : QObject(parent), m_assistant(new AssistantModel(this)), m_findings(new FindingsListModel(this))
{
}

// Delegates first, because setApp already needs the assistant and the findings list.
AuditModel::AuditModel(AppModel *app, QObject *parent) : AuditModel(parent)
{
    setApp(app);
}

AuditModel::~AuditModel() = default;

void AuditModel::setApp(AppModel *app)
{
    // Setting the same app again must not connect the signals a second time, which would run
    // refresh twice for each change.
    if (m_app == app)
        return;
    if (m_app) {
        disconnect(m_app, nullptr, this, nullptr);
        disconnect(m_assistant, nullptr, this, nullptr);
        // The old market is reached through the old app, so this has to happen before m_app is
        // overwritten.
        if (MarketModel *market = m_app->market())
            disconnect(market, nullptr, this, nullptr);
    }
    m_app = app;
    // The assistant gets the app before refresh emits changed, since getters such as running() and
    // runTitle() ask it at once.
    m_assistant->setApp(app);
    if (m_app) {
        // The search note says research is under way only while it is.
        if (MarketModel *market = m_app->market())
            connect(market, &MarketModel::runningChanged, this, &AuditModel::changed);
        // These signals can alter the card, the audit or the run state, so they take a new copy.
        // The market's signal above only announces changed, because the search note is read live.
        connect(m_app, &AppModel::projectDataChanged, this, &AuditModel::refresh);
        connect(m_app, &AppModel::projectChanged, this, &AuditModel::refresh);
        connect(m_assistant, &AssistantModel::fullAuditRunningChanged, this, &AuditModel::refresh);
        connect(m_assistant, &AssistantModel::fullAuditErrorChanged, this, &AuditModel::refresh);
    }
    // Runs for a null app too, which empties the card and the audit. It comes before appChanged,
    // so listeners of that signal already find the new data.
    refresh();
    Q_EMIT appChanged();
}

bool AuditModel::listingOpen() const
{
    // The order of the tests guards each step: m_app becomes null when the application model is
    // destroyed. Callers rely on a true result to use store() and project() without further
    // checks.
    return m_app && m_app->store() && m_app->project();
}

void AuditModel::refresh()
{
    m_card = m_app ? m_app->currentScorecard() : Scorecard();
    // m_audit holds a value only if a listing was open at the last refresh; without one the
    // project must not be dereferenced.
    m_audit = listingOpen() ? m_app->project()->aiAudit() : std::nullopt;
    // The sample's findings cannot be skipped: there is no project to remember it.
    m_findings->setFindings(m_card.findings, m_card.skipped, listingOpen(), listingOpen());
    // Last, because listeners read the getters back at once and must find the card, the audit and
    // the findings list in step.
    Q_EMIT changed();
}

QString AuditModel::auditTime(const QDateTime &date)
{
    static const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    // The fixed locale keeps the month's name English whatever the system language, and the time
    // is converted to the local zone first.
    return british.toString(date.toLocalTime(), QStringLiteral("d MMM, HH:mm"));
}

QString AuditModel::auditLabel() const
{
    return QStringLiteral("ASO score \u00B7 audited ") + auditTime(m_card.auditedAt);
}

QString AuditModel::searchNote() const
{
    return m_app ? m_app->researchNoteText() : QString();
}

bool AuditModel::runShown() const
{
    return listingOpen();
}

bool AuditModel::running() const
{
    return m_assistant->fullAuditRunning();
}

QString AuditModel::runTitle() const
{
    // Three cases: the assistant's own title during a run, "Re-run" once an audit is stored, and
    // the assistant's title with the star before the first one.
    if (running())
        return m_assistant->fullAuditTitle();
    if (m_audit)
        return QStringLiteral("\u2726 Re-run");
    return QStringLiteral("\u2726 ") + m_assistant->fullAuditTitle();
}

bool AuditModel::readShown() const
{
    // A failed first run leaves no audit, so the error alone must also show the card, or its text
    // would have no place.
    return runShown() && (m_audit || running() || m_assistant->fullAuditError());
}

QString AuditModel::readAdvisory() const
{
    // The app is needed for its clock, against which the audit's age is worded.
    if (!m_audit || !m_app)
        return {};
    return QStringLiteral("Advisory \u00B7 ") + Phrase::counted(m_audit->findings.size(), u"finding")
        + QStringLiteral(" \u00B7 ") + LocaleNames::relativeDate(m_audit->date, m_app->clock()->now());
}

QString AuditModel::readingText() const
{
    if (!running())
        return {};
    // The last audit's count stands in for the coming one: after an audit of 6 screenshots a
    // re-run says 6, a first run says 10.
    const qint64 count = m_audit ? m_audit->screenshotsReviewed : screenshotsSentByDefault;
    return QStringLiteral("Reading every field and ") + QString::number(count)
        + QStringLiteral(" screenshots in order\u2026 this takes about a minute.");
}

QString AuditModel::readSummary() const
{
    // During a re-run the old summary is hidden and readingText takes its place; the two are never
    // both filled.
    return !running() && m_audit ? m_audit->summary : QString();
}

QString AuditModel::screenshotLine() const
{
    if (running() || !m_audit || m_audit->screenshotNotes.isEmpty())
        return {};
    return QStringLiteral("Screenshots \u00B7 ") + QString::number(m_audit->screenshotsReviewed)
        + QStringLiteral(" reviewed \u00B7 first three ")
        + (m_audit->firstThreeClear ? QStringLiteral("tell the story") : QStringLiteral("don't tell the story yet"));
}

QStringList AuditModel::screenshotNotes() const
{
    // An empty line means running, no audit or no notes, so past this test m_audit is known to
    // hold a value.
    if (screenshotLine().isEmpty())
        return {};
    QStringList notes;
    // mid() stops at the end of the list: six notes give four, two give two.
    for (const QString &note : m_audit->screenshotNotes.mid(0, screenshotNotesShown))
        notes.append(QStringLiteral("\u00B7 ") + note);
    return notes;
}

QString AuditModel::runError() const
{
    return runShown() ? m_assistant->fullAuditErrorText() : QString();
}

QString AuditModel::potential() const
{
    return QStringLiteral("\u2197 Up to ") + QString::number(m_card.potential())
        + QStringLiteral(" if you fix everything");
}

QList<CategoryBarRow> AuditModel::categories() const
{
    QList<CategoryBarRow> rows;
    for (ScoreCategory category : allCases<ScoreCategory>()) {
        const int earned = m_card.points(category);
        // The cast matters: 15 points of a cap of 20 give 0.75 and "15/20", while integer division
        // would give 0 for anything below the cap.
        rows.append({.category = rawValue(category),
                     .label = title(category),
                     .fraction = double(earned) / double(cap(category)),
                     .points = QString::number(earned) + QLatin1Char('/') + QString::number(cap(category))});
    }
    return rows;
}

QList<BlockingRow> AuditModel::blockers() const
{
    QList<BlockingRow> rows;
    for (const Finding &finding : m_card.blockers())
        rows.append({.id = finding.id, .title = finding.title, .fixTitle = finding.fixLabel.value_or(QStringLiteral("Fix"))});
    return rows;
}

QList<ScoreLogRow> AuditModel::logRows() const
{
    // The log holds the newest entry first.
    QList<ScoreLogRow> rows;
    for (const ScoreLogEntry &entry : m_card.log.mid(0, logRowsShown)) {
        rows.append({.id = entry.id.toString(QUuid::WithoutBraces),
                     .delta = QLatin1Char('+') + QString::number(entry.delta),
                     .title = entry.title + QStringLiteral(". "),
                     .reason = entry.reason});
    }
    return rows;
}

CategoryCheckValue AuditModel::categoryCheck() const
{
    // The default value has canUse false, which useRecommendedCategory relies on when there is no
    // recommendation.
    if (!m_card.categoryRecommendation)
        return {};
    const CategoryRecommendation &rec = *m_card.categoryRecommendation;
    return {
        .current = rec.current,
        .currentNote = rec.currentNote,
        .recommended = rec.recommended,
        .recommendedNote = rec.recommendedNote,
        .confidence = dots(rec.confidence) + QLatin1Char(' ') + rawValue(rec.confidence)
            + QStringLiteral(" \u00B7 one check per app"),
        .why = rec.why,
        .useTitle = QStringLiteral("Use ") + rec.recommended,
        .canUse = listingOpen() && m_app->project()->primaryCategory() != rec.recommended,
    };
}

// --- intents -------------------------------------------------------------------------------------

void AuditModel::run()
{
    // A second press during a run is ignored, as is a call without an open listing.
    if (!runShown() || running())
        return;
    // The run belongs to the application model: leaving the page does not cut it short.
    m_assistant->runFullAudit(std::nullopt, false);
}

void AuditModel::appear()
{
    if (MarketModel *market = m_app ? m_app->market() : nullptr)
        market->autoLoad();
}

void AuditModel::preview()
{
    if (m_app)
        m_app->navigate(Screen::preview);
}

void AuditModel::askFinding(const QString &id)
{
    // An id that is no longer in the list is ignored, as in the other intents that take one.
    if (const std::optional<Finding> finding = m_findings->finding(id))
        m_assistant->openFindingThread(*finding);
}

void AuditModel::askCategory(const QString &category)
{
    if (const std::optional<ScoreCategory> parsed = fromRaw<ScoreCategory>(category))
        m_assistant->openCategoryThread(*parsed);
}

void AuditModel::askCategoryCheck()
{
    if (!m_card.categoryRecommendation)
        return;
    const CategoryRecommendation &rec = *m_card.categoryRecommendation;
    m_assistant->openNoteThread(QStringLiteral("Why ") + rec.recommended + QLatin1Char('?'), rec.why);
}

void AuditModel::useRecommendedCategory()
{
    // Tested again here, since the call can come from QML whatever the button's state; a category
    // already in use causes no edit.
    const CategoryCheckValue check = categoryCheck();
    if (check.canUse)
        useCategory(check.recommended);
}

void AuditModel::useCategory(const QString &category)
{
    if (!listingOpen() || category.isEmpty())
        return;
    ProjectRecord *project = m_app->project();
    std::optional<QString> secondary = project->secondaryCategory();
    // The same category cannot stand in both places: with Games as secondary, choosing Games
    // leaves no secondary. Any other secondary is kept.
    if (secondary == category)
        secondary = std::nullopt;
    // Both categories are joined into the one category field, so the change is a single edit, made
    // in the primary locale.
    m_app->store()->edit(joinedCategories(category, secondary), ListingFieldKey::category, project,
                         project->primaryLocale(), QStringLiteral("user"));
}

void AuditModel::fix(const QString &id)
{
    // The local copy of the finding stays valid even if the call leads to a refresh that replaces
    // the list.
    if (const std::optional<Finding> finding = m_findings->finding(id); finding && m_app)
        m_app->openFix(*finding, false);
}

void AuditModel::fixWithNobi(const QString &id)
{
    if (const std::optional<Finding> finding = m_findings->finding(id); finding && m_app)
        m_app->openFix(*finding, true);
}

void AuditModel::skip(const QString &id)
{
    const std::optional<Finding> finding = m_findings->finding(id);
    // A blocking finding cannot be skipped, whatever the page offers; and without a project there
    // is nowhere to store the choice.
    if (!finding || finding->type == FindingType::blocking || !listingOpen())
        return;
    m_app->setFindingSkipped(*finding, true);
}

void AuditModel::restore(const QString &id)
{
    // Unlike skip, this does not test the type: taking a skip back is allowed for any finding in
    // the list.
    if (const std::optional<Finding> finding = m_findings->finding(id); finding && listingOpen())
        m_app->setFindingSkipped(*finding, false);
}
