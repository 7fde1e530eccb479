/*
 * Turns the open project's stored snapshots and change records into the texts and rows of the
 * history screen, and writes past texts back as edits of the draft. Signals from the app, its
 * store and its listing lead to invalidate(), which marks the cached lists stale and, while the
 * page is followed, announces new content so that the getters are read again. The comparison,
 * revertField() and restoreAll() all start from shownSnapshot(), so they act on the same snapshot.
 * The timeline takes its own path: refreshTimeline() hands a row count and a reader to the row
 * model, which asks for rows when it needs them. Writes go through the project store, and
 * project() has to be checked before one is made.
 */
#include "history/HistoryModel.h"
#include "history/HistoryChangeList.h"

#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "listing/ListingModel.h"

#include "ChangeRecord.h"
#include "ListingHistory.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SnapshotRecord.h"
#include "UndoManager.h"
#include "VersionLocks.h"
#include "listing/FieldCatalog.h"
#include "text/Text.h"

#include <QUuid>

#include <algorithm>
#include <memory>

namespace {

// For display only. The raw texts travel beside the formatted ones, so a restore writes an empty
// text and not this marker.
const QString emptyText = QStringLiteral("(empty)");

QString shownText(const QString &text)
{
    return text.isEmpty() ? emptyText : text;
}

// Each word's first letter upper case, the rest lower case.
QString capitalized(const QString &text)
{
    QString out = text.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        // Only white space starts a new word, so "app-store" becomes "App-store", and in "1st" the
        // digit uses up the start and the "s" stays lower case.
        start = c.isSpace();
    }
    return out;
}

// Kinds without a branch get the flag, among them "live" and "checkpoint", which this code also
// uses.
QString kindMark(const QString &kind)
{
    if (kind == u"applied")
        return QStringLiteral("✓");
    if (kind == u"baseline")
        return QStringLiteral("⇣");
    return QStringLiteral("⚑");
}

// Branches on the same kinds as kindMark(), so a kind given its own mark there falls to "warning"
// here until it gets a branch too.
QString kindColor(const QString &kind)
{
    if (kind == u"applied")
        return QStringLiteral("success");
    if (kind == u"baseline")
        return QStringLiteral("body");
    return QStringLiteral("warning");
}

// "revert" is the word that restoreAll() and useValue() pass to the store with their edits. An
// actor without a branch gets the pencil.
QString actorMark(const QString &actor)
{
    if (actor == u"nobi")
        return QStringLiteral("✦");
    if (actor == u"import")
        return QStringLiteral("⇣");
    if (actor == u"revert")
        return QStringLiteral("↺");
    return QStringLiteral("✎");
}

// "Live 1.2, before 1.3" reads "live 1.2".
QString shortLiveLabel(const QString &label)
{
    QString text = label;
    text.replace(QStringLiteral("Live "), QStringLiteral("live "));
    const qsizetype comma = text.indexOf(u',');
    return comma < 0 ? text : text.left(comma);
}

// Such a field has one text for the whole project. The comparison therefore lists it once, with an
// empty locale code, and the restore methods put the shown locale in place of that empty code.
bool isProjectWide(ListingFieldKey key)
{
    return !FieldCatalog::spec(key).isLocalized();
}

