/*
 * Sends two requests to the assistant, one sorting similar apps into real competitors and one
 * comparing the open project with its rivals and the other own projects, and stores the answers in
 * the project's market state. Both runs go the same way: check project and session, mark the run
 * with begin, build the input from the record, await the reply, write it, then call end. The
 * record is looked up again by id after a wait, because it may have gone meanwhile. The model
 * itself may go too, so a QPointer is tested after each await and after calls that can emit
 * signals.
 */
#include "market/MarketModel.h"

#include "app/AppModel.h"
#include "app/AssistantLink.h"
#include "app/AuditPayload.h"
#include "listing/ListingModel.h"

#include "MediaVault.h"
#include "NobiClient.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SimilarityScan.h"
#include "json/StoredJSON.h"
#include "text/Text.h"

#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

// The header's sorting() and comparing() look for these same literals in m_running, so a key
// changed here must be changed there too.
const QString sortRun = QStringLiteral("sort");
const QString scanRun = QStringLiteral("scan");

} // namespace

bool MarketModel::assistantReady()
{
    AssistantLink *assistant = m_app.services().assistant;
    if (assistant && assistant->hasSession())
        return true;
    // The sheet says why when the build has no assistant.
    m_app.setShowSignIn(true);
    return false;
}

// --- assistant sorting -----------------------------------------------------------------------

QList<SimilarApp> MarketModel::sortCandidates(const MarketState &state)
{
    QList<SimilarApp> candidates;
    // Exclusions are dropped before the cut, so an excluded app takes up no place. With 30 similar
    // apps and 2 excluded, the first 25 of the remaining 28 are sent, in stored order.
    for (const SimilarApp &app : state.similar.value_or(QList<SimilarApp>())) {
        if (!state.excluded.contains(app.id()))
            candidates.append(app);
    }
    return candidates.mid(0, sortLimit);
}

SortCompetitorsInput MarketModel::sortInput(ProjectRecord *project, const QList<SimilarApp> &candidates) const
{
    // The separator counts towards the length tested below: with both fields empty the text is
    // still 2 characters long. A 10-character subtitle with a 27-character description makes 39
    // and gives way to the story; one more character keeps the listing's own text.
    QString text = field(project, ListingFieldKey::subtitle) + QStringLiteral(". ")
                   + field(project, ListingFieldKey::description);
    // A listing with next to no words is described by its story, when it has one.
    if (Text::characterCount(text) <= 39 && project->appStory())
        text = *project->appStory();
    SortCompetitorsInput input{.own = {.name = field(project, ListingFieldKey::name),
                                       .text = Text::prefix(text, 800),
                                       .category = project->primaryCategory().value_or(QString())},
                               .candidates = {}};
    for (const SimilarApp &app : candidates)
        input.candidates.append({.id = app.app.id,
                                 .name = app.app.name,
                                 .seller = app.app.seller,
                                 .genre = app.app.genre,
                                 .ratings = app.app.ratingCount,
                                 .description = Text::prefix(app.app.description, 300),
                                 .evidence = app.evidence(QLocale()).join(QStringLiteral("; "))});
    return input;
}

