/*
 * Pins down how analytics values become text and are read back: UTC day keys, country languages,
 * traffic sources and the stored cache document with its download totals. One filled cache goes
 * through encode and decode and has to come back equal, while small hand-written JSON documents
 * show which shapes decode accepts and which it refuses. The slots share no state; each builds or
 * decodes the cache it needs. Expected texts and the key order are spelled out, so a change to the
 * stored format shows up as a failure.
 */
#include "analytics/AnalyticsCache.h"
#include "analytics/AnalyticsDay.h"
#include "json/StoredJSON.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

namespace {

// A complete day object with one field replaced or removed (an undefined value removes it).
QByteArray dayObject(const QString &key = {}, const QJsonValue &value = QJsonValue::Undefined)
{
    // Each field has a value the decoder accepts, so when a row changes one field, that field
    // alone decides whether the document reads.
    QJsonObject day{{QStringLiteral("date"), QStringLiteral("2026-03-01")}, {QStringLiteral("source"), QStringLiteral("search")},
                    {QStringLiteral("impressions"), 10}, {QStringLiteral("pageViews"), 4},
                    {QStringLiteral("downloads"), 2}, {QStringLiteral("redownloads"), 1}};
    // An empty key leaves the day whole. Passing just a key keeps the undefined default and drops
    // that field, while QJsonValue::Null keeps the field with a null in it, which is a separate
    // case for the decoder.
    if (!key.isEmpty()) {
        if (value.isUndefined())
            day.remove(key);
        else
            day.insert(key, value);
    }
    return QJsonDocument(day).toJson(QJsonDocument::Compact);
}

// Fills every top-level key of the stored document, so a key that encode or decode forgets makes
// the round trip unequal. A field added to the cache needs a value here too: left at its default,
// it would compare equal even if it was never written.
AnalyticsCache fullCache()
{
    AnalyticsCache cache;
    cache.usage.insert(QStringLiteral("2026-01-09"), UsageDay{.sessions = 4, .sessionSeconds = 100, .activeDevices = 3,
                                                              .installs = 2, .deletions = 1, .purchases = 1, .proceedsUSD = 1.5});
    SalesDay sales{.downloads = 2, .redownloads = 1, .updates = 7, .iapUnits = 0, .countries = {}, .proceeds = {}};
    sales.countries.insert(QStringLiteral("US"), 2);
    // 0.7 has no exact binary form, so it has to be written with enough digits to read back as the
    // same double.
    sales.proceeds.insert(QStringLiteral("EUR"), 0.7);
    cache.sales.insert(QStringLiteral("2026-01-08"), sales);
    cache.vendorNumber = QStringLiteral("8800");
    // The 456 milliseconds are part of the value: a format that kept whole seconds would bring
    // back 01:02:03.000.
    cache.salesRefreshedAt = QDateTime(QDate(2026, 1, 9), QTime(1, 2, 3, 456), Qt::UTC);
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Read through a
    // double it would turn into 9007199254740992, so it shows whether counts stay integers all the
    // way. The territory count below carries the same number.
    cache.days.append(AnalyticsDay{.date = QStringLiteral("2026-01-09"), .source = TrafficSource::appReferrer,
                                   .impressions = 9007199254740993LL, .pageViews = 3, .downloads = 2, .redownloads = 0});
    cache.territories[QStringLiteral("2026-01-09")][QStringLiteral("US")] = 9007199254740993LL;
    cache.seenInstances = {QStringLiteral("i1"), QStringLiteral("i2")};
    cache.requestIDs = {QStringLiteral("r2"), QStringLiteral("r1")};
    cache.requestedAt = QDateTime(QDate(2025, 12, 1), QTime(0, 0), Qt::UTC);
    cache.refreshedAt = QDateTime(QDate(2025, 12, 2), QTime(0, 0, 0, 250), Qt::UTC);
    // The headline holds quotes and a line break, which JSON has to escape, and the second title
    // is not ASCII. Between them the two items cover an action that is absent and one that is set.
    cache.insights = AnalyticsInsights{.headline = QStringLiteral("Up \"a lot\"\n"),
                                       .items = {{.title = QStringLiteral("Search"), .detail = QStringLiteral("More"),
                                                  .kind = QStringLiteral("win"), .action = std::nullopt},
                                                 {.title = QStringLiteral("Ü"), .detail = QString(), .kind = QStringLiteral("x"),
                                                  .action = QStringLiteral("Do it")}},
                                       .basedOn = QStringLiteral("2026-01-09"),
                                       .createdAt = QDateTime(QDate(2026, 1, 9), QTime(3, 0), Qt::UTC)};
    // Nothing here fixes the question's id, so a test that looks at the id should keep one cache
    // and compare with that, not call fullCache() a second time.
    cache.questions.append(AnalyticsQA::asked(QStringLiteral("Why?"), QStringLiteral("Because."), {QStringLiteral("Try")},
                                              QDateTime(QDate(2026, 1, 9), QTime(4, 0), Qt::UTC)));
    return cache;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for its namesake, which then runs once for each row.
class TestAnalyticsValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dayKeyIsTheUTCDay_data();
    void dayKeyIsTheUTCDay();
    void dayKeysRead_data();
    void dayKeysRead();
    void countryLanguages();
    void trafficSources();
    void cacheRoundTrips();
    void keysAreWrittenInOrder();
    void emptyCacheReadsFromAnEmptyObject();
    void cacheShapes_data();
    void cacheShapes();
    void cacheWithANonFiniteNumberCannotBeWritten();
    void downloadTotalsStopAtTheLimits_data();
    void downloadTotalsStopAtTheLimits();
};

void TestAnalyticsValues::dayKeyIsTheUTCDay_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("utc") << QDateTime(QDate(2026, 1, 9), QTime(23, 59), Qt::UTC) << "2026-01-09";
    // 01:30 in Berlin on the 10th is still the 9th in UTC.
    QTest::newRow("east of utc") << QDateTime(QDate(2026, 1, 10), QTime(0, 30), QTimeZone("Europe/Berlin")) << "2026-01-09";
    // Los Angeles is eight hours behind UTC in January, so 20:00 on the 9th is 04:00 on the 10th.
    // Taking the local date would give the 9th.
    QTest::newRow("west of utc") << QDateTime(QDate(2026, 1, 9), QTime(20, 0), QTimeZone("America/Los_Angeles")) << "2026-01-10";
    // 06:00 on 2 March less ten hours is 20:00 on 1 March.
    QTest::newRow("ten hours ahead") << QDateTime(QDate(2026, 3, 2), QTime(6, 0), QTimeZone("Australia/Brisbane")) << "2026-03-01";
    QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC) << "2024-02-29";
}

