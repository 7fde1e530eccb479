/*
 * Drives the Nobi client through an account store against a fake backend, and checks both what
 * goes out and what the user would read. A test usually signs in through signedInStore(), scripts
 * the backend's next answer, sends a call and compares the recorded requests, the error or the log
 * line. The store is given the fixture's keychain, settings and network access by reference, so
 * cleanup() takes things down in a fixed order. Failures are scripted after signing in, right
 * before the call they are meant for.
 */
#include "AccountStore.h"
#include "AnalyticsAssistant.h"
#include "AskNobi.h"
#include "CreativeDirection.h"
#include "FieldScoring.h"
#include "FullAudit.h"
#include "ListingFill.h"
#include "ProductPlan.h"
#include "ProjectBrief.h"
#include "ShotDirection.h"
#include "SimilarityScan.h"
#include "Clock.h"
#include "FakeBackend.h"
#include "InMemorySecureStore.h"
#include "NobiClient.h"
#include "SessionStorage.h"
#include "Settings.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using Phase = AccountStore::Phase;

namespace {

// Spliced into hand-written replies as a well-formed job id, so that a row can break some other
// part of the reply, or just wrap the id in braces.
const QString jobID = QStringLiteral("0F4C2A1E-9B7D-4E3A-8C21-5D6E7F809A1B");

QJsonObject replyResult()
{
    return QJsonDocument::fromJson(R"({"reply":"Fair point.","concede":true,"remaining_points":2})").object();
}

// Built anew on each call with the same contents, so a test can compare what was sent with a
// second askInput(). The text "Why?" is quoted back by the backend's own reply.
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
    void aiRequestsPerPath_data();
    void aiRequestsPerPath();
    void idempotencyKeysAreFreshUpperCaseUUIDs();
    void theStandInAnswersEveryTask_data();
    void theStandInAnswersEveryTask();

private:
    // Replaces m_store, so a reference from an earlier call dangles after the next one. The clock
    // is borrowed and must outlive the store.
    AccountStore &signedInStore(const Clock *clock = nullptr);
    [[nodiscard]] Expected<NobiResponse<NobiReply>, NobiError> ask(NobiClient &client);

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<InMemorySecureStore> m_keychain;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<AccountStore> m_store;
    std::unique_ptr<ManualClock> m_clock;        // the application's, where a test sets it
    std::unique_ptr<ManualClock> m_backendClock; // the backend's
};

// No store is made here, because tests need it in different states: signed in, on a manual clock,
// or not started.
void TestNobiClient::init()
{
    m_backend = std::make_unique<FakeBackend>();
    QVERIFY(m_backend->start());
    // Later tests rely on this script: ask_nobi answers "Fair point." unless a test replaces the
    // backend or scripts a failure.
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
    // Users go before what they use: the store was given the network access, settings and keychain
    // by reference, and the clocks go last because the store and the backend were given their
    // addresses. Left to the destructor, the clocks, declared last, would go first.
    m_store.reset();
    m_network.reset();
    m_settings.reset();
    m_dir.reset();
    m_keychain.reset();
    m_backend.reset();
    m_clock.reset();
    m_backendClock.reset();
}

// The keychain starts out empty, so the session opened here is a guest's; a test that wants a full
// account signs in on top of it.
AccountStore &TestNobiClient::signedInStore(const Clock *clock)
{
    m_store = std::make_unique<AccountStore>(CloudConfig(m_backend->baseURL(), FakeBackend::publishableKey),
                                             QStringLiteral("direct"), QStringLiteral("1.4"), *m_keychain, *m_settings,
                                             *m_network);
    // Certificates and clock have to be in place before start(), which already talks to the
    // backend.
    m_store->client().setTrustedCertificates(m_backend->caCertificates());
    m_store->setClock(clock);
    m_store->start();
    // QTRY_COMPARE leaves with a bare return, which a function returning a reference cannot
    // contain, so it sits in a lambda. If the wait fails, just the lambda ends: the test is marked
    // failed, and the caller still gets the store.
    [&] { QTRY_COMPARE(m_store->phase(), Phase::signedIn); }();
    return *m_store;
}

