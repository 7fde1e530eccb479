/*
 * Checks a store of projects and their members by driving it through its public calls and
 * comparing what comes back. A typical test opens a context on a file, inserts a project, appends
 * members, saves, then opens a second context on the same path and reads again, so the values
 * compared come from the file and not from the first context's objects. Helpers walk the Qt
 * meta-object, so a property added to a record is covered without editing the tests. Where the
 * record interface cannot show or produce a state, plain SQL runs on the context's own connection.
 * Tests share nothing but a temporary directory that is replaced before each of them.
 */
#include "ChangeRecord.h"
#include "ListingHistory.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"
#include "StoreSchema.h"
#include "WalCheckpointer.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

ProjectRecord *newProject(const QString &name = QStringLiteral("Pulse"))
{
    return new ProjectRecord(name, QStringLiteral("iOS"), QStringLiteral("1.0"), QStringLiteral("#2F9BFF"),
                             QStringLiteral("en-US"), QStringLiteral("prePublish"), true, QStringLiteral("© 2026 "),
                             {});
}

qint64 count(ModelContext &context, const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(context.connectionName()));
    if (!query.exec(sql) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

// Gives every persisted property of a record a distinct, non-default value.
void fillEveryProperty(QObject *record)
{
    const QMetaObject *meta = record->metaObject();
    const QDateTime base(QDate(2026, 2, 3), QTime(4, 5, 6, 789), Qt::UTC);
    // Starting at propertyOffset() leaves out inherited properties such as objectName. The index
    // still counts them, so i is at least 1 for a record's own properties, and the numbers derived
    // from it below are never zero.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const QString name = QString::fromLatin1(p.name());
        const QMetaType type = p.metaType();
        // Samples are derived from the property's index or name, so two columns swapped in storage
        // show up as a difference. For index 5 a qint64 becomes 5000015, an optional one -5, and a
        // date is base plus five seconds, 04:05:11.789. Byte arrays carry a zero byte, which would
        // cut them short if handled as C strings, and the string list repeats an element, which a
        // set would lose.
        QVariant v;
        // The id keeps the value it was created with, so several records filled by this function
        // stay distinct and can still be matched by id after a reload.
        if (type == QMetaType::fromType<QUuid>())
            continue;
        else if (type == QMetaType::fromType<QString>())
            v = QVariant::fromValue(name + QStringLiteral(" · é"));
        else if (type == QMetaType::fromType<std::optional<QString>>())
            v = QVariant::fromValue(std::optional<QString>(name));
        else if (type == QMetaType::fromType<qint64>())
            v = QVariant::fromValue(qint64(i) * 1000003);
        else if (type == QMetaType::fromType<std::optional<qint64>>())
            v = QVariant::fromValue(std::optional<qint64>(-i));
        else if (type == QMetaType::fromType<bool>())
            v = QVariant::fromValue(!p.read(record).toBool());
        else if (type == QMetaType::fromType<QDateTime>())
            v = QVariant::fromValue(base.addSecs(i));
        else if (type == QMetaType::fromType<std::optional<QDateTime>>())
            v = QVariant::fromValue(std::optional<QDateTime>(base.addDays(i)));
        else if (type == QMetaType::fromType<QByteArray>())
            v = QVariant::fromValue(QByteArray("\x00\x01", 2) + name.toUtf8());
        else if (type == QMetaType::fromType<std::optional<QByteArray>>())
            v = QVariant::fromValue(std::optional<QByteArray>(name.toUtf8() + QByteArray("\x00", 1)));
        else if (type == QMetaType::fromType<QStringList>())
            v = QVariant::fromValue(QStringList{name, QStringLiteral("b"), name});
        else if (type == QMetaType::fromType<QMap<QString, QString>>())
            v = QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("name"), name}, {QStringLiteral("x"), QString()}});
        else
            QFAIL(qPrintable(QStringLiteral("no sample value for ") + name));
        // write() returns false for a property without a setter or a value that does not convert,
        // so either is reported under the property's name. By default the Qt Test macros return
        // only from the function they stand in: a failure here marks the test as failed, and the
        // caller goes on.
        QVERIFY2(p.write(record, v), p.name());
    }
}

// The values of a record's own persisted properties, in declaration order.
QVariantList propertyValues(const QObject *record)
{
    // A value's position in this list is its property index minus propertyOffset(), and tests that
    // patch a single expected value rely on that. Building the list calls every getter, so a
    // record whose values were still unread is read by it.
    QVariantList out;
    const QMetaObject *meta = record->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        out.append(meta->property(i).read(record));
    return out;
}

// Both objects must be of the same record type, since the property indexes come from the expected
// one and are applied to both. The id is compared as well, although the fill helper leaves it
// alone.
void compareEveryProperty(QObject *expected, QObject *actual)
{
    const QMetaObject *meta = expected->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // The property's name is the failure message, because the bare comparison would not tell
        // which of the many properties differs.
        QVERIFY2(p.read(expected) == p.read(actual), p.name());
    }
}

} // namespace

// Each private slot is a test, except init(), which Qt Test calls before every test function and
// again before every data row. A slot ending in _data supplies the rows for the slot of the same
// name without the suffix, so the two must be renamed together, and column names and types must
// match the QFETCH calls.
class TestRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void newProjectHasTheDeclaredDefaults();
    void newMembersHaveTheDeclaredDefaults();
    void everyPropertySurvivesAReopen();
    void emptyTextIsNotAbsent();
    void membersLoadInInsertionOrder();
    void storedIDs_data();
    void storedIDs();
    void changeTextsReadBackWhole_data();
    void changeTextsReadBackWhole();
    void aScoredSnapshotKeepsItsPayload();
    void appendingToAnUnloadedListKeepsOneObjectPerRow_data();
    void appendingToAnUnloadedListKeepsOneObjectPerRow();
    void deletingAProjectCascades();
    void deletingAMemberLeavesTheRest();
    void historyLoadedUnreadKeepsItsStoredValues_data();
    void historyLoadedUnreadKeepsItsStoredValues();
    void aFieldsHistoryHoldsItsEntriesWithTheirStoredValues_data();
    void aFieldsHistoryHoldsItsEntriesWithTheirStoredValues();
    void insertingAKnownIDUpdatesAndKeepsMembers();
    void identityIsTheObject();
    void writesNotifyOnlyTheirProperty();
    void changesReachTheFileOnlyOnSave();
    void aSaveLeavesTheLogToTheCheckpointer();
    void aFailedSaveWritesNothing();
    void anEmptyFileIsMigrated();
    void aVersionOneFileKeepsItsProjectsAndMembers();
    void largeValuesNeverReadKeepWhatIsStored_data();
    void largeValuesNeverReadKeepWhatIsStored();
    void aNewerFileIsRefused_data();
    void aNewerFileIsRefused();
    void treatsAsFirstVersion_data();
    void treatsAsFirstVersion();

private:
    // Holds the current test's files. A QTemporaryDir removes its directory when destroyed, so
    // assigning a new one in init() also discards what the test before left behind, and no row can
    // see a store written by another.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Gives the same file for the whole of one test, so opening it twice gives two contexts on one
    // store. The write-ahead log lies beside it under the same name with "-wal" added.
    QString path() const { return m_dir->filePath(QStringLiteral("store.sqlite")); }
};

void TestRecords::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestRecords::newProjectHasTheDeclaredDefaults()
{
    // Taken before the objects are made, so createdAt can only be equal or later. Both projects
    // are kept alive together for the comparison of their ids.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    std::unique_ptr<ProjectRecord> a(newProject());
    std::unique_ptr<ProjectRecord> b(newProject());
    QVERIFY(a->createdAt() >= before);
    QVERIFY(a->id() != b->id());
    QVERIFY(a.get() != b.get());
    QCOMPARE(a->ascVersionEditable(), false);
    QCOMPARE(a->codeFactsForNobi(), true);
    // Comparing with nullopt, and not with an empty string or byte array, checks that the value is
    // absent. An empty value that is present would fail here.
    QCOMPARE(a->ascAppID(), std::nullopt);
    QCOMPARE(a->marketData(), std::nullopt);
    QCOMPARE(a->skippedFindingsData(), std::nullopt);
    QVERIFY(a->locales().isEmpty() && a->changes().isEmpty() && a->snapshots().isEmpty() && a->screenshots().isEmpty());
    QCOMPARE(a->copyright(), QStringLiteral("© 2026 "));
}

