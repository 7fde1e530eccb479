#include "ASCClient.h"
#include "Clock.h"
#include "FakeAppStoreConnect.h"
#include "Writer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace {

QJsonObject request(const QString &id, const QString &accessType, bool stopped)
{
    return QJsonObject{{"type", "analyticsReportRequests"},
                       {"id", id},
                       {"attributes", QJsonObject{{"accessType", accessType}, {"stoppedDueToInactivity", stopped}}}};
}

// "201 id", "409", "403", "500", "404".
ScriptedAnswer answerFor(const QString &script)
{
    if (script.startsWith("201"))
        return FakeAppStoreConnect::document(request(script.mid(4), "ONGOING", false), {}, 201);
    if (script == "409")
        return FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Conflict", "You already have such an entity");
    if (script == "403")
        return FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "The API key in use does not allow this request");
    return FakeAppStoreConnect::errorDocument(script.toInt(), "ERROR", "Error", "Scripted.");
}

QString outcome(const ASCResult<QStringList> &result)
{
    if (!result)
        return result.error().errorDescription();
    QStringList ids = result.value();
    ids.sort();
    return ids.join(',');
}

} // namespace

class TestAnalyticsRequests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listing();
    void failureTable_data();
    void failureTable();

private:
    std::unique_ptr<FakeAppStoreConnect> m_peer;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<ASCClient> m_client;
    ManualClock m_clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0), QTimeZone::utc())};
    RecordingSleeper m_sleeper;
    std::unique_ptr<Writer> m_writer;
};

void TestAnalyticsRequests::init()
{
    m_peer = std::make_unique<FakeAppStoreConnect>();
    QVERIFY(m_peer->start());
    m_peer->setClock(&m_clock);
    m_peer->serve("GET", "/v1/apps/app-1/analyticsReportRequests",
                  QJsonDocument(QJsonObject{{"data", QJsonArray{request("r-on", "ONGOING", false),
                                                                 request("r-old", "ONE_TIME_SNAPSHOT", true),
                                                                 request("r-snap", "ONE_TIME_SNAPSHOT", false)}}})
                      .toJson(QJsonDocument::Compact));
    const auto credentials =
        ASCCredentials::validated(m_peer->issuerID(), m_peer->keyID(), QString::fromLatin1(m_peer->privateKeyPem()));
    QVERIFY(credentials);
    m_network = std::make_unique<QNetworkAccessManager>();
    m_client = std::make_unique<ASCClient>(credentials.value(), m_network.get(), m_peer->baseURL());
    m_client->setClock(&m_clock);
    m_client->setSleeper(&m_sleeper);
    m_writer = std::make_unique<Writer>(*m_client, &m_sleeper);
}

void TestAnalyticsRequests::cleanup()
{
    m_writer.reset();
    m_client.reset();
    m_network.reset();
    m_peer.reset();
}

void TestAnalyticsRequests::listing()
{
    const auto listed = QCoro::waitFor(m_writer->analyticsRequests("app-1"));
    QVERIFY(listed);
    QCOMPARE(listed.value(), (QList<Writer::AnalyticsRequestInfo>{{"r-on", true, false},
                                                                    {"r-old", false, true},
                                                                    {"r-snap", false, false}}));
    QVERIFY(m_peer->requests("GET", "/v1/apps/app-1/analyticsReportRequests").last().query.isEmpty());
    const auto missing = QCoro::waitFor(m_writer->analyticsRequests("app-2"));
    QVERIFY(!missing);
}

void TestAnalyticsRequests::failureTable_data()
{
    QTest::addColumn<QString>("ongoing");
    QTest::addColumn<QString>("snapshot");
    QTest::addColumn<QString>("expected");
    const QString adminNeeded = QStringLiteral(
        "This key's role can't do that. Switching on App Analytics needs an App Store Connect key with the Admin role. ");
    QTest::newRow("both created") << "201 new-on" << "201 new-snap" << "new-on,new-snap,r-on,r-snap";
    QTest::newRow("both exist") << "409" << "409" << "r-on,r-snap";
    QTest::newRow("ongoing forbidden") << "403" << "201 x" << adminNeeded;
    QTest::newRow("snapshot forbidden") << "201 new-on" << "403" << adminNeeded;
    QTest::newRow("ongoing server error ends it") << "500" << "201 x" << "App Store Connect error 500. ";
    QTest::newRow("snapshot server error passed over") << "201 r-on" << "500" << "r-on,r-snap";
    QTest::newRow("snapshot not found passed over") << "409" << "404" << "r-on,r-snap";
}

void TestAnalyticsRequests::failureTable()
{
    QFETCH(QString, ongoing);
    QFETCH(QString, snapshot);
    QFETCH(QString, expected);
    QList<QString> accessTypes;
    QStringList appIDs;
    m_peer->handle("POST", "/v1/analyticsReportRequests", [&](const RecordedRequest &sent) {
        const QJsonObject data = QJsonDocument::fromJson(sent.body).object().value("data").toObject();
        const QString accessType = data.value("attributes").toObject().value("accessType").toString();
        accessTypes.append(accessType);
        appIDs.append(data.value("relationships").toObject().value("app").toObject().value("data").toObject().value("id").toString());
        return answerFor(accessType == "ONGOING" ? ongoing : snapshot);
    });
    const auto result = QCoro::waitFor(m_writer->requestAnalytics("app-1"));
    QVERIFY2(outcome(result).startsWith(expected), qPrintable(outcome(result)));
    // Both are sent unless the ongoing one ends the operation.
    QCOMPARE(accessTypes.first(), "ONGOING");
    QCOMPARE(appIDs.first(), "app-1");
    if (result || ongoing.startsWith("201"))
        QCOMPARE(accessTypes, (QList<QString>{"ONGOING", "ONE_TIME_SNAPSHOT"}));
    QVERIFY(m_peer->violations().isEmpty());
}

QTEST_GUILESS_MAIN(TestAnalyticsRequests)
#include "tst_analyticsrequests.moc"
