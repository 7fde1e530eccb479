#include "LoopbackServer.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

class TestLoopbackServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answersScriptedRoutesAndRecords();
    void delaysAnswers();

private:
    QNetworkReply *send(const QByteArray &method, const QUrl &url, const QByteArray &body = {});
    QNetworkAccessManager m_network;
};

QNetworkReply *TestLoopbackServer::send(const QByteArray &method, const QUrl &url, const QByteArray &body)
{
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer abc");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(5000);
    return reply;
}

void TestLoopbackServer::answersScriptedRoutesAndRecords()
{
    LoopbackServer server;
    QVERIFY(server.start());
    QCOMPARE(server.baseURL().host(), QStringLiteral("127.0.0.1"));

    server.route("GET", QStringLiteral("/v1/apps"), ScriptedAnswer::json(200, R"({"data":[]})"));
    server.enqueue("GET", QStringLiteral("/v1/apps"), ScriptedAnswer{429, {{"Retry-After", "3"}}, {}, 0});
    server.handle("PATCH", QStringLiteral("/v1/apps/*"), [](const RecordedRequest &request) {
        return ScriptedAnswer::json(200, request.body);
    });

    QUrl url = server.baseURL();
    url.setPath(QStringLiteral("/v1/apps"));
    url.setQuery(QStringLiteral("limit=200&filter%5BbundleId%5D=c%2B%2B"));

    std::unique_ptr<QNetworkReply> first(send("GET", url));
    QCOMPARE(first->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 429);
    QCOMPARE(first->rawHeader("Retry-After"), QByteArray("3"));
    std::unique_ptr<QNetworkReply> second(send("GET", url));
    QCOMPARE(second->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(second->readAll(), QByteArray(R"({"data":[]})"));

    QUrl patchURL = server.baseURL();
    patchURL.setPath(QStringLiteral("/v1/apps/123"));
    std::unique_ptr<QNetworkReply> patch(send("PATCH", patchURL, R"({"data":{}})"));
    QCOMPARE(patch->readAll(), QByteArray(R"({"data":{}})"));

    patchURL.setPath(QStringLiteral("/v2/unknown"));
    std::unique_ptr<QNetworkReply> missing(send("GET", patchURL));
    QCOMPARE(missing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);

    const QList<RecordedRequest> requests = server.requests();
    QCOMPARE(requests.size(), 4);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].queryValue(QStringLiteral("filter[bundleId]")), QStringLiteral("c++"));
    QCOMPARE(requests[0].queryValue(QStringLiteral("limit")), QStringLiteral("200"));
    QCOMPARE(requests[0].header("authorization"), QByteArray("Bearer abc"));
    QCOMPARE(requests[2].body, QByteArray(R"({"data":{}})"));
    QCOMPARE(server.requests("GET", QStringLiteral("/v1/apps")).size(), 2);
}

void TestLoopbackServer::delaysAnswers()
{
    LoopbackServer server;
    QVERIFY(server.start());
    server.route("GET", QStringLiteral("/slow"), ScriptedAnswer{200, {}, "late", 120});
    QUrl url = server.baseURL();
    url.setPath(QStringLiteral("/slow"));
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QNetworkReply> reply(send("GET", url));
    QVERIFY(timer.elapsed() >= 100);
    QCOMPARE(reply->readAll(), QByteArray("late"));
}

QTEST_GUILESS_MAIN(TestLoopbackServer)
#include "tst_loopbackserver.moc"