void TestRecords::newMembersHaveTheDeclaredDefaults()
{
    LocaleRecord locale(QStringLiteral("de-DE"), false, {});
    QCOMPARE(locale.needsReview(), false);
    QCOMPARE(locale.versionLocalizationID(), std::nullopt);
    QCOMPARE(locale.generationMode(), std::nullopt);
    QVERIFY(!locale.values().contains(QStringLiteral("name")));
    QCOMPARE(locale.project(), nullptr);

    ChangeRecord first(std::nullopt, QStringLiteral("name"), QString(), QStringLiteral("Pulse"), QStringLiteral("user"), std::nullopt);
    ChangeRecord second(std::nullopt, QStringLiteral("name"), QString(), QStringLiteral("Pulse"), QStringLiteral("user"), std::nullopt);
    QVERIFY(first.id() != second.id());
    // The dates may be equal, since both records can be created within the same clock tick. A
    // strict comparison would fail now and then.
    QVERIFY(second.date() >= first.date());
    QCOMPARE(first.note(), std::nullopt);
    QCOMPARE(first.localeCode(), std::nullopt);

    ScreenshotRecord shot(std::nullopt, QStringLiteral("en-US"), QStringLiteral("APP_IPHONE_67"), 0, 1290, 2796,
                          QStringLiteral("a.png"), std::nullopt);
    QVERIFY(shot.isLocalOnly());
    QCOMPARE(shot.hasAlpha(), false);
    QCOMPARE(shot.removeOnApply(), false);
    // isLocalOnly() follows the ascID: it holds while there is none and ends as soon as one is
    // set, without any other call.
    shot.setAscID(QStringLiteral("ASC1"));
    QVERIFY(!shot.isLocalOnly());

    SnapshotRecord snapshot(QStringLiteral("Project created"), QStringLiteral("baseline"), QByteArray("{}"), std::nullopt);
    const QUuid id = snapshot.id();
    const QDateTime date = snapshot.date();
    QCOMPARE(snapshot.score(), std::nullopt);
    // Scoring happens after the snapshot was made, so it must leave the id, date and payload as
    // they were. The copies taken above are what the later reads are compared with.
    snapshot.setScore(72);
    QCOMPARE(snapshot.id(), id);
    QCOMPARE(snapshot.date(), date);
    QCOMPARE(snapshot.payload(), QByteArray("{}"));
}

void TestRecords::everyPropertySurvivesAReopen()
{
    // This context stays open until the end of the test, because its records are the expected side
    // of the comparison. The second context reads the file on its own, so agreement between the
    // two means the values were really stored.
    auto context = ModelContext::open(path()).value();
    QVERIFY(context);
    ProjectRecord *project = context->insert(newProject());
    fillEveryProperty(project);
    auto *locale = new LocaleRecord(QStringLiteral("en-US"), true, {});
    auto *change = new ChangeRecord(QStringLiteral("en-US"), QStringLiteral("name"), QString(), QStringLiteral("x"),
                                    QStringLiteral("user"), QStringLiteral("note"));
    auto *snapshot = new SnapshotRecord(QStringLiteral("l"), QStringLiteral("baseline"), QByteArray("{}"), 5);
    auto *shot = new ScreenshotRecord(QStringLiteral("A"), QStringLiteral("en-US"), QStringLiteral("APP_IPHONE_67"), 1,
                                      2, 3, std::nullopt, std::nullopt);
    project->appendLocale(locale);
    project->appendChange(change);
    project->appendSnapshot(snapshot);
    project->appendScreenshot(shot);
    // Members are filled after they were appended, so the save has to store values written to
    // records already attached to a project, and not just those given to their constructors.
    for (QObject *record : std::initializer_list<QObject *>{locale, change, snapshot, shot})
        fillEveryProperty(record);
    QVERIFY(context->save());

    auto reopened = ModelContext::open(path()).value();
    QVERIFY(reopened);
    const QList<ProjectRecord *> projects = reopened->fetchProjects();
    QCOMPARE(projects.size(), 1);
    ProjectRecord *loaded = projects.first();
    // Loading a record must not mark it as changed, or merely opening a store would make the next
    // save write rows that nobody edited.
    QVERIFY(!loaded->hasChanges());
    compareEveryProperty(project, loaded);
    QCOMPARE(loaded->locales().size(), 1);
    compareEveryProperty(locale, loaded->locales().first());
    compareEveryProperty(change, loaded->changes().first());
    compareEveryProperty(snapshot, loaded->snapshots().first());
    compareEveryProperty(shot, loaded->screenshots().first());
    // The link back from a member leads to the very object that was fetched, not to a second copy
    // of the project.
    QCOMPARE(loaded->locales().first()->project(), loaded);
}

// A null QString or QByteArray passed to a setter still counts as a present, empty value. It must
// not turn into SQL NULL on the way to the table, or empty text would come back as absent.
void TestRecords::emptyTextIsNotAbsent()
{
    auto context = ModelContext::openInMemory().value();
    QVERIFY(context);
    ProjectRecord *project = context->insert(newProject(QString()));
    project->setAppStory(QString());
    project->setStoreIconData(QByteArray());
    project->setCopyright(QString());
    QVERIFY(context->save());
    QSqlQuery query(QSqlDatabase::database(context->connectionName()));
    // IS NULL is evaluated by SQLite and returns 0 or 1, so the check sees the column itself and
    // not what a getter would make of it. The store is in memory, so only the context's own
    // connection can reach this table.
    QVERIFY(query.exec(QStringLiteral("SELECT \"appStory\" IS NULL, \"storeIconData\" IS NULL, \"name\" FROM \"ProjectRecord\"")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 0);
    QCOMPARE(query.value(1).toInt(), 0);
    QCOMPARE(query.value(2).toString(), QString());
}

// A member list holds the stored rows in the order they were inserted, followed by those appended
// since. The inner block closes the first context, so the second one has to recover that order
// from the file.
void TestRecords::membersLoadInInsertionOrder()
{
    {
        auto context = ModelContext::open(path()).value();
        ProjectRecord *project = context->insert(newProject());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Dates run backwards so that only the insertion order can explain the loaded order.
        for (int i = 0; i < 5; ++i)
            project->appendChange(new ChangeRecord(std::nullopt, QString::number(i), QString(), QString(),
                                                   QStringLiteral("user"), std::nullopt, now.addSecs(-i)));
        QVERIFY(context->save());
    }
    auto context = ModelContext::open(path()).value();
    ProjectRecord *project = context->fetchProjects().first();
    // One appended before the stored ones are loaded still comes last.
    project->appendChange(new ChangeRecord(std::nullopt, QStringLiteral("5"), QString(), QString(), QStringLiteral("user"), std::nullopt));
    QStringList fields;
    for (ChangeRecord *change : project->changes())
        fields.append(change->field());
    QCOMPARE(fields, QStringList({"0", "1", "2", "3", "4", "5"}));
}

// An id counts as valid only in the plain form of 36 characters, hex digits in either case with
// dashes at their usual places. Everything else is expected to read as no id, including the braced
// form that QUuid::fromString would accept. The row with a moved dash keeps the length at 36, and
// the two rows after it differ from a valid id in the last character alone, so neither a length
// check nor a look at the first characters is enough.
void TestRecords::storedIDs_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected"); // empty: no id
    const QString id = QStringLiteral("9F3C2A1B-0D4E-4F6A-8B7C-1234567890AB");
    QTest::newRow("upper case") << id << id;
    QTest::newRow("lower case") << id.toLower() << id;
    QTest::newRow("braces") << u'{' + id + u'}' << QString();
    QTest::newRow("a dash moved") << QStringLiteral("9F3C2A1B0-D4E-4F6A-8B7C-1234567890AB") << QString();
    QTest::newRow("not hex") << QStringLiteral("9F3C2A1B-0D4E-4F6A-8B7C-1234567890AG") << QString();
    QTest::newRow("non-ASCII") << QStringLiteral("9F3C2A1B-0D4E-4F6A-8B7C-1234567890Aé") << QString();
    QTest::newRow("empty") << QString(QLatin1String("")) << QString();
}

