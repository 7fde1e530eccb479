/*
 * Drives the preview page: it lists the project's pending changes, tracks which are ticked,
 * compares scores and storefront columns before and after, and starts apply, discard and version
 * actions. Costly results sit in one cache, which the changed signal empties and derived() checks
 * against store revision, project and locale. Signals of the application, its store, thumbnails
 * and apply run lead to changed. Questions about applying or discarding are put through ask() and
 * answered by confirm() or cancelConfirmation(). Coroutines hold QPointers, because the page or
 * the application can go away during a wait.
 */
#include "preview/PreviewModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "app/ImportMappings.h"
#include "app/ProjectScorecards.h"

#include "AuditInputs.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SnapshotRecord.h"
#include "VersionLocks.h"
#include "audit/AuditEngine.h"
#include "listing/ListingModel.h"
#include "release/UpdatesModel.h"
#include "preview/StorefrontInputs.h"
#include "screenshots/ScreenshotThumbnails.h"

#include "CodeLink.h"
#include "Devices.h"
#include "LocaleRecord.h"
#include "ScreenshotRecord.h"
#include "text/Phrase.h"

#include <algorithm>

PreviewModel::PreviewModel(QObject *parent) : QObject(parent)
{
    // Connected before any reader, so that every reader after a change sees fresh values.
    connect(this, &PreviewModel::changed, this, [this] { m_derived = {}; });
}

PreviewModel::PreviewModel(AppModel *app, QObject *parent) : PreviewModel(parent)
{
    setApp(app);
}

void PreviewModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    // The four senders wired below are released before m_app moves on, or the former application
    // would keep refreshing this page.
    if (m_app)
        disconnect(&m_app->applyRun(), nullptr, this, nullptr);
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    if (m_app && m_app->store())
        disconnect(m_app->store(), nullptr, this, nullptr);
    if (m_app && m_app->thumbnails())
        disconnect(m_app->thumbnails(), nullptr, this, nullptr);
    m_app = app;
    // Posters belong to the former project. With the key emptied too, refreshPosters() at the end
    // sees the new project's key as different and reads its posters.
    m_posters.clear();
    m_posterKey.clear();
    if (m_app) {
        connect(&m_app->applyRun(), &ApplyRun::stateChanged, this, &PreviewModel::applyStateChanged);
        connect(&m_app->applyRun(), &ApplyRun::failuresChanged, this, &PreviewModel::applyFailuresChanged);
        // Connected to changed as well, because the change rows carry the failure lines and have
        // to be built again.
        connect(&m_app->applyRun(), &ApplyRun::failuresChanged, this, &PreviewModel::changed);
        connect(m_app, &AppModel::projectChanged, this, &PreviewModel::projectMoved);
        connect(m_app, &AppModel::projectDataChanged, this, &PreviewModel::projectMoved);
        if (ProjectStore *store = m_app->store())
            connect(store, &ProjectStore::revisionChanged, this, &PreviewModel::projectMoved);
        connect(m_app, &AppModel::listingLocaleChanged, this, &PreviewModel::projectMoved);
        if (ThumbnailCache *thumbnails = m_app->thumbnails()) {
            connect(thumbnails, &ThumbnailCache::loaded, this, &PreviewModel::changed);
        } else {
            // Without the media key yet: the column's pictures are asked for once it is in.
            connect(m_app, &AppModel::vaultReady, this, [this] {
                if (ThumbnailCache *thumbnails = m_app->thumbnails()) {
                    // Unique, so that a repeated vaultReady doesn't wire the cache a second time.
                    connect(thumbnails, &ThumbnailCache::loaded, this, &PreviewModel::changed, Qt::UniqueConnection);
                    Q_EMIT changed();
                }
            });
        }
    }
    // A new selection counts as a change of the page, which also empties the cache. Unique,
    // because setApp() may run again on the same object.
    connect(this, &PreviewModel::selectionChanged, this, &PreviewModel::changed, Qt::UniqueConnection);
    Q_EMIT appChanged();
    Q_EMIT applyStateChanged();
    Q_EMIT changed();
    refreshPosters();
}

// Hands out the cache after checking its key, so a read that comes before the changed signal
// doesn't get results of an older revision. With revision 7 cached and the store at 8, the cache
// starts empty again. Without a store the revision is -1. What else shapes a result, such as the
// chosen device, is not in the key and relies on changed being emitted. Don't hold the reference
// across that signal.
PreviewModel::Derived &PreviewModel::derived() const
{
    const ProjectRecord *open = project();
    const qint64 revision = m_app && m_app->store() ? m_app->store()->revision() : -1;
    const QString shown = locale();
    if (m_derived.revision != revision || m_derived.project != open || m_derived.locale != shown) {
        m_derived = Derived();
        m_derived.revision = revision;
        m_derived.project = open;
        m_derived.locale = shown;
    }
    return m_derived;
}

QString PreviewModel::locale() const
{
    ProjectRecord *open = project();
    if (!open)
        return {};
    // The page follows the locale open in the listing editor and falls back to the primary one
    // when there is no listing model.
    return m_app->listing() ? m_app->listing()->localeCode() : open->primaryLocale();
}

const ApplyState &PreviewModel::applyState() const
{
    static const ApplyState idle;
    return m_app ? m_app->applyRun().state() : idle;
}

bool PreviewModel::isApplying() const
{
    return m_app && m_app->applyRun().isApplying();
}

void PreviewModel::clearApplyState()
{
    if (m_app)
        m_app->applyRun().setState(ApplyState());
}

