/*
 * Checks how a ProjectRecord turns typed values into stored bytes and back, and what it derives
 * from its snapshots and locales: a change timeline, a fingerprint and the fields that drifted.
 * The storage tests put a value in on one side, typed or as raw bytes, and look at it from the
 * other, so damaged bytes can be planted and inspected after a write. Warnings about unreadable
 * data go to one shared counter through a message handler that is installed before the first test
 * and removed after the last. The counter is zeroed before every test, so a test sees only its own
 * warnings. The analytics tests also use the shared background pool and have to leave room for
 * decodes still running in it.
 */
#include "HeldBackground.h"
#include "ListingSnapshot.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "SnapshotRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using TextMap = QMap<QString, QString>;

namespace {

// Each test function call builds its own project, owned by the returned pointer, so stored bytes
// and the "already warned" state start afresh. That is why two rows with the same damaged bytes
// can each expect one warning.
std::unique_ptr<ProjectRecord> newProject()
{
    return std::make_unique<ProjectRecord>(QStringLiteral("Pulse"), QStringLiteral("iOS"), QStringLiteral("1.0"),
                                           QStringLiteral("#2F9BFF"), QStringLiteral("en-US"), QStringLiteral("prePublish"),
                                           true, QString(), QStringList());
}

// Counts the warnings about unreadable stored data.
int g_unreadableWarnings = 0;
// Receives the messages that countingHandler doesn't count, and is put back by cleanupTestCase().
// It is null until initTestCase() has run.
QtMessageHandler g_previousHandler = nullptr;

// Swallows the warnings it counts, so expected damage doesn't clutter the test output; other
// messages go on to the earlier handler.
void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The category is a C string that may be null, so it is checked first and then compared as
    // text through QByteArray, not by address. Only warnings count: a debug message of the same
    // category is passed on.
    if (type == QtWarningMsg && context.category && QByteArray(context.category) == "velmo.store.values")
        ++g_unreadableWarnings;
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The dates in the rows end in "Z", which Qt::ISODate reads as UTC. The timeline is grouped by UTC
// day and printed back with the same format, so the zone must survive the round trip.
QDateTime at(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODate);
}

QByteArray listing(const QMap<QString, QString> &enUS, const std::optional<QString> &secondary = std::nullopt,
                   const QString &copyright = QStringLiteral("c"))
{
    ListingSnapshot s;
    s.copyright = copyright;
    s.secondaryCategory = secondary;
    s.locales.insert(QStringLiteral("en-US"), enUS);
    return s.encode();
}

// Only the ID varies. The date is fixed in UTC, so the encoded bytes don't depend on the clock or
// time zone of the machine.
StoredConcession concession(const QString &id)
{
    return {id, 1, QStringLiteral("r"), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)};
}

} // namespace

// QTest finds these slots by name: init() runs before each test function and again before each
// data row, and a slot ending in "_data" supplies the rows of the slot it is named after. Renaming
// one of a pair breaks the link without a compile error.
class TestProjectValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init() { g_unreadableWarnings = 0; }
    void emptyListsAreStoredAsTheirRulesSay();
    void writesNotifyTheDataProperty();
    void unreadableAnalyticsReadsEmptyUntilReplaced();
    void decodedAnalyticsFollowTheStoredBytes();
    void downloadTotalsAheadAreTheWholeCacheOnes_data();
    void downloadTotalsAheadAreTheWholeCacheOnes();
    void downloadTotalsWaitForNoDecode_data();
    void downloadTotalsWaitForNoDecode();
    void aValueThatCannotBeEncodedKeepsTheStoredBytes_data();
    void aValueThatCannotBeEncodedKeepsTheStoredBytes();
    void aBadConcessionCostsOnlyItself();
    void aBadSkippedIDIsKeptWhenTheListEmpties();
    void aMarketStateThatDoesNotDecodeIsKeptUntilWritten();
    void aBadCompetitorIsKeptThroughAWrite();
    void unreadableAnalyticsElementsAreKeptThroughAWrite();
    void storeChanges_data();
    void storeChanges();
    void fingerprints_data();
    void fingerprints();
    void drift_data();
    void drift();
};

void TestProjectValues::initTestCase()
{
    // The returned handler has to be kept, because it is both the target for uncounted messages
    // and the one to restore.
    g_previousHandler = qInstallMessageHandler(countingHandler);
}

void TestProjectValues::cleanupTestCase()
{
    qInstallMessageHandler(g_previousHandler);
}

