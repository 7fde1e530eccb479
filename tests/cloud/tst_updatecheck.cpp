/*
 * Checks how an offered update is compared with the running version and how its manifest is
 * fetched and vetted. The comparison gets plain values. The fetch talks to a LoopbackServer inside
 * the test, with a BundleInfo filled by hand to set the store, version and build that are running.
 * The server's request list then shows whether the network was used at all.
 */
#include "BundleInfo.h"
#include "LoopbackServer.h"
#include "UpdateCheck.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QTest>

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void isNewer_data();
    void isNewer();
    void fetch_data();
    void fetch();
    void storeBuildAsksNothing();
};

void TestUpdateCheck::isNewer_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<int>("offeredBuild");
    QTest::addColumn<QString>("running");
    QTest::addColumn<int>("runningBuild");
    QTest::addColumn<bool>("newer");

    // Pieces compare as numbers: 10 is above 9, although "1.10" sorts before "1.9" as text.
    QTest::newRow("1.10 over 1.9") << "1.10" << 1 << "1.9" << 1 << true;
    QTest::newRow("2.0 under 10.0") << "2.0" << 1 << "10.0" << 1 << false;
    // A missing piece counts as 0, so 1.2 equals 1.2.0 and the builds decide, 40 over 39.
    QTest::newRow("equal versions, higher build") << "1.2" << 40 << "1.2.0" << 39 << true;
    QTest::newRow("equal versions, same build") << "1.2" << 40 << "1.2.0" << 40 << false;
    QTest::newRow("equal versions, lower build") << "1.2" << 40 << "1.2.0" << 41 << false;
    QTest::newRow("version decides before build") << "1.3" << 1 << "1.2" << 500 << true;
    QTest::newRow("older version, higher build") << "1.1" << 900 << "1.2" << 5 << false;
    // The piece "0b" is no number and becomes 0. Both versions are then 2.0, and build 8 beats 7.
    QTest::newRow("unreadable piece counts 0") << "2.0b" << 8 << "2.0" << 7 << true;
    QTest::newRow("empty pieces dropped") << "1..2" << 1 << "1.2" << 1 << false;
    QTest::newRow("running version 0") << "0.0.1" << 0 << "0" << 0 << true;
}

void TestUpdateCheck::isNewer()
{
    QFETCH(QString, offered);
    QFETCH(int, offeredBuild);
    QFETCH(QString, running);
    QFETCH(int, runningBuild);
    QFETCH(bool, newer);
    const AvailableUpdate manifest{offered, offeredBuild, QUrl(QStringLiteral("https://dl.example/v.zip")), std::nullopt};
    QCOMPARE(UpdateCheck::isNewer(manifest, running, runningBuild), newer);
}

// The rows are measured against version 1.4.2, build 57, which fetch() sets as the running one.
// Rows that test a refusal mostly offer 2.0, so the version can't be what turns them down.
void TestUpdateCheck::fetch_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<bool>("offered");

    QTest::newRow("newer") << 200 << QByteArray(R"({"version":"1.5.0","build":60,"url":"https://dl.example/v.zip","notes":"https://dl.example/notes"})") << true;
    QTest::newRow("newer without notes") << 200 << QByteArray(R"({"version":"1.5.0","build":60,"url":"https://dl.example/v.zip","notes":null})") << true;
    QTest::newRow("equal") << 200 << QByteArray(R"({"version":"1.4.2","build":57,"url":"https://dl.example/v.zip"})") << false;
    QTest::newRow("equal version, newer build") << 200 << QByteArray(R"({"version":"1.4.2","build":58,"url":"https://dl.example/v.zip"})") << true;
    QTest::newRow("older") << 200 << QByteArray(R"({"version":"1.3","build":99,"url":"https://dl.example/v.zip"})") << false;
    QTest::newRow("no build") << 200 << QByteArray(R"({"version":"2.0","url":"https://dl.example/v.zip"})") << false;
    QTest::newRow("no url") << 200 << QByteArray(R"({"version":"2.0","build":1})") << false;
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << false;
    QTest::newRow("plain http download") << 200 << QByteArray(R"({"version":"2.0","build":1,"url":"http://dl.example/v.zip"})") << false;
    // The raw string needs the delimiter j because the JSON holds a closing parenthesis followed
    // by a quote, which would end a plain R"(...)" early.
    QTest::newRow("script download") << 200 << QByteArray(R"j({"version":"2.0","build":1,"url":"javascript:alert(1)"})j") << false;
    // Notes may be missing or null, but a notes link without https turns down the whole manifest,
    // even with a good download link.
    QTest::newRow("plain http notes") << 200 << QByteArray(R"({"version":"2.0","build":1,"url":"https://dl.example/v.zip","notes":"http://dl.example/n"})") << false;
    // The same body would be offered with status 200, so the status alone decides here and in the
    // next row.
    QTest::newRow("304 with a valid body") << 304 << QByteArray(R"({"version":"2.0","build":1,"url":"https://dl.example/v.zip"})") << false;
    QTest::newRow("500 with a valid body") << 500 << QByteArray(R"({"version":"2.0","build":1,"url":"https://dl.example/v.zip"})") << false;
}

void TestUpdateCheck::fetch()
{
    QFETCH(int, status);
    QFETCH(QByteArray, manifest);
    QFETCH(bool, offered);

    LoopbackServer server;
    QVERIFY(server.start());
    server.route("GET", QStringLiteral("/latest.json"), ScriptedAnswer::json(status, manifest));
    QUrl address = server.baseURL();
    address.setPath(QStringLiteral("/latest.json"));

    BundleInfo bundle;
    bundle.setValue(BundleInfo::storeKey, QStringLiteral("web"));
    bundle.setValue(BundleInfo::shortVersionKey, QStringLiteral("1.4.2"));
    bundle.setValue(BundleInfo::bundleVersionKey, QStringLiteral("57"));
    QNetworkAccessManager network;
    const auto update = QCoro::waitFor(UpdateCheck::fetch(bundle, network, address));
    QCOMPARE(update.has_value(), offered);
    // A refused manifest also costs exactly one request: nothing is retried, and the refusal comes
    // after the answer was read.
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first().header("Accept"), QByteArray("application/json"));
    // Reading update is allowed here because the has_value() comparison above has already ended
    // the test on a mismatch.
    if (offered)
        QCOMPARE(update->url, QUrl(QStringLiteral("https://dl.example/v.zip")));
}

// "Web" differs from the "web" used in fetch() only in its capital, yet no update is looked for:
// the store value is matched with case. No route is set up, as no request may arrive. The request
// list is read only after waitFor returns, when the fetch is over.
void TestUpdateCheck::storeBuildAsksNothing()
{
    LoopbackServer server;
    QVERIFY(server.start());
    QUrl address = server.baseURL();
    address.setPath(QStringLiteral("/latest.json"));
    BundleInfo bundle;
    bundle.setValue(BundleInfo::storeKey, QStringLiteral("Web"));
    QNetworkAccessManager network;
    QCOMPARE(QCoro::waitFor(UpdateCheck::fetch(bundle, network, address)), std::nullopt);
    QVERIFY(server.requests().isEmpty());
    QCOMPARE(UpdateCheck::manifestURL().scheme(), QStringLiteral("https"));
    QCOMPARE(UpdateCheck::manifestURL().path(), QStringLiteral("/latest.json"));
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
