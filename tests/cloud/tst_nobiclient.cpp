#include "AccountStore.h"
#include "AskNobi.h"
#include "FakeBackend.h"
#include "InMemorySecureStore.h"
#include "NobiClient.h"
#include "SessionStorage.h"
#include "Settings.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using Phase = AccountStore::Phase;

namespace {

const QString jobID = QStringLiteral("0F4C2A1E-9B7D-4E3A-8C21-5D6E7F809A1B");

QJsonObject replyResult()
{
    return QJsonDocument::fromJson(R"({"reply":"Fair point.","concede":true,"remaining_points":2})").object();
}

AskNobiInput askInput()
{
    return AskNobiInput(AskNobiInput::Finding(QStringLiteral("Weak subtitle"), QStringLiteral("d"), {}, QStringLiteral("w"), 3,
                                              QStringLiteral("High"), {}),
                        {AskNobiInput::Message(QStringLiteral("user"), QStringLiteral("Why?"))}, {}, std::nullopt, {});
}

} // namespace

class TestNobiClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void callCarriesSessionKeyAndEnvelope();
    void backendsOwnReplyAnswersTheLastMessage();
    void autopilotSessionKeyOnlyWhenGiven();
    void startAutopilotOpensSession_data();
    void startAutopilotOpensSession();
    void reusedKeyIsDuplicate();
    void statusesMapToOneError_data();
    void statusesMapToOneError();
    void rejectedRequestLogsMessageWithoutSecrets_data();
    void rejectedRequestLogsMessageWithoutSecrets();
    void malformedSuccessIsOther_data();
    void malformedSuccessIsOther();
    void timeoutAndNoNetworkAreOffline();
    void signedOutCallNeedsSignIn();
    void turnedDownCallIsRefreshedOnce_data();
    void turnedDownCallIsRefreshedOnce();
    void idempotencyKeysAreFreshUpperCaseUUIDs();

private:
    AccountStore &signedInStore();
    [[nodiscard]] Expected<NobiResponse<NobiReply>, NobiError> ask(NobiClient &client);

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<InMemorySecureStore> m_keychain;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<AccountStore> m_store;
};

void TestNobiClient::init()
{
    m_backend = std::make_unique<FakeBackend>();
    QVERIFY(m_backend->start());
    m_backend->setAIResult(QStringLiteral("ask_nobi"), replyResult());
    m_keychain = std::make_unique<InMemorySecureStore>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<Settings>(m_dir->filePath(QStringLiteral("settings.ini")));
    m_network = std::make_unique<QNetworkAccessManager>();
}

void TestNobiClient::cleanup()
{
    // Usage events go out without being waited for; their answers come back before the store goes,
    // or the call is left suspended on a reply that is deleted with the network access.
    if (m_backend && !m_backend->requests("POST", QStringLiteral("/rest/v1/rpc/track_event")).isEmpty())
        QTest::qWait(200);
    m_store.reset();
    m_network.reset();
    m_settings.reset();
    m_dir.reset();
    m_keychain.reset();
    m_backend.reset();
}

AccountStore &TestNobiClient::signedInStore()
{
    m_store = std::make_unique<AccountStore>(CloudConfig(m_backend->baseURL(), FakeBackend::publishableKey),
                                             QStringLiteral("direct"), QStringLiteral("1.4"), *m_keychain, *m_settings,
                                             *m_network);
    m_store->client().setTrustedCertificates(m_backend->caCertificates());
    m_store->start();
    [&] { QTRY_COMPARE(m_store->phase(), Phase::signedIn); }();
    return *m_store;
}

Expected<NobiResponse<NobiReply>, NobiError> TestNobiClient::ask(NobiClient &client)
{
    return QCoro::waitFor(client.run<NobiReply>(QStringLiteral("ask_nobi"), askInput(), NobiClient::newIdempotencyKey()));
}