void TestProjectValues::emptyListsAreStoredAsTheirRulesSay()
{
    auto project = newProject();
    project->setSkippedFindings({});
    project->setConcessions({});
    // The two lists differ when empty: skipped findings are stored as no value at all, concessions
    // as an empty JSON array. Both read back as an empty list.
    QCOMPARE(project->skippedFindingsData(), std::nullopt);
    QCOMPARE(project->concessionsData(), std::optional<QByteArray>("[]"));
    QVERIFY(project->skippedFindings().isEmpty());
    QVERIFY(project->concessions().isEmpty());

    // The same ID given twice stays twice: the list is not treated as a set.
    project->setSkippedFindings({QStringLiteral("R-1"), QStringLiteral("R-1")});
    QCOMPARE(project->skippedFindings(), QStringList({"R-1", "R-1"}));
    project->setAiAudit(std::nullopt);
    QCOMPARE(project->aiAuditData(), std::nullopt);
    QCOMPARE(project->market(), MarketState());
    QCOMPARE(project->analyticsCache(), AnalyticsCache());
    // Market and analytics were not written here, so they read as default values. Missing data is
    // not unreadable data and must not warn.
    QCOMPARE(g_unreadableWarnings, 0);
}

void TestProjectValues::writesNotifyTheDataProperty()
{
    auto project = newProject();
    QSignalSpy market(project.get(), &ProjectRecord::marketDataChanged);
    QSignalSpy concessions(project.get(), &ProjectRecord::concessionsDataChanged);
    MarketState state;
    state.storefront = QStringLiteral("de");
    project->setMarket(state);
    QCOMPARE(market.count(), 1);
    // A write notifies only its own property: the market write leaves the concessions signal
    // silent.
    QCOMPARE(concessions.count(), 0);
    QCOMPARE(project->market(), project->market());
    QCOMPARE(project->market().storefront, QStringLiteral("de"));
}

void TestProjectValues::decodedAnalyticsFollowTheStoredBytes()
{
    auto project = newProject();
    AnalyticsCache first;
    first.vendorNumber = QStringLiteral("V1");
    // The setter returns whether the value could be encoded and stored, so its result is checked
    // wherever a write must succeed.
    QVERIFY(project->setAnalyticsCache(first));
    project->decodeAnalyticsAhead();
    QCOMPARE(project->analyticsCache(), first);

    // Replaced through the cache, through the bytes, and cleared, each while a decode of the
    // earlier bytes is done or under way: a read gives what is stored now.
    AnalyticsCache second = first;
    second.vendorNumber = QStringLiteral("V2");
    // Starts on the V1 bytes just before V2 replaces them. If the result of that decode were taken
    // without checking which bytes it came from, the next read would give V1.
    project->decodeAnalyticsAhead();
    QVERIFY(project->setAnalyticsCache(second));
    QCOMPARE(project->analyticsCache(), second);
    AnalyticsCache third = first;
    third.vendorNumber = QStringLiteral("V3");
    // Encoded outside the project, so V3 goes in through the raw-bytes setter and not through the
    // cache setter tested above.
    const std::optional<QByteArray> thirdBytes = third.encode({});
    QVERIFY(thirdBytes);
    project->setAnalyticsData(thirdBytes);
    project->decodeAnalyticsAhead();
    QCOMPARE(project->analyticsCache(), third);
    // Clearing comes right after a decode of V3 was used, so a decoded value kept past its bytes
    // would show up here.
    project->setAnalyticsData(std::nullopt);
    QCOMPARE(project->analyticsCache(), AnalyticsCache());
    QCOMPARE(g_unreadableWarnings, 0);
}

void TestProjectValues::downloadTotalsAheadAreTheWholeCacheOnes_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<bool>("told"); // the bytes tell without the decode
    QTest::addColumn<ProjectRecord::DecodeStart>("start");
    // Each of the four byte strings is tried with both ways of starting the decode, which gives
    // eight rows. The expected numbers don't depend on the start.
    for (const auto &[when, start] : {std::pair("now", ProjectRecord::DecodeStart::now),
                                      std::pair("left for later", ProjectRecord::DecodeStart::later)}) {
        // Three days; the newest two count. A damaged day is left out as the whole read leaves it out.
        QTest::addRow("three days, %s", when)
            << QByteArray(R"({"territories":{"2026-03-01":{"US":100},"2026-03-02":{"US":7,"MX":3},"2026-03-03":{"DE":5}}})")
            << qint64(15) << 0 << true << start;
        // The 3 March entry is text, so that day drops out before the newest two are picked. 1 and
        // 2 March remain: 100 + 7 + 3 = 110. Picking the days first and dropping the bad one
        // afterwards would give 10.
        QTest::addRow("a damaged day, %s", when)
            << QByteArray(R"({"territories":{"2026-03-01":{"US":100},"2026-03-02":{"US":7,"MX":3},"2026-03-03":{"DE":"five"}}})")
            << qint64(110) << 1 << true << start;
        // The document is an object but "territories" is an array, so there are no days to add up:
        // the total is 0, with one warning.
        QTest::addRow("territories of the wrong shape, %s", when)
            << QByteArray(R"({"territories":[1],"vendorNumber":"1"})") << qint64(0) << 1 << true << start;
        // The array is cut short and can't be parsed, so "told" is false and
        // downloadTotalsWaitForNoDecode() skips this row.
        QTest::addRow("not a JSON object, %s", when) << QByteArray("[1, 2") << qint64(0) << 1 << false << start;
    }
}