void TestRecords::storedIDs()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    {
        auto context = ModelContext::open(path()).value();
        context->insert(newProject())->appendChange(
            new ChangeRecord(std::nullopt, QStringLiteral("name"), QString(), QString(), QStringLiteral("user"), std::nullopt));
        QVERIFY(context->save());
        QSqlQuery query(QSqlDatabase::database(context->connectionName()));
        // Text that is not a valid id cannot be set through a record, whose id is a QUuid, so it
        // is written directly. The statement needs no WHERE clause because the table holds a
        // single row.
        QVERIFY(query.prepare(QStringLiteral("UPDATE \"ChangeRecord\" SET \"id\"=?")));
        query.addBindValue(stored);
        QVERIFY(query.exec());
    }
    auto context = ModelContext::open(path()).value();
    const QUuid read = context->fetchProjects().first()->changes().first()->id();
    // A row with an unreadable id is still listed, with a null id, and that is mapped to the empty
    // string the data rows use. QUuid prints lower-case digits, hence the conversion before the
    // comparison with the upper-case form.
    QCOMPARE(read.isNull() ? QString() : read.toString(QUuid::WithoutBraces).toUpper(), expected);
}

// The lengths matter more than the wording: 16 characters repeated 70 times make 1120, and 18
// repeated 600 times make 10800. The other rows cover empty text and characters that take several
// bytes or more than one UTF-16 unit.
void TestRecords::changeTextsReadBackWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString(QLatin1String(""));
    QTest::newRow("short") << QStringLiteral("Heart rate");
    QTest::newRow("non-ASCII") << QStringLiteral("Pulsschlag · “ruhig” 👍🏽");
    QTest::newRow("many blocks' worth") << QStringLiteral("Calm breathing. ").repeated(70);
    QTest::newRow("longer than a shared block share") << QStringLiteral("Track your sleep. ").repeated(600);
}

// Each row's number is put before the text in one column and after it in the other. Row 150 holds
// "150" plus the text as before and the text plus "150" as after, so a value taken from a
// neighbour, cut at either end or swapped between the two columns does not compare equal.
void TestRecords::changeTextsReadBackWhole()
{
    QFETCH(QString, text);
    {
        auto context = ModelContext::open(path()).value();
        ProjectRecord *project = context->insert(newProject());
        // Many rows, so that texts of one load share and overflow their blocks.
        for (int i = 0; i < 300; ++i)
            project->appendChange(new ChangeRecord(std::nullopt, QStringLiteral("description"), QString::number(i) + text,
                                                   text + QString::number(i), QStringLiteral("user"), std::nullopt));
        QVERIFY(context->save());
    }
    auto context = ModelContext::open(path()).value();
    const QList<ChangeRecord *> changes = context->fetchProjects().first()->changes();
    QCOMPARE(changes.size(), 300);
    // The first, middle and last rows are enough to notice an offset that drifts along the load.
    for (int i : {0, 150, 299}) {
        QCOMPARE(changes.at(i)->before(), QString::number(i) + text);
        QCOMPARE(changes.at(i)->after(), text + QString::number(i));
    }

    // Writing the stored text again is no change; a new text reaches the file.
    ChangeRecord *last = changes.last();
    QSignalSpy changed(last, &ChangeRecord::afterChanged);
    last->setAfter(text + QStringLiteral("299"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!context->hasChanges());
    // Only one of the two texts is written before this save. The other is compared after the
    // reopen, as is the first row, which was not touched at all.
    last->setBefore(QStringLiteral("edited"));
    QVERIFY(context->save());
    // The old context is closed before the file is opened again. No record obtained from it is
    // used below this point.
    context.reset();
    context = ModelContext::open(path()).value();
    const QList<ChangeRecord *> reread = context->fetchProjects().first()->changes();
    QCOMPARE(reread.last()->before(), QStringLiteral("edited"));
    QCOMPARE(reread.last()->after(), text + QStringLiteral("299"));
    QCOMPARE(reread.first()->before(), QStringLiteral("0") + text);
}

// The blocks form a chain on one file, each with a context of its own: store, score, check, empty,
// check. Their order matters, because each starts from what the one before saved, and no loaded
// payload is carried over.
void TestRecords::aScoredSnapshotKeepsItsPayload()
{
    const QByteArray payload(R"({"copyright":"c","locales":{}})");
    {
        auto context = ModelContext::open(path()).value();
        ProjectRecord *project = context->insert(newProject());
        project->appendSnapshot(new SnapshotRecord(QStringLiteral("Applied"), QStringLiteral("applied"), payload, std::nullopt));
        QVERIFY(context->save());
    }
    {
        // Scored without the payload ever being read.
        auto context = ModelContext::open(path()).value();
        // The save has to leave the payload column alone or write back what it holds. Treating the
        // unread payload as an empty one would wipe the stored bytes here.
        context->fetchProjects().first()->snapshots().first()->setScore(81);
        QVERIFY(context->save());
    }
    {
        auto context = ModelContext::open(path()).value();
        SnapshotRecord *snapshot = context->fetchProjects().first()->snapshots().first();
        QCOMPARE(snapshot->score(), std::optional<qint64>(81));
        QCOMPARE(snapshot->payload(), payload);
    }
    {
        // Emptying a payload that was never read is a change too.
        auto context = ModelContext::open(path()).value();
        // The comparison that decides whether a write is a change must not take an unread payload
        // for an empty one. Otherwise setting it to empty would look like no change, and the
        // stored bytes would stay.
        context->fetchProjects().first()->snapshots().first()->setPayload(QByteArray());
        QVERIFY(context->hasChanges());
        QVERIFY(context->save());
    }
    auto context = ModelContext::open(path()).value();
    QCOMPARE(context->fetchProjects().first()->snapshots().first()->payload(), QByteArray());
}

// The steps run in order between the append and the first read of the list, and "listed" tells
// whether the project should still show the new record then. An empty step list means the read
// comes directly after the append.
void TestRecords::appendingToAnUnloadedListKeepsOneObjectPerRow_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("listed");

    QTest::newRow("saved, then read") << QStringList{QStringLiteral("save")} << true;
    QTest::newRow("read unsaved") << QStringList{} << true;
    QTest::newRow("deleted unsaved") << QStringList{QStringLiteral("delete")} << false;
    QTest::newRow("saved, then deleted") << QStringList{QStringLiteral("save"), QStringLiteral("delete")} << false;
    QTest::newRow("saved, then moved") << QStringList{QStringLiteral("save"), QStringLiteral("move")} << false;
}

