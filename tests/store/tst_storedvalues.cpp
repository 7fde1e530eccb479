#include "ListingSnapshot.h"
#include "MarketState.h"
#include "StoredAuditValues.h"

#include "json/StoredJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <limits>

namespace {

StoreApp app(qint64 id)
{
    StoreApp a;
    a.id = id;
    a.name = QStringLiteral("App %1").arg(id);
    return a;
}

SimilarApp similar(qint64 id, double score)
{
    SimilarApp s;
    s.app = app(id);
    s.score = score;
    return s;
}

QList<qint64> ids(const QList<StoreApp> &apps)
{
    QList<qint64> out;
    for (const StoreApp &a : apps)
        out.append(a.id);
    return out;
}

QJsonObject objectOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestStoredValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listingSnapshotRoundTrips();
    void listingSnapshotDecoding_data();
    void listingSnapshotDecoding();
    void concessionAndAuditRoundTrip();
    void concessionAndAuditDecoding_data();
    void concessionAndAuditDecoding();
    void storeAppReadsLeniently();
    void keywordSignalAndSimilarAppAreStrict();
    void emptyMarketStateShape();
    void marketStateRoundTrips();
    void visibleAndOrderedCompetitors_data();
    void visibleAndOrderedCompetitors();
    void marketStateSkipsOnlyBadElements();
};

void TestStoredValues::listingSnapshotRoundTrips()
{
    ListingSnapshot s;
    s.primaryCategory = QStringLiteral("Health & Fitness");
    s.copyright = QStringLiteral("© 2026 Nobi");
    s.locales[QStringLiteral("en-US")][QStringLiteral("name")] = QStringLiteral("Pulse");
    s.locales[QStringLiteral("de-DE")] = {};
    const QByteArray bytes = s.encode();
    {
        const auto read = ListingSnapshot::decode(bytes);
        QVERIFY(read);
        QCOMPARE(*read, s);
    }
    QVERIFY(!objectOf(bytes).contains(QStringLiteral("secondaryCategory")));
    ListingSnapshot emptyCategory = s;
    emptyCategory.secondaryCategory = QString();
    QVERIFY(emptyCategory != s);
}

void TestStoredValues::listingSnapshotDecoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("reads");
    QTest::newRow("minimal") << QByteArray(R"({"copyright":"","locales":{}})") << true;
    QTest::newRow("null category and unknown key") << QByteArray(R"({"primaryCategory":null,"copyright":"c","locales":{},"x":1})") << true;
    QTest::newRow("missing copyright") << QByteArray(R"({"locales":{}})") << false;
    QTest::newRow("missing locales") << QByteArray(R"({"copyright":"c"})") << false;
    QTest::newRow("locale not an object") << QByteArray(R"({"copyright":"c","locales":{"en-US":[]}})") << false;
    QTest::newRow("text not a string") << QByteArray(R"({"copyright":"c","locales":{"en-US":{"name":1}}})") << false;
    QTest::newRow("category not a string") << QByteArray(R"({"primaryCategory":3,"copyright":"c","locales":{}})") << false;
    QTest::newRow("empty payload") << QByteArray() << false;
}

void TestStoredValues::listingSnapshotDecoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, reads);
    QCOMPARE(ListingSnapshot::decode(json).hasValue(), reads);
}

void TestStoredValues::concessionAndAuditRoundTrip()
{
    StoredConcession c{QStringLiteral("D-1"), 2, QStringLiteral("Fair point"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600), Qt::UTC)};
    {
        const auto read = StoredConcession::fromJson(c.toJson());
        QVERIFY(read);
        QCOMPARE(*read, c);
    }

    Finding finding;
    finding.id = QStringLiteral("AI-1");
    finding.title = QStringLiteral("Weak subtitle");
    finding.points = 3;
    finding.why = QStringLiteral("I think it could say more.");
    StoredAIAudit audit{QDateTime(QDate(2026, 1, 2), QTime(0, 0), Qt::UTC), QStringLiteral("Good"), {finding},
                        {QStringLiteral("Clear"), QStringLiteral("Busy")}, true, 5};
    {
        const auto read = StoredAIAudit::fromJson(audit.toJson());
        QVERIFY(read);
        QCOMPARE(*read, audit);
    }
}