// Takes a fresh key for each call, so calls made through it are not refused as duplicates of one
// another.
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
    // The publishable key travels as apikey, while Authorization must carry something else: the
    // session's own token.
    QCOMPARE(sent[0].header("apikey"), FakeBackend::publishableKey.toLatin1());
    QVERIFY(sent[0].header("Authorization") != "Bearer " + FakeBackend::publishableKey.toLatin1());
    QVERIFY(sent[0].header("Content-Type").startsWith("application/json"));
    QVERIFY(sent[0].rawQuery.isEmpty());
    const QJsonObject body = m_backend->aiCalls().constFirst();
    // QJsonObject::keys() is sorted, so the expected list is alphabetical. Comparing the whole
    // list also proves that no autopilot_session slips in.
    QCOMPARE(body.keys(), (QStringList{"idempotency_key", "input", "task"}));
    QCOMPARE(body.value(QLatin1String("task")).toString(), QStringLiteral("ask_nobi"));
    QCOMPARE(body.value(QLatin1String("idempotency_key")).toString(), key);
    QCOMPARE(body.value(QLatin1String("input")).toObject(), askInput().toJson());
}

// Without a scripted result the backend answers the conversation it was sent, as a build run
// against it shows.
void TestNobiClient::backendsOwnReplyAnswersTheLastMessage()
{
    // Replaces the backend from init(), and with it the scripted ask_nobi result. This has to come
    // before signedInStore(), which takes the address and certificates from m_backend.
    m_backend = std::make_unique<FakeBackend>();
    QVERIFY(m_backend->start());
    AccountStore &store = signedInStore();
    const auto reply = ask(store.nobi());
    QVERIFY(reply);
    QCOMPARE(reply->result.reply, QStringLiteral("About \"Why?\": here is what I'd change."));
}

void TestNobiClient::autopilotSessionKeyOnlyWhenGiven()
{
    // Without a session the key is missing altogether, not sent as null.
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
    // The prefix, eight hex digits and three more, as in pilot-0F4C2A1E-9B7: shorter than the UUID
    // keys that ask() uses.
    QVERIFY(QRegularExpression(QStringLiteral("^pilot-[0-9A-F]{8}-[0-9A-F]{3}$")).match(key).hasMatch());
    const auto started = QCoro::waitFor(store.nobi().startAutopilot(key, QString::fromLatin1(scope)));
    QVERIFY(started);
    QCOMPARE(started->result, (AutopilotSession{QStringLiteral("ap-7"), std::nullopt}));
    const QJsonObject body = m_backend->aiCalls().constLast();
    QCOMPARE(body.value(QLatin1String("task")).toString(), QStringLiteral("autopilot_start"));
    QCOMPARE(body.value(QLatin1String("idempotency_key")).toString(), key);
    QCOMPARE(body.value(QLatin1String("input")).toObject(), (QJsonObject{{QStringLiteral("scope"), QString::fromLatin1(scope)}}));
    // The session id arrives with this answer, so the opening call cannot name one.
    QVERIFY(!body.contains(QLatin1String("autopilot_session")));
}

// The first call uses up the key; the same key again ends in the error that a 409 gives in the
// table below.
void TestNobiClient::reusedKeyIsDuplicate()
{
    AccountStore &store = signedInStore();
    const QString key = NobiClient::newIdempotencyKey();
    QVERIFY(QCoro::waitFor(store.nobi().run<NobiReply>(QStringLiteral("ask_nobi"), askInput(), key)));
    const auto again = QCoro::waitFor(store.nobi().run<NobiReply>(QStringLiteral("ask_nobi"), askInput(), key));
    QCOMPARE(again.error(), NobiError::duplicate());
    QCOMPARE(again.error().sentence(), QStringLiteral("That request was already sent."));
}

