/*
 * Runs a real ASCClient over loopback HTTP and checks three things: what it returns, what it puts
 * on the wire and how long it asks to wait between tries. A test first scripts answers on the fake
 * server, then runs the client's coroutine to its end with QCoro::waitFor, and then reads the
 * fake's recorded requests, the client's request log and the sleeper's recorded waits. The fake
 * and the client share one manual clock, so token age changes only when a test moves it. Where
 * exact bytes or a broken connection matter, a raw socket peer or a closed port stands in for the
 * fake. The last tests exercise the rate-limit retry wrapper and the real sleeper without a
 * client.
 */
#include "ASCClient.h"
#include "Clock.h"
#include "Crypto.h"
#include "FakeAppStoreConnect.h"
#include "RateLimitRetry.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBoundaryFinder>

#include <cmath>
#include <limits>

namespace {

// Ids count up from "1", so a test can tell from the ids alone which pages were read and in what
// order.
QJsonArray apps(int count)
{
    QJsonArray out;
    for (int i = 1; i <= count; ++i)
        out.append(QJsonObject{{"type", "apps"},
                               {"id", QString::number(i)},
                               {"attributes", QJsonObject{{"name", QStringLiteral("App %1").arg(i)}}}});
    return out;
}

// With a page size of one, each build fills its own page, which gives getAll further links to
// follow.
QJsonArray builds(int count)
{
    QJsonArray out;
    for (int i = 1; i <= count; ++i)
        out.append(QJsonObject{{"type", "builds"}, {"id", QString::number(i)}, {"attributes", QJsonObject{{"version", "1"}}}});
    return out;
}

// The filters a sales report read must name.
const ASCClient::Query salesReport{{"filter[frequency]", "DAILY"},
                                   {"filter[reportSubType]", "SUMMARY"},
                                   {"filter[reportType]", "SALES"},
                                   {"filter[vendorNumber]", "85012345"}};

// Order and duplicates are kept, so a comparison also catches pages joined in the wrong order or
// read twice.
QStringList ids(const QList<Resource> &resources)
{
    QStringList out;
    for (const Resource &resource : resources)
        out.append(resource.id);
    return out;
}

// A peer that speaks raw bytes: it records each request's head and answers with the given bytes,
// then closes the connection. For what a well-behaved HTTP server can't show (the request line
// as sent, a body cut short).
class RawPeer : public QObject
{
public:
    // The same answer goes to every request, whatever its method or path. All sockets share
    // m_buffer, so the peer suits requests that come one after another, not overlapping ones.
    explicit RawPeer(QByteArray answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // The socket is also the context object, so this handler goes away together with
                // the socket.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // TCP may deliver a request head in several pieces. They are collected here
                    // until the blank line that ends the head has arrived.
                    m_buffer += socket->readAll();
                    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    m_heads.append(m_buffer.left(end));
                    // Body bytes that came in the same read are dropped with the head, so the next
                    // head starts on an empty buffer.
                    m_buffer.clear();
                    socket->write(m_answer);
                    // Qt first writes out what is still queued and only then closes, so the answer
                    // isn't lost by disconnecting right after write().
                    socket->disconnectFromHost();
                });
                // Deletion is deferred to the event loop because the socket is still emitting its
                // own signal at this point.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // Port 0 lets the system pick a free port. Call this before baseURL(), which reads the port
    // that was picked.
    [[nodiscard]] bool start() { return m_server.listen(QHostAddress::LocalHost, 0); }
    [[nodiscard]] QUrl baseURL() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    // The request line of each request received ("GET /v1/x? HTTP/1.1").
    [[nodiscard]] QList<QByteArray> requestLines() const
    {
        QList<QByteArray> lines;
        for (const QByteArray &head : m_heads)
            lines.append(head.left(head.indexOf("\r\n")));
        return lines;
    }

private:
    QTcpServer m_server;
    QByteArray m_answer;
    // Holds the part of a head received so far, and is empty between requests.
    QByteArray m_buffer;
    // One entry per request in order of arrival, without the closing blank line. Its size is
    // therefore the number of requests received.
    QList<QByteArray> m_heads;
};

// A signer whose key never signs.
class FailingSigner final : public TokenSigner
{
public:
    using TokenSigner::TokenSigner;
    // The time is ignored and each call yields the error side, so a client with this signer can
    // never build an Authorization header.
    Expected<QString, Failure> token(const QDateTime &) override { return Failure{QStringLiteral("no key")}; }
};

} // namespace

// Qt Test runs the private slots in the order declared, with init() and cleanup() around each test
// and around each row of a data-driven one. A slot ending in _data supplies the rows for the slot
// of the same name, so the two names must stay in step.
class TestASCClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void getAllFollowsNextLinks_data();
    void getAllFollowsNextLinks();
    void queryIsSortedAndEncoded();
    void addressForms();
    void serverErrorsRetryThreeTimes();
    void serverErrorsGiveUpAfterFourRequests();
    void throttledReadIsBounded();
    void throttledThenServerErrorAtAttemptFive();
    void retryAfterOnTheWire();
    void retryWait_data();
    void retryWait();
    void readErrors_data();
    void readErrors();
    void undecodableSuccessBody();
    void writes_data();
    void writes();
    void unserialisableBodyIsNotSent();
    void fakeRefusesAForeignKey();
    void tokenReusedThenRenewed();
    void signerFailureSendsNothing();
    void tokenStaysWithTheAPIOrigin();
    void redirectToAnotherOriginDropsTheToken();
    void uploadCarriesNoToken();
    void downloads();
    void downloadReportTriesTwice();
    void offline();
    void bodyCutShortIsOffline();
    void clientGoneDuringARequest();
    void rateLimitRetrySchedule_data();
    void rateLimitRetrySchedule();
    void continuousSleeperWaits();

private:
    [[nodiscard]] std::unique_ptr<ASCClient> client(const QUrl &base = {});

    // Clients receive plain pointers to the session, the clock and the sleeper, so these must
    // outlive them. That holds because each test keeps its client in a local variable, which is
    // gone before cleanup() runs.
    std::unique_ptr<FakeAppStoreConnect> m_fake;
    std::unique_ptr<QNetworkAccessManager> m_session;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<RecordingSleeper> m_sleeper;
};

// Each test and each data row starts with a new fake, so queued answers, recorded requests and the
// count of refused tokens never carry over.
void TestASCClient::init()
{
    m_fake = std::make_unique<FakeAppStoreConnect>();
    QVERIFY(m_fake->start());
    m_session = std::make_unique<QNetworkAccessManager>();
    m_clock = std::make_unique<ManualClock>(QDateTime::currentDateTimeUtc());
    m_sleeper = std::make_unique<RecordingSleeper>(m_clock.get());
    // Without a shared clock the fake would judge a token's age by a different time than the one
    // it was signed with, and the expiry tests could not steer it.
    m_fake->setClock(m_clock.get());
}