// A record appended before its project's list was loaded can exist twice: as the object in memory
// and, once saved, as a row that the load finds. The list must join the two into one object, and
// must also respect a deletion or move that the file does not know of yet.
void TestRecords::appendingToAnUnloadedListKeepsOneObjectPerRow()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, listed);

    QUuid id, otherID;
    {
        auto context = ModelContext::open(path()).value();
        ProjectRecord *project = context->insert(newProject());
        for (int i = 0; i < 3; ++i)
            project->appendChange(new ChangeRecord(std::nullopt, QString::number(i), QString(), QString(), QStringLiteral("user"), std::nullopt));
        id = project->id();
        otherID = context->insert(newProject(QStringLiteral("Other")))->id();
        QVERIFY(context->save());
    }

    auto fields = [](const QList<ChangeRecord *> &changes) {
        QStringList out;
        for (ChangeRecord *change : changes)
            out.append(change->field());
        return out;
    };
    const QStringList stored{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    // For a listed record the expected fields are 0, 1, 2, new. For a deleted or moved one they
    // are 0, 1, 2.
    const QStringList expected = listed ? stored + QStringList{QStringLiteral("new")} : stored;

    auto context = ModelContext::open(path()).value();
    ProjectRecord *project = context->project(id);
    ProjectRecord *other = context->project(otherID);
    auto *added = new ChangeRecord(std::nullopt, QStringLiteral("new"), QString(), QString(), QStringLiteral("user"), std::nullopt);
    // Nothing has asked for the project's changes yet, so this append goes to a list that is still
    // unloaded. Calling changes() before it would defeat the test.
    project->appendChange(added);
    QCOMPARE(added->project(), project);
    for (const QString &step : std::as_const(steps)) {
        if (step == u"save")
            QVERIFY(context->save());
        else if (step == u"delete")
            context->deleteRecord(added);
        else if (step == u"move")
            added->setProject(other);
    }

    // The first read of the list, with the last step possibly still unsaved.
    const QList<ChangeRecord *> changes = project->changes();
    QCOMPARE(fields(changes), expected);
    // A set drops repeated pointers, so equal sizes mean that no object is listed twice.
    QCOMPARE(QSet<ChangeRecord *>(changes.cbegin(), changes.cend()).size(), changes.size());
    QCOMPARE(changes.contains(added), listed);
    if (listed)
        QCOMPARE(changes.last(), added);
    if (steps.contains(QStringLiteral("move")))
        QCOMPARE(other->changes(), QList<ChangeRecord *>{added});
    // Reading again gives the same objects in the same order, so pointers taken from the first
    // read stay usable.
    QCOMPARE(project->changes(), changes);

    QVERIFY(context->save());
    QCOMPARE(fields(project->changes()), expected);
    // The file starts with three changes. The added one makes four, also when it was moved, since
    // a move only changes the row's project. With a deletion three remain, whether the record had
    // been saved before or never reached the file.
    QCOMPARE(count(*context, QStringLiteral("SELECT COUNT(*) FROM \"ChangeRecord\"")),
             steps.contains(QStringLiteral("delete")) ? 3 : 4);

    auto reopened = ModelContext::open(path()).value();
    QCOMPARE(fields(reopened->project(id)->changes()), expected);
    QCOMPARE(fields(reopened->project(otherID)->changes()),
             steps.contains(QStringLiteral("move")) ? QStringList{QStringLiteral("new")} : QStringList{});
}

void TestRecords::deletingAProjectCascades()
{
    auto context = ModelContext::open(path()).value();
    QList<ProjectRecord *> projects;
    // Both projects get one member of each kind, so that after the deletion every member table
    // should hold exactly one row. More would mean a missing cascade, fewer that it reached the
    // other project.
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B")}) {
        ProjectRecord *project = context->insert(newProject(name));
        project->appendLocale(new LocaleRecord(QStringLiteral("en-US"), true, {}));
        project->appendChange(new ChangeRecord(std::nullopt, QStringLiteral("name"), QString(), name, QStringLiteral("user"), std::nullopt));
        project->appendSnapshot(new SnapshotRecord(QStringLiteral("s"), QStringLiteral("baseline"), {}, std::nullopt));
        project->appendScreenshot(new ScreenshotRecord(std::nullopt, QStringLiteral("en-US"), QStringLiteral("T"), 0, 1, 1, std::nullopt, std::nullopt));
        projects.append(project);
    }
    QVERIFY(context->save());

    // Delete the stored project from a fresh context whose lists were never loaded.
    auto second = ModelContext::open(path()).value();
    second->deleteRecord(second->project(projects.first()->id()));
    QVERIFY(second->save());
    for (const char *table : {"LocaleRecord", "ChangeRecord", "SnapshotRecord", "ScreenshotRecord"}) {
        QCOMPARE(count(*second, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)), 1);
        // The projects were saved in order into a new file, so A has key 1 and B key 2. The row
        // that is left must therefore be B's.
        QCOMPARE(count(*second, QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"project\" = 2").arg(table)), 1);
    }
    QCOMPARE(second->fetchProjects().size(), 1);
    QCOMPARE(second->fetchProjects().first()->name(), QStringLiteral("B"));

    // A record appended to a deleted project goes nowhere, and later saves still succeed.
    ProjectRecord *doomed = second->fetchProjects().first();
    second->deleteRecord(doomed);
    auto *late = new ChangeRecord(std::nullopt, QStringLiteral("name"), QString(), QString(), QStringLiteral("user"), std::nullopt);
    doomed->appendChange(late);
    QCOMPARE(late->project(), nullptr);
    QVERIFY(second->save());
    QCOMPARE(count(*second, QStringLiteral("SELECT COUNT(*) FROM \"ChangeRecord\"")), 0);
    // The append was refused, so no project and no context took the record over and the test has
    // to delete it itself. An accepted record must not be deleted this way.
    delete late;
}

void TestRecords::deletingAMemberLeavesTheRest()
{
    auto context = ModelContext::open(path()).value();
    ProjectRecord *project = context->insert(newProject());
    for (int i = 0; i < 3; ++i)
        project->appendChange(new ChangeRecord(std::nullopt, QString::number(i), QString(), QString(), QStringLiteral("user"), std::nullopt));
    QVERIFY(context->save());
    // The spy is set up before the list is read for the first time. The single signal expected
    // below therefore also means that loading the list announces nothing, and that the deletion is
    // announced at once and not at the save.
    QSignalSpy listSpy(project, &ProjectRecord::changesChanged);
    ChangeRecord *middle = project->changes().at(1);
    context->deleteRecord(middle);
    QCOMPARE(listSpy.count(), 1);
    QCOMPARE(project->changes().size(), 2);
    QVERIFY(context->save());

    auto reopened = ModelContext::open(path()).value();
    ProjectRecord *loaded = reopened->fetchProjects().first();
    QCOMPARE(loaded->changes().size(), 2);
    QCOMPARE(loaded->changes().at(0)->field(), QStringLiteral("0"));
    QCOMPARE(loaded->changes().at(1)->field(), QStringLiteral("2"));
}

// Each step value selects a branch of the test. "delete project" is the one handled by the final
// else, so a mistyped step would end up there.
void TestRecords::historyLoadedUnreadKeepsItsStoredValues_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("moved to another project, saved") << QStringLiteral("move");
    QTest::newRow("one value written, saved") << QStringLiteral("write");
    QTest::newRow("read after its project's deletion, unsaved") << QStringLiteral("delete project");
    QTest::newRow("moved, its old project deleted in the same save") << QStringLiteral("move, delete project");
    QTest::newRow("its field written, saved") << QStringLiteral("field");
}