// Saving a checkpoint undoes by removing it; redo writes it again as it was.
void registerCheckpointUndo(ProjectStore *store, ProjectRecord *project, SnapshotRecord *snapshot)
{
    UndoManager *undo = store->undoManager();
    if (!undo)
        return;
    // The undo entry can outlive all three objects, so it holds guarded pointers that turn null
    // when their object is destroyed. A project can also still exist while marked as deleted,
    // which is why isDeleted() is asked as well.
    QPointer<ProjectStore> storeRef(store);
    QPointer<ProjectRecord> projectRef(project);
    QPointer<SnapshotRecord> snapshotRef(snapshot);
    undo->registerUndo(QStringLiteral("Save Checkpoint"), [storeRef, projectRef, snapshotRef] {
        if (!storeRef || !projectRef || projectRef->isDeleted() || !snapshotRef)
            return;
        // The values are copied before deleteRecord(), because redo has to build the checkpoint
        // again when the record is gone.
        const QString label = snapshotRef->label();
        const QString kind = snapshotRef->kind();
        const QByteArray payload = snapshotRef->payload();
        const std::optional<qint64> score = snapshotRef->score();
        const QDateTime date = snapshotRef->date();
        storeRef->context()->deleteRecord(snapshotRef.data());
        storeRef->save();
        if (UndoManager *manager = storeRef->undoManager()) {
            // Registered while the undo runs, this entry is the redo step. It captures the copied
            // values and the guarded pointers, not the old record.
            manager->registerUndo(QStringLiteral("Save Checkpoint"), [=] {
                if (!storeRef || !projectRef || projectRef->isDeleted())
                    return;
                auto *again = new SnapshotRecord(label, kind, payload, score, date);
                projectRef->appendSnapshot(again);
                storeRef->save();
                // The rebuilt checkpoint is a new object, so the next undo must be tied to it; the
                // earlier guarded pointer refers to the deleted record. This call is what lets
                // undo and redo alternate any number of times.
                registerCheckpointUndo(storeRef.data(), projectRef.data(), again);
            });
        }
    });
}

} // namespace

// Without an app, project() is null and the getters return their fallbacks until setApp() is
// called.
HistoryModel::HistoryModel(QObject *parent) : QObject(parent), m_timelineRows(new HistoryChangeList(this)) { }

HistoryModel::HistoryModel(AppModel *app, QObject *parent)
    : QObject(parent)
    , m_timelineRows(new HistoryChangeList(this))
{
    setApp(app);
}

void HistoryModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    // The store is a sender of its own, so disconnecting from the app does not end this link. Left
    // in place, the former app's store would go on invalidating this model.
    disconnect(m_storeLink);
    m_app = app;
    if (m_app) {
        connect(m_app, &AppModel::listingChanged, this, &HistoryModel::followListing);
        connect(m_app, &AppModel::projectDataChanged, this, &HistoryModel::invalidate);
        if (ProjectStore *s = m_app->store())
            m_storeLink = connect(s, &ProjectStore::revisionChanged, this, &HistoryModel::invalidate);
    }
    // Runs for a null app too, which drops the former listing and marks the cached lists stale.
    followListing();
    Q_EMIT appChanged();
}

void HistoryModel::followListing()
{
    // The link is kept as a handle because the listing can be replaced while the app stays the
    // same. Without this step, locale changes in the former listing would still arrive here.
    disconnect(m_localeLink);
    m_listing = m_app ? m_app->listing() : nullptr;
    if (m_listing)
        m_localeLink = connect(m_listing, &ListingModel::localeCodeChanged, this, &HistoryModel::invalidate);
    invalidate();
}

void HistoryModel::setActive(bool active)
{
    // The second callback catches up on what invalidate() skipped while the page was hidden.
    m_shown.setActive(active, [this] { Q_EMIT activeChanged(); }, [this] { invalidate(); });
}

void HistoryModel::invalidate()
{
    // An empty list stands for "not read", so the next sortedSnapshots() sorts again even if the
    // project still holds the same records. Both caches are marked before the check below, so a
    // hidden page remembers that it is out of date at almost no cost.
    m_snapshotsRead.clear();
    m_timelineStale = true;
    if (!m_shown.follows())
        return;
    // The rows are renewed before the signal, so whoever reacts to it finds the timeline of the
    // current field and locale. On the other tab the stale flag stays set, and setTab() or
    // timeline() does the work later.
    if (m_tab == 1)
        refreshTimeline();
    Q_EMIT contentChanged();
}

// --- view state --------------------------------------------------------------------------------