void TestStoredValues::concessionAndAuditDecoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("isAudit");
    QTest::addColumn<QString>("expected"); // "FAIL" or the decoded date
    QTest::newRow("concession at the reference date")
        << QByteArray(R"({"findingID":"D-1","remainingPoints":1,"reason":"r","date":0})") << false << "2001-01-01T00:00:00.000Z";
    QTest::newRow("concession without reason")
        << QByteArray(R"({"findingID":"D-1","remainingPoints":1,"date":0})") << false << "FAIL";
    QTest::newRow("concession with fractional points")
        << QByteArray(R"({"findingID":"D-1","remainingPoints":1.5,"reason":"r","date":0})") << false << "FAIL";
    QTest::newRow("audit with an extra key")
        << QByteArray(R"({"date":10,"summary":"s","findings":[],"screenshotNotes":[],"firstThreeClear":false,"screenshotsReviewed":0,"more":1})")
        << true << "2001-01-01T00:00:10.000Z";
    QTest::newRow("audit without screenshotsReviewed")
        << QByteArray(R"({"date":10,"summary":"s","findings":[],"screenshotNotes":[],"firstThreeClear":false})") << true << "FAIL";
    QTest::newRow("audit with a finding that does not decode")
        << QByteArray(R"({"date":10,"summary":"s","findings":[{}],"screenshotNotes":[],"firstThreeClear":false,"screenshotsReviewed":0})")
        << true << "FAIL";
}

void TestStoredValues::concessionAndAuditDecoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, isAudit);
    QFETCH(QString, expected);
    std::optional<QDateTime> date;
    if (isAudit) {
        if (auto a = StoredAIAudit::fromJson(objectOf(json)))
            date = a->date;
    } else if (auto c = StoredConcession::fromJson(objectOf(json))) {
        date = c->date;
    }
    QCOMPARE(date ? date->toString(Qt::ISODateWithMs) : QStringLiteral("FAIL"), expected);
}

void TestStoredValues::storeAppReadsLeniently()
{
    const std::optional<StoreApp> minimal = StoreApp::fromJson(objectOf(R"({"trackId":42})"));
    QVERIFY(minimal);
    QCOMPARE(minimal->id, 42);
    QCOMPARE(minimal->rating, 0.0);
    QVERIFY(!minimal->iconURL && !minimal->genreID && !minimal->releaseDate);
    const std::optional<StoreApp> mistyped = StoreApp::fromJson(
        objectOf(R"({"trackId":7,"averageUserRating":"4.5","userRatingCount":12.5,"screenshotUrls":["a",1],"trackName":"N"})"));
    QVERIFY(mistyped);
    QCOMPARE(mistyped->rating, 0.0);
    QCOMPARE(mistyped->ratingCount, 0);
    QVERIFY(mistyped->screenshotURLs.isEmpty());
    QCOMPARE(mistyped->name, QStringLiteral("N"));
    QVERIFY(!StoreApp::fromJson(objectOf(R"({"trackId":"7"})")));

    StoreApp full = app(9);
    full.rating = 4.25;
    full.screenshotURLs = {QStringLiteral("b"), QStringLiteral("a")};
    full.artistID = 12;
    QVERIFY(!full.toJson().contains(QStringLiteral("artworkUrl100")));
    QCOMPARE(full.toJson().value(QStringLiteral("trackId")).toInteger(), 9);
    QCOMPARE(StoreApp::fromJson(full.toJson()), std::optional<StoreApp>(full));
}