void TestAnalyticsValues::dayKeyIsTheUTCDay()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, expected);
    QCOMPARE(analyticsDayString(date), expected);
}

void TestAnalyticsValues::dayKeysRead_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QDateTime>("expected"); // invalid: does not read
    // A key reads as midnight UTC, the start of its day.
    QTest::newRow("a day key") << "2026-03-01" << QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("leap day") << "2024-02-29" << QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC);
    // 2026 is not a leap year. Such a key is refused, not moved on to 1 March.
    QTest::newRow("no leap day") << "2026-02-29" << QDateTime();
    QTest::newRow("another pattern") << "01.03.2026" << QDateTime();
    // The fixed width keeps text order and date order the same: "2026-3-01" would sort after
    // "2026-12-01".
    QTest::newRow("one-digit month") << "2026-3-01" << QDateTime();
    QTest::newRow("trailing space") << "2026-03-01 " << QDateTime();
    // The digits have to be ASCII. Unicode counts these as decimal digits too, so a check with
    // QChar::isDigit would let them through.
    QTest::newRow("arabic-indic digits") << "٢٠٢٦-٠٣-٠١" << QDateTime();
    // Digits in the right places are not enough, since there is no month 99.
    QTest::newRow("sorts after every date") << "9999-99-99" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void TestAnalyticsValues::dayKeysRead()
{
    QFETCH(QString, key);
    QFETCH(QDateTime, expected);
    const std::optional<QDateTime> date = analyticsDate(key);
    // Whether the key reads is compared first. A failed QCOMPARE leaves the function, so the date
    // below is compared only when one was expected.
    QCOMPARE(date.has_value(), expected.isValid());
    if (date) {
        QCOMPARE(*date, expected);
        // A key that reads has to be exactly what its date writes, so a day has one spelling.
        QCOMPARE(analyticsDayString(*date), key);
    }
}

void TestAnalyticsValues::countryLanguages()
{
    // The leading :: is needed, because inside the class the plain name finds this slot and not
    // the free function. The count makes an added or dropped entry show up here.
    QCOMPARE(::countryLanguages().size(), 37);
    QCOMPARE(countryLanguage(QStringLiteral("MX")), std::optional<QString>(QStringLiteral("es")));
    QCOMPARE(countryLanguage(QStringLiteral("IL")), std::optional<QString>(QStringLiteral("he")));
    // Codes match by exact case, and a country without an entry, such as US, gives no language
    // instead of a default.
    QCOMPARE(countryLanguage(QStringLiteral("mx")), std::nullopt);
    QCOMPARE(countryLanguage(QStringLiteral("US")), std::nullopt);
}