void TestProjectValues::downloadTotalsAheadAreTheWholeCacheOnes()
{
    QFETCH(QByteArray, stored);
    QFETCH(qint64, total);
    QFETCH(int, warnings);
    QFETCH(ProjectRecord::DecodeStart, start);
    auto project = newProject();
    project->setAnalyticsData(stored);
    // Decodes started by earlier tests may still be running. They must finish first, or the check
    // for zero active threads below would count their work.
    Background::pool().waitForDone();
    project->decodeAnalyticsAhead(start);
    // A decode left for later takes no thread until it is started or a read needs it.
    if (start == ProjectRecord::DecodeStart::later)
        QCOMPARE(Background::pool().activeThreadCount(), 0);
    // Asked before analyticsCache(), so the answer comes from the path that works ahead of the
    // whole read. The argument is the number of newest days to count.
    const AnalyticsCache::DownloadTotals ahead = project->analyticsDownloadTotals(2);
    QCOMPARE(ahead.total, total);
    const AnalyticsCache::DownloadTotals whole = project->analyticsCache().downloadTotals(2);
    QCOMPARE(ahead.total, whole.total);
    // The sum alone could agree while territories were mixed up, so the breakdown is compared too.
    QCOMPARE(ahead.byTerritory, whole.byTerritory);
    // However often the damage is met, it is told once.
    QCOMPARE(g_unreadableWarnings, warnings);

    // Bytes stored after the decode began are the ones counted.
    project->setAnalyticsData(QByteArray(R"({"territories":{"2026-04-01":{"FR":2}}})"));
    // Gives 2 for the single day in the new bytes. Totals remembered from the earlier bytes would
    // give the row's old number instead.
    QCOMPARE(project->analyticsDownloadTotals(2).total, qint64(2));
    project->setAnalyticsData(std::nullopt);
    QCOMPARE(project->analyticsDownloadTotals(2).total, qint64(0));
}

void TestProjectValues::downloadTotalsWaitForNoDecode_data()
{
    // Shares the rows, so both tests are held to the same totals. The "warnings" column goes
    // unused here, and "told" is read only here.
    downloadTotalsAheadAreTheWholeCacheOnes_data();
}

// With every background thread taken, the decode ahead can't start: totals the bytes tell come at
// once, the same as the whole read's.
void TestProjectValues::downloadTotalsWaitForNoDecode()
{
    QFETCH(QByteArray, stored);
    QFETCH(qint64, total);
    QFETCH(bool, told);
    QFETCH(ProjectRecord::DecodeStart, start);
    // QSKIP leaves only the current row; the others still run.
    if (!told)
        QSKIP("These bytes take the decode to tell.");
    auto project = newProject();
    project->setAnalyticsData(stored);
    HeldBackground held;
    // Without this check a free thread could let the decode run, and the test would pass without
    // having tested anything.
    QVERIFY(held.holding());
    project->decodeAnalyticsAhead(start);
    const AnalyticsCache::DownloadTotals ahead = project->analyticsDownloadTotals(2);
    // A second request while the threads are still held must give the same answer, so the first
    // one may not use up or spoil what it was computed from.
    const AnalyticsCache::DownloadTotals again = project->analyticsDownloadTotals(2);
    // Both totals were taken while the pool was blocked. The threads are given back before
    // analyticsCache() below, which is the read of the whole cache.
    held.release();
    QVERIFY(!held.waited());
    QCOMPARE(ahead.total, total);
    QCOMPARE(again.total, total);
    const AnalyticsCache::DownloadTotals whole = project->analyticsCache().downloadTotals(2);
    QCOMPARE(ahead.byTerritory, whole.byTerritory);
}

void TestProjectValues::unreadableAnalyticsReadsEmptyUntilReplaced()
{
    auto project = newProject();
    project->setAnalyticsData(QByteArray("not json"));
    QCOMPARE(project->analyticsCache(), AnalyticsCache());
    QCOMPARE(project->analyticsCache(), AnalyticsCache());
    QCOMPARE(g_unreadableWarnings, 1); // once, however often it is read
    // Reading leaves the damaged bytes in place; only a write replaces them.
    QCOMPARE(project->analyticsData(), std::optional<QByteArray>("not json"));
    // Writes back the empty cache that was just read. Although the value is unchanged from the
    // reader's view, it must replace the bytes, and the strict decode below then succeeds.
    project->setAnalyticsCache(project->analyticsCache());
    QVERIFY(AnalyticsCache::decode(project->analyticsData().value_or(QByteArray())));
}