// A project's changes load unread; whatever is done to one before any value is read, its values
// are still the stored ones, those of its neighbours too.
void TestRecords::historyLoadedUnreadKeepsItsStoredValues()
{
    QFETCH(QString, step);
    QUuid id, otherID;
    QList<QVariantList> stored;
    {
        auto context = ModelContext::open(path()).value();
        ProjectRecord *project = context->insert(newProject());
        otherID = context->insert(newProject(QStringLiteral("Other")))->id();
        id = project->id();
        for (int i = 0; i < 3; ++i) {
            auto *change = new ChangeRecord(std::nullopt, QString(), QString(), QString(), QString(), std::nullopt);
            project->appendChange(change);
            fillEveryProperty(change);
            // The fill helper gives all three changes the same field text. Numbering them
            // afterwards makes it visible if a record receives a neighbour's values. The expected
            // values are copied only after this.
            change->setField(QString::number(i));
            stored.append(propertyValues(change));
        }
        QVERIFY(context->save());
    }

    auto context = ModelContext::open(path()).value();
    ProjectRecord *project = context->project(id);
    ProjectRecord *other = context->project(otherID);
    const QList<ChangeRecord *> changes = project->changes();
    ChangeRecord *middle = changes.at(1);
    QList<QVariantList> expected = stored;
    if (step == u"move") {
        middle->setProject(other);
    } else if (step == u"write") {
        middle->setNote(QStringLiteral("written"));
        // indexOfProperty() also counts inherited properties, while the expected list begins at
        // the record's own first one, so the offset is subtracted. The note, the last of eight,
        // lands at position 7.
        expected[1][ChangeRecord::staticMetaObject.indexOfProperty("note") - ChangeRecord::staticMetaObject.propertyOffset()] =
            QVariant::fromValue(std::optional<QString>(QStringLiteral("written")));
    } else if (step == u"field") {
        middle->setField(QStringLiteral("renamed"));
        expected[1][ChangeRecord::staticMetaObject.indexOfProperty("field") - ChangeRecord::staticMetaObject.propertyOffset()] =
            QStringLiteral("renamed");
        // Checked before any save: reading the remaining values of this record must not overwrite
        // the field just written with the stored one.
        QCOMPARE(propertyValues(middle), expected.at(1));
    } else if (step == u"move, delete project") {
        middle->setProject(other);
        // The change has left this project in memory, but its row in the file still points there.
        // The save must put the move into effect before the deletion cascades, or the moved row
        // would be removed along with the old project.
        context->deleteRecord(project);
        QVERIFY(context->save());
        QCOMPARE(propertyValues(middle), expected.at(1));
        // The file keeps it under its new project.
        auto reopened = ModelContext::open(path()).value();
        QVERIFY(!reopened->project(id));
        const QList<ChangeRecord *> moved = reopened->project(otherID)->changes();
        QCOMPARE(moved.size(), 1);
        QCOMPARE(propertyValues(moved.first()), expected.at(1));
        return;
    } else {
        // The deletion is not saved here. The records obtained earlier must stay readable, with
        // their stored values, even though their project is already marked for removal.
        context->deleteRecord(project);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(propertyValues(changes.at(i)), expected.at(i));
        return;
    }
    QVERIFY(context->save());

    auto reopened = ModelContext::open(path()).value();
    QList<ChangeRecord *> read = reopened->project(id)->changes();
    if (step == u"move") {
        QCOMPARE(read.size(), 2);
        // The old project now lists changes 0 and 2, so the moved one is put back at position 1 to
        // line up with the expected values. value(0) gives a null pointer when the other project
        // lists nothing, which the next check catches before it is used.
        read.insert(1, reopened->project(otherID)->changes().value(0));
        QVERIFY(read.at(1));
    }
    for (int i = 0; i < 3; ++i)
        QCOMPARE(propertyValues(read.at(i)), expected.at(i));
}

void TestRecords::aFieldsHistoryHoldsItsEntriesWithTheirStoredValues_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("nothing read yet") << QString();
    QTest::newRow("every entry read first") << QStringLiteral("read all");
    QTest::newRow("an entry renamed into the field, one out of it") << QStringLiteral("rename");
    QTest::newRow("an entry added, unsaved") << QStringLiteral("add");
}