QCoro::Task<> MarketModel::sortWithNobi()
{
    ProjectRecord *project = openProject();
    if (!project || !assistantReady())
        co_return;
    const QList<SimilarApp> candidates = sortCandidates(project->market());
    // begin and setError can emit signals whose handlers might delete the model. Once self is null
    // no member may be touched, and the run key needs no clearing because it went with the model.
    const QPointer<MarketModel> self(this);
    if (candidates.isEmpty() || !begin(sortRun) || !self)
        co_return;
    // Only the id is kept across the await; the record pointer is not used after it.
    const Target target{project->id()};
    setError(std::nullopt);
    if (!self)
        co_return;

    SortCompetitorsInput input = sortInput(project, candidates);
    QString task = QStringLiteral("sort_competitors");
    QString idempotencyKey = NobiClient::newIdempotencyKey();
    const Expected<NobiResponse<SortCompetitorsResult>, NobiError> reply =
        co_await m_app.services().assistant->nobi().run<SortCompetitorsResult>(std::move(task), std::move(input),
                                                                               std::move(idempotencyKey));
    if (!self)
        co_return;
    // A failed request leaves the stored verdicts as they were. The run is still ended, or its key
    // would stay in m_running.
    if (!reply) {
        m_app.handleNobiError(reply.error());
        setError(reply.error().sentence());
        if (!self)
            co_return;
        end(sortRun);
        co_return;
    }
    QHash<qint64, SimilarApp::Verdict> verdicts;
    for (const SortCompetitorsResult::Verdict &verdict : reply->result.verdicts) {
        // The first verdict for an id wins if the reply repeats one.
        if (!verdicts.contains(verdict.id))
            verdicts.insert(verdict.id, SimilarApp::Verdict{.kind = verdict.kind, .why = verdict.why});
    }
    // Stored into the project the run was asked for, with what changed meanwhile kept.
    if (m_app.listing()) {
        write(target.project(store()), [&verdicts](MarketState &state) {
            if (!state.similar)
                return;
            // Matching is by app id against the list as stored now. An app the reply leaves out
            // keeps the verdict it had, and a verdict for an app no longer listed is dropped.
            for (SimilarApp &app : *state.similar) {
                if (const auto found = verdicts.constFind(app.id()); found != verdicts.constEnd())
                    app.nobi = *found;
            }
        });
    }
    end(sortRun);
}

void MarketModel::askNobiToSort()
{
    // The returned task is discarded on purpose: a QCoro task starts at once and runs on without
    // its handle.
    sortWithNobi();
}

bool MarketModel::canSort() const
{
    // With every similar app excluded a press would send nothing.
    return !isBusy() && !sorting() && !sortCandidates(state()).isEmpty();
}

// --- assistant comparison --------------------------------------------------------------------

QString MarketModel::iconDataURL(const ProjectRecord &project, double maxSide)
{
    // The store icon is chosen by presence alone. If its bytes can't be turned into a JPEG the
    // result is empty, with no second try on the code icon.
    const std::optional<QByteArray> bytes = project.storeIconData() ? project.storeIconData() : project.codeIconData();
    if (!bytes)
        return {};
    return AuditPayload::jpegDataURL(*bytes, maxSide, 0.6).value_or(QString());
}