void TestNobiClient::callCarriesSessionKeyAndEnvelope()
{
    AccountStore &store = signedInStore();
    const QString key = NobiClient::newIdempotencyKey();
    const auto reply = QCoro::waitFor(store.nobi().run<NobiReply>(QStringLiteral("ask_nobi"), askInput(), key));
    QVERIFY(reply);
    QCOMPARE(reply->result.reply, QStringLiteral("Fair point."));
    QVERIFY(!reply->jobId.isNull());

    const QList<RecordedRequest> sent = m_backend->requests("POST", QStringLiteral("/functions/v1/ai"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].header("apikey"), FakeBackend::publishableKey.toLatin1());
    QVERIFY(sent[0].header("Authorization") != "Bearer " + FakeBackend::publishableKey.toLatin1());
    QVERIFY(sent[0].header("Content-Type").startsWith("application/json"));
    QVERIFY(sent[0].rawQuery.isEmpty());
    const QJsonObject body = m_backend->aiCalls().constFirst();
    QCOMPARE(body.keys(), (QStringList{"idempotency_key", "input", "task"}));
    QCOMPARE(body.value(QLatin1String("task")).toString(), QStringLiteral("ask_nobi"));
    QCOMPARE(body.value(QLatin1String("idempotency_key")).toString(), key);
    QCOMPARE(body.value(QLatin1String("input")).toObject(), askInput().toJson());
}

// Without a scripted result the backend answers the conversation it was sent, as a build run
// against it shows.
void TestNobiClient::backendsOwnReplyAnswersTheLastMessage()
{
    m_backend = std::make_unique<FakeBackend>();
    QVERIFY(m_backend->start());
    AccountStore &store = signedInStore();
    const auto reply = ask(store.nobi());
    QVERIFY(reply);
    QCOMPARE(reply->result.reply, QStringLiteral("About \"Why?\": here is what I'd change."));
}

void TestNobiClient::autopilotSessionKeyOnlyWhenGiven()
{
    const QJsonObject without = NobiClient::envelope(QStringLiteral("fill_with_nobi"), QStringLiteral("K"), {}, std::nullopt);
    QVERIFY(!without.contains(QLatin1String("autopilot_session")));
    const QJsonObject with = NobiClient::envelope(QStringLiteral("fill_with_nobi"), QStringLiteral("K"), {}, QStringLiteral("s-1"));
    QCOMPARE(with.value(QLatin1String("autopilot_session")), QJsonValue(QStringLiteral("s-1")));

    AccountStore &store = signedInStore();
    m_backend->setAIResult(QStringLiteral("full_audit"), replyResult());
    QVERIFY(QCoro::waitFor(store.nobi().run<NobiReply>(QStringLiteral("full_audit"), askInput(),
                                                      NobiClient::newIdempotencyKey(), QStringLiteral("pilot-session"))));
    QCOMPARE(m_backend->aiCalls().constLast().value(QLatin1String("autopilot_session")).toString(),
             QStringLiteral("pilot-session"));
}

void TestNobiClient::startAutopilotOpensSession_data()
{
    QTest::addColumn<QByteArray>("scope");
    for (const char *scope : {"full", "no_screenshots", "no_products", "core"})
        QTest::newRow(scope) << QByteArray(scope);
}

// The scope is text made at run time, as the guided launch makes it: its data is on the heap, where
// an argument destroyed twice inside the call would be a double free.
void TestNobiClient::startAutopilotOpensSession()
{
    QFETCH(QByteArray, scope);
    AccountStore &store = signedInStore();
    m_backend->setAIResult(QStringLiteral("autopilot_start"), {{QStringLiteral("session_id"), QStringLiteral("ap-7")}});
    const QString key = NobiClient::newPilotKey();
    QVERIFY(QRegularExpression(QStringLiteral("^pilot-[0-9A-F]{8}-[0-9A-F]{3}$")).match(key).hasMatch());
    const auto started = QCoro::waitFor(store.nobi().startAutopilot(key, QString::fromLatin1(scope)));
    QVERIFY(started);
    QCOMPARE(started->result, (AutopilotSession{QStringLiteral("ap-7"), std::nullopt}));
    const QJsonObject body = m_backend->aiCalls().constLast();
    QCOMPARE(body.value(QLatin1String("task")).toString(), QStringLiteral("autopilot_start"));
    QCOMPARE(body.value(QLatin1String("idempotency_key")).toString(), key);
    QCOMPARE(body.value(QLatin1String("input")).toObject(), (QJsonObject{{QStringLiteral("scope"), QString::fromLatin1(scope)}}));
    QVERIFY(!body.contains(QLatin1String("autopilot_session")));
}