void HistoryModel::setTab(int tab)
{
    // Anything but 1 counts as the first tab, so 7 and -1 both give 0.
    tab = tab == 1 ? 1 : 0;
    if (m_tab == tab)
        return;
    m_tab = tab;
    if (m_tab == 1 && m_timelineStale)
        refreshTimeline();
    Q_EMIT viewChanged();
}

void HistoryModel::setSelectedSnapshot(const QString &id)
{
    if (m_selectedSnapshot == id)
        return;
    m_selectedSnapshot = id;
    Q_EMIT viewChanged();
    // The cards' selected state and the whole comparison are announced by contentChanged, so
    // viewChanged alone would leave them as they were. The cached lists do not depend on the
    // selection, so invalidate() is not needed.
    Q_EMIT contentChanged();
}

QString HistoryModel::field() const
{
    return rawValue(m_field);
}

void HistoryModel::setField(const QString &raw)
{
    const std::optional<ListingFieldKey> key = fromRaw<ListingFieldKey>(raw);
    // A raw value that names no field is ignored and the current field stays.
    if (!key || *key == m_field)
        return;
    m_field = *key;
    Q_EMIT viewChanged();
    // The timeline belongs to one field, so its rows are stale as soon as the field changes.
    invalidate();
}

// The position counts in the catalogue's order, the same order fieldLabels() uses, so an index
// picked from the labels fits setFieldIndex().
int HistoryModel::fieldIndex() const
{
    const QList<FieldSpec> &all = FieldCatalog::all();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].key == m_field)
            return int(i);
    }
    return -1;
}

void HistoryModel::setFieldIndex(int index)
{
    const QList<FieldSpec> &all = FieldCatalog::all();
    // Indexes outside the catalogue are ignored, including the -1 that fieldIndex() gives for no
    // match.
    if (index >= 0 && index < all.size())
        setField(rawValue(all[index].key));
}

QStringList HistoryModel::fieldLabels()
{
    QStringList labels;
    for (const FieldSpec &spec : FieldCatalog::all())
        labels.append(spec.label);
    return labels;
}

void HistoryModel::setCheckpointName(const QString &name)
{
    if (m_checkpointName == name)
        return;
    m_checkpointName = name;
    Q_EMIT viewChanged();
}

// --- what the screen reads -----------------------------------------------------------------------

ProjectStore *HistoryModel::store() const
{
    return m_app ? m_app->store() : nullptr;
}

// A non-null result also means that the app, the store and the listing are there. Callers rely on
// this when they use store() or m_app without a check of their own, so the store must stay part of
// this test.
ProjectRecord *HistoryModel::project() const
{
    if (!m_listing || !store())
        return nullptr;
    ProjectRecord *p = m_listing->project();
    return p && !p->isDeleted() ? p : nullptr;
}

bool HistoryModel::isAvailable() const
{
    return project() != nullptr;
}

QString HistoryModel::localeCode() const
{
    return m_listing ? m_listing->localeCode() : QString();
}

bool HistoryModel::preparingVersion() const
{
    ProjectRecord *p = project();
    return p && (p->ascVersionEditable() || VersionLocks::hasUnpushedVersion(*p));
}

bool HistoryModel::bannerShown() const
{
    ProjectRecord *p = project();
    return p && p->ascAppID() && preparingVersion();
}

QString HistoryModel::bannerTitle() const
{
    ProjectRecord *p = project();
    if (!p)
        return {};
    // A version that exists only on this computer takes precedence over the project's own version
    // number.
    if (VersionLocks::hasUnpushedVersion(*p))
        return QStringLiteral("Version ") + VersionLocks::workingVersion(*p) + QStringLiteral(" · on this computer, not pushed");
    return QStringLiteral("Version ") + p->version() + QStringLiteral(" in progress");
}

QString HistoryModel::draftTitle() const
{
    ProjectRecord *p = project();
    if (p && p->ascAppID() && preparingVersion())
        return QStringLiteral("Version ") + VersionLocks::workingVersion(*p) + QStringLiteral(" · working draft");
    return QStringLiteral("Working draft");
}