void PreviewModel::startApply(const QStringList &changeIDs)
{
    // The returned task is dropped on purpose: QCoro starts it at once and it runs on by itself.
    apply(QSet<QString>(changeIDs.cbegin(), changeIDs.cend()));
}

QCoro::Task<> PreviewModel::apply(QSet<QString> changeIDs)
{
    // Only the application model is used after the wait: the page may be gone by then.
    const QPointer<AppModel> app = m_app;
    if (!app)
        co_return;
    ApplyRun &run = app->applyRun();
    // A second run would send the same changes again.
    if (run.isApplying())
        co_return;
    ConnectionLink *connection = app->connection();
    std::unique_ptr<Applier> applier = app->project() && connection ? connection->makeApplier() : nullptr;
    // No open project, no connection or no applier ends here. The applying flag is not set yet, so
    // there is nothing to undo.
    if (!applier) {
        run.setState(ApplyState::failed(AppModel::connectFirstSentence));
        co_return;
    }
    const QPointer<ProjectRecord> project = app->project();
    const QUuid projectID = project->id();
    QList<PendingChange> selected;
    if (app->store()) {
        // Read afresh from the project rather than from the page's cache. Ids that are no longer
        // pending match nothing and drop out silently.
        for (const PendingChange &change : pendingChanges(project)) {
            if (changeIDs.contains(change.id))
                selected.append(change);
        }
    }
    // Only a snapshot this run adds gets the new score.
    QSet<QUuid> earlierSnapshots;
    for (const SnapshotRecord *snapshot : project->snapshots())
        earlierSnapshots.insert(snapshot->id());

    // No suspension lies between the isApplying() check and this line, so two calls can't both get
    // past it.
    run.setApplying(true);
    run.setState(ApplyState::running({}));
    // The callback holds a QPointer, so progress that arrives after the application is gone does
    // nothing.
    const Applier::Progress progress = [app](const QList<Applier::Step> &steps) {
        if (app)
            app->applyRun().setState(ApplyState::running(steps));
    };
    // Started in a statement of its own: GCC 12 mishandles temporaries that live across a suspension.
    auto applying = applier->apply(selected, project, progress);
    const Applier::Report report = co_await applying;
    if (!app)
        co_return;
    // Fetched again after the test above, since the application that run refers to could have died
    // during the wait.
    ApplyRun &finished = app->applyRun();
    finished.setApplying(false);
    // Uses the id copied before the wait, as the project may have been deleted since, and the
    // changes as they were sent, so that a failure can be matched with the value it belongs to.
    finished.noteSteps(projectID, report.steps, selected);

    if (project) {
        const QList<SnapshotRecord *> snapshots = project->snapshots();
        SnapshotRecord *last = snapshots.isEmpty() ? nullptr : snapshots.last();
        // The last snapshot has to be of the applied kind and absent before the run. Without the
        // second test, a run that adds no snapshot would overwrite the score of an earlier one.
        if (last && last->kind() == QLatin1String("applied") && !earlierSnapshots.contains(last->id()))
            last->setScore(app->scorecard(project).score());
    }
    // Comes after the score is set, so that the save includes it.
    if (ProjectStore *store = app->store())
        store->save();
    // Announced last: whoever reacts to the finished state finds the failures noted, the score set
    // and the store saved.
    finished.setState(ApplyState::finished(report));
}

std::optional<QString> PreviewModel::applyFailure(const PendingChange &change) const
{
    const std::optional<ApplyRun::Failure> failure = lastFailure(change);
    return failure ? std::optional(failure->message) : std::nullopt;
}

QString PreviewModel::failureLine(const ApplyRun::Failure &failure)
{
    const QString line = QStringLiteral("Last try didn't land: ") + failure.message;
    return failure.unreached ? line + QStringLiteral(" Nothing was refused: it's sent again when you try again or apply.")
                             : line;
}

std::optional<ApplyRun::Failure> PreviewModel::lastFailure(const PendingChange &change) const
{
    if (!m_app || !m_app->project())
        return std::nullopt;
    // Failures are kept by project id and then by change id, so equal change ids in two projects
    // stay apart.
    const ApplyRun::Failures &failures = m_app->applyRun().failures();
    const auto project = failures.constFind(m_app->project()->id());
    if (project == failures.constEnd())
        return std::nullopt;
    const auto failure = project->constFind(change.id);
    // The sentence was App Store Connect's answer to the value sent; a new value is untried.
    if (failure == project->constEnd() || failure->value != change.after)
        return std::nullopt;
    return *failure;
}

std::optional<Scorecard> PreviewModel::baselineScorecard() const
{
    if (!m_app || !m_app->store() || !m_app->project())
        return std::nullopt;
    Derived &cache = derived();
    // An optional inside an optional: the outer one says whether the baseline was worked out, the
    // inner one whether there is one.
    if (cache.baseline)
        return *cache.baseline;
    ProjectRecord *project = m_app->project();
    std::optional<AuditInput> input = baselineAuditInput(*m_app->store(), project);
    if (!input) {
        // Remembers "no baseline" as an answer, so the input isn't gathered again on the next
        // read.
        cache.baseline = std::optional<Scorecard>();
        return std::nullopt;
    }
    // The baseline is scored with the link checks known now and the project's stored AI findings,
    // not with values from the time of the baseline.
    input->urlHealth = ProjectScorecards::urlChecks(m_app->knownURLHealth());
    const std::optional<StoredAIAudit> aiAudit = project->aiAudit();
    cache.baseline = std::optional(AuditEngine::run(*input, aiAudit ? aiAudit->findings : QList<Finding>()));
    return *cache.baseline;
}