// JSON has no form for NaN or infinity, so either value makes the encoding fail.
void TestProjectValues::aValueThatCannotBeEncodedKeepsTheStoredBytes_data()
{
    QTest::addColumn<QString>("property");
    QTest::newRow("market state with a NaN similar-app score") << "market";
    QTest::newRow("analytics cache with an infinite number") << "analytics";
}

void TestProjectValues::aValueThatCannotBeEncodedKeepsTheStoredBytes()
{
    QFETCH(QString, property);
    auto project = newProject();
    // This flag picks signal, getter and setter together, so both rows go through the same steps.
    const bool market = property == u"market";
    QSignalSpy changed(project.get(), market ? &ProjectRecord::marketDataChanged : &ProjectRecord::analyticsDataChanged);
    auto stored = [&] { return market ? project->marketData() : project->analyticsData(); };

    MarketState state;
    StoreApp competitor;
    competitor.id = 7;
    state.competitors.append(competitor);
    AnalyticsCache cache;
    cache.vendorNumber = QStringLiteral("V1");
    // A good value is stored first, so there are bytes to keep and one change signal to count.
    QVERIFY(market ? project->setMarket(state) : project->setAnalyticsCache(cache));
    const std::optional<QByteArray> before = stored();
    QVERIFY(before);

    SimilarApp broken;
    broken.app.id = 7;
    broken.score = std::numeric_limits<double>::quiet_NaN();
    state.similar = QList<SimilarApp>{broken};
    // The index operator creates the usage day if it is missing, so this one line adds a day whose
    // only set number is infinite.
    cache.usage[QStringLiteral("2026-01-09")].proceedsUSD = std::numeric_limits<double>::infinity();
    for (int attempt = 0; attempt < 2; ++attempt)
        QVERIFY(!(market ? project->setMarket(state) : project->setAnalyticsCache(cache)));
    QCOMPARE(stored(), before);
    // The one signal belongs to the good write. A refused write stores nothing and so must not
    // notify.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(g_unreadableWarnings, 1); // once, however often the write is tried
    if (market)
        QCOMPARE(project->market().competitors.size(), 1);
    else
        QCOMPARE(project->analyticsCache().vendorNumber, std::optional<QString>(QStringLiteral("V1")));
}

void TestProjectValues::aBadConcessionCostsOnlyItself()
{
    auto project = newProject();
    // Element B has no "reason" and is the unreadable one. It sits between two good ones to show
    // that reading goes on after it.
    const QByteArray stored = R"([{"findingID":"A","remainingPoints":1,"reason":"r","date":0},)"
                              R"({"findingID":"B","remainingPoints":1,"date":0},)"
                              R"({"findingID":"C","remainingPoints":1,"reason":"r","date":0}])";
    project->setConcessionsData(stored);
    QList<StoredConcession> read = project->concessions();
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0).findingID, QStringLiteral("A"));
    QCOMPARE(read.at(1).findingID, QStringLiteral("C"));
    (void)project->concessions();
    QCOMPARE(g_unreadableWarnings, 1);

    // Writing back what was read changes nothing; a real change keeps the unreadable element.
    project->setConcessions(read);
    // Compared as parsed documents, so spacing and key order in the bytes don't matter. Writing A
    // and C back must still give A, B, C.
    QCOMPARE(QJsonDocument::fromJson(*project->concessionsData()), QJsonDocument::fromJson(stored));
    // With D added, the caller hands over A, C, D and the stored array becomes four elements with
    // B unchanged at index 1. Reading it again gives three.
    read.append(concession(QStringLiteral("D")));
    project->setConcessions(read);
    const QJsonArray written = QJsonDocument::fromJson(*project->concessionsData()).array();
    QCOMPARE(written.size(), 4);
    QCOMPARE(written.at(1), QJsonDocument::fromJson(stored).array().at(1));
    QCOMPARE(project->concessions().size(), 3);
}

void TestProjectValues::aBadSkippedIDIsKeptWhenTheListEmpties()
{
    auto project = newProject();
    // The 7 is a number where an ID must be text, so only "R-1" is read.
    project->setSkippedFindingsData(QByteArray(R"(["R-1",7])"));
    QCOMPARE(project->skippedFindings(), QStringList{"R-1"});
    project->setSkippedFindings({});
    // An undamaged list would be stored as no value once emptied. Here "R-1" goes but the unread 7
    // remains, so the array has to stay.
    QCOMPARE(project->skippedFindingsData(), std::optional<QByteArray>("[7]"));
    QVERIFY(project->skippedFindings().isEmpty());
}