QString HistoryModel::draftStatus() const
{
    ProjectRecord *p = project();
    if (!p)
        return {};
    if (!p->ascAppID())
        return QStringLiteral("Local project");
    // Counted only for a project with an app ID. One pending change reads "1 change not applied",
    // three read "3 changes not applied".
    const qsizetype pending = pendingChanges(p).size();
    if (pending == 0)
        return QStringLiteral("Matches App Store Connect");
    return QString::number(pending) + (pending == 1 ? QStringLiteral(" change") : QStringLiteral(" changes"))
        + QStringLiteral(" not applied");
}

int HistoryModel::currentScore() const
{
    ProjectRecord *p = project();
    return p ? m_app->scorecard(p).score() : 0;
}

QList<SnapshotRecord *> HistoryModel::sortedSnapshots() const
{
    ProjectRecord *p = project();
    if (!p)
        return {};
    // Every card and the comparison read this list: sorted again only when the project's list changed.
    const QList<SnapshotRecord *> list = p->snapshots();
    // Compares the record pointers in order, so a record added, removed or moved leads to a new
    // sort. A changed date alone does not show here; the clearing in invalidate() covers that.
    if (m_snapshotsRead.isEmpty() || list != m_snapshotsRead) {
        m_snapshotsRead = list;
        m_snapshotsSorted = list;
        // Newest first, and records with equal dates keep the project's order. shownSnapshot()
        // depends on this order to find the newest one.
        std::stable_sort(m_snapshotsSorted.begin(), m_snapshotsSorted.end(),
                         [](const SnapshotRecord *a, const SnapshotRecord *b) { return a->date() > b->date(); });
    }
    return m_snapshotsSorted;
}

QList<HistorySnapshot> HistoryModel::snapshots() const
{
    QList<HistorySnapshot> out;
    for (const SnapshotRecord *s : sortedSnapshots()) {
        HistorySnapshot card;
        card.id = s->id().toString(QUuid::WithoutBraces);
        card.mark = kindMark(s->kind());
        card.markColor = kindColor(s->kind());
        card.label = s->label();
        card.meta = capitalized(s->kind()) + QStringLiteral(" · ") + LocaleNames::mediumDateTime(s->date());
        // A score of 0 shows as "0"; only a missing score leaves the text empty.
        card.score = s->score() ? QString::number(*s->score()) : QString();
        // Compared as text, so the selected id has to be in the form without braces written above.
        card.selected = card.id == m_selectedSnapshot;
        out.append(card);
    }
    return out;
}

SnapshotRecord *HistoryModel::shownSnapshot() const
{
    const QList<SnapshotRecord *> list = sortedSnapshots();
    if (list.isEmpty())
        return nullptr;
    // An empty or malformed id parses to a null UUID, which skips the search. An id whose snapshot
    // is gone, as after undoing a checkpoint, finds no match and falls through to the default
    // choice.
    const QUuid selected = QUuid::fromString(m_selectedSnapshot);
    if (!selected.isNull()) {
        for (SnapshotRecord *s : list) {
            if (s->id() == selected)
                return s;
        }
    }
    // The list is newest first, so the first "live" entry found is the newest one.
    if (preparingVersion()) {
        for (SnapshotRecord *s : list) {
            if (s->kind() == u"live")
                return s;
        }
    }
    return list.first();
}

QString HistoryModel::comparisonTitle() const
{
    SnapshotRecord *s = shownSnapshot();
    if (!s)
        return {};
    // The card compares the shown locale only when the snapshot holds it; otherwise its blocks are
    // the project-wide fields and the other locales', each marked with its own code.
    const std::optional<ListingSnapshot> old = listing(s);
    // Testing `!old` first keeps an unreadable snapshot from being dereferenced, and its title
    // still names the locale.
    const QString locale = !old || old->locales.contains(localeCode()) ? QStringLiteral(" · ") + localeCode() : QString();
    // preparingVersion() is true only with a project, so project() can be dereferenced here. With
    // a snapshot labelled "Live 1.2, before 1.3", working version 1.3 and locale en-US, the title
    // reads "What 1.3 changes vs live 1.2 · en-US".
    if (s->kind() == u"live" && preparingVersion())
        return QStringLiteral("What ") + VersionLocks::workingVersion(*project()) + QStringLiteral(" changes vs ")
            + shortLiveLabel(s->label()) + locale;
    return QStringLiteral("“") + s->label() + QStringLiteral("” vs your draft") + locale;
}