ProjectRecord *PreviewModel::project() const
{
    // Null without a store as well as without a project. Methods here rely on it: once project()
    // is not null, they use m_app and its store without testing them again.
    return m_app && m_app->store() ? m_app->project() : nullptr;
}

QList<PendingChange> PreviewModel::changes() const
{
    ProjectRecord *open = project();
    if (!open)
        return {};
    Derived &cache = derived();
    // An empty list is kept too, because the optional tells "not read yet" from "nothing pending".
    if (!cache.changes)
        cache.changes = pendingChanges(open);
    return *cache.changes;
}

QSet<QString> PreviewModel::effectiveSelection() const
{
    QSet<QString> selection;
    for (const PendingChange &change : changes()) {
        // An unset m_selected means that each unlocked change is ticked. Walking the current
        // changes also drops stored ids whose change has gone or has become locked: with a and b
        // stored and b locked since, the result is just a.
        if (!change.lockedReason && (!m_selected || m_selected->contains(change.id)))
            selection.insert(change.id);
    }
    return selection;
}

void PreviewModel::setSelected(const QString &changeID, bool on)
{
    // The first tick turns the implicit "everything unlocked" into an explicit set. With a, b and
    // c pending, unticking b stores a and c; a change d that turns up later then starts unticked.
    QSet<QString> selection = effectiveSelection();
    if (on)
        selection.insert(changeID);
    else
        selection.remove(changeID);
    m_selected = selection;
    Q_EMIT selectionChanged();
}

bool PreviewModel::isLinked() const
{
    ProjectRecord *open = project();
    return open && open->ascAppID().has_value();
}

bool PreviewModel::canApply() const
{
    // isLinked() is true only with an application and a project, so its place before the
    // connection tests guards the use of m_app.
    return !effectiveSelection().isEmpty() && isLinked() && m_app->connection() && m_app->connection()->isConnected();
}

QString PreviewModel::applyTitle() const
{
    const qsizetype count = effectiveSelection().size();
    return count > 0 ? QStringLiteral("Apply ") + QString::number(count) + QStringLiteral(" selected")
                     : QStringLiteral("Nothing to apply");
}

Confirmation PreviewModel::applyConfirmation() const
{
    Confirmation confirmation;
    ProjectRecord *open = project();
    if (!open)
        return confirmation;
    const qsizetype count = effectiveSelection().size();
    confirmation.title = QStringLiteral("Apply ") + Phrase::counted(count, u"change") + QStringLiteral(" to App Store Connect?");
    confirmation.message = QStringLiteral("Writes the selected changes to ") + open->name() + QStringLiteral(" (")
        + open->platform() + QLatin1Char(' ') + open->version()
        + QStringLiteral("). This does not submit anything for App Review.");
    confirmation.confirmTitle = QStringLiteral("Apply to ") + open->name() + QLatin1Char(' ') + open->version();
    return confirmation;
}

QCoro::Task<> PreviewModel::confirmApply()
{
    const QPointer<PreviewModel> self(this);
    // The ids are passed by value, so ticks changed during the run don't alter what is sent.
    auto running = apply(effectiveSelection());
    co_await std::move(running);
    // Whatever the outcome, the next selection is again every change without a lock.
    if (self) {
        self->m_selected.reset();
        Q_EMIT self->selectionChanged();
    }
}

// Discards at once what App Store Connect can give back and returns a question for work that
// exists only here. Nothing returned therefore means either done already or no such change. After
// a question the id waits in m_discarding until confirmDiscard() takes it.
std::optional<Confirmation> PreviewModel::discard(const QString &changeID)
{
    m_discarding.clear();
    const QList<PendingChange> all = changes();
    for (const PendingChange &change : all) {
        if (change.id != changeID)
            continue;
        const PendingChange::Kind::Case kind = change.kind.kindCase();
        // A locale App Store Connect holds on one side keeps its record: discarding its "Add" takes
        // back the changes that need the side it lacks, screenshots only here among them.
        const LocaleRecord *locale = change.locale ? m_app->store()->locale(project(), *change.locale) : nullptr;
        const bool heldByApple = locale && (locale->versionLocalizationID() || locale->infoLocalizationID());
        const bool dropsScreenshots = kind == PendingChange::Kind::Case::uploadScreenshot
            || (kind == PendingChange::Kind::Case::newLocale && heldByApple
                && std::any_of(all.cbegin(), all.cend(), [&](const PendingChange &other) {
                       return other.locale == change.locale
                           && other.kind.kindCase() == PendingChange::Kind::Case::uploadScreenshot
                           && needsMissingLocalization(other.kind, *locale, *project());
                   }));
        // A drafted field is discarded at once. A new locale that App Store Connect doesn't hold
        // asks, because its texts would be lost. A half-held locale asks only if screenshots
        // depend on the missing side.
        const bool localOnly = dropsScreenshots || (kind == PendingChange::Kind::Case::newLocale && !heldByApple);
        if (!localOnly) {
            // Goes through the same field and method as a confirmed discard, so both paths do the
            // same work.
            m_discarding = changeID;
            confirmDiscard();
            return std::nullopt;
        }
        // This work exists only here: once discarded it is gone.
        m_discarding = changeID;
        Confirmation confirmation;
        confirmation.title = QStringLiteral("Discard “") + change.label + QStringLiteral("”?");
        confirmation.message = !dropsScreenshots
            ? QStringLiteral("Every text of ") + change.locale.value_or(QString())
                + QStringLiteral(" exists only on this computer and is deleted. Nothing in App Store Connect changes.")
            : QStringLiteral("The screenshot exists only on this computer and is deleted. Nothing in App Store "
                             "Connect changes.");
        confirmation.confirmTitle = QStringLiteral("Discard");
        confirmation.destructive = true;
        return confirmation;
    }
    return std::nullopt;
}