// On the wire a refused token is just a 401, so the fake's own reason is printed when a test has
// failed. It has to be read before the fake is destroyed below.
void TestASCClient::cleanup()
{
    if (QTest::currentTestFailed() && m_fake && !m_fake->lastTokenProblem().isEmpty())
        qWarning() << "last refused token:" << m_fake->lastTokenProblem();
    m_fake.reset();
    m_session.reset();
}

// The credentials come from the fake's own issuer, key ID and private key, so the tokens pass its
// signature check. An empty base means the fake's address. Tests pass another one to reach a raw
// peer or a closed port while still signing normally.
std::unique_ptr<ASCClient> TestASCClient::client(const QUrl &base)
{
    auto credentials = ASCCredentials::validated(m_fake->issuerID(), m_fake->keyID(),
                                                 QString::fromLatin1(m_fake->privateKeyPem()));
    auto made = std::make_unique<ASCClient>(credentials.value(), m_session.get(), base.isEmpty() ? m_fake->baseURL() : base);
    made->setClock(m_clock.get());
    made->setSleeper(m_sleeper.get());
    return made;
}

// Nine apps at two a page make five pages of 2, 2, 2, 2 and 1. The "requests" column is the
// smaller of the page limit and five, except that limit 0 still costs one request.
void TestASCClient::getAllFollowsNextLinks_data()
{
    QTest::addColumn<int>("pageLimit");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QStringList>("ids");
    // The first page is always read, so 0 behaves like 1 and doesn't mean "unlimited".
    QTest::newRow("limit 0 reads one page") << 0 << 1 << QStringList{"1", "2"};
    QTest::newRow("limit 1") << 1 << 1 << QStringList{"1", "2"};
    QTest::newRow("limit 3 of five pages") << 3 << 3 << QStringList{"1", "2", "3", "4", "5", "6"};
    // The limit is not reached here. Reading ends because the fifth page has no next link.
    QTest::newRow("limit 10 reads all") << 10 << 5 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
}

void TestASCClient::getAllFollowsNextLinks()
{
    QFETCH(int, pageLimit);
    QFETCH(int, requests);
    QFETCH(QStringList, ids);
    // Each page repeats the one included entry, so the size of the joined list shows how many
    // pages were added up.
    m_fake->serveCollection(QStringLiteral("/v1/apps"), apps(9), 2,
                            QJsonArray{QJsonObject{{"type", "appInfos"}, {"id", "i"}}});
    auto asc = client();
    const auto result = QCoro::waitFor(asc->getAll(QStringLiteral("/v1/apps"), {{"limit", "2"}}, pageLimit));
    QVERIFY(result);
    // The leading :: is needed because the fetched column named ids hides the helper function in
    // this scope.
    QCOMPARE(::ids(result->data), ids);
    QCOMPARE(result->included.size(), requests); // joined page by page, duplicates kept
    // This also holds in the rows that stop early: with limit 3, two pages remain on the server,
    // yet the joined result offers no next link.
    QVERIFY(!result->next);
    QCOMPARE(m_fake->requests().size(), requests);
    QCOMPARE(m_fake->rejectedTokens(), 0);
    QCOMPARE(asc->requestLog().size(), requests);
    QCOMPARE(asc->requestLog().first(), QStringLiteral("/v1/apps?limit=2"));
    // The second request must be the server's next link, with the limit and the cursor it handed
    // out. With a single request there is no entry at index 1, hence the guard.
    if (requests > 1)
        QCOMPARE(asc->requestLog().at(1),
                 QStringLiteral("/v1/apps?limit=2&cursor=") + m_fake->cursor(QStringLiteral("/v1/apps"), 2));
}

// The pairs are given as limit, fields, filter and must leave as fields, filter, limit. Sorting
// makes the address predictable, which the exact comparisons of the request log rely on.
void TestASCClient::queryIsSortedAndEncoded()
{
    m_fake->serve("GET", QStringLiteral("/v1/apps"), R"({"data":[]})");
    auto asc = client();
    QVERIFY(QCoro::waitFor(asc->get(QStringLiteral("/v1/apps"))));
    // The filter value is chosen to hurt: an unescaped "&" would end the pair after "c++ ", and a
    // bare "+" may be read as a space.
    QVERIFY(QCoro::waitFor(asc->get(QStringLiteral("/v1/apps"),
                                    {{"limit", "200"}, {"fields[apps]", "name,bundleId"}, {"filter[name]", "c++ & co"}})));
    QCOMPARE(asc->requestLog().at(0), QStringLiteral("/v1/apps"));
    const QString sent = asc->requestLog().at(1);
    // Only the text around the filter value is compared here. Its encoded form is left open, and
    // the decoded value is checked on the server side below. Brackets and commas stay readable in
    // the log.
    QVERIFY2(sent.startsWith(QStringLiteral("/v1/apps?fields[apps]=name,bundleId&filter[name]=")), qPrintable(sent));
    QVERIFY(sent.endsWith(QStringLiteral("&limit=200")));
    const RecordedRequest request = m_fake->requests().at(1);
    QCOMPARE(request.queryValue(QStringLiteral("filter[name]")), QStringLiteral("c++ & co"));
    QCOMPARE(request.queryValue(QStringLiteral("fields[apps]")), QStringLiteral("name,bundleId"));
    QCOMPARE(m_fake->requests().at(0).query.isEmpty(), true);
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));

    // A "?" inside a path is part of the path, never the start of a query.
    QCOMPARE(QCoro::waitFor(asc->get(QStringLiteral("/v1/apps?x=1"))).error().code(), ASCError::Code::notFound);
    // The fake keeps path and query apart, so finding the "?" in the path shows that it was sent
    // percent-encoded. Taken as a query, the request would have matched the served /v1/apps
    // instead of failing as not found.
    QCOMPARE(m_fake->requests().last().path, QStringLiteral("/v1/apps?x=1"));
}

void TestASCClient::addressForms()
{
    // The stated length must match the body: {"data":[]} is 11 bytes. A larger number would turn
    // this into a cut-off answer, as in bodyCutShortIsOffline.
    RawPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\n{\"data\":[]}");
    QVERIFY(peer.start());
    auto asc = client(peer.baseURL());
    // A read adds a query only when there are pairs; a data download always sets one, even empty.
    QVERIFY(QCoro::waitFor(asc->get(QStringLiteral("/v1/apps"))));
    QVERIFY(QCoro::waitFor(asc->getData(QStringLiteral("/v1/salesReports"), {}, "application/a-gzip")));
    QVERIFY(QCoro::waitFor(asc->getData(QStringLiteral("/v1/salesReports"), {{"b", "2"}, {"a", "1"}}, "text/csv")));
    // The raw request lines are needed to see the bare "?" that an empty query leaves behind. The
    // third line also shows that getData sorts its pairs: b, a goes out as a, b.
    QCOMPARE(peer.requestLines(), (QList<QByteArray>{"GET /v1/apps HTTP/1.1", "GET /v1/salesReports? HTTP/1.1",
                                                     "GET /v1/salesReports?a=1&b=2 HTTP/1.1"}));
    // getData logs the path alone, even when it sent pairs, while a JSON read logs its query too.
    QCOMPARE(asc->requestLog(), (QStringList{"/v1/apps", "/v1/salesReports", "/v1/salesReports"}));
}