bool HistoryModel::comparisonReadable() const
{
    SnapshotRecord *s = shownSnapshot();
    return s && listing(s).has_value();
}

// The shown locale field by field, then every other locale that the snapshot holds and the project
// still has: exactly what "Restore all" would change. A text field a held locale lacks was empty then.
QList<HistoryDifference> HistoryModel::differencesOf(SnapshotRecord *snapshot,
                                                     const std::optional<ListingSnapshot> &old) const
{
    QList<HistoryDifference> out;
    ProjectRecord *p = project();
    if (!snapshot || !old || !p)
        return out;
    ProjectStore *s = store();
    const QString shown = localeCode();
    auto add = [&](ListingFieldKey key, const QString &code, const QString &was, bool other) {
        const QString now = s->value(p, key, code);
        if (Text::equal(was, now))
            return;
        HistoryDifference d;
        d.field = rawValue(key);
        // restoreAll() and revertField() read the empty code as "use the shown locale".
        d.localeCode = isProjectWide(key) ? QString() : code;
        d.otherLocale = other;
        d.label = FieldCatalog::spec(key).label;
        d.snapshotText = was;
        d.draftText = now;
        d.snapshotLine = shownText(was);
        d.draftLine = QStringLiteral("now: ") + shownText(now);
        out.append(d);
    };
    // A locale the snapshot does not hold keeps the draft's texts: they are neither shown nor restored.
    const bool holdsShown = old->locales.contains(shown);
    for (const FieldSpec &spec : FieldCatalog::all()) {
        // Project-wide fields are compared even when the snapshot lacks the shown locale.
        if (!isProjectWide(spec.key) && !holdsShown)
            continue;
        add(spec.key, shown, fieldText(*old, spec.key, shown), false);
    }
    // Walking the project's locales leaves out those removed since. With en, de and fr in the
    // project, en, de and ja in the snapshot and en shown, this loop compares only de: fr is not
    // in the snapshot and ja is not in the project.
    for (const LocaleRecord *locale : p->locales()) {
        const QString code = locale->code();
        if (code == shown || !old->locales.contains(code))
            continue;
        const QMap<QString, QString> &texts = old->locales[code];
        for (const FieldSpec &spec : FieldCatalog::all()) {
            // Project-wide fields were handled in the first loop; adding them here would list them
            // once more for each locale.
            if (!isProjectWide(spec.key))
                add(spec.key, code, texts.value(rawValue(spec.key)), true);
        }
    }
    return out;
}

QList<HistoryDifference> HistoryModel::differences() const
{
    SnapshotRecord *s = shownSnapshot();
    return s ? differencesOf(s, listing(s)) : QList<HistoryDifference>{};
}

bool HistoryModel::canRestoreAll() const
{
    return !differences().isEmpty();
}

QString HistoryModel::localesNote(bool added) const
{
    SnapshotRecord *s = shownSnapshot();
    ProjectRecord *p = project();
    const std::optional<ListingSnapshot> old = s ? listing(s) : std::nullopt;
    if (!old || !p)
        return {};
    QStringList codes;
    // The two directions mirror each other. With en and fr in the project and en and ja in the
    // snapshot, the added note names fr and the removed note names ja.
    if (added) {
        for (const LocaleRecord *locale : p->locales()) {
            if (!old->locales.contains(locale->code()))
                codes.append(locale->code());
        }
    } else {
        for (auto it = old->locales.cbegin(); it != old->locales.cend(); ++it) {
            if (!store()->locale(p, it.key()))
                codes.append(it.key());
        }
    }
    if (codes.isEmpty())
        return {};
    return (added ? QStringLiteral("Languages added since this snapshot keep their texts: ")
                  : QStringLiteral("Languages removed since this snapshot stay removed: "))
        + codes.join(QStringLiteral(", ")) + QStringLiteral(".");
}