void PreviewModel::confirmDiscard()
{
    // Taken and cleared in one step, so a second confirmation finds no id and does nothing.
    const QString changeID = std::exchange(m_discarding, QString());
    ProjectRecord *open = project();
    if (!open || changeID.isEmpty())
        return;
    // The change is looked up again by id, since the list may have moved on between question and
    // answer; a change that has gone is simply not found.
    for (const PendingChange &change : changes()) {
        if (change.id == changeID) {
            // changes() returned a copy of the list, so change stays valid for the next line even
            // if the discard empties the cache.
            m_app->store()->discard(change, open);
            // Without this, the old failure would show again if the same change came back with the
            // same value.
            m_app->applyRun().forget(open->id(), change.id);
            return;
        }
    }
}

Confirmation PreviewModel::discardAllConfirmation() const
{
    const qsizetype count = changes().size();
    Confirmation confirmation;
    confirmation.title = QStringLiteral("Discard ") + Phrase::counted(count, u"local change") + QStringLiteral("?");
    confirmation.message = QStringLiteral("Drafts, new languages and new screenshots that only exist on this computer "
                                          "go back to what App Store Connect has. Nothing in App Store Connect "
                                          "changes. History keeps a record.");
    confirmation.confirmTitle = QStringLiteral("Discard all");
    confirmation.destructive = true;
    return confirmation;
}

void PreviewModel::discardAll()
{
    ProjectRecord *open = project();
    if (!open)
        return;
    // Taken before the discard, because the ids are needed afterwards to forget the failures and
    // the list is read from what is still pending.
    const QList<PendingChange> discarded = changes();
    m_app->store()->discardAll(open);
    for (const PendingChange &change : discarded)
        m_app->applyRun().forget(open->id(), change.id);
    m_selected.reset();
    Q_EMIT selectionChanged();
}

ScoreNumbers PreviewModel::scoreNumbers() const
{
    ProjectRecord *open = project();
    if (!open)
        return {};
    return scoreNumbers(baselineScorecard(), m_app->scorecard(open));
}

ScoreNumbers PreviewModel::scoreNumbers(const std::optional<Scorecard> &before, const Scorecard &after)
{
    ScoreNumbers numbers;
    numbers.after = after.score();
    numbers.noBaseline = !before;
    // Without a baseline both numbers are equal, so the delta is 0: an after of 78 gives 78, 78
    // and 0, while a before of 71 gives a delta of 7.
    numbers.before = before ? before->score() : numbers.after;
    numbers.delta = numbers.after - numbers.before;
    return numbers;
}

QString PreviewModel::deltaText(int delta)
{
    // Zero reads as "+0"; a negative number brings its own minus sign.
    return delta >= 0 ? QStringLiteral("+") + QString::number(delta) : QString::number(delta);
}

QList<ScoreMove> PreviewModel::scoreMoves() const
{
    ProjectRecord *open = project();
    if (!open)
        return {};
    return scoreMoves(baselineScorecard(), m_app->scorecard(open));
}