void TestProjectValues::aMarketStateThatDoesNotDecodeIsKeptUntilWritten()
{
    auto project = newProject();
    const QByteArray stored = R"({"competitors":[{"trackId":1}],"pinned":[],"excluded":[],"labels":{},"signals":[]})";
    project->setMarketData(stored);
    // The whole state reads as the default, so even the well-formed competitor 1 doesn't show. The
    // bytes stay as they were, and reading twice warns once.
    QCOMPARE(project->market(), MarketState());
    QCOMPARE(project->market(), MarketState());
    QCOMPARE(g_unreadableWarnings, 1);
    QCOMPARE(project->marketData(), std::optional<QByteArray>(stored));
}

void TestProjectValues::aBadCompetitorIsKeptThroughAWrite()
{
    auto project = newProject();
    // Here the damage is confined to one competitor, whose ID is text. Competitor 1 and the
    // storefront still read.
    project->setMarketData(QByteArray(R"({"competitors":[{"trackId":1},{"trackId":"x"}],"pinned":[],"excluded":[],)"
                                      R"("labels":{"abc":"kept"},"signals":[],"storefront":"gb"})"));
    MarketState state = project->market();
    QCOMPARE(state.competitors.size(), 1);
    QCOMPARE(state.storefront, QStringLiteral("gb"));
    StoreApp added;
    added.id = 2;
    state.competitors.append(added);
    project->setMarket(state);
    const QJsonObject written = QJsonDocument::fromJson(*project->marketData()).object();
    const QJsonArray competitors = written.value(QStringLiteral("competitors")).toArray();
    // Stored competitors 1 and "x" plus the added 2 make three. The unreadable one keeps index 1,
    // and the new one goes after it.
    QCOMPARE(competitors.size(), 3);
    QCOMPARE(competitors.at(1).toObject().value(QStringLiteral("trackId")).toString(), QStringLiteral("x"));
    QCOMPARE(written.value(QStringLiteral("labels")).toObject().value(QStringLiteral("abc")).toString(), QStringLiteral("kept"));
    // The element carried along stays invisible to readers: only 1 and 2 come back.
    QCOMPARE(project->market().competitors.size(), 2);
}

void TestProjectValues::unreadableAnalyticsElementsAreKeptThroughAWrite()
{
    // A day with an unknown source, a sales day without "proceeds" and a request time as text: the
    // whole document fails the strict read, the rest must still show and survive a write.
    auto project = newProject();
    project->setAnalyticsData(QByteArray(
        R"({"days":[{"date":"2026-03-01","source":"search","impressions":5,"pageViews":1,"downloads":1,"redownloads":0},)"
        R"({"date":"2026-03-01","source":"carPlay","impressions":1,"pageViews":1,"downloads":1,"redownloads":0}],)"
        R"("territories":{},"seenInstances":["i1"],"requestIDs":["r1"],"requestedAt":"yesterday","questions":[],)"
        R"("usage":{},"sales":{"2026-03-01":{"downloads":1,"redownloads":0,"updates":0,"iapUnits":0,"countries":{}},)"
        R"("2026-03-02":{"downloads":2,"redownloads":0,"updates":0,"iapUnits":0,"countries":{},"proceeds":{}}},)"
        R"("vendorNumber":"8800"})"));
    // Shows that the strict decoder refuses these bytes as a whole, so what the project reads
    // below comes from a more lenient path.
    QVERIFY(!AnalyticsCache::decode(*project->analyticsData()));
    AnalyticsCache cache = project->analyticsCache();
    QCOMPARE(cache.days.size(), 1);
    QCOMPARE(cache.requestIDs, QStringList{QStringLiteral("r1")});
    QCOMPARE(cache.seenInstances, QSet<QString>{QStringLiteral("i1")});
    QCOMPARE(cache.vendorNumber, std::optional<QString>(QStringLiteral("8800")));
    QCOMPARE(cache.sales.keys(), QStringList{QStringLiteral("2026-03-02")});
    // Three separate defects in one document give a single warning.
    QCOMPARE(g_unreadableWarnings, 1);

    // Changes one field that has nothing to do with the damage, so the write must merge the new
    // value with the parts that couldn't be read.
    cache.refreshedAt = QDateTime(QDate(2026, 3, 3), QTime(0, 0), Qt::UTC);
    QVERIFY(project->setAnalyticsCache(cache));
    const QJsonObject written = QJsonDocument::fromJson(*project->analyticsData()).object();
    const QJsonArray days = written.value(QStringLiteral("days")).toArray();
    QCOMPARE(days.size(), 2);
    QCOMPARE(days.at(1).toObject().value(QStringLiteral("source")).toString(), QStringLiteral("carPlay"));
    QVERIFY(written.value(QStringLiteral("sales")).toObject().contains(QStringLiteral("2026-03-01")));
    // The time that couldn't be read is still written back as its original text, because the cache
    // has no value to put in its place.
    QCOMPARE(written.value(QStringLiteral("requestedAt")).toString(), QStringLiteral("yesterday"));
    const AnalyticsCache reread = project->analyticsCache();
    QCOMPARE(reread.refreshedAt, cache.refreshedAt);
    QCOMPARE(reread.vendorNumber, cache.vendorNumber);
}