// One field's history, of a history loaded unread: exactly the entries of that field, newest
// first, each with its stored values; the entries left out keep theirs for a later read.
void TestRecords::aFieldsHistoryHoldsItsEntriesWithTheirStoredValues()
{
    QFETCH(QString, step);
    const QStringList fields{QStringLiteral("subtitle"), QStringLiteral("name"), QStringLiteral("keywords")};
    const QDateTime start(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    QUuid id;
    QHash<QUuid, QVariantList> stored;
    {
        auto context = ModelContext::open(path()).value();
        ProjectRecord *project = context->insert(newProject());
        id = project->id();
        // More rows than one statement of the partial read takes; two entries share a date.
        for (int i = 0; i < 1300; ++i) {
            // The remainders spread the combinations over the rows. Row 6, for example, has the
            // locale de-DE, the field subtitle, no note and a date six minutes after the start.
            // Rows divisible by 3 are subtitles, 434 of the 1300, and rows divisible by 4 carry no
            // locale.
            auto *change = new ChangeRecord(i % 4 ? std::optional<QString>(QStringLiteral("de-DE")) : std::nullopt,
                                            fields.at(i % 3), QStringLiteral("before %1").arg(i),
                                            QStringLiteral("after %1 · é").arg(i), QStringLiteral("user"),
                                            i % 2 ? std::optional<QString>(QString::number(i)) : std::nullopt,
                                            start.addSecs(60LL * (i == 7 ? 4 : i)));
            project->appendChange(change);
            // The stored values are kept by id and not by position, because the histories compared
            // later are filtered and sorted differently from the order of insertion.
            stored.insert(change->id(), propertyValues(change));
        }
        QVERIFY(context->save());
    }
    const int fieldIndex = ChangeRecord::staticMetaObject.indexOfProperty("field") - ChangeRecord::staticMetaObject.propertyOffset();

    auto context = ModelContext::open(path()).value();
    ProjectRecord *project = context->project(id);
    const QList<ChangeRecord *> all = project->changes();
    if (step == u"read all") {
        (void)all.first()->before();
    } else if (step == u"rename") {
        // Row 1 was a name entry and enters the subtitle history, while row 3 was a subtitle and
        // leaves it. Their number stays at 434, so only the ids reveal whether unsaved renames are
        // taken into account.
        all.at(1)->setField(QStringLiteral("subtitle"));
        stored[all.at(1)->id()][fieldIndex] = QStringLiteral("subtitle");
        all.at(3)->setField(QStringLiteral("name"));
        stored[all.at(3)->id()][fieldIndex] = QStringLiteral("name");
    } else if (step == u"add") {
        // Thirty days after the start is later than every stored row, the last of which is less
        // than a day after it. The added entry therefore has to come first in the history.
        auto *added = new ChangeRecord(std::nullopt, QStringLiteral("subtitle"), QStringLiteral("b"), QStringLiteral("a"),
                                       QStringLiteral("nobi"), std::nullopt, start.addDays(30));
        project->appendChange(added);
        stored.insert(added->id(), propertyValues(added));
    }

    // The expected list from the stored values alone: newest first, of equal dates the later written.
    QList<std::pair<int, QUuid>> expected;
    const QList<ChangeRecord *> now = project->changes();
    // Keeps each entry's position in the full list next to its id, as the position decides between
    // equal dates in the sort below.
    for (int i = 0; i < now.size(); ++i) {
        const QVariantList &values = stored.value(now.at(i)->id());
        if (values.value(fieldIndex).toString() == u"subtitle")
            expected.append({i, now.at(i)->id()});
    }
    std::stable_sort(expected.begin(), expected.end(), [&](const auto &a, const auto &b) {
        const int date = ChangeRecord::staticMetaObject.indexOfProperty("date") - ChangeRecord::staticMetaObject.propertyOffset();
        const QDateTime da = stored.value(a.second).at(date).toDateTime(), db = stored.value(b.second).at(date).toDateTime();
        return da != db ? da > db : a.first > b.first;
    });

    const QList<ChangeRecord *> history = ListingHistory::changes(project, ListingFieldKey::subtitle);
    QCOMPARE(history.size(), expected.size());
    for (int i = 0; i < history.size(); ++i) {
        QCOMPARE(history.at(i)->id(), expected.at(i).second);
        QCOMPARE(propertyValues(history.at(i)), stored.value(expected.at(i).second));
    }
    // The other fields' entries, read afterwards, and the whole history.
    for (ChangeRecord *change : project->changes())
        QCOMPARE(propertyValues(change), stored.value(change->id()));
    QCOMPARE(ListingHistory::changes(project).size(), now.size());

    // The same history as the file holds it, through its index: none while entries are unsaved,
    // once saved the walk's list for each locale, read in parts that do not divide it evenly.
    const bool unsaved = step == u"rename" || step == u"add";
    // The file can only answer for what it holds. While an entry is renamed or added but not
    // saved, the count is absent, and a caller has to walk the records in memory instead.
    QCOMPARE(context->countFieldHistory(project, QStringLiteral("subtitle"), QStringLiteral("de-DE")).has_value(),
             !unsaved);
    if (unsaved)
        QVERIFY(context->save());
    const int localeIndex =
        ChangeRecord::staticMetaObject.indexOfProperty("localeCode") - ChangeRecord::staticMetaObject.propertyOffset();
    // An entry without a locale belongs to the history of every locale. All subtitles are either
    // de-DE or without one, so de-DE yields the full list. No entry names en-US, so there only the
    // rows divisible by 12 remain, 109 of them, or 110 with the added entry.
    for (const QString &locale : {QStringLiteral("de-DE"), QStringLiteral("en-US")}) {
        QList<QUuid> inLocale;
        for (const auto &[row, change] : std::as_const(expected)) {
            const auto code = stored.value(change).at(localeIndex).value<std::optional<QString>>();
            if (!code || *code == locale)
                inLocale.append(change);
        }
        const std::optional<ModelContext::FieldHistoryCount> count =
            context->countFieldHistory(project, QStringLiteral("subtitle"), locale);
        QVERIFY(count);
        QCOMPARE(count->total(), inLocale.size());
        QList<StoredChange> read;
        // The bound goes one part past the total, so the last request starts beyond the end and
        // must return an empty list, not an error. With 434 entries the requests start at 0, 97,
        // 194, 291, 388 and 485; the fifth returns 46 entries and the sixth none.
        for (qsizetype from = 0; from < count->total() + 97; from += 97)
            read.append(context->readFieldHistory(project, QStringLiteral("subtitle"), locale, *count, from, 97).value());
        QCOMPARE(read.size(), inLocale.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            const StoredChange &change = read.at(i);
            QCOMPARE(change.id, inLocale.at(i));
            // Lists the members in the order of ChangeRecord's properties, so the result can be
            // compared with propertyValues(). The optionals are wrapped as they are, since a plain
            // string in their place would be a different type and not compare equal.
            const QVariantList values{QVariant::fromValue(change.id), change.date, QVariant::fromValue(change.localeCode),
                                      change.field, change.before, change.after, change.actor,
                                      QVariant::fromValue(change.note)};
            QCOMPARE(values, stored.value(change.id));
        }
    }
}

// Inserting a project whose id the store already knows updates the existing record and adds the
// new members to it. The members already there stay, even if the incoming project has none of that
// kind.
void TestRecords::insertingAKnownIDUpdatesAndKeepsMembers()
{
    QUuid id;
    {
        auto context = ModelContext::open(path()).value();
        ProjectRecord *project = context->insert(newProject(QStringLiteral("Old")));
        id = project->id();
        project->appendLocale(new LocaleRecord(QStringLiteral("en-US"), true, {{QStringLiteral("name"), QStringLiteral("Old")}}));
        QVERIFY(context->save());
    }
    auto context = ModelContext::open(path()).value();
    auto replacement = std::unique_ptr<ProjectRecord>(newProject(QStringLiteral("New")));
    replacement->setId(id);
    replacement->appendChange(new ChangeRecord(std::nullopt, QStringLiteral("name"), QStringLiteral("Old"),
                                               QStringLiteral("New"), QStringLiteral("import"), std::nullopt));
    // insert() returns the record the store already has and does not take over the object passed
    // in. That is why the replacement stays in its unique_ptr, and why callers must go on with the
    // returned pointer.
    ProjectRecord *stored = context->insert(replacement.get());
    QVERIFY(stored != replacement.get());
    QCOMPARE(stored->name(), QStringLiteral("New"));
    QVERIFY(context->save());

    auto reopened = ModelContext::open(path()).value();
    QCOMPARE(reopened->fetchProjects().size(), 1);
    ProjectRecord *loaded = reopened->project(id);
    QVERIFY(loaded);
    QCOMPARE(loaded->name(), QStringLiteral("New"));
    // The locale comes from the first save and the change from the replacement, so one of each
    // shows that the two sets of members were merged.
    QCOMPARE(loaded->locales().size(), 1);
    QCOMPARE(loaded->changes().size(), 1);
}

void TestRecords::identityIsTheObject()
{
    {
        // Records not yet in a store already have identities of their own.
        auto *first = new LocaleRecord(QStringLiteral("de-DE"), false, {});
        auto *second = new LocaleRecord(QStringLiteral("de-DE"), false, {});
        QVERIFY(first->persistentModelID() != second->persistentModelID());
        auto context = ModelContext::open(path()).value();
        ProjectRecord *project = context->insert(newProject());
        project->appendLocale(first);
        project->appendLocale(second);
        QVERIFY(first->persistentModelID() != second->persistentModelID());
        QVERIFY(context->save());
    }
    auto context = ModelContext::open(path()).value();
    ProjectRecord *project = context->fetchProjects().first();
    // Within one context a row is represented by one object, whether it is reached by a fetch or
    // by its id. Pointer comparison is therefore enough to tell records apart.
    QCOMPARE(context->fetchProjects().first(), project);
    QCOMPARE(context->project(project->id()), project);
    const QList<LocaleRecord *> locales = project->locales();
    QCOMPARE(project->locales(), locales);
    // Same code, two records, two identities.
    QVERIFY(locales.at(0) != locales.at(1));
    QVERIFY(locales.at(0)->persistentModelID() != locales.at(1)->persistentModelID());
    const PersistentIdentifier before = locales.at(0)->persistentModelID();
    const size_t hash = qHash(before);
    locales.at(0)->setValues({{QStringLiteral("name"), QStringLiteral("Puls")}});
    QCOMPARE(locales.at(0)->persistentModelID(), before);
    // An identifier and its hash do not depend on the record's values, so it can serve as a key in
    // a hash while the record is edited.
    QCOMPARE(qHash(locales.at(0)->persistentModelID()), hash);
}

void TestRecords::writesNotifyOnlyTheirProperty()
{
    std::unique_ptr<ProjectRecord> project(newProject());
    QSignalSpy name(project.get(), &ProjectRecord::nameChanged);
    QSignalSpy version(project.get(), &ProjectRecord::versionChanged);
    project->setName(QStringLiteral("Pulse 2"));
    // Writing the value already held is no change and sends no signal, so the count stays at 1
    // after two calls.
    project->setName(QStringLiteral("Pulse 2"));
    QCOMPARE(name.count(), 1);
    QCOMPARE(version.count(), 0);
    // Writing through the property name takes the same path.
    QVERIFY(project->setProperty("version", QVariant::fromValue(QStringLiteral("2.0"))));
    QCOMPARE(version.count(), 1);
    QCOMPARE(project->version(), QStringLiteral("2.0"));
}

void TestRecords::changesReachTheFileOnlyOnSave()
{
    auto writer = ModelContext::open(path()).value();
    ProjectRecord *project = writer->insert(newProject(QStringLiteral("Before")));
    QVERIFY(writer->save());
    QVERIFY(!writer->hasChanges());
    project->setName(QStringLiteral("After"));
    QVERIFY(writer->hasChanges());
    {
        auto reader = ModelContext::open(path()).value();
        // The reader has its own context on the same file while the writer still holds an unsaved
        // name, and sees only what was last saved.
        QCOMPARE(reader->fetchProjects().first()->name(), QStringLiteral("Before"));
    }
    QVERIFY(writer->save());
    auto reader = ModelContext::open(path()).value();
    QCOMPARE(reader->fetchProjects().first()->name(), QStringLiteral("After"));
}

// A save of several megabytes commits to the log alone and returns; the file takes the pages a
// moment later, on the checkpointer's thread, and a save meanwhile is not held up.
void TestRecords::aSaveLeavesTheLogToTheCheckpointer()
{
    // A store in memory has no log file to move into a main file, so it has no checkpointer, and
    // code that uses the pointer must allow for null.
    QVERIFY(!ModelContext::openInMemory().value()->checkpointer());
    auto context = ModelContext::open(path()).value();
    const int schemaVersion = context->schemaVersion();
    QVERIFY(context->checkpointer());
    // The spy must exist before the save, since a signal sent earlier would not be counted.
    QSignalSpy checkpointed(context->checkpointer(), &WalCheckpointer::checkpointed);
    ProjectRecord *project = context->insert(newProject());
    const QString text = QStringLiteral("Track your sleep. ").repeated(120);
    // Each of the 3000 rows holds two texts of at least 2160 characters, together about 13
    // million, which is well above the 8388608 bytes that the size checks use as their limit.
    for (int i = 0; i < 3000; ++i)
        project->appendChange(new ChangeRecord(std::nullopt, QStringLiteral("description"), text, text + QString::number(i),
                                               QStringLiteral("user"), std::nullopt));
    QVERIFY(context->save());
    constexpr qint64 written = 8 * 1024 * 1024;
    QVERIFY(QFileInfo(path() + QStringLiteral("-wal")).size() > written);
    // A main file still below 2 MiB right after the save shows that the pages went to the log
    // alone. Any wait or event processing before these lines would give the checkpointer time to
    // copy them.
    QVERIFY(QFileInfo(path()).size() < written / 4);
    QCOMPARE(checkpointed.count(), 0);

    // Keeps the event loop running and returns as soon as the signal has been counted, so the ten
    // seconds are an upper limit and not a fixed delay.
    QTRY_COMPARE_WITH_TIMEOUT(checkpointed.count(), 1, 10000);
    QVERIFY2(QFileInfo(path()).size() > written, qPrintable(QString::number(QFileInfo(path()).size()) + QStringLiteral(" ") + QString::number(QFileInfo(path() + QStringLiteral("-wal")).size())));
    project->setName(QStringLiteral("Pulse 2"));
    QVERIFY(context->save());
    context.reset();

    auto reopened = ModelContext::open(path()).value();
    // The checkpointer starts the log afresh with a write of the version the file holds.
    QCOMPARE(reopened->schemaVersion(), schemaVersion);
    ProjectRecord *stored = reopened->fetchProjects().first();
    QCOMPARE(stored->name(), u"Pulse 2"_qs);
    QCOMPARE(stored->changes().size(), 3000);
    QCOMPARE(stored->changes().last()->after(), text + QStringLiteral("2999"));
}

void TestRecords::aFailedSaveWritesNothing()
{
    auto context = ModelContext::open(path()).value();
    ProjectRecord *a = context->insert(newProject(QStringLiteral("A")));
    ProjectRecord *b = context->insert(newProject(QStringLiteral("B")));
    QVERIFY(context->save());
    // This change is valid by itself. It is made together with the conflicting id so that the test
    // can tell whether part of a failing save reaches the file.
    a->setName(QStringLiteral("A2"));
    b->setId(a->id()); // two projects with one id cannot be stored
    const Expected<void, StoreError> saved = context->save();
    QVERIFY(!saved);
    QCOMPARE(saved.error().code, StoreError::Code::saveFailed);
    // A failed save keeps the edits pending, so the caller can correct the conflict and save again
    // without repeating them.
    QVERIFY(context->hasChanges());
    {
        auto reader = ModelContext::open(path()).value();
        QCOMPARE(reader->fetchProjects().first()->name(), QStringLiteral("A"));
    }

    // The failed transaction is closed: once the conflict is gone the same changes are saved.
    b->setId(QUuid::createUuid());
    QVERIFY(context->save());
    QVERIFY(!context->hasChanges());
    auto reader = ModelContext::open(path()).value();
    QCOMPARE(reader->fetchProjects().first()->name(), QStringLiteral("A2"));
}

void TestRecords::anEmptyFileIsMigrated()
{
    auto context = ModelContext::open(path()).value();
    QVERIFY(context);
    QCOMPARE(context->schemaVersion(), StoreSchema::currentVersion());
    // SQLite enforces foreign keys per connection and leaves them off by default, so every opening
    // has to switch them on.
    QCOMPARE(count(*context, QStringLiteral("PRAGMA foreign_keys")), 1);
    QSqlQuery query(QSqlDatabase::database(context->connectionName()));
    QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));

    // Every table holds the schema's properties, in schema order, with the declared defaults.
    const QList<std::pair<QString, QList<PropertyDescription>>> tables{
        {QStringLiteral("ProjectRecord"), ProjectRecord::schemaDescription()},
        {QStringLiteral("LocaleRecord"), LocaleRecord::schemaDescription()},
        {QStringLiteral("ChangeRecord"), ChangeRecord::schemaDescription()},
        {QStringLiteral("SnapshotRecord"), SnapshotRecord::schemaDescription()},
        {QStringLiteral("ScreenshotRecord"), ScreenshotRecord::schemaDescription()},
    };
    // These are the property counts of the tables above, in the same order, including lists and
    // links. Adding a property to a record means raising its number here.
    const QList<int> propertyCounts{49, 10, 9, 7, 17};
    for (int t = 0; t < tables.size(); ++t) {
        const auto &[table, description] = tables.at(t);
        QCOMPARE(description.size(), propertyCounts.at(t));
        QStringList expected{QStringLiteral("pk")};
        // The key column comes first and belongs to no described property, so both expected lists
        // start with an entry for it, the default being empty.
        QStringList defaults{QString()};
        for (const PropertyDescription &p : description) {
            // The lists are no columns; they start empty.
            if (p.kind == PropertyKind::toMany) {
                QCOMPARE(p.declaredDefault, QStringLiteral("[]"));
                continue;
            }
            expected.append(p.name);
            defaults.append(p.declaredDefault);
        }
        QStringList actual, actualDefaults;
        QVERIFY(query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)));
        while (query.next()) {
            // In the result of table_info, column 1 is the name and column 4 the default
            // expression. A column without a default gives NULL there, which reads as an empty
            // string.
            actual.append(query.value(1).toString());
            actualDefaults.append(query.value(4).toString());
        }
        QCOMPARE(actual, expected);
        QCOMPARE(actualDefaults, defaults);
    }
    QCOMPARE(count(*context, QStringLiteral("SELECT COUNT(*) FROM pragma_index_list('ProjectRecord') WHERE \"unique\" = 1")), 1);
}