void TestNobiClient::reusedKeyIsDuplicate()
{
    AccountStore &store = signedInStore();
    const QString key = NobiClient::newIdempotencyKey();
    QVERIFY(QCoro::waitFor(store.nobi().run<NobiReply>(QStringLiteral("ask_nobi"), askInput(), key)));
    const auto again = QCoro::waitFor(store.nobi().run<NobiReply>(QStringLiteral("ask_nobi"), askInput(), key));
    QCOMPARE(again.error(), NobiError::duplicate());
    QCOMPARE(again.error().sentence(), QStringLiteral("That request was already sent."));
}

void TestNobiClient::statusesMapToOneError_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sentence");

    const auto add = [](const char *name, int status, QByteArray body, NobiError::Kind kind, const char *sentence) {
        QTest::newRow(name) << status << body << int(kind) << QString::fromUtf8(sentence);
    };
    using K = NobiError::Kind;
    add("402 quota", 402, R"({"error":"quota_exceeded","message":"monthly limit"})", K::other, "Nobi couldn't answer (HTTP 402).");
    add("409", 409, "", K::duplicate, "That request was already sent.");
    add("429 in the backend's words", 429, R"({"error":"rate_limited","message":"Too many requests today"})", K::other,
        "Too many requests today");
    add("429 without a message", 429, R"({"error":"rate_limited"})", K::other,
        "Nobi has had too many requests. Try again in a little while.");
    add("500 unknown task", 500, R"({"error":"unknown_task"})", K::other, "This version of Velmo needs an update for that.");
    add("500 unknown code", 500, R"({"error":"kaput"})", K::other, "Nobi couldn't answer (HTTP 500).");
    add("500 body without error", 500, R"({"message":"boom"})", K::other, "Nobi couldn't answer (HTTP 500).");
    add("500 error not text", 500, R"({"error":7})", K::other, "Nobi couldn't answer (HTTP 500).");
    add("500 not json", 500, "<html>Bad gateway</html>", K::other, "Nobi couldn't answer (HTTP 500).");
    add("502", 502, "", K::provider, "Nobi couldn't answer just now.");
    add("503", 503, R"({"error":"invalid_input"})", K::other, "Nobi couldn't read that request.");
    add("503 empty", 503, "", K::other, "Nobi couldn't answer (HTTP 503).");
    add("504", 504, R"({"error":"payload_too_large"})", K::provider, "Nobi couldn't answer just now.");
    add("422 payload too large", 422, R"({"error":"payload_too_large"})", K::other,
        "That was too much to send at once (images too large).");
}

void TestNobiClient::statusesMapToOneError()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, sentence);

    AccountStore &store = signedInStore();
    m_backend->failNext("POST", QStringLiteral("/functions/v1/ai"), ScriptedAnswer::json(status, body));
    const auto reply = ask(store.nobi());
    QVERIFY(!reply);
    QCOMPARE(int(reply.error().kind), kind);
    QCOMPARE(reply.error().sentence(), sentence);
}

void TestNobiClient::rejectedRequestLogsMessageWithoutSecrets_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("400 invalid input with message")
        << 400 << QByteArray(R"({"error":"invalid_input","message":"text too long"})")
        << "[Nobi] ask_nobi rejected (400): text too long" << "Nobi couldn't read that request.";
    QTest::newRow("413 without body") << 413 << QByteArray() << "[Nobi] ask_nobi rejected (413): -"
                                      << "Nobi couldn't answer (HTTP 413).";
    QTest::newRow("400 error without message") << 400 << QByteArray(R"({"error":"payload_too_large"})")
                                               << "[Nobi] ask_nobi rejected (400): -"
                                               << "That was too much to send at once (images too large).";
    QTest::newRow("message holding a placeholder") << 400 << QByteArray(R"({"error":"x","message":"bad %1 %2"})")
                                                   << "[Nobi] ask_nobi rejected (400): bad %1 %2"
                                                   << "Nobi couldn't answer (HTTP 400).";
}

void TestNobiClient::rejectedRequestLogsMessageWithoutSecrets()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, logLine);
    QFETCH(QString, sentence);

    AccountStore &store = signedInStore();
    m_backend->failNext("POST", QStringLiteral("/functions/v1/ai"), ScriptedAnswer::json(status, body));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(logLine));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    const auto reply = ask(store.nobi());
    QCOMPARE(reply.error(), NobiError::other(sentence));
}