// Explains the score's move finding by finding. A finding's points are what it takes off the
// score, so fewer points later make a positive line and more points a negative one. The raw lines
// come first; with a baseline they are then fitted, category by category, to the capped points the
// scorecards really report. Without one, the findings that hold points come out as new losses.
QList<ScoreMove> PreviewModel::scoreMoves(const std::optional<Scorecard> &before, const Scorecard &after)
{
    // The findings that hold points of the score: experiments hold none, and a finding the user set
    // aside keeps the points it held. Keyed by id; of two findings with one id the first counts.
    // Kept in the scorecards' order so that moves of equal size always come out the same way.
    const auto counted = [](const Scorecard &card) {
        QList<Finding> unique;
        QSet<QString> seen;
        // Findings go before skipped ones, so of an id present in both lists the finding still in
        // force is taken.
        for (const Finding &finding : card.findings + card.skipped) {
            if (finding.type != FindingType::experiment && !seen.contains(finding.id)) {
                seen.insert(finding.id);
                unique.append(finding);
            }
        }
        return unique;
    };
    const QList<Finding> was = before ? counted(*before) : QList<Finding>();
    const QList<Finding> now = counted(after);
    const auto find = [](const QList<Finding> &in, const QString &id) -> const Finding * {
        const auto it = std::find_if(in.cbegin(), in.cend(), [&id](const Finding &f) { return f.id == id; });
        return it == in.cend() ? nullptr : &*it;
    };
    struct Move {
        ScoreMove move;
        ScoreCategory category;
        // Held at 0 before, most often by its category's cap: its points may be only the room a
        // fix in that category freed.
        bool freed = false;
    };
    QList<Move> moves;
    for (const Finding &finding : was) {
        const Finding *later = find(now, finding.id);
        // A finding that held 5 points and now holds 2 gives +3 with its present title as what
        // remains; one that is gone gives +5 and no remaining title.
        if (later ? later->points < finding.points : finding.points > 0)
            moves.append({{finding.title, finding.points - (later ? later->points : 0),
                           later ? std::optional(later->title) : std::nullopt},
                          finding.category, false});
    }
    for (const Finding &finding : now) {
        const Finding *earlier = find(was, finding.id);
        // The mirror case: a new finding of 4 points gives -4, and one that went from 2 to 6 gives
        // -4 as well. Equal points make no line in either loop.
        if (earlier ? earlier->points < finding.points : finding.points > 0)
            moves.append({{finding.title, (earlier ? earlier->points : 0) - finding.points}, finding.category,
                          earlier && earlier->points <= 0});
    }
    if (before) {
        // Each category's lines add up to what the category really moved, capped as the score is.
        for (ScoreCategory category : allCases<ScoreCategory>()) {
            // Beside a gain in its category a freed finding is no new loss of its own: the gain's
            // line shows the net instead.
            const bool gained = std::any_of(moves.cbegin(), moves.cend(), [category](const Move &m) {
                return m.category == category && m.move.pts > 0;
            });
            for (Move &m : moves) {
                if (gained && m.freed && m.category == category)
                    m.move.pts = 0;
            }
            // What the category really moved, less what its lines claim. If it went from 10 to 14
            // while the lines say +6 and -1, left is 4 - 5 = -1 and a gain has to shrink by one.
            int left = after.points(category) - before->points(category);
            for (const Move &m : moves)
                left -= m.category == category ? m.move.pts : 0;
            // Too much claimed: gains shrink, smallest first; too little: losses shrink, then the
            // largest gain grows.
            QList<Move *> gains;
            // These are pointers into moves. They stay valid because nothing is added to that list
            // from here on.
            QList<Move *> losses;
            for (Move &m : moves) {
                // Freed lines that were set to 0 land among the losses, where the cut for them
                // works out as 0.
                if (m.category == category)
                    (m.move.pts > 0 ? gains : losses).append(&m);
            }
            const auto bySize = [](const Move *a, const Move *b) { return std::abs(a->move.pts) < std::abs(b->move.pts); };
            std::stable_sort(gains.begin(), gains.end(), bySize);
            std::stable_sort(losses.begin(), losses.end(), bySize);
            for (Move *m : gains) {
                if (left >= 0)
                    break;
                // With left at -3 and gains of 2 and 5, the 2 is used up first, leaving -1, and
                // the 5 becomes 4. Small gains vanish before the large one is touched.
                const int cut = std::min(m->move.pts, -left);
                m->move.pts -= cut;
                left += cut;
            }
            for (Move *m : losses) {
                if (left <= 0)
                    break;
                // With left at 3 and losses of -1 and -4, the first goes to 0, leaving 2, and the
                // second becomes -2.
                const int cut = std::min(-m->move.pts, left);
                m->move.pts += cut;
                left -= cut;
            }
            // Reached with a rest when the losses could not absorb it. Gains are sorted by size,
            // so the last one is the largest.
            if (left > 0 && !gains.isEmpty())
                gains.last()->move.pts += left;
        }
    }
    QList<ScoreMove> out;
    for (const Move &m : moves) {
        // Lines that the fitting brought down to 0 have nothing to tell and are left out.
        if (m.move.pts != 0)
            out.append(m.move);
    }
    // Largest move first, whatever its sign, with ties left in place: +3, -5, -3 become -5, +3,
    // -3.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScoreMove &a, const ScoreMove &b) { return std::abs(a.pts) > std::abs(b.pts); });
    return out;
}

QString PreviewModel::rowTitle(const PendingChange &change)
{
    return change.locale ? *change.locale + QStringLiteral(" · ") + change.label : change.label;
}

bool PreviewModel::showsBefore(const PendingChange &change)
{
    // A dash in before stands for no earlier value, so the row has nothing to set against the new
    // one.
    return change.before != QStringLiteral("—");
}

// Dresses a refused change as an audit finding, so that the fix editor can open on it like on one
// from the audit. It holds 0 points, and the prefix keeps its id apart from the bare change id.
Finding PreviewModel::failureFinding(const PendingChange &change, const QString &failure)
{
    Finding finding;
    finding.id = QStringLiteral("apply-") + change.id;
    finding.type = FindingType::blocking;
    finding.category = ScoreCategory::readiness;
    finding.area = change.label;
    finding.title = QStringLiteral("App Store Connect didn't accept this");
    finding.points = 0;
    finding.confidence = Confidence::high;
    finding.detail = failure + QStringLiteral(" The value sent was: “") + change.after
        + QStringLiteral("”. Write a version App Store Connect will accept.");
    finding.why = QStringLiteral("Apple refused the last apply.");
    finding.target = EditTarget::field(change.kind.fieldKey());
    return finding;
}

void PreviewModel::fix(const PendingChange &change, bool withAssistant)
{
    const std::optional<ApplyRun::Failure> failure = lastFailure(change);
    // A value App Store Connect never saw has nothing to rewrite.
    if (!m_app || !failure || failure->unreached || change.kind.kindCase() != PendingChange::Kind::Case::field)
        return;
    m_app->openFix(failureFinding(change, failure->message), withAssistant);
    // The editor opens on the locale whose value App Store Connect refused.
    if (change.locale && m_app->listing())
        m_app->listing()->setLocaleCode(*change.locale);
}

PreviewModel::Gate PreviewModel::versionGate() const
{
    ProjectRecord *open = project();
    if (!open || !open->ascAppID())
        return Gate::none;
    // Comes before the test for locked changes: while a version still waits to be pushed, the page
    // offers that push rather than starting another one.
    if (VersionLocks::hasUnpushedVersion(*open))
        return Gate::push;
    const QList<PendingChange> pending = changes();
    const bool waitsForVersion = std::any_of(pending.cbegin(), pending.cend(), [](const PendingChange &change) {
        // Matches the wording of the lock reason. If that sentence is reworded without "new
        // version", the offer to start one disappears without an error.
        return change.lockedReason && change.lockedReason->contains(QLatin1String("new version"));
    });
    return waitsForVersion ? Gate::startNext : Gate::none;
}