void TestRecords::aVersionOneFileKeepsItsProjectsAndMembers()
{
    // A file at version 1, before the project table's rebuild (columns are read by name, so their
    // order in the file does not matter to the step).
    QVariantList values;
    {
        auto context = ModelContext::open(path()).value();
        ProjectRecord *project = context->insert(newProject());
        ProjectRecord *other = context->insert(newProject(QStringLiteral("Other")));
        fillEveryProperty(project);
        values = propertyValues(project);
        project->appendLocale(new LocaleRecord(QStringLiteral("en-US"), true, {{QStringLiteral("name"), QStringLiteral("Pulse")}}));
        project->appendChange(new ChangeRecord(QStringLiteral("en-US"), QStringLiteral("name"), QStringLiteral("a"),
                                               QStringLiteral("b"), QStringLiteral("user"), std::nullopt));
        project->appendSnapshot(new SnapshotRecord(QStringLiteral("l"), QStringLiteral("baseline"), QByteArray("{}"), 5));
        other->appendLocale(new LocaleRecord(QStringLiteral("de-DE"), true, {}));
        QVERIFY(context->save());
        QSqlQuery query(QSqlDatabase::database(context->connectionName()));
        // The stored version is read when a file is opened, so setting it back here makes the next
        // opening run the upgrade on a file that already has data.
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 1")));
        // As older builds wrote it: without the index of a field's history.
        QVERIFY(query.exec(QStringLiteral("DROP INDEX \"ChangeRecord_field\"")));
    }

    auto reopened = ModelContext::open(path()).value();
    QVERIFY(reopened);
    QCOMPARE(reopened->schemaVersion(), StoreSchema::currentVersion());
    // Enforcement has to be on again once the upgrade is done, because the cascade checked at the
    // end of this test depends on it.
    QCOMPARE(count(*reopened, QStringLiteral("PRAGMA foreign_keys")), 1);
    const QList<ProjectRecord *> projects = reopened->fetchProjects();
    QCOMPARE(projects.size(), 2);
    QCOMPARE(propertyValues(projects.at(0)), values);
    QCOMPARE(projects.at(1)->name(), QStringLiteral("Other"));
    QCOMPARE(projects.at(0)->locales().size(), 1);
    QCOMPARE(projects.at(0)->changes().size(), 1);
    QCOMPARE(projects.at(0)->changes().first()->after(), QStringLiteral("b"));
    // The index is made at opening, with no version of its own.
    QCOMPARE(count(*reopened, QStringLiteral("SELECT COUNT(*) FROM pragma_index_list('ChangeRecord') WHERE \"name\" = 'ChangeRecord_field'")), 1);
    QCOMPARE(reopened->countFieldHistory(projects.at(0), QStringLiteral("name"), QStringLiteral("en-US"))->total(), 1);
    QCOMPARE(projects.at(0)->snapshots().size(), 1);
    QCOMPARE(projects.at(1)->locales().first()->code(), QStringLiteral("de-DE"));
    // The members still cascade with their project.
    reopened->deleteRecord(projects.at(0));
    QVERIFY(reopened->save());
    // The remaining locale belongs to the other project. The rebuilt project table must still be
    // the one that the member tables refer to, otherwise the deleted project's rows would be left
    // behind.
    QCOMPARE(count(*reopened, QStringLiteral("SELECT COUNT(*) FROM \"LocaleRecord\"")), 1);
    QCOMPARE(count(*reopened, QStringLiteral("SELECT COUNT(*) FROM \"ChangeRecord\"")), 0);
    QCOMPARE(count(*reopened, QStringLiteral("SELECT COUNT(*) FROM \"SnapshotRecord\"")), 0);
}