// Queued answers are used up first, one per request, and the served one answers after that. Three
// 503s therefore put the success on the fourth request.
void TestASCClient::serverErrorsRetryThreeTimes()
{
    for (int i = 0; i < 3; ++i)
        m_fake->enqueue("GET", QStringLiteral("/v1/apps"), FakeAppStoreConnect::notJSONAPI(503));
    m_fake->serve("GET", QStringLiteral("/v1/apps"), R"({"data":{"type":"apps","id":"1"}})");
    auto asc = client();
    const auto result = QCoro::waitFor(asc->get(QStringLiteral("/v1/apps")));
    QVERIFY(result);
    // A "data" member holding one object instead of an array is read as a list of one.
    QCOMPARE(result->data.size(), 1);
    // The wait doubles from 0.8 seconds: 0.8 × 1, 0.8 × 2, 0.8 × 4.
    QCOMPARE(m_sleeper->waits(), (QList<double>{0.8, 1.6, 3.2}));
    // A retried read is logged once per attempt: the first request plus three retries.
    QCOMPARE(asc->requestLog().size(), 4);
    QCOMPARE(m_fake->rejectedTokens(), 0);
}

// Only the last of the four failures carries an error document, so its text in the result proves
// that the final answer is the one reported. Title and detail are joined as "Down: Try later".
void TestASCClient::serverErrorsGiveUpAfterFourRequests()
{
    for (int i = 0; i < 3; ++i)
        m_fake->enqueue("GET", QStringLiteral("/v1/apps"), FakeAppStoreConnect::notJSONAPI(503));
    m_fake->enqueue("GET", QStringLiteral("/v1/apps"),
                    FakeAppStoreConnect::errorDocument(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("Down"),
                                                       QStringLiteral("Try later")));
    auto asc = client();
    const auto result = QCoro::waitFor(asc->get(QStringLiteral("/v1/apps")));
    QVERIFY(!result);
    QCOMPARE(result.error(), ASCError::server(503, QStringLiteral("Down: Try later")));
    QCOMPARE(m_sleeper->waits().size(), 3);
    QCOMPARE(m_fake->requests().size(), 4);
}

// The handler never stops refusing, so nothing but the client's own limit can end this read. A
// throttled read gets more attempts than one that meets server errors.
void TestASCClient::throttledReadIsBounded()
{
    m_fake->handle("GET", QStringLiteral("/v1/apps"), [](const RecordedRequest &) {
        return FakeAppStoreConnect::rateLimited();
    });
    auto asc = client();
    const auto result = QCoro::waitFor(asc->get(QStringLiteral("/v1/apps")));
    QVERIFY(!result);
    QCOMPARE(result.error(), ASCError::rateLimited());
    QCOMPARE(m_fake->requests().size(), ASCClient::maxReadAttempts);
    // These are the waits for attempts 0 to 4. The last refusal is returned without another wait,
    // since no request would follow it.
    QCOMPARE(m_sleeper->waits(), (QList<double>{0.8, 1.6, 3.2, 6.4, 12.8}));
}

// Throttling and server errors share one attempt count. The 500 arrives on the sixth request,
// which is attempt five counted from zero, and although it is the first server error it gets no
// retries of its own.
void TestASCClient::throttledThenServerErrorAtAttemptFive()
{
    for (int i = 0; i < 5; ++i)
        m_fake->enqueue("GET", QStringLiteral("/v1/apps"), FakeAppStoreConnect::rateLimited());
    m_fake->enqueue("GET", QStringLiteral("/v1/apps"), FakeAppStoreConnect::notJSONAPI(500));
    auto asc = client();
    const auto result = QCoro::waitFor(asc->get(QStringLiteral("/v1/apps")));
    QCOMPARE(result.error(), ASCError::server(500, QString()));
    QCOMPARE(m_fake->requests().size(), 6);
    QCOMPARE(m_sleeper->waits().size(), 5);
}

// Each refusal shows one way to treat the header. "2" is used as it stands, "120" is cut to 20,
// and the date is not a number, so the formula applies: attempt 2 gives 0.8 × 4 = 3.2. The attempt
// number thus rises even when the header decided the earlier waits.
void TestASCClient::retryAfterOnTheWire()
{
    m_fake->enqueue("GET", QStringLiteral("/v1/apps"), FakeAppStoreConnect::rateLimited(QByteArray("2")));
    m_fake->enqueue("GET", QStringLiteral("/v1/apps"), FakeAppStoreConnect::rateLimited(QByteArray("120")));
    m_fake->enqueue("GET", QStringLiteral("/v1/apps"),
                    FakeAppStoreConnect::rateLimited(QByteArray("Wed, 21 Oct 2026 07:28:00 GMT")));
    m_fake->serve("GET", QStringLiteral("/v1/apps"), R"({"data":[]})");
    auto asc = client();
    QVERIFY(QCoro::waitFor(asc->get(QStringLiteral("/v1/apps"))));
    QCOMPARE(m_sleeper->waits(), (QList<double>{2.0, 20.0, 3.2}));
}

// Without a usable header the wait is 0.8 × 2^attempt seconds, and never more than 20. A header
// that is a plain finite number replaces the formula and is held between 0 and 20.
void TestASCClient::retryWait_data()
{
    QTest::addColumn<QByteArray>("retryAfter");
    QTest::addColumn<int>("attempt");
    QTest::addColumn<double>("wait");
    QTest::newRow("none, attempt 0") << QByteArray() << 0 << 0.8;
    QTest::newRow("none, attempt 3") << QByteArray() << 3 << 6.4;
    QTest::newRow("none, attempt 4") << QByteArray() << 4 << 12.8;
    // The formula gives 0.8 × 32 = 25.6 here, which the upper limit cuts to 20.
    QTest::newRow("none, attempt 5 capped") << QByteArray() << 5 << 20.0;
    // The header wins even when it is shorter than the formula, which would give 6.4 for attempt
    // 3.
    QTest::newRow("seconds") << QByteArray("2") << 3 << 2.0;
    QTest::newRow("fraction") << QByteArray("1.5") << 0 << 1.5;
    QTest::newRow("capped") << QByteArray("120") << 0 << 20.0;
    // Zero is a real answer from the server and must not be taken for a missing header, which
    // would give 3.2 at this attempt.
    QTest::newRow("zero: no wait") << QByteArray("0") << 2 << 0.0;
    // A negative number is raised to zero. It counts as a number, so the formula is not used.
    QTest::newRow("negative: no wait") << QByteArray("-3") << 2 << 0.0;
    QTest::newRow("date: formula") << QByteArray("Wed, 21 Oct 2026 07:28:00 GMT") << 1 << 1.6;
    // The whole value has to be a number. Reading just the leading "2" would give 2.0 instead of
    // 0.8.
    QTest::newRow("number and text: formula") << QByteArray("2 s") << 0 << 0.8;
    // This text overflows a double. It counts as unreadable, not as a very long wait, so the
    // result is 0.8 and not the limit of 20.
    QTest::newRow("infinite: formula") << QByteArray("1e999") << 0 << 0.8;
}