HistoryChange HistoryModel::card(const HistoryChangeRow &row)
{
    HistoryChange card;
    card.id = row.id.toString(QUuid::WithoutBraces);
    card.mark = actorMark(row.actor);
    card.meta = capitalized(row.actor) + QStringLiteral(" · ") + LocaleNames::mediumDateTime(row.date);
    if (row.note)
        card.meta += QStringLiteral(" · ") + *row.note;
    // These texts may hold the "(empty)" marker, so a write must take its text from the row and
    // not from the card.
    card.before = shownText(row.before);
    card.after = shownText(row.after);
    return card;
}

QList<HistoryChangeRow> HistoryModel::timelineRowsNow() const
{
    QList<HistoryChangeRow> out;
    ProjectRecord *p = project();
    if (!p)
        return out;
    const QString code = localeCode();
    for (const ChangeRecord *change : store()->history(p, m_field)) {
        // An entry without a locale code is kept whatever locale is shown; one with a code is kept
        // only for its own locale.
        if (change->localeCode() && *change->localeCode() != code)
            continue;
        // The values fill HistoryChangeRow by position, so their order must follow its fields.
        // Before and after have the same type, and swapping them would still compile.
        out.append({change->id(), change->actor(), change->date(), change->note(), change->before(), change->after()});
    }
    return out;
}

void HistoryModel::refreshTimeline() const
{
    // Cleared before the rows are set, so a call to timeline() made while setRows() runs does not
    // start another refresh.
    m_timelineStale = false;
    ProjectRecord *p = project();
    ModelContext *context = p ? p->modelContext() : nullptr;
    const QString field = rawValue(m_field);
    const QString code = localeCode();
    // Saved, the field's entries are counted in the file and read a page at a time as the view
    // reaches them, so a long history costs what is shown; else from the records.
    if (const std::optional<ModelContext::FieldHistoryCount> counted =
            context ? context->countFieldHistory(p, field, code) : std::nullopt) {
        const ModelContext::FieldHistoryCount parts = *counted;
        // The reader is kept by the row model and runs long after this method returns, so it holds
        // a guarded pointer to the project and asks for its context at each read. It also carries
        // the counted parts, so every page is read against the same count.
        m_timelineRows->setRows(parts.total(), [project = QPointer<ProjectRecord>(p), field, code, parts](qsizetype from,
                                                                                                        qsizetype rows) {
            QList<HistoryChangeRow> out;
            ModelContext *source = project ? project->modelContext() : nullptr;
            const std::optional<QList<StoredChange>> read =
                source ? source->readFieldHistory(project, field, code, parts, from, rows) : std::nullopt;
            // A failed read gives no rows, and the row model then shows empty ones for those
            // positions.
            if (!read)
                return out;
            out.reserve(read->size());
            for (const StoredChange &change : *read)
                out.append({change.id, change.actor, change.date, change.note, change.before, change.after});
            return out;
        });
        return;
    }
    // The reader is stored in a std::function, which may be copied; the shared pointer lets all
    // copies use one list. With no project the list is empty, which clears the rows of the former
    // one.
    auto rows = std::make_shared<const QList<HistoryChangeRow>>(timelineRowsNow());
    // Taken before the next line moves the pointer into the reader.
    const qsizetype count = rows->size();
    // mid() stops at the end of the list: with 45 rows, asking for 40 from position 40 gives the
    // last 5.
    m_timelineRows->setRows(count, [rows = std::move(rows)](qsizetype from, qsizetype n) { return rows->mid(from, n); });
}