void TestAnalyticsValues::trafficSources()
{
    QCOMPARE(allCases<TrafficSource>().size(), 5);
    // A new case is picked up by this loop, but the count above has to be raised with it.
    for (const TrafficSource source : allCases<TrafficSource>())
        QCOMPARE(fromRaw<TrafficSource>(rawValue(source)), std::optional<TrafficSource>(source));
    // Neither a display title nor another capitalisation is a raw value. The stored form is
    // "search", as in dayObject().
    QCOMPARE(fromRaw<TrafficSource>(u"App Store search"), std::nullopt);
    QCOMPARE(fromRaw<TrafficSource>(u"Search"), std::nullopt);
    QCOMPARE(title(TrafficSource::webReferrer), QStringLiteral("Web referrer"));
    QCOMPARE(title(TrafficSource::appReferrer), QStringLiteral("App referrer"));
}

void TestAnalyticsValues::cacheRoundTrips()
{
    const AnalyticsCache cache = fullCache();
    const std::optional<QByteArray> bytes = cache.encode();
    QVERIFY(bytes);
    const StoredJSON::Decoded<AnalyticsCache> read = AnalyticsCache::decode(*bytes);
    QVERIFY(read);
    QCOMPARE(*read, cache);
    // The id gets its own check, so it is held to the original whether or not the cache's == looks
    // at it.
    QCOMPARE(read->questions.first().id, cache.questions.first().id);
    QCOMPARE(read->days.first().impressions, 9007199254740993LL); // above 2^53, still exact

    // The optional action is left out, the question id is upper case.
    const QJsonObject object = *StoredJSON::decodeObject(*bytes);
    // Item 0 is the one whose action is nullopt. It is written as no key at all, though a null is
    // accepted on reading, as a row in cacheShapes_data() shows.
    const QJsonObject item = object[u"insights"][u"items"][0].toObject();
    QVERIFY(!item.contains(QStringLiteral("action")));
    const QString id = object[u"questions"][0][u"id"].toString();
    QCOMPARE(id, id.toUpper());
    // A UUID has 32 hex digits and 4 hyphens, 36 characters in all. With braces it would be 38.
    QCOMPARE(id.size(), 36);

    // The set compares as a set, whatever order filled it.
    AnalyticsCache other = cache;
    other.seenInstances = {QStringLiteral("i2"), QStringLiteral("i1")};
    QCOMPARE(other, cache);
}

void TestAnalyticsValues::keysAreWrittenInOrder()
{
    // The raw bytes are searched because QJsonObject sorts its keys, so parsing would lose the
    // order under test. The result of encode() is dereferenced unchecked, which relies on
    // fullCache() holding finite numbers.
    const QByteArray bytes = *fullCache().encode();
    const QList<QByteArray> keys{"days",      "territories", "seenInstances", "requestIDs", "requestedAt",   "refreshedAt",
                                 "insights",  "questions",   "usage",         "sales",      "vendorNumber",  "salesRefreshedAt"};
    qsizetype at = 0;
    for (const QByteArray &key : keys) {
        // Each search starts at the previous match, so a key that was written too early is not
        // found and gives -1, which is below at. The quotes and the colon belong to the pattern:
        // "sales": does not match "salesRefreshedAt":.
        const qsizetype found = bytes.indexOf("\"" + key + "\":", at);
        QVERIFY2(found >= at, key.constData());
        at = found;
    }
    // The order inside a day counts as well, and the large count has to appear digit for digit.
    QVERIFY(bytes.startsWith(R"({"days":[{"date":"2026-01-09","source":"appReferrer","impressions":9007199254740993,)"));
}