void TestASCClient::retryWait()
{
    QFETCH(QByteArray, retryAfter);
    QFETCH(int, attempt);
    QFETCH(double, wait);
    QCOMPARE(ASCClient::retryWait(retryAfter, attempt), wait);
}

// Each row is an answer that a read must report after a single request, paired with the error it
// maps to.
void TestASCClient::readErrors_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<ASCError>("error");
    // The 401 has its own error without text, so the title and detail of the document are dropped.
    QTest::newRow("401") << FakeAppStoreConnect::errorDocument(401, "NOT_AUTHORIZED", "T", "D") << ASCError::unauthorized();
    QTest::newRow("403 without an error document")
        << FakeAppStoreConnect::notJSONAPI(403) << ASCError::forbidden(QString());
    QTest::newRow("404 with summary") << FakeAppStoreConnect::errorDocument(404, "NOT_FOUND", "Gone", "No such app")
                                      << ASCError::notFound(QStringLiteral("Gone: No such app"));
    // Only a write turns a 409 into a conflict. The field label comes from the end of the pointer:
    // /data/attributes/name becomes "Name", placed before title and detail.
    QTest::newRow("409 on a read is a server error")
        << FakeAppStoreConnect::errorDocument(409, "STATE_ERROR", "T", "D", "/data/attributes/name")
        << ASCError::server(409, QStringLiteral("Name: T: D"));
    // "limit" is the error's detail here, not a pointer, so no field label is put in front.
    QTest::newRow("400") << FakeAppStoreConnect::errorDocument(400, "PARAMETER_ERROR.INVALID", "Bad", "limit")
                         << ASCError::server(400, QStringLiteral("Bad: limit"));
    // Qt files a 407 under its proxy errors, next to real connection failures. The HTTP status has
    // to be looked at first, or this answer would be reported as offline.
    QTest::newRow("407 is an answer, not a lost connection")
        << FakeAppStoreConnect::errorDocument(407, "PROXY", "Proxy", "Sign in") << ASCError::server(407, "Proxy: Sign in");
}

void TestASCClient::readErrors()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(ASCError, error);
    m_fake->enqueue("GET", QStringLiteral("/v1/apps"), answer);
    auto asc = client();
    const auto result = QCoro::waitFor(asc->get(QStringLiteral("/v1/apps")));
    QVERIFY(!result);
    QCOMPARE(result.error(), error);
    // Trying again would reach the fake a second time, so the count proves that none of these
    // statuses is retried.
    QCOMPARE(m_fake->requests().size(), 1);
}

// Two successful statuses with unusable bodies: first one that isn't JSON:API, then valid JSON
// whose relationship entry has a type but no id. The 300-letter relationship name makes the error
// text long enough to need cutting.
void TestASCClient::undecodableSuccessBody()
{
    const QString longName(300, QLatin1Char('r'));
    m_fake->enqueue("GET", QStringLiteral("/v1/apps"), FakeAppStoreConnect::notJSONAPI(200));
    m_fake->serve("GET", QStringLiteral("/v1/apps"),
                  QStringLiteral(R"({"data":{"type":"a","id":"1","relationships":{"%1":{"data":{"type":"x"}}}}})")
                      .arg(longName)
                      .toUtf8());
    auto asc = client();
    const auto html = QCoro::waitFor(asc->get(QStringLiteral("/v1/apps")));
    QCOMPARE(html.error().code(), ASCError::Code::decoding);
    QVERIFY(!html.error().detail().isEmpty());
    const auto malformed = QCoro::waitFor(asc->get(QStringLiteral("/v1/apps")));
    QCOMPARE(malformed.error().code(), ASCError::Code::decoding);
    QCOMPARE(malformed.error().detail().size(), 160);
    QCOMPARE(m_fake->requests().size(), 2); // never retried

    // The cut counts characters as shown, so a skin-toned emoji (four UTF-16 units) counts once.
    const QString thumbs = QStringLiteral("\U0001F44D\U0001F3FD");
    // The handler refers to the local variables by reference. It runs while waitFor turns the
    // event loop below, when they are still alive.
    m_fake->handle("GET", QStringLiteral("/v1/builds"), [&](const RecordedRequest &) {
        return ScriptedAnswer::json(
            200, QStringLiteral(R"({"data":{"type":"a","id":"1","relationships":{"%1":{"data":{"type":"x"}}}}})")
                     .arg(thumbs.repeated(200))
                     .toUtf8());
    });
    const QString detail = QCoro::waitFor(asc->get(QStringLiteral("/v1/builds"))).error().detail();
    // Ending on a complete emoji shows that the cut split neither a surrogate pair nor the hand
    // from its skin tone.
    QVERIFY(detail.endsWith(thumbs));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, detail);
    int characters = 0;
    // toNextBoundary() steps from one shown character to the next and returns -1 at the end, so
    // the loop counts characters. QString::size() would count each thumb as four.
    while (finder.toNextBoundary() >= 0)
        ++characters;
    QCOMPARE(characters, 160);
}