// The rows cover several sources for the sentence: the status alone, as for 409 or 502; a known
// code in the body's "error"; the backend's own message for a 429; and a general sentence holding
// the status when nothing else helps.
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
    // The backend's message is not shown here: "monthly limit" is dropped in favour of the general
    // sentence. The 429 row below shows its message word for word.
    add("402 quota", 402, R"({"error":"quota_exceeded","message":"monthly limit"})", K::other, "Nobi couldn't answer (HTTP 402).");
    add("409", 409, "", K::duplicate, "That request was already sent.");
    add("429 in the backend's words", 429, R"({"error":"rate_limited","message":"Too many requests today"})", K::other,
        "Too many requests today");
    add("429 without a message", 429, R"({"error":"rate_limited"})", K::other,
        "Nobi has had too many requests. Try again in a little while.");
    add("500 unknown task", 500, R"({"error":"unknown_task"})", K::other, "This version of Velmo needs an update for that.");
    // An unknown code, no code, a code that is a number and a body that is not JSON all end the
    // same way, in the general sentence with the status.
    add("500 unknown code", 500, R"({"error":"kaput"})", K::other, "Nobi couldn't answer (HTTP 500).");
    add("500 body without error", 500, R"({"message":"boom"})", K::other, "Nobi couldn't answer (HTTP 500).");
    add("500 error not text", 500, R"({"error":7})", K::other, "Nobi couldn't answer (HTTP 500).");
    add("500 not json", 500, "<html>Bad gateway</html>", K::other, "Nobi couldn't answer (HTTP 500).");
    add("502", 502, "", K::provider, "Nobi couldn't answer just now.");
    // 503 is not taken for a provider failure as 502 and 504 are: its code is read, and an empty
    // body gives the general sentence.
    add("503", 503, R"({"error":"invalid_input"})", K::other, "Nobi couldn't read that request.");
    add("503 empty", 503, "", K::other, "Nobi couldn't answer (HTTP 503).");
    // The code alone would give the "images too large" sentence, as the 422 row shows, but a 504
    // outranks it.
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

// The log and the user get different texts: the backend's message goes to the log, while the
// sentence is picked by the error code or the status.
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
    // Text holding %1 must reach the log as it came. Putting it in with chained QString::arg()
    // calls could let a later argument replace the placeholder.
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
    // Announced before the call, with the whole line spelled out: the test fails if the line does
    // not arrive exactly so.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(logLine));
    // Any other warning fails the test, so a second line that gave away the request or a token
    // would be caught. The line announced above is matched first and does not count. Set after
    // signing in, this leaves out warnings from the sign-in.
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
    // QUuid itself accepts an id in braces, so this row passes only if the reader is stricter than
    // QUuid.
    QTest::newRow("job id in braces") << QByteArray(R"({"job_id":"{)" + jobID.toLatin1() + R"(}","result":)" + result + "}")
                                      << "UUID";
    QTest::newRow("no result") << QByteArray(R"({"job_id":")" + jobID.toLatin1() + R"("})") << "\"result\"";
    // A required number that is missing makes the answer unreadable; it is not filled in with a
    // default.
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
    // Shares the store's session but waits 300 ms at most, against an answer delayed by 3000 ms.
    // That answer is complete and valid, so lateness is the one reason to fail.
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
    // Listening is just the way to get a free port from the system; after close() a connection to
    // it is refused.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    QUrl gone(QStringLiteral("https://127.0.0.1"));
    gone.setPort(closed.serverPort());
    closed.close();
    InMemorySessionStorage storage;
    // A session written by hand. Without one the call would end in signInRequired, as in the next
    // test, and would not show what an unreachable server gives.
    const QJsonObject session{{QStringLiteral("access_token"), QStringLiteral("a")},
                              {QStringLiteral("refresh_token"), QStringLiteral("r")},
                              {QStringLiteral("expires_in"), 3600},
                              {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)}}}};
    QVERIFY(QCoro::waitFor(storage.store(BackendAuth::storageKey, QJsonDocument(session).toJson())));
    BackendClient unreachable(CloudConfig(gone, FakeBackend::publishableKey), storage, *m_network);
    unreachable.auth().startListening();
    NobiClient offline(unreachable);
    QCOMPARE(ask(offline).error(), NobiError::offline());
}