void TestNobiClient::malformedSuccessIsOther_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("detail");

    const QByteArray result = QJsonDocument(replyResult()).toJson(QJsonDocument::Compact);
    QTest::newRow("not json") << QByteArray("ok") << "not a JSON object";
    QTest::newRow("no job id") << QByteArray(R"({"result":)" + result + "}") << "\"job_id\"";
    QTest::newRow("job id not a uuid") << QByteArray(R"({"job_id":"job-1","result":)" + result + "}") << "UUID";
    QTest::newRow("job id in braces") << QByteArray(R"({"job_id":"{)" + jobID.toLatin1() + R"(}","result":)" + result + "}")
                                      << "UUID";
    QTest::newRow("no result") << QByteArray(R"({"job_id":")" + jobID.toLatin1() + R"("})") << "\"result\"";
    QTest::newRow("result missing a required key")
        << QByteArray(R"({"job_id":")" + jobID.toLatin1() + R"(","result":{"reply":"x","concede":true}})")
        << "\"remaining_points\"";
    QTest::newRow("result of the wrong type")
        << QByteArray(R"({"job_id":")" + jobID.toLatin1() + R"(","result":[]})") << "an object";
}

void TestNobiClient::malformedSuccessIsOther()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, detail);

    AccountStore &store = signedInStore();
    m_backend->failNext("POST", QStringLiteral("/functions/v1/ai"), ScriptedAnswer::json(200, body));
    // The detail goes to the log; the user reads the application's own sentence.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[Nobi\\] ask_nobi answer unreadable: .*")
                                                          + QRegularExpression::escape(detail)));
    const auto reply = ask(store.nobi());
    QCOMPARE(reply.error(),
             NobiError::other(QStringLiteral("Nobi's answer didn't come through in a form Velmo can read. Try again.")));
}

void TestNobiClient::timeoutAndNoNetworkAreOffline()
{
    AccountStore &store = signedInStore();
    NobiClient impatient(store.client(), 300);
    ScriptedAnswer late = ScriptedAnswer::json(200, QJsonDocument(QJsonObject{{QStringLiteral("job_id"), jobID},
                                                                              {QStringLiteral("result"), replyResult()}})
                                                        .toJson());
    late.delayMs = 3000;
    m_backend->failNext("POST", QStringLiteral("/functions/v1/ai"), late);
    const auto timedOut = ask(impatient);
    QCOMPARE(timedOut.error(), NobiError::offline());
    QCOMPARE(timedOut.error().sentence(), QStringLiteral("Can't reach Velmo right now. Check your connection."));

    // A port that nobody listens on any more.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    QUrl gone(QStringLiteral("https://127.0.0.1"));
    gone.setPort(closed.serverPort());
    closed.close();
    InMemorySessionStorage storage;
    BackendClient unreachable(CloudConfig(gone, FakeBackend::publishableKey), storage, *m_network);
    NobiClient offline(unreachable);
    QCOMPARE(ask(offline).error(), NobiError::offline());
}

void TestNobiClient::signedOutCallNeedsSignIn()
{
    m_store = std::make_unique<AccountStore>(CloudConfig(m_backend->baseURL(), FakeBackend::publishableKey),
                                             QStringLiteral("direct"), QStringLiteral("1.4"), *m_keychain, *m_settings,
                                             *m_network);
    m_store->client().setTrustedCertificates(m_backend->caCertificates());
    // Never started: no session, so the call goes out with the publishable key alone.
    const auto reply = ask(m_store->nobi());
    QCOMPARE(reply.error(), NobiError::signInRequired());
}