// A write gets one request whatever the answer. Success has two forms, with or without a document,
// because a write may be accepted with nothing to read back.
void TestASCClient::writes_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<int>("outcome"); // 0: no document, 1: a document, 2: the error below
    QTest::addColumn<ASCError>("error");
    QTest::newRow("204 without body") << FakeAppStoreConnect::noContent() << 0 << ASCError();
    // The same body is a decoding error on a read. On a write the status already says that the
    // change was accepted, so an unreadable body means "no document".
    QTest::newRow("200 not JSON:API") << FakeAppStoreConnect::notJSONAPI(200) << 0 << ASCError();
    QTest::newRow("200 document") << FakeAppStoreConnect::document(QJsonObject{{"type", "apps"}, {"id", "1"}}) << 1
                                  << ASCError();
    // The answer names a wait of one second, but a write doesn't act on it and returns the error
    // straight away.
    QTest::newRow("429 fails at once") << FakeAppStoreConnect::rateLimited(QByteArray("1")) << 2 << ASCError::rateLimited();
    // Errors in one document are joined with " · ", each led by its field. The first has only a
    // title, which gives "Keywords: Too long". The second is a duplicate name, for which a fixed
    // sentence replaces the server's own detail "x".
    QTest::newRow("409 with per-field errors")
        << FakeAppStoreConnect::errorDocument(
               409, QJsonArray{QJsonObject{{"code", "ENTITY_ERROR.ATTRIBUTE.INVALID"},
                                           {"title", "Too long"},
                                           {"source", QJsonObject{{"pointer", "/data/attributes/keywords"}}}},
                               QJsonObject{{"code", "ENTITY_ERROR.ATTRIBUTE.INVALID.DUPLICATE"},
                                           {"detail", "x"},
                                           {"source", QJsonObject{{"pointer", "/data/attributes/name"}}}}})
        << 2
        << ASCError::conflict(QStringLiteral("Keywords: Too long · Another app on the App Store already uses this name "
                                             "in this language. App names must be unique; change the name for this "
                                             "language."));
    QTest::newRow("403") << FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "No", "Role") << 2
                         << ASCError::forbidden(QStringLiteral("No: Role"));
    // A read would try this status again. A write could already have taken effect before the
    // server failed, so repeating it might apply it twice.
    QTest::newRow("500 is not retried") << FakeAppStoreConnect::notJSONAPI(500) << 2 << ASCError::server(500, QString());
}

void TestASCClient::writes()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(int, outcome);
    QFETCH(ASCError, error);
    const QString rule = QStringLiteral("/v1/gameCenterMatchmakingRules/1");
    m_fake->enqueue("PATCH", rule, answer);
    auto asc = client();
    // The fractional weight shows that a number which isn't whole reaches the server unchanged.
    const QJsonObject body{
        {"data", QJsonObject{{"type", "gameCenterMatchmakingRules"}, {"id", "1"}, {"attributes", QJsonObject{{"weight", 1.5}}}}}};
    const auto result = QCoro::waitFor(asc->send("PATCH", rule, body));
    QCOMPARE(m_fake->requests().size(), 1);
    // With one request and no recorded wait in every row, including 429 and 500, writes are shown
    // to stay out of the retry schedule.
    QCOMPARE(m_sleeper->waits().size(), 0);
    // Writes are logged with their method in front, while JSON reads are logged by address only.
    QCOMPARE(asc->requestLog(), QStringList{QStringLiteral("PATCH /v1/gameCenterMatchmakingRules/1")});
    const RecordedRequest request = m_fake->requests().first();
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(QJsonDocument::fromJson(request.body).object(), body);
    // A failed result holds no value, so the function must return before the dereference further
    // down.
    if (outcome == 2) {
        QVERIFY(!result);
        QCOMPARE(result.error(), error);
        return;
    }
    QVERIFY(result);
    // The result has two layers: the outer one says whether the write succeeded, the inner
    // optional whether the answer held a document.
    QCOMPARE(result->has_value(), outcome == 1);
}

// JSON has no way to write NaN, and Qt's writer puts null in its place. Sent unchecked, the price
// would reach the server as null, so the body has to be refused beforehand.
void TestASCClient::unserialisableBodyIsNotSent()
{
    m_fake->serve("DELETE", QStringLiteral("/v1/appScreenshots/1"), {}, 204);
    auto asc = client();
    const QJsonObject body{{"data", QJsonObject{{"price", std::numeric_limits<double>::quiet_NaN()}}}};
    const auto result = QCoro::waitFor(asc->send("POST", QStringLiteral("/v1/appScreenshots"), body));
    QVERIFY(!result);
    QCOMPARE(result.error().code(), ASCError::Code::decoding);
    QVERIFY(m_fake->requests().isEmpty());
    // The refusal comes before the log entry as well, so the log lists only writes that were
    // really attempted.
    QVERIFY(asc->requestLog().isEmpty());

    // Without a body the write goes out bodiless, as asked.
    QVERIFY(QCoro::waitFor(asc->send("DELETE", QStringLiteral("/v1/appScreenshots/1"))));
    // The DELETE is the first request the fake recorded, which confirms once more that the POST
    // never left.
    QVERIFY(m_fake->requests().first().body.isEmpty());
}

// Checks the fake itself. The other tests read zero refused tokens as proof of good ones, and that
// means something only if the fake does refuse bad ones.
void TestASCClient::fakeRefusesAForeignKey()
{
    // Issuer and key ID are right and only the private key is new, so the signature is the one
    // thing that can fail.
    auto credentials = ASCCredentials::validated(m_fake->issuerID(), m_fake->keyID(),
                                                 QString::fromLatin1(Crypto::generateP256PrivateKeyPem()));
    ASCClient asc(credentials.value(), m_session.get(), m_fake->baseURL());
    asc.setSleeper(m_sleeper.get());
    m_fake->serve("GET", QStringLiteral("/v1/apps"), R"({"data":[]})");
    QCOMPARE(QCoro::waitFor(asc.get(QStringLiteral("/v1/apps"))).error(), ASCError::unauthorized());
    QCOMPARE(m_fake->lastTokenProblem(), QStringLiteral("bad signature"));

    // An expired token is refused too (the fake's clock runs ahead of the client's).
    auto good = client();
    // The client signs at m_clock's time while the fake judges 1200 seconds later, so a token that
    // was just made is already expired on arrival.
    ManualClock later(m_clock->now().addSecs(1200));
    m_fake->setClock(&later);
    QCOMPARE(QCoro::waitFor(good->get(QStringLiteral("/v1/apps"))).error(), ASCError::unauthorized());
    QCOMPARE(m_fake->lastTokenProblem(), QStringLiteral("expired"));
    // The clock named later ends with this function, so the fake must be given back one that lives
    // on.
    m_fake->setClock(m_clock.get());
}

// Finds the exact point of renewal. At 1079 seconds the first token is sent again, and one second
// later, at 1080, a new one is made. That is 120 seconds before the age at which
// fakeRefusesAForeignKey sees a token refused as expired.
void TestASCClient::tokenReusedThenRenewed()
{
    m_fake->serve("GET", QStringLiteral("/v1/apps"), R"({"data":[]})");
    auto asc = client();
    QVERIFY(QCoro::waitFor(asc->get(QStringLiteral("/v1/apps"))));
    m_clock->advance(1079);
    QVERIFY(QCoro::waitFor(asc->get(QStringLiteral("/v1/apps"))));
    m_clock->advance(1);
    QVERIFY(QCoro::waitFor(asc->get(QStringLiteral("/v1/apps"))));
    const auto requests = m_fake->requests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[1].header("Authorization"), requests[0].header("Authorization"));
    QVERIFY(requests[2].header("Authorization") != requests[1].header("Authorization"));
    // The token reused at 1079 seconds was still accepted, so renewal doesn't come too late.
    QCOMPARE(m_fake->rejectedTokens(), 0);
}