SimilarityInput MarketModel::similarityInput(ProjectRecord *project, const std::optional<LookalikeReport> &report,
                                             const MediaVault *vault) const
{
    QHash<QString, Lookalike> items;
    QSet<QString> notComparable;
    if (report) {
        for (const Lookalike &item : report->items) {
            if (!items.contains(item.id))
                items.insert(item.id, item);
        }
        notComparable = QSet<QString>(report->notComparable.begin(), report->notComparable.end());
    }
    // An id the report lacks, or a missing report, yields the measured value of a default
    // Lookalike, so callers need no check.
    const auto measured = [&items](const QString &id) { return items.value(id).measured; };

    SimilarityInput input;
    if (ListingModel *listing = m_app.listing())
        input.context = listing->nobiContext();
    input.own = {.name = field(project, ListingFieldKey::name),
                 .subtitle = field(project, ListingFieldKey::subtitle),
                 .description = Text::prefix(field(project, ListingFieldKey::description), 1500),
                 .category = project->primaryCategory().value_or(QString()),
                 .screenshots = vault ? AuditPayload::screenshots(project, 3, *vault) : QStringList(),
                 .icon = iconDataURL(*project, 256)};

    // The list is cut to 8 before the incomparable ones go and to 5 after. If 4 of the first 8 are
    // removed, 4 are sent; the ninth is not moved up.
    QList<StoreApp> competitors = project->market().orderedCompetitors().mid(0, 8);
    competitors.removeIf([&notComparable](const StoreApp &app) { return notComparable.contains(app.name); });
    for (const StoreApp &app : competitors.mid(0, 5))
        input.competitors.append({.name = app.name,
                                  .seller = app.seller,
                                  .genre = app.genre,
                                  .description = Text::prefix(app.description, 1200),
                                  .screenshots = app.screenshotURLs.mid(0, 3),
                                  .icon = app.iconURL.value_or(QString()),
                                  .signalLine = measured(QStringLiteral("store-") + QString::number(app.id))});

    QList<ProjectRecord *> others;
    for (ProjectRecord *other : store()->projects()) {
        if (other->id() != project->id())
            others.append(other);
    }
    // The "own-" and "store-" prefixes must match the ids in the report, or neither the measured
    // lines nor the ranking below find their items.
    const auto ownID = [](const ProjectRecord *other) { return QStringLiteral("own-") + StoredJSON::uuidText(other->id()); };
    // Highest topic first, with a missing one counting as 0: topics of none, 2 and 7 come out as
    // 7, 2, none. The stable sort keeps store order among equals, so without a report the store's
    // first three other projects are sent.
    std::stable_sort(others.begin(), others.end(), [&](const ProjectRecord *a, const ProjectRecord *b) {
        return items.value(ownID(a)).topic.value_or(0) > items.value(ownID(b)).topic.value_or(0);
    });
    for (ProjectRecord *other : others.mid(0, 3)) {
        QString name = field(other, ListingFieldKey::name);
        if (name.isEmpty())
            name = other->name();
        input.owned.append({.name = name,
                            .subtitle = field(other, ListingFieldKey::subtitle),
                            .category = other->primaryCategory().value_or(QString()),
                            .description = Text::prefix(field(other, ListingFieldKey::description), 600),
                            .icon = iconDataURL(*other, 128),
                            .signalLine = measured(ownID(other))});
    }
    return input;
}

QCoro::Task<> MarketModel::compareWithNobi()
{
    ProjectRecord *project = openProject();
    if (!project || !assistantReady())
        co_return;
    const QPointer<MarketModel> self(this);
    // The run is marked before the look-alike scan, so comparing() covers both the scan and the
    // request.
    if (!begin(scanRun) || !self)
        co_return;
    const Target target{project->id()};
    setError(std::nullopt);
    if (!self)
        co_return;

    // The scan may leave no report, as when no engine is set. The comparison then goes ahead
    // without one, which similarityInput accepts.
    if (!m_lookalikes) {
        co_await runLookalikeCheck();
        if (!self)
            co_return;
    }
    // The project may have gone while the scan ran.
    project = target.project(store());
    if (!project) {
        end(scanRun);
        co_return;
    }
    // The vault is held in this local while similarityInput reads screenshots through a plain
    // pointer to it. Without a vault, the project's own screenshots are left out.
    const std::optional<MediaVault> vault = openVault ? openVault() : std::nullopt;
    SimilarityInput input = similarityInput(project, m_lookalikes, vault ? &*vault : nullptr);

    QString task = QStringLiteral("similarity_scan");
    QString idempotencyKey = NobiClient::newIdempotencyKey();
    const Expected<NobiResponse<SimilarityResult>, NobiError> reply =
        co_await m_app.services().assistant->nobi().run<SimilarityResult>(std::move(task), std::move(input),
                                                                          std::move(idempotencyKey));
    if (!self)
        co_return;
    if (!reply) {
        m_app.handleNobiError(reply.error());
        setError(reply.error().sentence());
        if (!self)
            co_return;
        end(scanRun);
        co_return;
    }
    // The verdict belongs to the project it was asked for, never to the one open now.
    if (m_app.listing()) {
        // The stored date is when the reply arrived, not when the run began.
        const QDateTime now = m_app.clock()->now();
        write(target.project(store()), [&](MarketState &state) {
            state.setSimilarity(reply->result);
            state.similarityDate = now;
        });
    }
    // Ended only after the write, so the run counts as going until its result has been handed over
    // for storing.
    end(scanRun);
}

void MarketModel::askNobiToCompare()
{
    compareWithNobi();
}