QString PreviewModel::pushTitle() const
{
    ProjectRecord *open = project();
    return QStringLiteral("Push ") + (open ? open->plannedVersion().value_or(QString()) : QString())
        + QStringLiteral(" to App Store Connect… (in Updates)");
}

QString PreviewModel::notice() const
{
    if (!project())
        return {};
    // Asked before the empty list, so an unlinked project without changes isn't told that it
    // matches App Store Connect.
    if (!isLinked())
        return QStringLiteral("This is a local project, not in App Store Connect yet. Set it up there, then everything "
                              "here becomes your first version's changes.");
    if (changes().isEmpty())
        return QStringLiteral("Nothing to apply. Your listing matches what App Store Connect has.");
    return {};
}

QString PreviewModel::applyRowText() const
{
    ProjectRecord *open = project();
    if (!open)
        return {};
    return QStringLiteral("→ ") + open->name() + QStringLiteral(" · ") + open->platform() + QLatin1Char(' ')
        + open->version() + QStringLiteral(" · never auto-submits");
}

void PreviewModel::openNextVersion()
{
    ProjectRecord *open = project();
    // One sheet at a time: a second request while one is open is ignored.
    if (!open || m_nextVersion)
        return;
    const QPointer<PreviewModel> self(this);
    const QPointer<AppModel> app = m_app;
    // Both captures are QPointers, as the page or the application may be gone when the sheet calls
    // this. The body has no co_await, so it ends before the closure that holds the captures can be
    // deleted.
    auto onCreate = [self, app](QString version) -> QCoro::Task<std::optional<QString>> {
        if (!app)
            co_return std::nullopt;
        const std::optional<QString> error = UpdatesModel::startVersion(*app, version);
        // After an error the sheet stays open and shows the returned sentence.
        if (!error && self)
            self->closeNextVersion();
        co_return error;
    };
    m_nextVersion = new NextVersionSheetModel(open->name(), open->version(),
                                              QStringLiteral("to apply the locked changes above"),
                                              QStringLiteral("Start version"), std::nullopt, onCreate, this);
    connect(m_nextVersion, &NextVersionSheetModel::cancelled, this, &PreviewModel::closeNextVersion);
    Q_EMIT nextVersionSheetChanged();
}

void PreviewModel::closeNextVersion()
{
    if (!m_nextVersion)
        return;
    // Later: the sheet's own create run may still be on the stack.
    m_nextVersion->deleteLater();
    // Cleared at once although the object lives a little longer, so QML lets go of the sheet and a
    // new one can be opened.
    m_nextVersion = nullptr;
    Q_EMIT nextVersionSheetChanged();
}

QString PreviewModel::beforeScoreText() const
{
    const ScoreNumbers numbers = scoreNumbers();
    return numbers.noBaseline ? QStringLiteral("—") : QString::number(numbers.before);
}

QList<ScoreMoveRow> PreviewModel::moveRows() const
{
    return moveRows(scoreMoves());
}

QList<ScoreMoveRow> PreviewModel::moveRows(const QList<ScoreMove> &moves)
{
    QList<ScoreMoveRow> rows;
    // At most eight rows. Lines from scoreMoves() arrive sorted by size, so these are the largest.
    for (const ScoreMove &move : moves.mid(0, 8)) {
        const bool won = move.pts >= 1;
        QString text = (won ? QStringLiteral("Fixed: ") : QStringLiteral("New: ")) + move.title;
        // The finding is still there: say what is left rather than claim all of it.
        if (won && move.remaining) {
            text = QStringLiteral("Partly fixed: ") + move.title;
            // A finding A that is now titled B reads "Partly fixed: A (now B)"; the bracket is
            // left out when the title hasn't changed.
            if (*move.remaining != move.title)
                text += QStringLiteral(" (now ") + *move.remaining + QLatin1Char(')');
        }
        rows.append({won ? QStringLiteral("+") + QString::number(move.pts) : QString::number(move.pts), text, won});
    }
    return rows;
}

QList<ChangeRow> PreviewModel::changeRows() const
{
    // Worked out once for the whole list; asking inside the loop would walk the changes again for
    // each row.
    const QSet<QString> selection = effectiveSelection();
    QList<ChangeRow> rows;
    for (const PendingChange &change : changes()) {
        ChangeRow row;
        row.changeID = change.id;
        row.title = rowTitle(change);
        row.showsBefore = showsBefore(change);
        row.before = change.before;
        row.after = change.after;
        row.destination = QStringLiteral("→ ") + change.destination;
        row.locked = change.lockedReason.has_value();
        row.lock = change.lockedReason ? QStringLiteral("🔒 ") + *change.lockedReason : QString();
        row.checked = selection.contains(change.id);
        if (const std::optional<ApplyRun::Failure> failure = lastFailure(change)) {
            row.failure = failureLine(*failure);
            row.canRetry = failure->unreached;
            // A try that didn't arrive can be repeated as it is, while a refused field needs a new
            // text. A refused change of another kind gets neither button.
            row.canFix = !failure->unreached && change.kind.kindCase() == PendingChange::Kind::Case::field;
            row.canFixWithAssistant = row.canFix && targetsTextField(failureFinding(change, failure->message));
        }
        rows.append(row);
    }
    return rows;
}