void TestASCClient::signerFailureSendsNothing()
{
    auto asc = client();
    auto credentials = ASCCredentials::validated(m_fake->issuerID(), m_fake->keyID(),
                                                 QString::fromLatin1(m_fake->privateKeyPem()));
    // The client takes ownership of the signer, which replaces the one it would otherwise sign
    // with.
    asc->setSigner(std::make_unique<FailingSigner>(credentials.value()));
    QCOMPARE(QCoro::waitFor(asc->get(QStringLiteral("/v1/apps"))).error(), ASCError::unauthorized());
    // Every call that needs a token must fail the same way and before anything is sent: a paged
    // read, a write and both kinds of download as well as the plain read.
    QCOMPARE(QCoro::waitFor(asc->getAll(QStringLiteral("/v1/apps"), {}, 3)).error(), ASCError::unauthorized());
    QCOMPARE(QCoro::waitFor(asc->send("DELETE", QStringLiteral("/v1/apps/1"))).error(), ASCError::unauthorized());
    QCOMPARE(QCoro::waitFor(asc->download(QStringLiteral("/v1/x"), "text/csv")).error(), ASCError::unauthorized());
    QCOMPARE(QCoro::waitFor(asc->getData(QStringLiteral("/v1/x"), {}, "application/a-gzip")).error(),
             ASCError::unauthorized());
    QVERIFY(m_fake->requests().isEmpty());
    QVERIFY(asc->requestLog().isEmpty());

    m_fake->handleOpen("PUT", QStringLiteral("/upload/1"), [](const RecordedRequest &) { return ScriptedAnswer{}; });
    // An upload goes out without a token, so it has to work even with a signer that fails. The
    // count below is 1 because none of the earlier calls reached the fake.
    QVERIFY(QCoro::waitFor(asc->upload("abc", m_fake->baseURL().resolved(QUrl("/upload/1")), "PUT", {})));
    QCOMPARE(m_fake->requests().size(), 1);
}

// The token may go only to the API's own origin, meaning scheme, host and port together. The
// second server differs from the fake just in its port, which is already enough for the next link
// to be refused.
void TestASCClient::tokenStaysWithTheAPIOrigin()
{
    LoopbackServer elsewhere;
    QVERIFY(elsewhere.start());
    elsewhere.route("GET", QStringLiteral("/v1/apps"), ScriptedAnswer::json(200, R"({"data":[]})"));
    const QString next = elsewhere.baseURL().toString() + QStringLiteral("/v1/apps?cursor=2");
    m_fake->serve("GET", QStringLiteral("/v1/apps"),
                  QStringLiteral(R"({"data":[{"type":"apps","id":"1"}],"links":{"next":"%1"}})").arg(next).toUtf8());
    auto asc = client();
    const auto result = QCoro::waitFor(asc->getAll(QStringLiteral("/v1/apps"), {}, 5));
    // The first page was read correctly, but the whole call fails. A caller gets an error, not a
    // partial list that looks complete.
    QVERIFY(!result);
    QCOMPARE(result.error().code(), ASCError::Code::decoding);
    // The request isn't merely sent without a token, it isn't sent at all. The request log agrees,
    // with the first page as its only entry.
    QVERIFY(elsewhere.requests().isEmpty());
    QCOMPARE(asc->requestLog().size(), 1);
    // The same with an address on the API host but another scheme.
    QUrl plain = m_fake->baseURL();
    plain.setScheme(QStringLiteral("https"));
    QCOMPARE(QCoro::waitFor(asc->getWithRetry(plain.resolved(QUrl("/v1/apps")))).error().code(), ASCError::Code::decoding);
}

// Covers both directions. A redirect to another origin is followed without the token, and one that
// stays on the origin keeps it, since the fake would refuse the second request otherwise.
void TestASCClient::redirectToAnotherOriginDropsTheToken()
{
    LoopbackServer elsewhere;
    QVERIFY(elsewhere.start());
    elsewhere.route("GET", QStringLiteral("/file"), ScriptedAnswer::text(200, "report"));
    ScriptedAnswer toElsewhere{302, {{"Location", elsewhere.baseURL().toEncoded() + "/file"}}, {}, 0};
    // A Location without scheme and host is resolved against the address just requested, so this
    // redirect stays on the fake.
    ScriptedAnswer toSelf{307, {{"Location", "/v1/subscriptionOfferCodeOneTimeUseCodes/2/values"}}, {}, 0};
    m_fake->enqueue("GET", QStringLiteral("/v1/salesReports"), toElsewhere);
    m_fake->enqueue("GET", QStringLiteral("/v1/subscriptionOfferCodeOneTimeUseCodes/1/values"), toSelf);
    m_fake->serve("GET", QStringLiteral("/v1/subscriptionOfferCodeOneTimeUseCodes/2/values"), "moved data");
    auto asc = client();

    const auto data = QCoro::waitFor(asc->getData(QStringLiteral("/v1/salesReports"), salesReport, "application/a-gzip"));
    QVERIFY(data);
    QCOMPARE(*data, QByteArray("report"));
    QCOMPARE(elsewhere.requests().size(), 1);
    QVERIFY(elsewhere.requests().first().header("Authorization").isEmpty());

    const auto moved = QCoro::waitFor(asc->download(QStringLiteral("/v1/subscriptionOfferCodeOneTimeUseCodes/1/values"), "text/csv"));
    QVERIFY(moved);
    QCOMPARE(*moved, QByteArray("moved data"));
    QCOMPARE(m_fake->rejectedTokens(), 0); // the token went along on the same origin
    // The log names the addresses the caller asked for. The hops that followed from redirects are
    // not added.
    QCOMPARE(asc->requestLog(), (QStringList{"/v1/salesReports", "/v1/subscriptionOfferCodeOneTimeUseCodes/1/values"}));

    // A redirect to a local file is not followed; the redirect itself is the answer.
    m_fake->enqueue("GET", QStringLiteral("/v1/salesReports"), ScriptedAnswer{302, {{"Location", "file:///etc/hostname"}}, {}, 0});
    QCOMPARE(QCoro::waitFor(asc->getData(QStringLiteral("/v1/salesReports"), salesReport, "application/a-gzip")).error(),
             ASCError::server(302, QString()));
}