void TestStoredValues::keywordSignalAndSimilarAppAreStrict()
{
    KeywordSignal signal{QStringLiteral("sleep"), QStringLiteral("US"), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC),
                         std::nullopt, 40, 3, {QStringLiteral("A")}};
    {
        const auto read = KeywordSignal::fromJson(signal.toJson());
        QVERIFY(read);
        QCOMPARE(*read, signal);
    }
    QVERIFY(!signal.toJson().contains(QStringLiteral("demand")));
    QJsonObject withoutTopApps = signal.toJson();
    withoutTopApps.remove(QStringLiteral("topApps"));
    QVERIFY(!KeywordSignal::fromJson(withoutTopApps));

    SimilarApp s = similar(5, 0.5);
    s.group = SimilarApp::Group::rising;
    s.meaning = 0.25;
    s.nobi = SimilarApp::Verdict{QStringLiteral("clone"), QStringLiteral("Same idea")};
    {
        const auto read = SimilarApp::fromJson(s.toJson());
        QVERIFY(read);
        QCOMPARE(*read, s);
    }
    QJsonObject badGroup = s.toJson();
    badGroup.insert(QStringLiteral("group"), QStringLiteral("Rising"));
    QVERIFY(!SimilarApp::fromJson(badGroup));
}

void TestStoredValues::emptyMarketStateShape()
{
    const QJsonObject json = MarketState().toJson();
    QCOMPARE(json, objectOf(R"({"competitors":[],"pinned":[],"excluded":[],"labels":{},"signals":[],"storefront":"us"})"));
}

void TestStoredValues::marketStateRoundTrips()
{
    MarketState state;
    state.competitors = {app(1), app(2)};
    state.pinned = {2};
    state.labels = {{12, QStringLiteral("rival")}};
    state.keywordSignals = {KeywordSignal{QStringLiteral("sleep"), QStringLiteral("US"), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC), 20, 1, std::nullopt, {}}};
    state.storefront = QStringLiteral("de");
    state.similarityData = QByteArray("{\"x\":1}");
    state.similar = QList<SimilarApp>{similar(1, 0.75)};
    state.similarTerms = QStringList{QStringLiteral("sleep")};
    state.similarVersion = MarketState::currentSimilarVersion;
    const QJsonObject json = state.toJson();
    QCOMPARE(json.value(QStringLiteral("labels")).toObject().value(QStringLiteral("12")).toString(), QStringLiteral("rival"));
    {
        const auto read = MarketState::fromJson(json);
        QVERIFY(read);
        QCOMPARE(*read, state);
    }
    QVERIFY(!MarketState::fromJson(objectOf(R"({"competitors":[],"pinned":[],"excluded":[],"labels":{},"signals":[]})")));
}

void TestStoredValues::visibleAndOrderedCompetitors_data()
{
    QTest::addColumn<QList<qint64>>("competitors");
    QTest::addColumn<QList<qint64>>("pinned");
    QTest::addColumn<QList<qint64>>("excluded");
    QTest::addColumn<QList<qint64>>("similarIDs");
    QTest::addColumn<QList<double>>("scores");
    QTest::addColumn<QList<qint64>>("visible");
    QTest::addColumn<QList<qint64>>("ordered");
    // A=1, B=2, C=3, D=4, E=5
    const QList<qint64> abcd{1, 2, 3, 4};
    QTest::newRow("no similar apps") << abcd << QList<qint64>{3, 1} << QList<qint64>{2} << QList<qint64>{} << QList<double>{}
                                     << QList<qint64>{1, 3, 4} << QList<qint64>{1, 3, 4};
    QTest::newRow("ranked by score") << abcd << QList<qint64>{3, 1} << QList<qint64>{2} << QList<qint64>{4, 2, 5, 3}
                                     << QList<double>{0.4, 0.9, 0.8, 0.7} << QList<qint64>{1, 3, 4} << QList<qint64>{1, 3, 4};
    QTest::newRow("only an unknown app") << abcd << QList<qint64>{3, 1} << QList<qint64>{2} << QList<qint64>{5}
                                         << QList<double>{0.8} << QList<qint64>{1, 3, 4} << QList<qint64>{1, 3};
    QTest::newRow("equal scores keep their order") << QList<qint64>{1, 2, 3} << QList<qint64>{} << QList<qint64>{}
                                                   << QList<qint64>{3, 1, 2} << QList<double>{0.5, 0.5, 0.9}
                                                   << QList<qint64>{1, 2, 3} << QList<qint64>{2, 3, 1};
    QTest::newRow("pinned and excluded: pinning wins") << QList<qint64>{1, 2} << QList<qint64>{2} << QList<qint64>{2}
                                                       << QList<qint64>{} << QList<double>{} << QList<qint64>{2, 1}
                                                       << QList<qint64>{2, 1};
}