void TestNobiClient::signedOutCallNeedsSignIn()
{
    // Built like signedInStore() but without start(), which would open a guest session.
    m_store = std::make_unique<AccountStore>(CloudConfig(m_backend->baseURL(), FakeBackend::publishableKey),
                                             QStringLiteral("direct"), QStringLiteral("1.4"), *m_keychain, *m_settings,
                                             *m_network);
    m_store->client().setTrustedCertificates(m_backend->caCertificates());
    // Never started: no session, so nothing is sent.
    const auto reply = ask(m_store->nobi());
    QCOMPARE(reply.error(), NobiError::signInRequired());
    // Looks at requests on all paths, so an attempt to sign in on the quiet would fail here too.
    QVERIFY(m_backend->requests().isEmpty());
}

void TestNobiClient::aiRequestsPerPath_data()
{
    QTest::addColumn<QString>("backend");  // what the backend does with the caller
    QTest::addColumn<bool>("guest");       // else a full account
    QTest::addColumn<QString>("sentence"); // empty: answered
    QTest::addColumn<int>("calls");        // of "ai"
    QTest::addColumn<int>("refreshes");

    const QString refused = NobiError::serviceRefusedSentence;
    const QString renewal = NobiError::renewalFailingSentence;
    QTest::newRow("answered") << QStringLiteral("answers") << false << QString() << 1 << 0;
    // A fresh token turned down by the function or its gateway: that call's error, sent once.
    QTest::newRow("one 401 for a fresh token") << QStringLiteral("once") << false << refused << 1 << 0;
    QTest::newRow("the gateway's JWT check, full account") << QStringLiteral("gateway") << false << refused << 1 << 0;
    QTest::newRow("the gateway's JWT check, guest") << QStringLiteral("gateway") << true << refused << 1 << 0;
    QTest::newRow("a guest the backend lost, fresh token") << QStringLiteral("lost") << true << refused << 1 << 0;
    // The function says the token expired (the backend's clock runs ahead): refreshed, sent again.
    QTest::newRow("token expired by the backend's clock") << QStringLiteral("clockAhead") << false << QString() << 2 << 1;
    // The refresh is tried once and fails for the moment, which does not count against the caller:
    // the session is kept, the call is not sent again, and the user reads that renewal is failing.
    QTest::newRow("expired, refresh rate limited") << QStringLiteral("rateLimited") << false << renewal << 1 << 1;
    QTest::newRow("expired, refresh unavailable, guest") << QStringLiteral("unavailable") << true << renewal << 1 << 1;
    // The function says the token expired and the refresh is refused: the guest is replaced, and
    // the call goes once more under the new guest, which is turned down too.
    QTest::newRow("expired twice, guest lost") << QStringLiteral("expiredLost") << true << refused << 2 << 1;
    // The token is due and its refresh is refused before the call goes out.
    QTest::newRow("due, account refused") << QStringLiteral("dueLost") << false << NobiError::sessionEndedSentence << 0 << 1;
    // A refused guest is replaced before the call, which then goes out once and is answered. In
    // the row above the call is not moved to a new guest: nothing is sent, and the user is told
    // that the session ended.
    QTest::newRow("due, guest refused") << QStringLiteral("dueLost") << true << QString() << 1 << 1;
}