void TestNobiClient::turnedDownCallIsRefreshedOnce_data()
{
    QTest::addColumn<QString>("backend");  // what the backend does with the caller
    QTest::addColumn<bool>("guest");       // else a full account
    QTest::addColumn<QString>("sentence"); // empty: answered
    QTest::addColumn<int>("calls");        // of "ai"
    QTest::addColumn<int>("refreshes");

    const QString refused = NobiError::serviceRefusedSentence;
    const QString renewal = NobiError::renewalFailingSentence;
    QTest::newRow("one 401: refreshed and sent again") << QStringLiteral("once") << false << QString() << 2 << 1;
    QTest::newRow("the gateway's JWT check, full account") << QStringLiteral("gateway") << false << refused << 2 << 1;
    QTest::newRow("the gateway's JWT check, guest") << QStringLiteral("gateway") << true << refused << 2 << 1;
    QTest::newRow("refresh rate limited") << QStringLiteral("rateLimited") << false << renewal << 1 << 1;
    QTest::newRow("refresh unavailable, guest") << QStringLiteral("unavailable") << true << renewal << 1 << 1;
    // The guest's session ends with its refused refresh; the call goes again under the new guest.
    QTest::newRow("a guest the backend lost") << QStringLiteral("lost") << true << QString() << 2 << 1;
}

void TestNobiClient::turnedDownCallIsRefreshedOnce()
{
    QFETCH(QString, backend);
    QFETCH(bool, guest);
    QFETCH(QString, sentence);
    QFETCH(int, calls);
    QFETCH(int, refreshes);

    AccountStore &store = signedInStore();
    if (!guest) {
        QCoro::waitFor(store.signInWithEmail(QStringLiteral("max@example.com")));
        QCoro::waitFor(store.handleOpenURL(m_backend->callbackFor(QStringLiteral("max@example.com"))));
        QTRY_VERIFY(store.isSignedIn());
    }
    const auto sessionUser = [&] {
        const QByteArray stored = m_keychain->item(KeychainSessionStorage::sessionService, BackendAuth::storageKey)->data;
        return QJsonDocument::fromJson(stored).object().value(QLatin1String("user")).toObject().value(QLatin1String("id")).toString();
    };
    const QString caller = sessionUser();
    const qsizetype tokenRequests = m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size();
    const QString ai = QStringLiteral("/functions/v1/ai");
    const ScriptedAnswer invalidJWT = ScriptedAnswer::json(401, R"({"code":401,"message":"Invalid JWT"})");
    if (backend == QLatin1String("once")) {
        m_backend->failNext("POST", ai, invalidJWT);
    } else if (backend == QLatin1String("gateway")) {
        m_backend->setFunctionsJWTCheck(true);
    } else if (backend == QLatin1String("lost")) {
        m_backend->forgetUser(caller);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the backend refused the session")));
    } else {
        m_backend->failNext("POST", ai, invalidJWT);
        m_backend->failNext("POST", QStringLiteral("/auth/v1/token"),
                            backend == QLatin1String("rateLimited") ? FakeBackend::rateLimited()
                                                                    : ScriptedAnswer::json(503, "upstream connect error"));
    }

    const auto reply = ask(store.nobi());
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size() - tokenRequests, refreshes);
    const QList<RecordedRequest> sent = m_backend->requests("POST", ai);
    QCOMPARE(sent.size(), calls);
    // A call sent again is the same call: the same key.
    QCOMPARE(QJsonDocument::fromJson(sent.first().body).object().value(QLatin1String("idempotency_key")),
             QJsonDocument::fromJson(sent.last().body).object().value(QLatin1String("idempotency_key")));
    QCOMPARE(reply ? QString() : reply.error().sentence(), sentence);
    QCOMPARE(store.phase(), Phase::signedIn);
    QCOMPARE(store.isGuest(), guest);
    if (backend == QLatin1String("lost")) {
        QVERIFY(sessionUser() != caller);
        QCOMPARE(sent.last().header("Authorization"),
                 "Bearer " + QJsonDocument::fromJson(m_keychain->item(KeychainSessionStorage::sessionService,
                                                                      BackendAuth::storageKey)->data)
                                 .object().value(QLatin1String("access_token")).toString().toLatin1());
        return;
    }
    // Whatever the function said, the session is the caller's still.
    QCOMPARE(sessionUser(), caller);
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/signup")).size(), 1);
}

void TestNobiClient::idempotencyKeysAreFreshUpperCaseUUIDs()
{
    const QString first = NobiClient::newIdempotencyKey();
    const QString second = NobiClient::newIdempotencyKey();
    QVERIFY(first != second);
    const QRegularExpression shape(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QVERIFY(shape.match(first).hasMatch());
    QVERIFY(shape.match(second).hasMatch());
}

QTEST_GUILESS_MAIN(TestNobiClient)
#include "tst_nobiclient.moc"