void TestProjectValues::storeChanges_data()
{
    using Fields = QMap<QString, QString>;
    // The first three lists run in parallel: entry i of each describes snapshot i, oldest first.
    // They must have the same length, since storeChanges() indexes all three by the count of
    // kinds.
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QList<QByteArray>>("payloads");
    QTest::addColumn<QStringList>("expected"); // "date|label"

    // The field sets build on each other: a to b changes only the subtitle, b to c only the name.
    // The expected labels below follow from these steps.
    const Fields a{{QStringLiteral("name"), QStringLiteral("Pulse")}, {QStringLiteral("subtitle"), QStringLiteral("Heart")}};
    Fields b = a;
    b[QStringLiteral("subtitle")] = QStringLiteral("Heart rate");
    Fields c = b;
    c[QStringLiteral("name")] = QStringLiteral("Pulse+");

    // The two listings differ in the subtitle, yet no entry comes out, because snapshots of kind
    // "baseline" are not steps of the timeline.
    QTest::newRow("baselines only") << QStringList{"baseline", "baseline"} << QStringList{"2026-01-01T10:00:00Z", "2026-01-02T10:00:00Z"}
                                    << QList<QByteArray>{listing(a), listing(b)} << QStringList{};
    // The first step has nothing before it to compare with, so it gives no entry.
    QTest::newRow("a single step") << QStringList{"applied"} << QStringList{"2026-01-01T10:00:00Z"}
                                   << QList<QByteArray>{listing(a)} << QStringList{};
    // The middle payload can't be decoded, so the third snapshot is compared with the first. The
    // subtitle change is dated at the third, not at the broken one.
    QTest::newRow("an undecodable step is passed over")
        << QStringList{"applied", "applied", "applied"}
        << QStringList{"2026-01-01T10:00:00Z", "2026-01-02T10:00:00Z", "2026-01-03T10:00:00Z"}
        << QList<QByteArray>{listing(a), QByteArray(R"({"locales":{}})"), listing(b)}
        << QStringList{"2026-01-03T10:00:00Z|Subtitle"};
    // The changes at 09:00 and 20:00 fall on one day and merge. The entry takes the time 09:00 and
    // holds the labels of both steps; the "live" snapshot at 08:00 is only the starting point.
    QTest::newRow("one UTC day is one entry, dated at its first change")
        << QStringList{"live", "applied", "applied"}
        << QStringList{"2026-01-01T08:00:00Z", "2026-01-01T09:00:00Z", "2026-01-01T20:00:00Z"}
        << QList<QByteArray>{listing(a), listing(b), listing(c)}
        << QStringList{"2026-01-01T09:00:00Z|Name, Subtitle"};
    // The two changes are an hour apart, 23:30 and 00:30, but lie on different UTC days. Grouping
    // by local time could merge them.
    QTest::newRow("either side of midnight UTC are two entries")
        << QStringList{"applied", "applied", "applied"}
        << QStringList{"2026-01-01T08:00:00Z", "2026-01-01T23:30:00Z", "2026-01-02T00:30:00Z"}
        << QList<QByteArray>{listing(a), listing(b), listing(c)}
        << QStringList{"2026-01-01T23:30:00Z|Subtitle", "2026-01-02T00:30:00Z|Name"};
    // Changes four fields at once: subtitle, keywords, description and whatsNew. Three labels are
    // written out, and the fourth becomes "+1".
    Fields four = a;
    four[QStringLiteral("subtitle")] = QStringLiteral("x");
    four[QStringLiteral("keywords")] = QStringLiteral("k");
    four[QStringLiteral("description")] = QStringLiteral("d");
    four[QStringLiteral("whatsNew")] = QStringLiteral("w");
    QTest::newRow("more than three labels") << QStringList{"applied", "applied"}
                                            << QStringList{"2026-01-01T08:00:00Z", "2026-01-02T08:00:00Z"}
                                            << QList<QByteArray>{listing(a), listing(four)}
                                            << QStringList{"2026-01-02T08:00:00Z|Description, Keyword field, Subtitle +1"};
    QTest::newRow("a new secondary category") << QStringList{"applied", "applied"}
                                              << QStringList{"2026-01-01T08:00:00Z", "2026-01-02T08:00:00Z"}
                                              << QList<QByteArray>{listing(a), listing(a, QStringLiteral("Medical"))}
                                              << QStringList{"2026-01-02T08:00:00Z|Category"};
    QTest::newRow("removals and copyright count for nothing")
        << QStringList{"applied", "applied"} << QStringList{"2026-01-01T08:00:00Z", "2026-01-02T08:00:00Z"}
        << QList<QByteArray>{listing(a), listing({{QStringLiteral("name"), QStringLiteral("Pulse")}}, std::nullopt, QStringLiteral("other"))}
        << QStringList{};
    // The first text uses one code point for the accented letter, the second a plain "e" with a
    // combining accent. A plain QString comparison would call them different.
    QTest::newRow("canonically equal texts are equal")
        << QStringList{"applied", "applied"} << QStringList{"2026-01-01T08:00:00Z", "2026-01-02T08:00:00Z"}
        << QList<QByteArray>{listing({{QStringLiteral("name"), QStringLiteral("Caf\u00e9")}}), listing({{QStringLiteral("name"), QStringLiteral("Cafe\u0301")}})}
        << QStringList{};
    // The optional is dereferenced unchecked because the bytes were encoded just above from a
    // well-formed snapshot.
    ListingSnapshot withGerman = *ListingSnapshot::decode(listing(a));
    withGerman.locales.insert(QStringLiteral("de-DE"), {{QStringLiteral("name"), QStringLiteral("Puls")}, {QStringLiteral("promotionalText"), QStringLiteral("Neu")}});
    QTest::newRow("a new locale counts all its keys")
        << QStringList{"applied", "applied"} << QStringList{"2026-01-01T08:00:00Z", "2026-01-02T08:00:00Z"}
        << QList<QByteArray>{listing(a), withGerman.encode()}
        << QStringList{"2026-01-02T08:00:00Z|Name, Promotional text"};
    // Covers both cases in one step: a field added with no text to a known locale, and a whole
    // locale whose only field has no text.
    Fields recordedEmpty = a;
    recordedEmpty[QStringLiteral("keywords")] = QString();
    ListingSnapshot emptyGerman = *ListingSnapshot::decode(listing(recordedEmpty));
    emptyGerman.locales.insert(QStringLiteral("de-DE"), {{QStringLiteral("name"), QString()}});
    QTest::newRow("a field or locale recorded empty where it was left out is no change")
        << QStringList{"applied", "applied"} << QStringList{"2026-01-01T08:00:00Z", "2026-01-02T08:00:00Z"}
        << QList<QByteArray>{listing(a), emptyGerman.encode()}
        << QStringList{};
    // The key "other" was added, so there is a change and an entry, but the key has no label. The
    // expected text therefore ends right after the bar.
    QTest::newRow("keys that are no field give an empty label")
        << QStringList{"applied", "applied"} << QStringList{"2026-01-01T08:00:00Z", "2026-01-02T08:00:00Z"}
        << QList<QByteArray>{listing(a), listing(Fields{{QStringLiteral("name"), QStringLiteral("Pulse")}, {QStringLiteral("subtitle"), QStringLiteral("Heart")}, {QStringLiteral("other"), QStringLiteral("x")}})}
        << QStringList{"2026-01-02T08:00:00Z|"};
}