void PreviewModel::ask(Asking asking, const Confirmation &confirmation)
{
    // Both fields are set before the signal, so a reader never sees the new question with the old
    // kind.
    m_asking = asking;
    m_confirmation = confirmation;
    Q_EMIT confirmationChanged();
}

void PreviewModel::requestApply()
{
    if (canApply())
        ask(Asking::apply, applyConfirmation());
}

void PreviewModel::requestDiscard(const QString &changeID)
{
    // Nothing returned means that discard() has already acted or didn't find the change, so there
    // is no question to show.
    if (const std::optional<Confirmation> asked = discard(changeID))
        ask(Asking::discardOne, *asked);
}

void PreviewModel::requestDiscardAll()
{
    if (canDiscardAll())
        ask(Asking::discardAll, discardAllConfirmation());
}

void PreviewModel::confirm()
{
    // The question is cleared before the action runs, so the dialog goes away first and a second
    // confirm() falls into the nothing case.
    const Asking asking = std::exchange(m_asking, Asking::nothing);
    Q_EMIT confirmationChanged();
    switch (asking) {
    case Asking::nothing: break;
    case Asking::apply: confirmApply(); break;
    case Asking::discardAll: discardAll(); break;
    case Asking::discardOne: confirmDiscard(); break;
    }
}

void PreviewModel::cancelConfirmation()
{
    // A single discard has an id waiting in m_discarding, which the other questions don't have, so
    // it needs a cancel of its own.
    if (m_asking == Asking::discardOne)
        cancelDiscard();
    m_asking = Asking::nothing;
    Q_EMIT confirmationChanged();
}

void PreviewModel::fixChange(const QString &changeID, bool withAssistant)
{
    for (const PendingChange &change : changes()) {
        if (change.id == changeID) {
            fix(change, withAssistant);
            return;
        }
    }
}

void PreviewModel::retryChange(const QString &changeID)
{
    // Sends this one change without a question and leaves the ticks as they are. apply() ignores
    // the call while a run is going on.
    apply(QSet<QString>{changeID});
}

void PreviewModel::pushVersion()
{
    if (!m_app)
        return;
    // Set before the navigation, so the flag is in place when the updates screen comes up.
    m_app->setFocusVersion(true);
    m_app->navigate(Screen::updates);
}

void PreviewModel::openAppStoreSetup()
{
    if (m_app)
        m_app->setShowAppStoreSetup(true);
}

QList<DeviceFamily> PreviewModel::devices() const
{
    ProjectRecord *open = project();
    // Without a project the picker still has one entry.
    return open ? projectDevices(*open).families : QList<DeviceFamily>{DeviceFamily::iPhone};
}

DeviceFamily PreviewModel::device() const
{
    return StorefrontInputs::chosenDevice(m_previewDevice, devices());
}

QStringList PreviewModel::deviceLabels() const
{
    QStringList labels;
    for (const DeviceFamily family : devices())
        labels.append(StorefrontInputs::deviceName(family));
    return labels;
}

int PreviewModel::deviceIndex() const
{
    return int(devices().indexOf(device()));
}

void PreviewModel::pickDevice(int index)
{
    const QList<DeviceFamily> list = devices();
    if (index < 0 || index >= list.size())
        return;
    m_previewDevice = list.at(index);
    // The device is not part of derived()'s key, so this signal is what drops the columns built
    // for the former one.
    Q_EMIT changed();
}

void PreviewModel::setProductFace(bool product)
{
    if (m_productFace == product)
        return;
    m_productFace = product;
    // As with the device, the cached columns are dropped through this signal and not by the key.
    Q_EMIT changed();
}

bool PreviewModel::isStacked() const
{
    return StorefrontInputs::stacksColumns(device());
}

StorefrontColumnData PreviewModel::column(bool proposed) const
{
    // Refers into the cache. makeColumn() calls derived() again through baselineScorecard(), which
    // leaves this entry in place as long as revision, project and locale stand still.
    std::optional<StorefrontColumnData> &cached = proposed ? derived().proposed : derived().now;
    if (!cached)
        cached = makeColumn(proposed);
    return *cached;
}