// Upload addresses are complete URLs given by the caller, and the API token must not reach them.
// Even an Authorization header among the caller's own headers is removed, while the others, such
// as Content-Type, pass through.
void TestASCClient::uploadCarriesNoToken()
{
    QByteArray received;
    m_fake->handleOpen("PUT", QStringLiteral("/upload/part1"), [&](const RecordedRequest &request) {
        received = request.body;
        return ScriptedAnswer{};
    });
    m_fake->handleOpen("PUT", QStringLiteral("/upload/part2"),
                       [](const RecordedRequest &) { return ScriptedAnswer::text(500, "no"); });
    auto asc = client();
    const QUrl part1 = m_fake->baseURL().resolved(QUrl("/upload/part1"));
    const ASCClient::Headers headers{{"Content-Type", "image/png"}, {"Authorization", "Bearer leaked"}};
    QVERIFY(QCoro::waitFor(asc->upload("12345", part1, "PUT", headers)));
    QCOMPARE(received, QByteArray("12345"));
    const RecordedRequest request = m_fake->requests().first();
    QVERIFY(request.header("Authorization").isEmpty());
    QCOMPARE(request.header("Content-Type"), QByteArray("image/png"));
    // The entry gives the method and the byte count only, and leaves out the address.
    QCOMPARE(asc->requestLog(), QStringList{QStringLiteral("PUT upload 5 bytes")});

    const auto failed = QCoro::waitFor(asc->upload("x", m_fake->baseURL().resolved(QUrl("/upload/part2")), "PUT", {}));
    // The result carries a fixed text with the status. The server's own body, "no", is not shown.
    QCOMPARE(failed.error(), ASCError::server(500, QStringLiteral("Screenshot upload failed")));
}

// Contrasts the two kinds of download. download() ignores the server's text: a 404 means the file
// isn't generated yet, and any other failure shown here gets a fixed sentence. getData() reads the
// error document and reports its title and detail.
void TestASCClient::downloads()
{
    m_fake->enqueue("GET", QStringLiteral("/v1/subscriptionOfferCodeOneTimeUseCodes/1/values"), ScriptedAnswer::text(404, "later"));
    m_fake->enqueue("GET", QStringLiteral("/v1/subscriptionOfferCodeOneTimeUseCodes/1/values"), ScriptedAnswer::text(403, "no"));
    m_fake->serve("GET", QStringLiteral("/v1/subscriptionOfferCodeOneTimeUseCodes/1/values"), "CODE1\nCODE2\n");
    auto asc = client();
    const auto notReady = QCoro::waitFor(asc->download(QStringLiteral("/v1/subscriptionOfferCodeOneTimeUseCodes/1/values"), "text/csv"));
    // Only the end is compared, since errorDescription() may put words of its own in front.
    QVERIFY(notReady.error().errorDescription().endsWith(
        QStringLiteral("Not ready yet. Large batches take a little while to generate.")));
    QCOMPARE(QCoro::waitFor(asc->download(QStringLiteral("/v1/subscriptionOfferCodeOneTimeUseCodes/1/values"), "text/csv")).error(),
             ASCError::server(403, QStringLiteral("Couldn't download")));
    QCOMPARE(*QCoro::waitFor(asc->download(QStringLiteral("/v1/subscriptionOfferCodeOneTimeUseCodes/1/values"), "text/csv")),
             QByteArray("CODE1\nCODE2\n"));
    QCOMPARE(m_fake->requests().last().header("Accept"), QByteArray("text/csv"));

    m_fake->enqueue("GET", QStringLiteral("/v1/salesReports"),
                    FakeAppStoreConnect::errorDocument(404, "NOT_FOUND", "No report", "Not yet"));
    // The length is given explicitly because these are raw bytes, not text. They must come back
    // exactly as sent, without being unpacked or converted.
    m_fake->serve("GET", QStringLiteral("/v1/salesReports"), QByteArray("\x1f\x8b\x08", 3));
    QCOMPARE(QCoro::waitFor(asc->getData(QStringLiteral("/v1/salesReports"), salesReport,
                                         "application/a-gzip"))
                 .error(),
             ASCError::notFound(QStringLiteral("No report: Not yet")));
    QCOMPARE(*QCoro::waitFor(asc->getData(QStringLiteral("/v1/salesReports"), salesReport, "application/a-gzip")),
             QByteArray("\x1f\x8b\x08", 3));
    // The first three entries belong to the download() calls above. The failed and the successful
    // getData() each add one more.
    QCOMPARE(asc->requestLog().mid(3), (QStringList{"/v1/salesReports", "/v1/salesReports"}));
}

// A report download gets two tries in all, whatever the failing status. The queued 500 is used up
// by the first try, so the second reaches the handler and succeeds.
void TestASCClient::downloadReportTriesTwice()
{
    m_fake->enqueue("GET", QStringLiteral("/segments/a"), ScriptedAnswer::text(500, "x"));
    m_fake->handleOpen("GET", QStringLiteral("/segments/a"),
                       [](const RecordedRequest &) { return ScriptedAnswer::text(200, "rows"); });
    m_fake->handleOpen("GET", QStringLiteral("/segments/b"),
                       [](const RecordedRequest &) { return ScriptedAnswer::text(404, "x"); });
    auto asc = client();
    const auto body = QCoro::waitFor(asc->downloadReport(m_fake->baseURL().resolved(QUrl("/segments/a"))));
    QVERIFY(body);
    QCOMPARE(*body, QByteArray("rows"));
    QCOMPARE(m_fake->requests().size(), 2);
    // Both tries share one log entry, which names the host but neither port nor path.
    QCOMPARE(asc->requestLog(), QStringList{QStringLiteral("GET download 127.0.0.1")});
    const auto missing = QCoro::waitFor(asc->downloadReport(m_fake->baseURL().resolved(QUrl("/segments/b"))));
    QCOMPARE(missing.error(), ASCError::server(404, QStringLiteral("Report download failed")));
    // Even a 404 is tried a second time: two requests for the first report and two for this one.
    QCOMPARE(m_fake->requests().size(), 4);
}

// Listening on port 0 and closing again yields a port number with nothing behind it, so the
// connection is refused quickly instead of timing out.
void TestASCClient::offline()
{
    // A port that was free a moment ago: nothing answers there.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
    probe.close();
    auto asc = client(closed);
    QCOMPARE(QCoro::waitFor(asc->get(QStringLiteral("/v1/apps"))).error(), ASCError::offline());
    QCOMPARE(QCoro::waitFor(asc->send("POST", QStringLiteral("/v1/apps"))).error(), ASCError::offline());
    QCOMPARE(QCoro::waitFor(asc->downloadReport(closed.resolved(QUrl("/r")))).error(), ASCError::offline());
    // There is one entry per call. A read logs every attempt, so its single entry also shows that
    // a lost connection isn't retried the way a 503 is.
    QCOMPARE(asc->requestLog().size(), 3);
}