void TestProjectValues::storeChanges()
{
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, dates);
    QFETCH(QList<QByteArray>, payloads);
    QFETCH(QStringList, expected);
    auto project = newProject();
    // Appended newest first: the timeline orders by date, not by list order.
    for (qsizetype i = kinds.size() - 1; i >= 0; --i)
        project->appendSnapshot(new SnapshotRecord(QStringLiteral("s"), kinds.at(i), payloads.at(i), std::nullopt, at(dates.at(i))));
    QStringList actual;
    for (const StoreChange &change : project->storeChanges())
        actual.append(change.date.toString(Qt::ISODate) + u'|' + change.label);
    // Compares the order as well, so an entry out of date order fails even if its date and label
    // are right.
    QCOMPARE(actual, expected);
}

void TestProjectValues::fingerprints_data()
{
    QTest::addColumn<bool>("hasPrimary");
    QTest::addColumn<TextMap>("values");
    QTest::addColumn<QString>("expected");
    // This row appends an "en-GB" locale that isn't primary, so the project has a locale but
    // nothing to take a fingerprint from.
    QTest::newRow("no primary locale") << false << TextMap{} << "e3b0c44298fc1c14";
    QTest::newRow("name only") << true << TextMap{{"name", "abc"}} << "d13e3953d774e6f5";
    // A subtitle that is present but empty gives another fingerprint than a missing one. The order
    // written here doesn't matter, since a QMap is sorted by key.
    QTest::newRow("with an empty subtitle") << true << TextMap{{"subtitle", ""}, {"name", "abc"}} << "8f3d49e473b9f51a";
}