// Filled while "By field" shows it: the history is not read while another tab is shown.
HistoryChangeList *HistoryModel::timelineRows() const
{
    return m_timelineRows;
}

QList<HistoryChange> HistoryModel::timeline() const
{
    if (m_timelineStale)
        refreshTimeline();
    QList<HistoryChange> out;
    // row() returns a reference into a page that a later read may drop, so each row becomes a card
    // before the next is asked for. This walks the entire history, unlike a view on
    // timelineRows().
    for (int i = 0; i < m_timelineRows->count(); ++i)
        out.append(card(m_timelineRows->row(i)));
    return out;
}

QString HistoryModel::timelineEmptyText() const
{
    return QStringLiteral("No changes to ") + FieldCatalog::spec(m_field).label + QStringLiteral(" yet.");
}

// --- writes ----------------------------------------------------------------------------------------

void HistoryModel::saveCheckpoint()
{
    ProjectRecord *p = project();
    if (!p)
        return;
    const QString label = m_checkpointName.isEmpty() ? QStringLiteral("Checkpoint") : m_checkpointName;
    const int score = currentScore();
    SnapshotRecord *snapshot = store()->snapshot(p, label, QStringLiteral("checkpoint"), score);
    registerCheckpointUndo(store(), p, snapshot);
    // Emptied last, since the label above is made from it.
    setCheckpointName(QString());
}

void HistoryModel::revertField(const QString &field, const QString &localeCode)
{
    ProjectRecord *p = project();
    SnapshotRecord *s = shownSnapshot();
    const std::optional<ListingFieldKey> key = fromRaw<ListingFieldKey>(field);
    // An unreadable snapshot has nothing to take back.
    if (!p || !s || !key || !listing(s))
        return;
    // The empty code of a project-wide difference becomes the shown locale.
    store()->restoreField(*key, localeCode.isEmpty() ? this->localeCode() : localeCode, s, p);
}

void HistoryModel::restoreAll()
{
    ProjectRecord *p = project();
    SnapshotRecord *s = shownSnapshot();
    if (!p || !s)
        return;
    // Locales removed since the snapshot stay removed: only what the comparison lists is written.
    const QList<HistoryDifference> diffs = differencesOf(s, listing(s));
    // Without differences there is no save and no undo step.
    if (diffs.isEmpty())
        return;
    const QString note = QStringLiteral("Restored “") + s->label() + QStringLiteral("”");
    const QString shown = localeCode();
    ProjectStore *st = store();
    st->asOneSave([&] {
        for (const HistoryDifference &d : diffs) {
            if (const std::optional<ListingFieldKey> key = fromRaw<ListingFieldKey>(d.field))
                st->edit(d.snapshotText, *key, p, d.localeCode.isEmpty() ? shown : d.localeCode,
                         QStringLiteral("revert"), note);
        }
    });
}

void HistoryModel::useValue(const QString &changeID)
{
    ProjectRecord *p = project();
    if (!p)
        return;
    const QUuid id = QUuid::fromString(changeID);
    // The card clicked was read with its page; an entry's texts never change once written. The
    // text is copied: the save replaces the rows read.
    if (const HistoryChangeRow *row = m_timelineStale ? nullptr : m_timelineRows->findRead(id)) {
        const QString after = row->after;
        store()->edit(after, m_field, p, localeCode(), QStringLiteral("revert"), QStringLiteral("Restored a past value"));
        return;
    }
    // Used when the timeline is stale or the entry is not among the pages kept. The match is by id
    // alone, the text goes to the shown locale, and an id that is not found writes nothing.
    for (ChangeRecord *change : store()->history(p, m_field)) {
        if (change->id() != id)
            continue;
        store()->edit(change->after(), m_field, p, localeCode(), QStringLiteral("revert"),
                      QStringLiteral("Restored a past value"));
        return;
    }
}

void HistoryModel::seeWhatsGoingOut()
{
    if (m_app)
        m_app->navigate(Screen::updates);
}