// Every path of one call: how many "ai" requests go out (two at most, the second with the same
// key), how many refreshes, and what the user reads.
void TestNobiClient::aiRequestsPerPath()
{
    QFETCH(QString, backend);
    QFETCH(bool, guest);
    QFETCH(QString, sentence);
    QFETCH(int, calls);
    QFETCH(int, refreshes);

    // Both clocks start at the same moment, so a token is fresh on both sides until a row moves
    // one of them.
    m_clock = std::make_unique<ManualClock>(QDateTime::currentDateTimeUtc());
    m_backendClock = std::make_unique<ManualClock>(m_clock->now());
    ManualClock &clock = *m_clock;
    ManualClock &backendClock = *m_backendClock;
    m_backend->setClock(&backendClock);
    AccountStore &store = signedInStore(&clock);
    // signedInStore() leaves a guest; the e-mail request followed by the opened callback turns it
    // into a full account.
    if (!guest) {
        QCoro::waitFor(store.signInWithEmail(QStringLiteral("max@example.com")));
        QCoro::waitFor(store.handleOpenURL(m_backend->callbackFor(QStringLiteral("max@example.com"))));
        QTRY_VERIFY(store.isSignedIn());
    }
    // Replies are children of the access manager. Waiting until none is left keeps late requests
    // of the sign-in from mixing with the scripts and counts below.
    QTRY_VERIFY(m_network->findChildren<QNetworkReply *>().isEmpty());
    // Reads the user id from the session in the keychain, not from the store object, so the checks
    // see what was really saved. A session must be stored when this is called.
    const auto sessionUser = [&] {
        const QByteArray stored = m_keychain->item(KeychainSessionStorage::sessionService, BackendAuth::storageKey)->data;
        return QJsonDocument::fromJson(stored).object().value(QLatin1String("user")).toObject().value(QLatin1String("id")).toString();
    };
    const QString caller = sessionUser();
    // Signing in may already have used this path, so refreshes are counted as the difference from
    // here.
    const qsizetype tokenRequests = m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size();
    const QString ai = QStringLiteral("/functions/v1/ai");
    // Two kinds of 401: this one does not say that the token expired and leads to no refresh,
    // while the next one does and leads to one.
    const ScriptedAnswer invalidJWT = ScriptedAnswer::json(401, R"({"code":401,"message":"Invalid JWT"})");
    const ScriptedAnswer expired = FakeBackend::aiError(401, QStringLiteral("unauthorized"), QStringLiteral("JWT expired"));
    if (backend == QLatin1String("once")) {
        m_backend->failNext("POST", ai, invalidJWT);
    } else if (backend == QLatin1String("gateway")) {
        m_backend->setFunctionsJWTCheck(true);
    } else if (backend == QLatin1String("lost")) {
        m_backend->forgetUser(caller);
    } else if (backend == QLatin1String("clockAhead")) {
        // Moving the backend's clock alone by two hours makes the token expired there but still
        // fresh to the application, which therefore sends it, gets a 401, refreshes and sends
        // again: two calls, one refresh.
        backendClock.advance(2 * 3600);
    } else if (backend == QLatin1String("rateLimited") || backend == QLatin1String("unavailable")) {
        // The clocks still agree, so the expiry has to be scripted to make the application try the
        // refresh that is set to fail.
        m_backend->failNext("POST", ai, expired);
        m_backend->setRefreshOutage(backend == QLatin1String("rateLimited") ? FakeBackend::rateLimited()
                                                                            : ScriptedAnswer::json(503, "upstream connect error"));
    } else if (backend == QLatin1String("expiredLost")) {
        m_backend->forgetUser(caller);
        // Scripted twice: once for the lost guest's call and once for the repeat under the new
        // guest, which would otherwise be answered.
        m_backend->failNext("POST", ai, expired);
        m_backend->failNext("POST", ai, expired);
    } else if (backend == QLatin1String("dueLost")) {
        m_backend->forgetUser(caller);
        // With both clocks moved, the application sees for itself that the token is due and
        // refreshes before calling.
        clock.advance(2 * 3600);
        backendClock.advance(2 * 3600);
    }
    // The match is case sensitive: it takes expiredLost and dueLost but not "lost", where the
    // token is fresh and no refresh is tried.
    if (backend.endsWith(QLatin1String("Lost")))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the backend refused the session")));

    const auto reply = ask(store.nobi());
    QCOMPARE(m_backend->requests("POST", QStringLiteral("/auth/v1/token")).size() - tokenRequests, refreshes);
    const QList<RecordedRequest> sent = m_backend->requests("POST", ai);
    QCOMPARE(sent.size(), calls);
    QCOMPARE(reply ? QString() : reply.error().sentence(), sentence);
    m_backend->setRefreshOutage(std::nullopt);
    if (sent.size() == 2) {
        // A call sent again is the same call: the same key.
        QCOMPARE(QJsonDocument::fromJson(sent.first().body).object().value(QLatin1String("idempotency_key")),
                 QJsonDocument::fromJson(sent.last().body).object().value(QLatin1String("idempotency_key")));
    }
    for (const RecordedRequest &request : sent)
        QVERIFY(request.header("Authorization") != "Bearer " + FakeBackend::publishableKey.toLatin1());
    // The change of user may finish after the reply, hence the waiting checks. A replaced guest
    // leaves no error behind, while a full account that became a guest leaves the sentence that
    // its session ended.
    if (backend.endsWith(QLatin1String("Lost"))) {
        QTRY_VERIFY(store.isGuest());
        QTRY_VERIFY(sessionUser() != caller);
        QCOMPARE(store.lastError(), guest ? std::nullopt : std::optional(NobiError::sessionEndedSentence));
        return;
    }
    QCOMPARE(store.phase(), Phase::signedIn);
    QCOMPARE(store.isGuest(), guest);
    // Whatever the function said, the session is the caller's still.
    QCOMPARE(sessionUser(), caller);
    // The one sign-up is the guest made on start; a second would mean that the caller had been
    // replaced.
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

void TestNobiClient::theStandInAnswersEveryTask_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<QString>("expected"); // a text the answer holds, taken from the request

    const QJsonObject context{{QStringLiteral("appName"), QStringLiteral("Wren")}, {QStringLiteral("locale"), QStringLiteral("de-DE")}};
    const auto with = [&](QJsonObject input) {
        input.insert(QStringLiteral("context"), context);
        return input;
    };
    QTest::newRow("rescore_field") << "rescore_field" << with({{"field", "subtitle"}, {"value", "Plan"}}) << "de-DE";
    QTest::newRow("field_suggestions") << "field_suggestions" << with({{"field", "name"}}) << "de-DE";
    // This text comes from the result scripted in init(), not from the messages in the input.
    QTest::newRow("ask_nobi") << "ask_nobi" << QJsonObject{{"messages", QJsonArray{QJsonObject{{"text", "Why?"}}}}} << "Fair point.";
    QTest::newRow("full_audit") << "full_audit" << with({{"screenshots", QJsonArray{"a", "b", "c"}}}) << "Wren";
    QTest::newRow("fill_with_nobi") << "fill_with_nobi" << with({}) << "de-DE";
    QTest::newRow("locale_adapt") << "locale_adapt" << with({{"locale", "fr-FR"}}) << "fr-FR";
    QTest::newRow("locale_interview") << "locale_interview" << with({{"locale", "ja"}}) << "ja";
    // The expected product id is built from the bundle id: app.wren followed by .pro.monthly.
    QTest::newRow("plan_with_nobi") << "plan_with_nobi" << with({{"bundleID", "app.wren"}, {"locales", QJsonArray{"en-US"}}})
                                    << "app.wren.pro.monthly";
    QTest::newRow("project_brief") << "project_brief" << with({}) << "Wren";
    QTest::newRow("screenshot_previews") << "screenshot_previews" << with({}) << "Wren";
    QTest::newRow("screenshot_final") << "screenshot_final" << with({{"rendered", QJsonArray{"a", "b"}}}) << "2 screenshots";
    QTest::newRow("creative_directions") << "creative_directions" << with({}) << "Wren";
    QTest::newRow("similarity_scan") << "similarity_scan" << QJsonObject{{"own", QJsonObject{{"name", "Wren"}}}} << "Wren";
    // A fixed word of the answer, since the input holds just an id; autopilot_start likewise looks
    // for the key session_id.
    QTest::newRow("sort_competitors") << "sort_competitors" << QJsonObject{{"candidates", QJsonArray{QJsonObject{{"id", 7}}}}} << "direct";
    QTest::newRow("analytics_insights") << "analytics_insights" << with({}) << "Wren";
    QTest::newRow("analytics_question") << "analytics_question" << with({{"question", "Why the dip?"}}) << "Why the dip?";
    QTest::newRow("autopilot_start") << "autopilot_start" << QJsonObject{{"scope", "core"}} << "session_id";
}