void TestRecords::largeValuesNeverReadKeepWhatIsStored_data()
{
    QTest::addColumn<std::optional<QByteArray>>("stored");
    // A flag of its own is needed because an absent replacement is a valid value: with the flag it
    // means "clear the stored value", without it "do not touch it". The rows also keep absent and
    // empty apart, as both must survive a save unchanged.
    QTest::addColumn<bool>("replace");
    QTest::addColumn<std::optional<QByteArray>>("replacement");
    QTest::addColumn<std::optional<QByteArray>>("expected");
    const std::optional<QByteArray> big(QByteArray(200'000, 'm'));
    const std::optional<QByteArray> none;
    QTest::newRow("unread, another column saved") << big << false << none << big;
    QTest::newRow("absent, another column saved") << none << false << none << none;
    QTest::newRow("empty, another column saved") << std::optional(QByteArray()) << false << none
                                                  << std::optional(QByteArray());
    QTest::newRow("unread, replaced") << big << true << std::optional(QByteArray("{}")) << std::optional(QByteArray("{}"));
    QTest::newRow("unread, cleared") << big << true << none << none;
    QTest::newRow("absent, set") << none << true << big << big;
}

void TestRecords::largeValuesNeverReadKeepWhatIsStored()
{
    QFETCH(std::optional<QByteArray>, stored);
    QFETCH(bool, replace);
    QFETCH(std::optional<QByteArray>, replacement);
    QFETCH(std::optional<QByteArray>, expected);
    {
        auto context = ModelContext::open(path()).value();
        ProjectRecord *project = context->insert(newProject());
        project->setMarketData(stored);
        project->setAnalyticsData(QByteArray("analytics"));
        QVERIFY(context->save());
    }
    {
        auto context = ModelContext::open(path()).value();
        ProjectRecord *project = context->fetchProjects().first();
        // Changing the name makes the save write this project's row while its large values have
        // not been read. What it does with those columns is the point of the test.
        project->setName(QStringLiteral("Renamed"));
        if (replace)
            project->setMarketData(replacement);
        QVERIFY(context->save());
    }
    auto context = ModelContext::open(path()).value();
    ProjectRecord *project = context->fetchProjects().first();
    QCOMPARE(project->name(), QStringLiteral("Renamed"));
    QCOMPARE(project->marketData(), expected);
    // The neighbouring large value is never read or written in the second context, so it must be
    // unchanged in every row, also when the other one is replaced or cleared.
    QCOMPARE(project->analyticsData(), std::optional(QByteArray("analytics")));
}

void TestRecords::aNewerFileIsRefused_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<StoreError::Code>("code");
    QTest::newRow("newer") << 99 << StoreError::Code::newerSchema;
    // Computed from the current version, so the row keeps testing the nearest refused value when
    // the schema moves on.
    QTest::newRow("one above the current") << StoreSchema::currentVersion() + 1 << StoreError::Code::newerSchema;
    // The version is stored as a signed number, so a file can hold a negative one. That is
    // reported as damage and not as a newer schema, since no schema has such a version.
    QTest::newRow("negative (damaged header)") << -1 << StoreError::Code::damaged;
    QTest::newRow("most negative") << std::numeric_limits<int>::min() << StoreError::Code::damaged;
}

void TestRecords::aNewerFileIsRefused()
{
    QFETCH(int, version);
    QFETCH(StoreError::Code, code);
    {
        auto context = ModelContext::open(path()).value();
        QSqlQuery query(QSqlDatabase::database(context->connectionName()));
        // The context is closed at the end of this block, before the bytes are read, so that the
        // comparison starts from a file with no open connection.
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
    }
    QFile file(path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    const Expected<std::unique_ptr<ModelContext>, StoreError> opened = ModelContext::open(path());
    QVERIFY(!opened);
    QCOMPARE(opened.error().code, code);
    QVERIFY(!opened.error().message().isEmpty());
    // The refused file is left as it was.
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Comparing all bytes shows that the version is judged before anything is upgraded or written
    // to the file.
    QVERIFY(file.readAll() == before);
}

// The rows spell out the rule: the result is true for a first version whatever else is set, and
// otherwise only for a linked project that is neither editable nor has a next version planned. The
// last two rows differ only in the plan, which turns true into false.
void TestRecords::treatsAsFirstVersion_data()
{
    QTest::addColumn<bool>("isFirstVersion");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("planned");
    QTest::addColumn<bool>("expected");
    QTest::newRow("first version wins") << true << true << true << true << true;
    QTest::newRow("not linked") << false << false << false << false << false;
    QTest::newRow("linked, editable") << false << true << true << false << false;
    QTest::newRow("linked, locked, nothing planned") << false << true << false << false << true;
    QTest::newRow("linked, locked, next version planned") << false << true << false << true << false;
}

void TestRecords::treatsAsFirstVersion()
{
    QFETCH(bool, isFirstVersion);
    QFETCH(bool, linked);
    QFETCH(bool, editable);
    QFETCH(bool, planned);
    QFETCH(bool, expected);
    std::unique_ptr<ProjectRecord> project(newProject());
    project->setIsFirstVersion(isFirstVersion);
    // A project counts as linked once it has an ascAppID. New projects have none, so the rows that
    // are not linked leave it unset.
    if (linked)
        project->setAscAppID(QStringLiteral("123"));
    project->setAscVersionEditable(editable);
    if (planned)
        project->setPlannedVersion(QStringLiteral("1.1"));
    QCOMPARE(project->treatsAsFirstVersion(), expected);
}

// Runs the tests under a QCoreApplication, which provides the event loop that the wait for the
// checkpointer needs without requiring a display. The moc include below must stay, because the
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