StorefrontColumnData PreviewModel::makeColumn(bool proposed) const
{
    StorefrontColumnData data;
    ProjectRecord *open = project();
    if (!open)
        return data;
    const QString locale = this->locale();
    const DeviceFamily family = device();
    QHash<ListingFieldKey, QString> values;
    // The proposed column shows the values as the store has them now, drafts included; the other
    // shows the baseline.
    if (proposed)
        values = m_app->store()->listingContext(open, locale).values;
    else
        values = StorefrontInputs::baselineValues(open, locale);
    const std::optional<Scorecard> before = proposed ? std::nullopt : baselineScorecard();
    data.title = proposed ? QStringLiteral("PROPOSED") : QStringLiteral("NOW");
    if (proposed)
        data.score = QString::number(m_app->scorecard(open).score());
    else
        data.score = before ? QString::number(before->score()) : QStringLiteral("—");
    data.name = values.value(ListingFieldKey::name);
    data.subtitle = values.value(ListingFieldKey::subtitle);
    data.promo = values.value(ListingFieldKey::promotionalText);
    data.about = values.value(ListingFieldKey::description);
    data.searchTerm = StorefrontInputs::searchTerm(values.value(ListingFieldKey::keywords));
    data.initial = StorefrontInputs::initial(data.name);
    data.color = open->colorHex();
    if (const std::optional<QByteArray> icon = iconData(*open))
        data.icon = QImage::fromData(*icon);
    data.device = rawValue(family);
    data.product = m_productFace;
    data.highlight = proposed;
    const StorefrontInputs::Strip strip = StorefrontInputs::strip(family);
    data.stripHeight = strip.maxHeight;
    data.stripSpacing = strip.spacing;
    const QList<ScreenshotRecord *> shots = StorefrontInputs::columnShots(*open, locale, family, proposed);
    const std::optional<Writer::PreviewPoster> poster = StorefrontInputs::posterFor(m_posters, family);
    // The video takes the strip's first place, shown or not; without screenshots there is no poster.
    data.video = poster && !shots.isEmpty();
    if (data.video) {
        const QSize box = ScreenshotThumbnails::thumbnailSize(*shots.first(), strip.boxWidth, strip.maxHeight);
        // The poster takes the size and corners of the first screenshot, so that it lines up with
        // the strip.
        data.poster = {QString(), box.width(), box.height(), StorefrontInputs::thumbnailRadius(shots.first()->displayType()), {}};
        // With another scheme or no address the poster keeps its box but gets no picture.
        if (poster->imageURL && poster->imageURL->scheme() == QLatin1String("https"))
            data.posterURL = *poster->imageURL;
    }
    ThumbnailCache *thumbnails = m_app->thumbnails();
    // The poster uses up one place: a limit of 3 leaves 2 screenshots. The lower bound matters
    // because a limit of 0 with a video would give -1, which mid() takes as "up to the end".
    for (const ScreenshotRecord *shot : shots.mid(0, std::max(0, strip.limit - (data.video ? 1 : 0)))) {
        const QSize box = ScreenshotThumbnails::thumbnailSize(*shot, strip.boxWidth, strip.maxHeight);
        const std::optional<QString> key = ScreenshotThumbnails::thumbnailKey(*shot);
        // Without a thumbnail cache the picture stays null while its box is already measured. The
        // cache's loaded signal leads to changed, which has the column built again.
        data.shots.append({key.value_or(QString()), box.width(), box.height(),
                           StorefrontInputs::thumbnailRadius(shot->displayType()),
                           thumbnails ? thumbnails->image(key) : QImage()});
    }
    if (!shots.isEmpty())
        data.caption = StorefrontInputs::caption(*shots.first());
    data.noShots = QStringLiteral("No ") + StorefrontInputs::deviceName(family) + QStringLiteral(" screenshots");
    return data;
}

void PreviewModel::setActive(bool active)
{
    // The second callback catches up on what projectMoved() passed over while the page wasn't
    // following.
    m_shown.setActive(active, [this] { Q_EMIT activeChanged(); }, [this] { projectMoved(); });
}

void PreviewModel::projectMoved()
{
    if (!m_shown.follows())
        return;
    Q_EMIT changed();
    // A new project, locale or import reads the posters again.
    refreshPosters();
}

void PreviewModel::refreshPosters()
{
    ProjectRecord *open = project();
    const QString key = open ? StorefrontInputs::posterKey(*open, locale()) : QString();
    // Most changes leave the key as it was; stopping here keeps ordinary edits from reading the
    // posters over the network again.
    if (key == m_posterKey)
        return;
    // Stored before the load starts, because loadPosters() compares against it after its waits to
    // tell whether its answer is still wanted.
    m_posterKey = key;
    // The old posters go at once, so that they don't stand beside another project or locale while
    // the new ones load.
    if (!m_posters.isEmpty()) {
        m_posters.clear();
        Q_EMIT changed();
    }
    if (!key.isEmpty())
        loadPosters(key);
}

QCoro::Task<> PreviewModel::loadPosters(QString key)
{
    const QPointer<PreviewModel> self(this);
    ProjectRecord *open = project();
    ConnectionLink *connection = m_app ? m_app->connection() : nullptr;
    const std::unique_ptr<ASCClient> client = connection ? connection->client() : nullptr;
    if (!open || !client) {
        // Emitted here too, so whoever waits for the posters isn't left hanging when there is
        // nothing to read.
        Q_EMIT postersLoaded();
        co_return;
    }
    const auto localization = [open](const QString &code) -> std::optional<QString> {
        for (const LocaleRecord *record : open->locales()) {
            if (record->code() == code)
                return record->versionLocalizationID();
        }
        return std::nullopt;
    };
    // Both ids are looked up before the first wait, so open isn't used afterwards, when the
    // project may be gone.
    const std::optional<QString> selected = localization(locale());
    const std::optional<QString> primary = localization(open->primaryLocale());
    // The client is owned by this coroutine's frame and so outlives both reads.
    Writer writer(*client, m_app->services().sleeper);
    // A failed read counts as no posters; the primary locale's are asked when the shown one has none.
    QList<Writer::PreviewPoster> found;
    if (selected) {
        auto reading = writer.previewPosters(*selected);
        if (const auto result = co_await reading)
            found = *result;
    }
    // The second read is skipped when the shown locale is the primary one, as it would ask the
    // same question again.
    if (found.isEmpty() && primary && primary != selected) {
        auto reading = writer.previewPosters(*primary);
        if (const auto result = co_await reading)
            found = *result;
    }
    // The page went away, or another project, locale or import was asked for meanwhile.
    if (!self || self->m_posterKey != key)
        co_return;
    self->m_posters = found;
    Q_EMIT self->changed();
    // Tested once more, because a listener of changed may have deleted the page.
    if (self)
        Q_EMIT self->postersLoaded();
}
