#include "app/AppModel.h"
#include "history/HistoryChangeList.h"
#include "history/HistoryModel.h"
#include "listing/ListingModel.h"

#include "ChangeRecord.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "SnapshotRecord.h"
#include "UndoManager.h"

#include <QSignalSpy>
#include <QTest>

#include <unicode/locid.h>

using Key = ListingFieldKey;

namespace {

QStringList labels(const QList<HistorySnapshot> &cards)
{
    QStringList out;
    for (const HistorySnapshot &c : cards)
        out.append(c.mark + QLatin1Char(' ') + c.label + QStringLiteral(" | ") + c.meta + QStringLiteral(" | ") + c.score);
    return out;
}

QStringList lines(const QList<HistoryDifference> &diffs)
{
    QStringList out;
    for (const HistoryDifference &d : diffs)
        out.append(d.label + QLatin1Char('@') + d.localeCode + QStringLiteral(": ") + d.snapshotLine + QStringLiteral(" / ")
                   + d.draftLine);
    return out;
}

} // namespace

class TestHistoryModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    ProjectRecord *m_project = nullptr;
    ProjectStore *m_store = nullptr;

    void advance(int minutes) { m_rig->manualClock.advance(minutes * 60.0); }

    // The sample (baseline at 10:00, en-US and de-DE, linked, version editable) with a French
    // locale added, an applied snapshot at 11:00 holding all three, then edits in en-US, de-DE and
    // the category, the French locale removed, an assistant checkpoint at 13:00 and, dated 10:30,
    // a snapshot whose payload does not decode.
    HistoryModel &makeFixture()
    {
        AppModel &app = m_rig->makeApp(Screen::history);
        m_project = m_rig->openLinkedSample();
        m_store = &m_rig->store();
        m_project->appendLocale(new LocaleRecord(QStringLiteral("fr-FR"), false,
                                                 {{QStringLiteral("name"), QStringLiteral("FoodCal : calories")}}));
        m_store->save();
        advance(60);
        m_store->snapshot(m_project, QStringLiteral("Applied 2.4"), QStringLiteral("applied"), 64);
        advance(60);
        m_store->edit(QStringLiteral("Snap a meal, see calories"), Key::subtitle, m_project, QStringLiteral("en-US"),
                      QStringLiteral("user"));
        m_store->edit(QStringLiteral("FoodCal: Kalorien"), Key::name, m_project, QStringLiteral("de-DE"),
                      QStringLiteral("nobi"), QStringLiteral("Shorter name"));
        m_store->edit(QStringLiteral("Food & Drink"), Key::category, m_project, QStringLiteral("en-US"),
                      QStringLiteral("user"));
        m_store->context()->deleteRecord(m_store->locale(m_project, QStringLiteral("fr-FR")));
        m_store->save();
        advance(60);
        m_store->snapshot(m_project, QStringLiteral("Nobi audit"), QStringLiteral("checkpoint"), 70);
        m_project->appendSnapshot(new SnapshotRecord(QStringLiteral("Broken copy"), QStringLiteral("checkpoint"),
                                                     QByteArrayLiteral("{\"copyright\": 3"), std::nullopt,
                                                     m_rig->manualClock.now().addSecs(-150 * 60)));
        m_store->save();
        m_history = std::make_unique<HistoryModel>(&app);
        return *m_history;
    }

    QString idOf(const QString &label) const
    {
        for (const HistorySnapshot &s : m_history->snapshots()) {
            if (s.label == label)
                return s.id;
        }
        return {};
    }

    std::unique_ptr<HistoryModel> m_history;

