#include "KeywordSignal.h"
#include "SimilarApp.h"
#include "StoreApp.h"

#include "json/StoredJSON.h"

#include <QTest>

#include <limits>

namespace {

// Decodes `json` as the named type and writes it back; nothing when it does not decode.
std::optional<QByteArray> reencode(const QString &type, const QByteArray &json)
{
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(json);
    if (!object)
        return std::nullopt;
    std::optional<QJsonObject> written;
    if (type == u"StoreApp") {
        if (const auto value = StoreApp::fromJson(*object))
            written = value->toJson();
    } else if (type == u"KeywordSignal") {
        if (const auto value = KeywordSignal::fromJson(*object))
            written = value->toJson();
    } else if (type == u"SimilarApp") {
        if (const auto value = SimilarApp::fromJson(*object))
            written = value->toJson();
    }
    if (!written)
        return std::nullopt;
    return StoredJSON::encode(*written);
}

const QByteArray rivalApp = R"({"averageUserRating":0,"bundleId":"","description":"","formattedPrice":"",)"
                            R"("primaryGenreName":"","screenshotUrls":[],"sellerName":"","trackId":7,)"
                            R"("trackName":"Rival","userRatingCount":0})";

} // namespace

class TestMarketValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Stored forms written in key order: a value read from them writes the same bytes back.
    void storedFormRoundTrips_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("store app, every key")
            << "StoreApp"
            << QByteArray(R"({"artistId":284882218,"artworkUrl100":"https://example.com/i.png",)"
                          R"("averageUserRating":4.5,"bundleId":"com.example.cal",)"
                          R"("currentVersionReleaseDate":"2026-01-02T03:04:05Z","description":"Counts calories.",)"
                          R"("formattedPrice":"Free","primaryGenreId":6013,"primaryGenreName":"Health & Fitness",)"
                          R"("releaseDate":"2020-05-06T00:00:00Z","screenshotUrls":["https://example.com/1.png",)"
                          R"("https://example.com/2.png"],"sellerName":"Example Ltd","trackId":1234567890,)"
                          R"("trackName":"Cal","userRatingCount":120})")
            << QStringList();
        QTest::newRow("store app, optionals absent")
            << "StoreApp" << rivalApp
            << QStringList{"artistId", "artworkUrl100", "currentVersionReleaseDate", "primaryGenreId", "releaseDate"};
        QTest::newRow("store app id beyond 2^53 stays exact")
            << "StoreApp" << QByteArray(rivalApp).replace(R"("trackId":7)", R"("trackId":9007199254740993)")
            << QStringList();
        QTest::newRow("keyword signal, every key")
            << "KeywordSignal"
            << QByteArray(R"({"competition":37,"demand":62,"observedAt":789000000.5,"storefront":"us",)"
                          R"("term":"calorie counter","topApps":["Cal","Lose It!"],"yourRank":14})")
            << QStringList();
        QTest::newRow("keyword signal, optionals absent")
            << "KeywordSignal"
            << QByteArray(R"({"competition":0,"observedAt":0,"storefront":"us","term":"x","topApps":[]})")
            << QStringList{"demand", "yourRank"};
        QTest::newRow("similar app, every key")
            << "SimilarApp"
            << QByteArray(R"({"alsoBy":2,"app":)" + rivalApp
                          + R"(,"bestRank":3,"chartRank":40,"group":"leader","meaning":0.75,)"
                            R"("nobi":{"kind":"direct","why":"Same job."},"ratingsPerMonth":120,)"
                            R"("sameCategory":true,"score":0.5,"termsHit":4,"termsTotal":9})")
            << QStringList();
        QTest::newRow("similar app, optionals absent")
            << "SimilarApp"
            << QByteArray(R"({"alsoBy":0,"app":)" + rivalApp
                          + R"(,"group":"rising","sameCategory":false,"score":0,"termsHit":0,"termsTotal":0})")
            << QStringList{"bestRank", "chartRank", "meaning", "nobi", "ratingsPerMonth"};
    }

    void storedFormRoundTrips()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, json);
        QFETCH(QStringList, absent);
        const std::optional<QByteArray> written = reencode(type, json);
        QVERIFY(written);
        QCOMPARE(*written, json);
        const QJsonObject object = *StoredJSON::decodeObject(*written);
        for (const QString &key : absent)
            QVERIFY2(!object.contains(key), qPrintable(key));
    }

    // The developer's name is the artist's, the seller's only where a record has none (stored
    // records); it is written back under "sellerName" and reads back the same.
    void developerName_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("seller");
        QTest::newRow("reply naming artist and seller")
            << QByteArray(R"({"trackId":1,"artistId":560094566,"artistName":"SDWR","sellerName":"Alexey Linkov"})")
            << "SDWR";
        QTest::newRow("stored record") << QByteArray(R"({"trackId":1,"sellerName":"Example Ltd"})") << "Example Ltd";
        QTest::newRow("empty artist name") << QByteArray(R"({"trackId":1,"artistName":"","sellerName":"Example Ltd"})")
                                           << "Example Ltd";
        QTest::newRow("artist name not text") << QByteArray(R"({"trackId":1,"artistName":5,"sellerName":"Example Ltd"})")
                                              << "Example Ltd";
        QTest::newRow("neither") << QByteArray(R"({"trackId":1})") << "";
    }

    void developerName()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, seller);
        const std::optional<StoreApp> app = StoreApp::fromJson(*StoredJSON::decodeObject(json));
        QVERIFY(app);
        QCOMPARE(app->seller, seller);
        const QJsonObject written = app->toJson();
        QCOMPARE(written.value("sellerName").toString(), seller);
        QVERIFY(!written.contains("artistName"));
        QVERIFY(StoreApp::fromJson(written) == app);
    }

    void decoding_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        // Store apps keep the store's lenient reading: only the id is required.
        QTest::newRow("store app without trackId") << "StoreApp" << QByteArray(R"({"trackName":"Cal"})") << false;
        QTest::newRow("store app trackId as text") << "StoreApp" << QByteArray(R"({"trackId":"7"})") << false;
        QTest::newRow("store app fractional trackId") << "StoreApp" << QByteArray(R"({"trackId":7.5})") << false;
        QTest::newRow("store app mistyped fields default")
            << "StoreApp" << QByteArray(R"({"trackId":7,"trackName":5,"screenshotUrls":["a",1],"artistId":"x"})")
            << true;
        QTest::newRow("signal without term")
            << "KeywordSignal" << QByteArray(R"({"competition":0,"observedAt":0,"storefront":"us","topApps":[]})")
            << false;
        QTest::newRow("signal demand null reads as absent")
            << "KeywordSignal"
            << QByteArray(R"({"competition":0,"demand":null,"observedAt":0,"storefront":"us","term":"x","topApps":[]})")
            << true;
        QTest::newRow("signal demand as text")
            << "KeywordSignal"
            << QByteArray(R"({"competition":0,"demand":"62","observedAt":0,"storefront":"us","term":"x","topApps":[]})")
            << false;
        QTest::newRow("signal fractional competition")
            << "KeywordSignal"
            << QByteArray(R"({"competition":1.5,"observedAt":0,"storefront":"us","term":"x","topApps":[]})") << false;
        QTest::newRow("signal date out of range")
            << "KeywordSignal"
            << QByteArray(R"({"competition":0,"observedAt":1e14,"storefront":"us","term":"x","topApps":[]})") << false;
        QTest::newRow("signal top app that is a number")
            << "KeywordSignal"
            << QByteArray(R"({"competition":0,"observedAt":0,"storefront":"us","term":"x","topApps":[1]})") << false;
        QTest::newRow("similar app with an unknown group")
            << "SimilarApp"
            << QByteArray(R"({"alsoBy":0,"app":)" + rivalApp
                          + R"(,"group":"Direct","sameCategory":false,"score":0,"termsHit":0,"termsTotal":0})")
            << false;
        QTest::newRow("similar app whose app has no id")
            << "SimilarApp"
            << QByteArray(R"({"alsoBy":0,"app":{"trackName":"Rival"},"group":"direct","sameCategory":false,)"
                          R"("score":0,"termsHit":0,"termsTotal":0})")
            << false;
        QTest::newRow("similar app verdict without why")
            << "SimilarApp"
            << QByteArray(R"({"alsoBy":0,"app":)" + rivalApp
                          + R"(,"group":"direct","nobi":{"kind":"direct"},"sameCategory":false,"score":0,)"
                            R"("termsHit":0,"termsTotal":0})")
            << false;
        QTest::newRow("similar app score as text")
            << "SimilarApp"
            << QByteArray(R"({"alsoBy":0,"app":)" + rivalApp
                          + R"(,"group":"direct","sameCategory":false,"score":"1","termsHit":0,"termsTotal":0})")
            << false;
        QTest::newRow("similar app sameCategory missing")
            << "SimilarApp"
            << QByteArray(R"({"alsoBy":0,"app":)" + rivalApp + R"(,"group":"direct","score":0,"termsHit":0,"termsTotal":0})")
            << false;
    }

    void decoding()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        QCOMPARE(reencode(type, json).has_value(), reads);
    }

    void storeAppMistypedFieldsTakeTheirDefaults()
    {
        const auto app = StoreApp::fromJson(
            *StoredJSON::decodeObject(R"({"trackId":7,"trackName":5,"screenshotUrls":["a",1],"artistId":"x"})"));
        QVERIFY(app);
        QCOMPARE(app->id, 7);
        QCOMPARE(app->name, QString());
        QCOMPARE(app->screenshotURLs, QStringList());
        QCOMPARE(app->artistID, std::nullopt);
    }

    void similarAppWithANonFiniteScoreIsNotWritten()
    {
        SimilarApp similar;
        similar.app.id = 7;
        similar.meaning = std::numeric_limits<double>::infinity();
        QCOMPARE(StoredJSON::encode(similar.toJson()), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestMarketValues)
#include "tst_marketvalues.moc"