void TestAnalyticsValues::emptyCacheReadsFromAnEmptyObject()
{
    QCOMPARE(AnalyticsCache::decode("{}").value(), AnalyticsCache());
    // A null under these keys counts as absent, and a key the cache does not know is passed over.
    QCOMPARE(AnalyticsCache::decode(R"({"days":null,"insights":null,"requestedAt":null,"unknown":1})").value(),
             AnalyticsCache());
    // The seven containers are written even when empty. The insights, the three dates and the
    // vendor number are left out when unset.
    QCOMPARE(*AnalyticsCache().encode(),
             QByteArray(R"({"days":[],"territories":{},"seenInstances":[],"requestIDs":[],"questions":[],"usage":{},"sales":{}})"));
    // A document from before usage and sales existed.
    const StoredJSON::Decoded<AnalyticsCache> old = AnalyticsCache::decode(
        R"({"days":[],"territories":{},"seenInstances":["a"],"requestIDs":[],"questions":[]})");
    QVERIFY(old);
    QVERIFY(old->usage.isEmpty() && old->sales.isEmpty() && !old->vendorNumber && !old->salesRefreshedAt);
}

void TestAnalyticsValues::cacheShapes_data()
{
    // Rows for this column need a real QByteArray, because Qt Test stores a plain string literal
    // in a row as a QString.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("reads");
    QTest::newRow("a whole day") << "{\"days\":[" + dayObject() + "]}" << true;
    QTest::newRow("an integer written as 1.0") << "{\"days\":[" + dayObject(QStringLiteral("downloads"), 1.0) + "]}" << true;
    QTest::newRow("an integer with a fraction") << "{\"days\":[" + dayObject(QStringLiteral("downloads"), 1.5) + "]}" << false;
    QTest::newRow("a day without redownloads") << "{\"days\":[" + dayObject(QStringLiteral("redownloads")) + "]}" << false;
    // A null is fine for the whole "days" list but not for a count inside a day.
    QTest::newRow("a day with null downloads") << "{\"days\":[" + dayObject(QStringLiteral("downloads"), QJsonValue::Null) + "]}"
                                               << false;
    QTest::newRow("a display title as source")
        << "{\"days\":[" + dayObject(QStringLiteral("source"), QStringLiteral("App Store search")) + "]}" << false;
    QTest::newRow("a count as text") << "{\"days\":[" + dayObject(QStringLiteral("impressions"), QStringLiteral("10")) + "]}"
                                     << false;
    QTest::newRow("a day that is not an object") << QByteArray(R"({"days":[1]})") << false;
    QTest::newRow("territory downloads with a fraction") << QByteArray(R"({"territories":{"2026-01-01":{"US":1.5}}})") << false;
    QTest::newRow("territories as an array") << QByteArray(R"({"territories":[]})") << false;
    QTest::newRow("request id that is a number") << QByteArray(R"({"requestIDs":[1]})") << false;
    QTest::newRow("date as text") << QByteArray(R"({"refreshedAt":"yesterday"})") << false;
    // Dates are stored as numbers. A fraction is accepted, and 0 reads like any other number.
    QTest::newRow("dates as numbers") << QByteArray(R"({"refreshedAt":1.5,"salesRefreshedAt":0})") << true;
    // The "sales" key may be missing altogether, but a sales day that is present has to be
    // complete. The usage row below holds the same for a usage day.
    QTest::newRow("sales without proceeds")
        << QByteArray(R"({"sales":{"2026-01-01":{"downloads":1,"redownloads":0,"updates":0,"iapUnits":0,"countries":{}}}})") << false;
    QTest::newRow("sales with text proceeds")
        << QByteArray(R"({"sales":{"2026-01-01":{"downloads":1,"redownloads":0,"updates":0,"iapUnits":0,"countries":{},)"
                      R"("proceeds":{"EUR":"1"}}}})")
        << false;
    QTest::newRow("usage without proceeds")
        << QByteArray(R"({"usage":{"2026-01-01":{"sessions":1,"sessionSeconds":0,"activeDevices":0,"installs":0,"deletions":0,)"
                      R"("purchases":0}}})")
        << false;
    QTest::newRow("an item with a null action")
        << QByteArray(R"({"insights":{"headline":"h","items":[{"title":"t","detail":"d","kind":"k","action":null}],)"
                      R"("basedOn":"","createdAt":1}})")
        << true;
    QTest::newRow("insights without createdAt")
        << QByteArray(R"({"insights":{"headline":"h","items":[],"basedOn":""}})") << false;
    QTest::newRow("a question id that is not a uuid")
        << QByteArray(R"({"questions":[{"id":"1","question":"q","answer":"a","steps":[],"askedAt":1}]})") << false;
    // Ids are written in upper case yet accepted in lower case too.
    QTest::newRow("a lower-case question id")
        << QByteArray(R"({"questions":[{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","question":"q","answer":"a",)"
                      R"("steps":[],"askedAt":1}]})")
        << true;
    QTest::newRow("vendor number as a number") << QByteArray(R"({"vendorNumber":8800})") << false;
    QTest::newRow("not json") << QByteArray("nope") << false;
    QTest::newRow("an array document") << QByteArray("[]") << false;
}