void TestProjectValues::fingerprints()
{
    QFETCH(bool, hasPrimary);
    QFETCH(TextMap, values);
    QFETCH(QString, expected);
    auto project = newProject();
    project->appendLocale(new LocaleRecord(hasPrimary ? QStringLiteral("en-US") : QStringLiteral("en-GB"), hasPrimary, values));
    QCOMPARE(project->primaryValuesFingerprint(), expected);
    const QMap<QString, QString> primary = project->primaryValues();
    // The map has six keys whatever the locale holds, even without a primary locale, so callers
    // can look up a field without testing for it. Its size therefore can't tell an absent field
    // from an empty one.
    QCOMPARE(primary.size(), 6);
    QCOMPARE(primary.value(QStringLiteral("name")), values.value(QStringLiteral("name")));
}

void TestProjectValues::drift_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("withBaseData");
    QTest::addColumn<QString>("changedKey");
    QTest::addColumn<QString>("changedText");
    // Tells two outcomes apart: no text means the comparison was made and found no drift, "none"
    // means there was no answer to give.
    QTest::addColumn<QString>("expected"); // comma-joined labels, or "none"
    QTest::newRow("nothing changed") << "adapt" << true << "" << "" << "";
    // Only "your" becomes "Your", so the comparison must be case-sensitive.
    QTest::newRow("case of one letter") << "adapt" << true << "description" << "Tracks Your heart." << "Description";
    // The support URL differs from the base, yet it isn't reported as drift. The next row makes
    // the same change without a base and gets "none".
    QTest::newRow("a URL with base data") << "adapt" << true << "supportURL" << "https://b.example" << "";
    QTest::newRow("a URL without base data") << "adapt" << false << "supportURL" << "https://b.example" << "none";
    // The name does change and a base exists, so only the mode keeps the list empty.
    QTest::newRow("interview locales never drift") << "interview" << true << "name" << "Other" << "";
    QTest::newRow("what's new appears") << "adapt" << true << "whatsNew" << "Fixes" << "What's New";
}

void TestProjectValues::drift()
{
    QFETCH(QString, mode);
    QFETCH(bool, withBaseData);
    QFETCH(QString, changedKey);
    QFETCH(QString, changedText);
    QFETCH(QString, expected);
    auto project = newProject();
    auto *primary = new LocaleRecord(QStringLiteral("en-US"), true,
                                     {{QStringLiteral("name"), QStringLiteral("Pulse")},
                                      {QStringLiteral("description"), QStringLiteral("Tracks your heart.")},
                                      {QStringLiteral("supportURL"), QStringLiteral("https://a.example")}});
    // The German locale has no values of its own: drift is measured between the primary locale's
    // present texts and those recorded at generation.
    auto *german = new LocaleRecord(QStringLiteral("de-DE"), false, {});
    project->appendLocale(primary);
    project->appendLocale(german);
    german->setGenerationMode(mode);
    // Records the primary texts as they are now. It must come after the primary is appended and
    // before its values change below, or the change would be part of the base.
    project->recordGenerationBase(german);
    QVERIFY(german->generatedBaseData());
    // The base holds the six fields; a missing "whatsNew" reads as empty.
    QJsonObject base = QJsonDocument::fromJson(*german->generatedBaseData()).object();
    QCOMPARE(base.size(), 6);
    // Stands for a base that lacks the key. With the primary's field also missing there is no
    // drift; once "Fixes" is set, there is.
    base.remove(QStringLiteral("whatsNew"));
    german->setGeneratedBaseData(QJsonDocument(base).toJson(QJsonDocument::Compact));
    if (!withBaseData)
        german->setGeneratedBaseData(std::nullopt);
    if (!changedKey.isEmpty()) {
        // values is a copy, so editing it alone has no effect on the locale; setValues() puts the
        // whole map back.
        QMap<QString, QString> values = primary->values();
        values.insert(changedKey, changedText);
        primary->setValues(values);
    }
    const std::optional<QStringList> labels = project->staleFieldLabels(german);
    // An empty list joins to an empty text, so a missing result needs a word of its own to be told
    // from it.
    QCOMPARE(labels ? labels->join(u',') : QStringLiteral("none"), expected);
    // The primary locale is the source of the comparison and gets an empty list, not a missing
    // result, in the rows where its text has changed too.
    QCOMPARE(project->staleFields(primary), std::optional<QList<ListingFieldKey>>(QList<ListingFieldKey>()));
}

// Runs with a QCoreApplication only, so no display is needed. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProjectValues)
#include "tst_projectvalues.moc"