// The stand-in answers every task the application sends, in the form the application reads.
void TestNobiClient::theStandInAnswersEveryTask()
{
    QFETCH(QString, task);
    QFETCH(QJsonObject, input);
    QFETCH(QString, expected);

    using Decoder = std::function<bool(const QJsonValue &)>;
    // The fromJson functions return different types; converting each result to bool lets them
    // share one map. True means that the answer could be read.
    const auto decodes = [](auto decode) -> Decoder { return [decode](const QJsonValue &value) { return bool(decode(value)); }; };
    const QMap<QString, Decoder> readers{
        {"rescore_field", decodes(&FieldScore::fromJson)},
        {"field_suggestions", decodes(&FieldSuggestions::fromJson)},
        {"ask_nobi", decodes(&NobiReply::fromJson)},
        {"full_audit", decodes(&FullAuditResult::fromJson)},
        {"fill_with_nobi", decodes(&FillResult::fromJson)},
        {"locale_adapt", decodes(&LocaleGenResult::fromJson)},
        {"locale_interview", decodes(&LocaleGenResult::fromJson)},
        {"plan_with_nobi", decodes(&PlanResult::fromJson)},
        {"project_brief", decodes(&BriefResult::fromJson)},
        {"screenshot_previews", decodes(&ShotPreviewsResult::fromJson)},
        {"screenshot_final", decodes(&ShotFinalResult::fromJson)},
        {"creative_directions", decodes(&CreativeDirectionsResult::fromJson)},
        {"similarity_scan", decodes(&SimilarityResult::fromJson)},
        {"sort_competitors", decodes(&SortCompetitorsResult::fromJson)},
        {"analytics_insights", decodes(&AnalyticsInsightsResult::fromJson)},
        {"analytics_question", decodes(&AnalyticsAnswer::fromJson)},
        {"autopilot_start", decodes(&AutopilotSession::fromJson)},
    };
    // An unlisted task would get an empty std::function from value(), and calling that throws.
    QVERIFY(readers.contains(task));
    AccountStore &store = signedInStore();
    // Goes past run(), which decodes into one type fixed at compile time, and sends the row's raw
    // JSON in the same envelope the client builds.
    const auto reply = QCoro::waitFor(store.client().invoke(
        QStringLiteral("ai"), NobiClient::envelope(task, NobiClient::newIdempotencyKey(), input, std::nullopt), 5000));
    QVERIFY(reply);
    const QJsonValue result = QJsonDocument::fromJson(*reply).object().value(QLatin1String("result"));
    QVERIFY(readers.value(task)(result));
    // Searches the whole result as text, keys included, so a row need not say where its word
    // appears.
    QVERIFY(QString::fromUtf8(QJsonDocument(result.toObject()).toJson()).contains(expected));
}

// Runs on a core application: the waits and network calls need an event loop but no windows.
QTEST_GUILESS_MAIN(TestNobiClient)
#include "tst_nobiclient.moc"