void TestAnalyticsValues::cacheShapes()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, reads);
    // A single bad value refuses the whole document; decode does not hand back a partly filled
    // cache.
    QCOMPARE(AnalyticsCache::decode(json).hasValue(), reads);
}

void TestAnalyticsValues::cacheWithANonFiniteNumberCannotBeWritten()
{
    AnalyticsCache cache;
    // The [] operator creates the day with its other fields at their defaults, so proceedsUSD is
    // the value that stops the encoding. JSON has no form for NaN or infinity.
    cache.usage[QStringLiteral("2026-01-09")].proceedsUSD = std::numeric_limits<double>::quiet_NaN();
    QCOMPARE(cache.encode(), std::nullopt);
    // Without this the NaN would still make encode() fail, and the infinity in the sales would go
    // untested.
    cache.usage.clear();
    cache.sales[QStringLiteral("2026-01-09")].proceeds[QStringLiteral("USD")] = std::numeric_limits<double>::infinity();
    QCOMPARE(cache.encode(), std::nullopt);
}

void TestAnalyticsValues::downloadTotalsStopAtTheLimits_data()
{
    // Stored territory counts as written in the cache; totals over the newest `days` day keys.
    QTest::addColumn<QByteArray>("territories");
    QTest::addColumn<int>("days");
    // A row's value has to match the column type exactly, hence qint64(11) in the rows and not a
    // plain 11.
    QTest::addColumn<qint64>("de");
    QTest::addColumn<qint64>("total");
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    // More days are asked for than stored, so both count: DE is 10 + 1 = 11, and with the 5 of US
    // the total is 16.
    QTest::newRow("plain counts") << QByteArray(R"({"2026-01-01":{"DE":10,"US":5},"2026-01-02":{"DE":1}})") << 28
                                  << qint64(11) << qint64(16);
    // Two days leave out 1 January and its 100, which gives 1 + 2 = 3.
    QTest::newRow("only the newest days") << QByteArray(R"({"2026-01-01":{"DE":100},"2026-01-02":{"DE":1},"2026-01-03":{"DE":2}})")
                                          << 2 << qint64(3) << qint64(3);
    // The key decides what is newest, not the place in the document. The 2nd and 3rd give DE 2 + 1
    // = 3 and a total of 4 + 2 + 7 + 1 = 14.
    QTest::newRow("days and territories written out of order")
        << QByteArray(R"({"2026-01-03":{"US":4,"DE":2},"2026-01-01":{"DE":100},"2026-01-02":{"FR":7,"DE":1}})") << 2
        << qint64(3) << qint64(14);
    // One more than the maximum stays at the maximum; plain signed addition would overflow, which
    // C++ leaves undefined.
    QTest::newRow("one territory past the top") << QByteArray(R"({"2026-01-01":{"DE":9223372036854775807},"2026-01-02":{"DE":1}})")
                                                << 28 << max << max;
    // Territory and total are limited separately: DE keeps its maximum - 1, while the 5 of US
    // would carry the total 4 past the top.
    QTest::newRow("the total past the top") << QByteArray(R"({"2026-01-01":{"DE":9223372036854775806,"US":5}})") << 28
                                            << qint64(9223372036854775806) << max;
    // The first count is the minimum + 1, so taking off 9 more would end 8 below the minimum.
    QTest::newRow("below the bottom") << QByteArray(R"({"2026-01-01":{"DE":-9223372036854775807},"2026-01-02":{"DE":-9}})")
                                      << 28 << min << min;
}

void TestAnalyticsValues::downloadTotalsStopAtTheLimits()
{
    QFETCH(QByteArray, territories);
    QFETCH(int, days);
    QFETCH(qint64, de);
    QFETCH(qint64, total);
    // The rows hold just the inner object. Going through decode() means that counts next to the
    // 64-bit limits also have to be read exactly.
    const StoredJSON::Decoded<AnalyticsCache> cache =
        AnalyticsCache::decode(QByteArray(R"({"territories":)") + territories + QByteArray("}"));
    QVERIFY(cache);
    const AnalyticsCache::DownloadTotals totals = cache->downloadTotals(days);
    QCOMPARE(totals.byTerritory.value(QStringLiteral("DE")), de);
    QCOMPARE(totals.total, total);
}

QTEST_GUILESS_MAIN(TestAnalyticsValues)
#include "tst_analyticsvalues.moc"