void TestASCClient::bodyCutShortIsOffline()
{
    // The status line arrived but the connection dropped before the whole body did.
    RawPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"data\":[]}");
    QVERIFY(peer.start());
    auto asc = client(peer.baseURL());
    QCOMPARE(QCoro::waitFor(asc->get(QStringLiteral("/v1/apps"))).error(), ASCError::offline());
    QCOMPARE(QCoro::waitFor(asc->getData(QStringLiteral("/v1/r"), {}, "application/a-gzip")).error(), ASCError::offline());
    QCOMPARE(QCoro::waitFor(asc->download(QStringLiteral("/v1/r"), "text/csv")).error(), ASCError::offline());
    QCOMPARE(QCoro::waitFor(asc->send("POST", QStringLiteral("/v1/apps"))).error(), ASCError::offline());
    QCOMPARE(QCoro::waitFor(asc->upload("x", peer.baseURL().resolved(QUrl("/u")), "PUT", {})).error(),
             ASCError::offline());
    QCOMPARE(QCoro::waitFor(asc->downloadReport(peer.baseURL().resolved(QUrl("/r")))).error(), ASCError::offline());
    // Five calls send one request each and the report download sends two, which makes seven.
    QCOMPARE(peer.requestLines().size(), 7); // the report download tried twice
}

// Coroutines may still be suspended when their client is destroyed. Once resumed, they must notice
// this and end as offline without touching the client's members.
void TestASCClient::clientGoneDuringARequest()
{
    // Answers that would be retried arrive after the client is gone: the read ends, nothing more is sent.
    m_fake->enqueue("GET", QStringLiteral("/v1/apps"), ScriptedAnswer{503, {}, {}, 100});
    // Four builds at one a page leave three more pages to fetch, so the paged read would go on if
    // the client were still there.
    m_fake->serveCollection(QStringLiteral("/v1/builds"), builds(4), 1);
    m_fake->handleOpen("GET", QStringLiteral("/segments/a"),
                       [](const RecordedRequest &) { return ScriptedAnswer{500, {}, {}, 100}; });
    auto asc = client();
    // QCoro tasks start running when called, not when awaited, so all three calls are under way
    // before the client is destroyed below.
    auto read = asc->get(QStringLiteral("/v1/apps"));
    auto pages = asc->getAll(QStringLiteral("/v1/builds"), {}, 4);
    auto report = asc->downloadReport(m_fake->baseURL().resolved(QUrl("/segments/a")));
    // The network manager belongs to the test, not to the client, so the replies still arrive and
    // wake the coroutines.
    asc.reset();
    QCOMPARE(QCoro::waitFor(std::move(read)).error(), ASCError::offline());
    QCOMPARE(QCoro::waitFor(std::move(pages)).error(), ASCError::offline());
    QCOMPARE(QCoro::waitFor(std::move(report)).error(), ASCError::offline());
    // One request per call: no retry after the 503, no second page and no second try for the
    // report.
    QCOMPARE(m_fake->requests().size(), 3);
}

// "failures" lists the outcome of each run in order. "sentence" is the error text expected at the
// end and is empty on success.
void TestASCClient::rateLimitRetrySchedule_data()
{
    QTest::addColumn<QList<ASCError>>("failures"); // one per run, then success
    QTest::addColumn<bool>("succeedsAfter");
    QTest::addColumn<QList<double>>("waits");
    QTest::addColumn<QString>("sentence");
    const ASCError limited = ASCError::rateLimited();
    QTest::newRow("at once") << QList<ASCError>{} << true << QList<double>{} << QString();
    QTest::newRow("twice refused") << QList<ASCError>{limited, limited} << true << QList<double>{15, 30} << QString();
    // The wait grows by 15 seconds each time. Six refusals have five waits between them, and the
    // sixth ends the retrying with no further wait.
    QTest::newRow("always refused") << QList<ASCError>(6, limited) << false << QList<double>{15, 30, 45, 60, 75}
                                    << limited.errorDescription();
    // Only a rate limit is worth waiting for, so any other error is returned after the first run.
    QTest::newRow("not found") << QList<ASCError>{ASCError::notFound(QStringLiteral("x"))} << false << QList<double>{}
                               << ASCError::notFound(QStringLiteral("x")).errorDescription();
    // The kind of failure is judged anew after each run: the refusal earns one wait, and the
    // conflict that follows ends it.
    QTest::newRow("refused, then conflict")
        << QList<ASCError>{limited, ASCError::conflict(QStringLiteral("y"))} << false << QList<double>{15}
        << ASCError::conflict(QStringLiteral("y")).errorDescription();
}

void TestASCClient::rateLimitRetrySchedule()
{
    QFETCH(QList<ASCError>, failures);
    QFETCH(bool, succeedsAfter);
    QFETCH(QList<double>, waits);
    QFETCH(QString, sentence);
    int runs = 0;
    QStringList seen;
    // The coroutine reaches its captures through the lambda object, so that object must live until
    // the coroutine has finished. It is kept in a local variable and waitFor completes before the
    // function returns.
    std::function<QCoro::Task<ASCResult<void>>(QString)> operation =
        [&](QString territory) -> QCoro::Task<ASCResult<void>> {
        seen.append(territory);
        // run is the index before counting up, so the first run takes failures[0]. A run past the
        // end of the list succeeds.
        const int run = runs++;
        if (run < failures.size())
            co_return failures.at(run);
        co_return {};
    };
    const auto result = QCoro::waitFor(retryingOnRateLimit<QString>(operation, QStringLiteral("FRA"), *m_sleeper));
    // On failure the wrapper gives back the sentence itself, not an ASCError. Success is mapped to
    // an empty string so that one comparison covers both cases.
    QCOMPARE(result ? QString() : result.error(), sentence);
    QCOMPARE(m_sleeper->waits(), waits);
    // A row that ends in success has one run more than it has failures. The others stop on the
    // last failure listed.
    QCOMPARE(runs, succeedsAfter ? int(failures.size()) + 1 : int(failures.size()));
    // Each run must get the same argument again, so the wrapper can't hand its only copy to the
    // first run.
    QCOMPARE(seen, QStringList(runs, QStringLiteral("FRA")));
}

// The one test that spends real time, since it checks the sleeper that really waits. Zero and
// negative durations must return at once.
void TestASCClient::continuousSleeperWaits()
{
    ContinuousSleeper sleeper;
    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(sleeper.sleep(0));
    QCoro::waitFor(sleeper.sleep(-2));
    QVERIFY(clock.elapsed() < 100);
    clock.restart();
    QCoro::waitFor(sleeper.sleep(0.15));
    const qint64 waited = clock.elapsed();
    // The lower bound is strict because waking early would break a retry schedule. The upper one
    // is wide so that a busy machine doesn't fail the test.
    QVERIFY2(waited >= 150 && waited < 2000, qPrintable(QString::number(waited)));

    // The retry without a sleeper of the caller's waits on this clock; a run that succeeds needs no wait.
    std::function<QCoro::Task<ASCResult<void>>(QString)> operation = [](QString) -> QCoro::Task<ASCResult<void>> {
        co_return {};
    };
    QVERIFY(QCoro::waitFor(retryingOnRateLimit<QString>(operation, QStringLiteral("FRA"))));
}

// Starts an application object without a GUI. Its event loop carries the sockets, the timers and
// the coroutines that waitFor runs.
QTEST_GUILESS_MAIN(TestASCClient)
#include "tst_ascclient.moc"