private Q_SLOTS:
    void initTestCase()
    {
        // Dates read as an American desktop in UTC writes them.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getUS(), status);
        QVERIFY(U_SUCCESS(status));
        qputenv("TZ", "UTC");
    }

    void init() { m_rig = std::make_unique<ScreenRig>(); }
    void cleanup()
    {
        m_history.reset();
        m_rig.reset();
    }

    void snapshotListAndShownSnapshot()
    {
        HistoryModel &model = makeFixture();
        QVERIFY(model.isAvailable());
        QCOMPARE(labels(model.snapshots()),
                 (QStringList{u"⚑ Nobi audit | Checkpoint · May 4, 2031, 1:00\u202FPM | 70"_qs,
                              u"✓ Applied 2.4 | Applied · May 4, 2031, 11:00\u202FAM | 64"_qs,
                              u"⚑ Broken copy | Checkpoint · May 4, 2031, 10:30\u202FAM | "_qs,
                              u"⇣ Sample listing | Baseline · May 4, 2031, 10:00\u202FAM | "_qs}));
        QCOMPARE(model.snapshots().at(1).markColor, u"success"_qs);
        QCOMPARE(model.snapshots().at(3).markColor, u"body"_qs);
        QVERIFY(model.bannerShown());
        QCOMPARE(model.bannerTitle(), u"Version 2.4 in progress"_qs);
        QCOMPARE(model.draftTitle(), u"Version 2.4 · working draft"_qs);
        QVERIFY(model.draftStatus().endsWith(u" changes not applied"_qs));

        // No live snapshot: the newest is shown, and no card is highlighted.
        QCOMPARE(model.comparisonTitle(), u"“Nobi audit” vs your draft · en-US"_qs);
        for (const HistorySnapshot &s : model.snapshots())
            QVERIFY(!s.selected);

        // A live snapshot is shown while the version is prepared, even under a newer one.
        m_store->snapshotLive(m_project, QStringLiteral("2.5"));
        advance(10);
        m_store->snapshot(m_project, QStringLiteral("Applied 2.4 again"), QStringLiteral("applied"), 66);
        QCOMPARE(model.comparisonTitle(), u"What 2.4 changes vs live 2.4 · en-US"_qs);
        model.setSelectedSnapshot(idOf(u"Applied 2.4 again"_qs));
        QCOMPARE(model.comparisonTitle(), u"“Applied 2.4 again” vs your draft · en-US"_qs);
        QVERIFY(model.snapshots().first().selected);

        // A selection that goes away falls back to the rules.
        m_store->context()->deleteRecord(model.shownSnapshot());
        m_store->save();
        QVERIFY(model.comparisonTitle().startsWith(u"What "_qs));

        // Not linked: no banner, a plain working draft.
        m_project->setAscAppID(std::nullopt);
        m_project->setAscVersionEditable(false);
        m_store->save();
        QVERIFY(!model.bannerShown());
        QCOMPARE(model.draftTitle(), u"Working draft"_qs);
        QCOMPARE(model.draftStatus(), u"Local project"_qs);
    }

    void differencesPerFieldAndLocale()
    {
        HistoryModel &model = makeFixture();
        model.setSelectedSnapshot(idOf(u"Applied 2.4"_qs));
        QVERIFY(model.comparisonReadable());
        QCOMPARE(lines(model.differences()),
                 (QStringList{u"Subtitle@en-US: Track food fast / now: Snap a meal, see calories"_qs,
                              u"Category@: Health & Fitness / now: Food & Drink"_qs,
                              u"Name@de-DE: FoodCal: Kalorienzähler / now: FoodCal: Kalorien"_qs}));
        QVERIFY(model.differences().last().otherLocale);
        QCOMPARE(model.removedLocalesNote(), u"Languages removed since this snapshot stay removed: fr-FR."_qs);
        QVERIFY(model.addedLocalesNote().isEmpty());
        QVERIFY(model.canRestoreAll());

        // Seen from German, the English subtitle is the other locale's difference.
        m_rig->app()->listing()->setLocaleCode(QStringLiteral("de-DE"));
        QCOMPARE(model.comparisonTitle(), u"“Applied 2.4” vs your draft · de-DE"_qs);
        QCOMPARE(lines(model.differences()),
                 (QStringList{u"Name@de-DE: FoodCal: Kalorienzähler / now: FoodCal: Kalorien"_qs,
                              u"Category@: Health & Fitness / now: Food & Drink"_qs,
                              u"Subtitle@en-US: Track food fast / now: Snap a meal, see calories"_qs}));

        // The latest checkpoint matches the draft everywhere.
        model.setSelectedSnapshot(idOf(u"Nobi audit"_qs));
        QVERIFY(model.differences().isEmpty());
        QVERIFY(!model.canRestoreAll());
        QVERIFY(model.removedLocalesNote().isEmpty());

        // A snapshot that cannot be read lists nothing and takes nothing back.
        model.setSelectedSnapshot(idOf(u"Broken copy"_qs));
        QVERIFY(!model.comparisonReadable());
        QVERIFY(model.differences().isEmpty());
        QVERIFY(!model.canRestoreAll());
        const qsizetype changes = m_project->changes().size();
        model.restoreAll();
        model.revertField(u"subtitle"_qs, u"de-DE"_qs);
        QCOMPARE(m_project->changes().size(), changes);
    }

    void writeActionsUndoInOneStep()
    {
        HistoryModel &model = makeFixture();
        UndoManager undo;
        m_store->setUndoManager(&undo);
        const QString subtitle = u"Snap a meal, see calories"_qs;

        // Checkpoint: named as typed, the current score, undone and redone as one step.
        const qint64 revision = m_store->revision();
        advance(5);
        model.setCheckpointName(QStringLiteral("  "));
        model.saveCheckpoint();
        QCOMPARE(m_store->revision(), revision + 1);
        QCOMPARE(model.checkpointName(), QString());
        QCOMPARE(model.snapshots().first().label, u"  "_qs);
        QCOMPARE(model.snapshots().first().score, QString::number(model.currentScore()));
        advance(5);
        model.saveCheckpoint();
        QCOMPARE(model.snapshots().first().label, u"Checkpoint"_qs);
        QCOMPARE(model.snapshots().size(), 6);
        undo.undo();
        QCOMPARE(model.snapshots().size(), 5);
        undo.redo();
        QCOMPARE(model.snapshots().size(), 6);
        QCOMPARE(model.snapshots().first().label, u"Checkpoint"_qs);

        // Revert one field: one change with the snapshot's name, one undo step.
        model.setSelectedSnapshot(idOf(u"Applied 2.4"_qs));
        model.revertField(u"subtitle"_qs, u"en-US"_qs);
        QCOMPARE(m_store->value(m_project, Key::subtitle, u"en-US"_qs), u"Track food fast"_qs);
        QCOMPARE(m_project->changes().last()->actor(), u"revert"_qs);
        QCOMPARE(m_project->changes().last()->note(), std::optional(u"Reverted to “Applied 2.4”"_qs));
        QCOMPARE(model.differences().size(), 2);
        undo.undo();
        QCOMPARE(m_store->value(m_project, Key::subtitle, u"en-US"_qs), subtitle);

        // Restore all: both locales and the category in one save and one undo step; the French
        // locale removed since stays removed.
        const qsizetype before = m_project->changes().size();
        const qint64 beforeRestore = m_store->revision();
        model.restoreAll();
        QCOMPARE(m_store->revision(), beforeRestore + 1);
        QCOMPARE(m_store->value(m_project, Key::subtitle, u"en-US"_qs), u"Track food fast"_qs);
        QCOMPARE(m_store->value(m_project, Key::name, u"de-DE"_qs), u"FoodCal: Kalorienzähler"_qs);
        QCOMPARE(m_store->value(m_project, Key::category, u"en-US"_qs), u"Health & Fitness"_qs);
        QVERIFY(!m_store->locale(m_project, u"fr-FR"_qs));
        QCOMPARE(m_project->changes().size(), before + 3);
        for (qsizetype i = before; i < m_project->changes().size(); ++i)
            QCOMPARE(m_project->changes().at(i)->note(), std::optional(u"Restored “Applied 2.4”"_qs));
        QVERIFY(model.differences().isEmpty());
        undo.undo();
        QCOMPARE(m_store->value(m_project, Key::subtitle, u"en-US"_qs), subtitle);
        QCOMPARE(m_store->value(m_project, Key::name, u"de-DE"_qs), u"FoodCal: Kalorien"_qs);
        QCOMPARE(m_store->value(m_project, Key::category, u"en-US"_qs), u"Food & Drink"_qs);

        // Use a past value: the text the change wrote; nothing when it is still in place.
        model.setField(u"subtitle"_qs);
        const QList<HistoryChange> timeline = model.timeline();
        QVERIFY(timeline.size() >= 3);
        const qsizetype count = m_project->changes().size();
        model.useValue(timeline.first().id);
        QCOMPARE(m_project->changes().size(), count);
        QCOMPARE(timeline.at(1).after, u"Track food fast"_qs);
        model.useValue(timeline.at(1).id);
        QCOMPARE(m_store->value(m_project, Key::subtitle, u"en-US"_qs), u"Track food fast"_qs);
        QCOMPARE(m_project->changes().last()->note(), std::optional(u"Restored a past value"_qs));
        undo.undo();
        QCOMPARE(m_store->value(m_project, Key::subtitle, u"en-US"_qs), subtitle);
        m_store->setUndoManager(nullptr);
    }

    // A locale added after the snapshot: its texts are not the snapshot's to restore, so they are
    // neither listed nor emptied; project-wide fields still are.
    void restoreKeepsTextsTheSnapshotDoesNotHold()
    {
        HistoryModel &model = makeFixture();
        m_project->appendLocale(new LocaleRecord(QStringLiteral("ja-JP"), false,
                                                 {{QStringLiteral("name"), QStringLiteral("フードカル")}}));
        m_store->save();
        m_rig->app()->listing()->setLocaleCode(QStringLiteral("ja-JP"));
        model.setSelectedSnapshot(idOf(u"Applied 2.4"_qs));
        for (const HistoryDifference &d : model.differences())
            QVERIFY2(d.localeCode != u"ja-JP"_qs, qPrintable(d.field));
        // The card names no locale it does not compare, and says what became of the added one.
        QCOMPARE(model.comparisonTitle(), u"“Applied 2.4” vs your draft"_qs);
        QCOMPARE(model.addedLocalesNote(), u"Languages added since this snapshot keep their texts: ja-JP."_qs);
        m_rig->app()->listing()->setLocaleCode(QStringLiteral("en-US"));
        QCOMPARE(model.comparisonTitle(), u"“Applied 2.4” vs your draft · en-US"_qs);
        QCOMPARE(model.addedLocalesNote(), u"Languages added since this snapshot keep their texts: ja-JP."_qs);
        QVERIFY(model.canRestoreAll());
        model.restoreAll();
        QCOMPARE(m_store->value(m_project, Key::name, u"ja-JP"_qs), u"フードカル"_qs);
        QCOMPARE(m_store->value(m_project, Key::category, u"en-US"_qs), u"Health & Fitness"_qs);
        QCOMPARE(m_store->value(m_project, Key::subtitle, u"en-US"_qs), u"Track food fast"_qs);
    }

    // A snapshot whose locale lacks a field held it empty: the field is listed, reverted and restored
    // to empty. New snapshots record such fields, so both kinds compare alike.
    void fieldTheSnapshotLeftOutWasEmpty()
    {
        HistoryModel &model = makeFixture();
        const QString english = QStringLiteral("en-US");
        QMap<QString, QString> texts = m_store->locale(m_project, english)->values();
        texts.remove(QStringLiteral("promotionalText"));
        ListingSnapshot old;
        old.primaryCategory = m_project->primaryCategory();
        old.secondaryCategory = m_project->secondaryCategory();
        old.copyright = m_project->copyright();
        old.locales.insert(english, texts);
        old.locales.insert(QStringLiteral("de-DE"), m_store->locale(m_project, QStringLiteral("de-DE"))->values());
        advance(5);
        m_project->appendSnapshot(new SnapshotRecord(QStringLiteral("Older copy"), QStringLiteral("checkpoint"),
                                                     old.encode(), std::nullopt, m_rig->manualClock.now()));
        m_store->save();
        const QString promo = m_store->value(m_project, Key::promotionalText, english);
        QVERIFY(!promo.isEmpty());

        model.setSelectedSnapshot(idOf(u"Older copy"_qs));
        QCOMPARE(lines(model.differences()), QStringList{u"Promotional text@en-US: (empty) / now: "_qs + promo});
        model.revertField(u"promotionalText"_qs, english);
        QCOMPARE(m_store->value(m_project, Key::promotionalText, english), QString());
        QVERIFY(model.differences().isEmpty());

        m_store->edit(promo, Key::promotionalText, m_project, english, QStringLiteral("user"));
        model.restoreAll();
        QCOMPARE(m_store->value(m_project, Key::promotionalText, english), QString());

        // Taken now, with the promotional text empty: the snapshot holds it as an empty text.
        const std::optional<ListingSnapshot> taken = listing(m_store->snapshot(m_project, u"Now"_qs, u"checkpoint"_qs));
        QVERIFY(taken);
        QVERIFY(taken->locales.value(english).contains(u"promotionalText"_qs));
        QCOMPARE(taken->locales.value(english).value(u"promotionalText"_qs), QString());
    }

    // A new local project's first snapshot is not identical to a draft written since.
    void newProjectBaselineListsWrittenFields()
    {
        AppModel &app = m_rig->makeApp(Screen::history);
        app.createProject(u"Tally"_qs, u"iOS"_qs, QString(), u"en-US"_qs);
        m_store = &m_rig->store();
        m_project = app.project();
        m_store->edit(u"Count anything"_qs, Key::subtitle, m_project, u"en-US"_qs, u"user"_qs);
        m_store->edit(u"tally,counter"_qs, Key::keywords, m_project, u"en-US"_qs, u"user"_qs);
        m_history = std::make_unique<HistoryModel>(&app);
        QCOMPARE(lines(m_history->differences()),
                 (QStringList{u"Subtitle@en-US: (empty) / now: Count anything"_qs,
                              u"Keyword field@en-US: (empty) / now: tally,counter"_qs}));
    }

    void timelineOfOneFieldAndLocale()
    {
        HistoryModel &model = makeFixture();
        QCOMPARE(model.field(), u"subtitle"_qs);
        QCOMPARE(model.timeline().size(), 1);
        const HistoryChange change = model.timeline().first();
        QCOMPARE(change.mark, u"✎"_qs);
        QCOMPARE(change.meta, u"User · May 4, 2031, 12:00\u202FPM"_qs);
        QCOMPARE(change.before, u"Track food fast"_qs);

        // German changes are not listed in English; the category has no locale and always is.
        model.setField(u"name"_qs);
        QVERIFY(model.timeline().isEmpty());
        QCOMPARE(model.timelineEmptyText(), u"No changes to Name yet."_qs);
        m_rig->app()->listing()->setLocaleCode(QStringLiteral("de-DE"));
        QCOMPARE(model.timeline().size(), 1);
        QCOMPARE(model.timeline().first().mark, u"✦"_qs);
        QCOMPARE(model.timeline().first().meta, u"Nobi · May 4, 2031, 12:00\u202FPM · Shorter name"_qs);
        model.setFieldIndex(HistoryModel::fieldLabels().indexOf(u"Category"_qs));
        QCOMPARE(model.field(), u"category"_qs);
        QCOMPARE(model.timeline().size(), 1);
        QCOMPARE(model.timeline().first().before, u"Health & Fitness"_qs);
    }

    // The rows a view shows: filled only while "By field" is shown, once per change; a new edit
    // goes on top as an insertion, so the rows below keep their delegates.
    void timelineRowsFollowTheStoreWhileShown()
    {
        HistoryModel &model = makeFixture();
        HistoryChangeList *rows = model.timelineRows();
        QCOMPARE(rows->count(), 0);
        m_store->edit(QStringLiteral("Count every bite"), Key::subtitle, m_project, QStringLiteral("en-US"),
                      QStringLiteral("user"));
        QCOMPARE(rows->count(), 0);

        model.setTab(1);
        QCOMPARE(rows->count(), 2);
        QCOMPARE(rows->data(rows->index(0), HistoryChangeList::AfterRole).toString(), u"Count every bite"_qs);
        QCOMPARE(rows->data(rows->index(1), HistoryChangeList::MetaRole).toString(), u"User · May 4, 2031, 12:00 PM"_qs);

        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        advance(5);
        m_store->edit(QStringLiteral("Meals in a snap"), Key::subtitle, m_project, QStringLiteral("en-US"),
                      QStringLiteral("user"));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(rows->count(), 3);
        QCOMPARE(rows->data(rows->index(0), HistoryChangeList::AfterRole).toString(), u"Meals in a snap"_qs);

        // A save elsewhere leaves the rows as they are; another field replaces them.
        m_store->edit(QStringLiteral("FoodCal Pro"), Key::name, m_project, QStringLiteral("en-US"), QStringLiteral("user"));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(reset.count(), 0);
        model.setField(u"name"_qs);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(rows->count(), 1);
        QCOMPARE(rows->data(rows->index(0), HistoryChangeList::AfterRole).toString(), u"FoodCal Pro"_qs);
    }

    // A long timeline reads its rows as they are asked for, the same rows in the same order as the
    // store's walk of every entry; one built while an entry is unsaved (from the records) and built
    // again once it is saved (from the file) is the same timeline, so the view keeps its rows.
    void longTimelineReadsTheWalksRows()
    {
        HistoryModel &model = makeFixture();
        // More pages than the list keeps.
        for (int i = 0; i < 600; ++i) {
            // Every fourth pair shares its date: the later written comes first.
            if (i % 4 != 1)
                advance(1);
            m_store->edit(QStringLiteral("Edit %1").arg(i), i % 3 ? Key::subtitle : Key::name, m_project,
                          i % 5 ? QStringLiteral("en-US") : QStringLiteral("de-DE"), QStringLiteral("user"));
        }
        model.setTab(1);
        HistoryChangeList *rows = model.timelineRows();
        QList<QString> walked;
        for (const ChangeRecord *change : m_store->history(m_project, Key::subtitle)) {
            if (!change->localeCode() || *change->localeCode() == u"en-US")
                walked.append(change->id().toString(QUuid::WithoutBraces));
        }
        QVERIFY(walked.size() > HistoryChangeList::pageSize * HistoryChangeList::keptPages);
        QCOMPARE(rows->count(), walked.size());
        // A row past the first page first.
        QCOMPARE(rows->data(rows->index(int(walked.size()) - 1), HistoryChangeList::IdRole).toString(), walked.last());
        QList<QString> shown;
        for (const HistoryChange &change : model.timeline())
            shown.append(change.id);
        QCOMPARE(shown, walked);

        advance(1);
        m_project->appendChange(new ChangeRecord(QStringLiteral("en-US"), QStringLiteral("subtitle"), QStringLiteral("Edit 599"),
                                                 QStringLiteral("Unsaved"), QStringLiteral("user"), std::nullopt,
                                                 m_rig->manualClock.now()));
        model.setField(u"name"_qs);
        model.setField(u"subtitle"_qs);
        QCOMPARE(rows->count(), walked.size() + 1);
        QCOMPARE(rows->data(rows->index(0), HistoryChangeList::AfterRole).toString(), u"Unsaved"_qs);
        QCOMPARE(rows->data(rows->index(int(walked.size())), HistoryChangeList::IdRole).toString(), walked.last());
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        m_store->save();
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(rows->count(), walked.size() + 1);
        QCOMPARE(model.timeline().at(1).id, walked.first());
    }

    // A hidden page's model reads nothing while saves go on, and takes them in once shown.
    void inactiveModelCatchesUpWhenShown()
    {
        HistoryModel &model = makeFixture();
        m_store->edit(QStringLiteral("Count every bite"), Key::subtitle, m_project, QStringLiteral("en-US"),
                      QStringLiteral("user"));
        model.setTab(1);
        HistoryChangeList *rows = model.timelineRows();
        const int before = rows->count();
        QSignalSpy content(&model, &HistoryModel::contentChanged);

        model.setActive(false);
        advance(5);
        m_store->edit(QStringLiteral("Meals in a snap"), Key::subtitle, m_project, QStringLiteral("en-US"),
                      QStringLiteral("user"));
        QCOMPARE(content.count(), 0);
        QCOMPARE(rows->count(), before);

        model.setActive(true);
        QCOMPARE(content.count(), 1);
        QCOMPARE(rows->count(), before + 1);
        QCOMPARE(rows->data(rows->index(0), HistoryChangeList::AfterRole).toString(), u"Meals in a snap"_qs);
    }
};

QTEST_MAIN(TestHistoryModel)
#include "tst_historymodel.moc"