void TestStoredValues::visibleAndOrderedCompetitors()
{
    QFETCH(QList<qint64>, competitors);
    QFETCH(QList<qint64>, pinned);
    QFETCH(QList<qint64>, excluded);
    QFETCH(QList<qint64>, similarIDs);
    QFETCH(QList<double>, scores);
    QFETCH(QList<qint64>, visible);
    QFETCH(QList<qint64>, ordered);
    MarketState state;
    for (qint64 id : competitors)
        state.competitors.append(app(id));
    state.pinned = pinned;
    state.excluded = excluded;
    if (!similarIDs.isEmpty()) {
        state.similar = QList<SimilarApp>();
        for (qsizetype i = 0; i < similarIDs.size(); ++i)
            state.similar->append(similar(similarIDs.at(i), scores.at(i)));
    }
    QCOMPARE(ids(state.visibleCompetitors()), visible);
    QCOMPARE(ids(state.orderedCompetitors()), ordered);
}

void TestStoredValues::marketStateSkipsOnlyBadElements()
{
    // Two competitors share an id: the first is the one ranked, both are listed when pinned.
    MarketState twins;
    StoreApp first = app(7);
    StoreApp second = app(7);
    second.name = QStringLiteral("Second");
    twins.competitors = {first, second, app(8)};
    twins.similar = QList<SimilarApp>{similar(7, 0.9), similar(8, 0.1)};
    QCOMPARE(twins.orderedCompetitors().first().name, first.name);
    twins.pinned = {7};
    QCOMPARE(twins.orderedCompetitors().size(), 3);

    const QJsonObject stored = objectOf(R"({"competitors":[{"trackId":1},{"trackName":"no id"},{"trackId":2}],
        "pinned":[1],"excluded":[],"labels":{"12":"a","abc":"b"},"signals":[],"storefront":"us"})");
    MarketState::Unread unread;
    const StoredJSON::Decoded<MarketState> state = MarketState::fromJson(stored, &unread);
    QVERIFY(state);
    QCOMPARE(ids(state->competitors), QList<qint64>({1, 2}));
    QCOMPARE(state->labels.size(), 1);
    QCOMPARE(unread.lists.value(QStringLiteral("competitors")).size(), 1);
    const QJsonObject written = MarketState::withUnread(state->toJson(), unread);
    // The unreadable competitor goes back in its place, between the two readable ones.
    const QJsonArray competitors = written.value(QStringLiteral("competitors")).toArray();
    QCOMPARE(competitors.size(), 3);
    QCOMPARE(competitors.at(1), stored.value(QStringLiteral("competitors")).toArray().at(1));
    QCOMPARE(competitors.at(2).toObject().value(QStringLiteral("trackId")).toInteger(), 2);
    QCOMPARE(written.value(QStringLiteral("labels")).toObject(), stored.value(QStringLiteral("labels")).toObject());
}

QTEST_GUILESS_MAIN(TestStoredValues)
#include "tst_storedvalues.moc"
