/*
 * Runs a link checker against two scripted loopback servers, one speaking TLS and one plain HTTP,
 * so that redirects can cross between them. A test typically scripts its routes, runs the check to
 * its end with QCoro::waitFor, then compares the result with the requests, pauses and network
 * questions that were recorded. Servers, pauses and network state are rebuilt before each row,
 * while the certificate is made once and shared. Routes have to be scripted before the check is
 * called.
 */
#include "Clock.h"
#include "LoopbackServer.h"
#include "TestCertificate.h"
#include "URLHealth.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

class TestLinkHealth : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void healthAndSummary_data();
    void healthAndSummary();
    void answers_data();
    void answers();
    void notWebAddresses_data();
    void notWebAddresses();
    void failuresRetriedOnce_data();
    void failuresRetriedOnce();
    void cancelledCheckGivesNothing();
    void checksRunSixAtATime();

private:
    [[nodiscard]] URLHealthChecker::Options options();
    [[nodiscard]] QString https(const QString &path) const;
    [[nodiscard]] QString http(const QString &path) const;

    TestCertificate m_tls;
    std::unique_ptr<LoopbackServer> m_secure;
    std::unique_ptr<LoopbackServer> m_plain;
    std::unique_ptr<RecordingSleeper> m_sleeper;
    // Read at the moment the checker asks, not when options() is called, so a test may still
    // change it afterwards, as failuresRetriedOnce does.
    bool m_networkUp = true;
    int m_networkAsked = 0;
};

void TestLinkHealth::initTestCase()
{
    m_tls = TestCertificate::makeForLoopback();
}

// Qt Test calls this before each data row, not just each function, so routes, recorded requests
// and pauses of one row cannot leak into the next.
void TestLinkHealth::init()
{
    m_secure = std::make_unique<LoopbackServer>();
    m_secure->useTls(m_tls.certificate, m_tls.privateKey);
    QVERIFY(m_secure->start());
    m_plain = std::make_unique<LoopbackServer>();
    QVERIFY(m_plain->start());
    m_sleeper = std::make_unique<RecordingSleeper>();
    m_networkUp = true;
    m_networkAsked = 0;
}

// Trusts the authority behind m_secure's certificate; without it the https rows would end as
// certificate problems, like the untrusted row further down.
URLHealthChecker::Options TestLinkHealth::options()
{
    URLHealthChecker::Options options;
    options.sleeper = m_sleeper.get();
    options.trustedCertificates = {m_tls.authority};
    // The captured this is stored in the closure, not in the coroutine frame, so the closure has
    // to outlive the task it returns.
    options.networkUp = [this]() -> QCoro::Task<bool> {
        ++m_networkAsked;
        co_return m_networkUp;
    };
    return options;
}

QString TestLinkHealth::https(const QString &path) const
{
    return m_secure->baseURL().toString() + path;
}

QString TestLinkHealth::http(const QString &path) const
{
    return m_plain->baseURL().toString() + path;
}

// Covers the edges of the healthy range: 200 and 399 pass, 199 and 400 do not, and a 200 without
// HTTPS fails as well.
void TestLinkHealth::healthAndSummary_data()
{
    QTest::addColumn<URLHealth>("health");
    QTest::addColumn<bool>("healthy");
    QTest::addColumn<QString>("summary");

    // The URL is https in all rows built here, so the "200 over http" row shows that the flag, not
    // the URL's scheme, decides.
    const auto answer = [](int status, bool isHTTPS) {
        return URLHealth{status, 182, QUrl(QStringLiteral("https://a.example")), isHTTPS, std::nullopt, {}};
    };
    QTest::newRow("200 over https") << answer(200, true) << true << QStringLiteral("HTTP 200 · HTTPS · 182 ms");
    QTest::newRow("399 over https") << answer(399, true) << true << QStringLiteral("HTTP 399 · HTTPS · 182 ms");
    QTest::newRow("400") << answer(400, true) << false << QStringLiteral("HTTP 400 · HTTPS · 182 ms");
    QTest::newRow("199") << answer(199, true) << false << QStringLiteral("HTTP 199 · HTTPS · 182 ms");
    QTest::newRow("200 over http") << answer(200, false) << false << QStringLiteral("HTTP 200 · not HTTPS · 182 ms");
    QTest::newRow("failure") << URLHealth{std::nullopt, 20, std::nullopt, true, QStringLiteral("domain not found"), {}}
                             << false << QStringLiteral("Unreachable · domain not found");
    // Same fields as the row above except for the error text, which alone switches the summary
    // from "Unreachable" to the offline wording.
    QTest::newRow("offline") << URLHealth{std::nullopt, 20, std::nullopt, true, QStringLiteral("you're offline"), {}}
                             << false << QStringLiteral("Couldn't check (offline)");
}

void TestLinkHealth::healthAndSummary()
{
    QFETCH(URLHealth, health);
    QFETCH(bool, healthy);
    QFETCH(QString, summary);
    QCOMPARE(health.isHealthy(), healthy);
    QCOMPARE(health.summary(), summary);
}

void TestLinkHealth::answers_data()
{
    QTest::addColumn<QString>("start");       // "https" or "http", then the path
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("finalServer"); // where the answer came from
    QTest::addColumn<QString>("finalPath");
    QTest::addColumn<bool>("healthy");
    QTest::addColumn<QStringList>("methods"); // requests the first server saw

    QTest::newRow("200 over https") << "https /ok" << 200 << "https" << "/ok" << true << QStringList{"HEAD"};
    QTest::newRow("404 over https, no GET") << "https /missing" << 404 << "https" << "/missing" << false << QStringList{"HEAD"};
    QTest::newRow("HEAD refused, GET answers") << "https /nohead" << 200 << "https" << "/nohead" << true << QStringList{"HEAD", "GET"};
    // /chain and /chain2 are both on the TLS server, hence two HEADs; the third request goes to
    // the plain server and is not listed. Ending on http makes even a 200 unhealthy.
    QTest::newRow("redirect chain ending on http") << "https /chain" << 200 << "http" << "/landing" << false << QStringList{"HEAD", "HEAD"};
    QTest::newRow("http redirected to https") << "http /upgrade" << 200 << "https" << "/ok" << true << QStringList{"HEAD"};
    // The run of three spaces is the marker that answers() looks for before it pads the address
    // with blanks and a tab.
    QTest::newRow("spaces around the address") << "https   /ok" << 200 << "https" << "/ok" << true << QStringList{"HEAD"};
}

void TestLinkHealth::answers()
{
    QFETCH(QString, start);
    QFETCH(int, status);
    QFETCH(QString, finalServer);
    QFETCH(QString, finalPath);
    QFETCH(bool, healthy);
    QFETCH(QStringList, methods);

    for (const QByteArray &method : {QByteArray("HEAD"), QByteArray("GET")})
        m_secure->route(method, QStringLiteral("/ok"), ScriptedAnswer::text(200, {}));
    m_secure->route("HEAD", QStringLiteral("/missing"), ScriptedAnswer::text(404, {}));
    m_secure->route("HEAD", QStringLiteral("/nohead"), ScriptedAnswer::text(405, {}));
    m_secure->route("GET", QStringLiteral("/nohead"), ScriptedAnswer::text(200, "page"));
    m_secure->route("HEAD", QStringLiteral("/chain"), ScriptedAnswer{302, {{"Location", "/chain2"}}, {}, 0});
    m_secure->route("HEAD", QStringLiteral("/chain2"),
                    ScriptedAnswer{301, {{"Location", http(QStringLiteral("/landing")).toLatin1()}}, {}, 0});
    m_plain->route("HEAD", QStringLiteral("/landing"), ScriptedAnswer::text(200, {}));
    m_plain->route("HEAD", QStringLiteral("/upgrade"),
                   ScriptedAnswer{301, {{"Location", https(QStringLiteral("/ok")).toLatin1()}}, {}, 0});

    const QStringList parts = start.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString address = parts[0] == QLatin1String("https") ? https(parts[1]) : http(parts[1]);
    if (start.contains(QLatin1String("   ")))
        address = QStringLiteral(" \t") + address + QStringLiteral("  ");
    LoopbackServer &first = parts[0] == QLatin1String("https") ? *m_secure : *m_plain;

    m_networkUp = false; // an answer stands whatever the computer thinks of its network
    const auto health = QCoro::waitFor(URLHealthChecker::check(address, 8, options()));
    QVERIFY(health);
    QCOMPARE(m_networkAsked, 0);
    QCOMPARE(health->error, std::nullopt);
    QCOMPARE(health->status, status);
    const QString expectedFinal = finalServer == QLatin1String("https") ? https(finalPath) : http(finalPath);
    QCOMPARE(health->finalURL, QUrl(expectedFinal));
    QCOMPARE(health->isHTTPS, finalServer == QLatin1String("https"));
    QCOMPARE(health->isHealthy(), healthy);
    QVERIFY(QRegularExpression(QStringLiteral("^HTTP %1 · (not )?HTTPS · \\d+ ms$").arg(status)).match(health->summary()).hasMatch());

    QStringList seen;
    for (const RecordedRequest &request : first.requests()) {
        seen.append(QString::fromLatin1(request.method));
        QCOMPARE(request.header("User-Agent"), QByteArray("Velmo/1.0 (listing link check)"));
    }
    QCOMPARE(seen, methods);
    // Falling back from HEAD to GET is not a retry: it happens without a pause.
    QVERIFY(m_sleeper->waits().isEmpty());
}

void TestLinkHealth::notWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("ftp") << "ftp://files.example.com/a";
    QTest::newRow("bare domain") << "example.com";
    QTest::newRow("empty") << "";
    QTest::newRow("mail") << "mailto:help@example.com";
}

// These addresses are turned down at once, with zero milliseconds and no pause; a bare domain is
// not given a scheme.
void TestLinkHealth::notWebAddresses()
{
    QFETCH(QString, address);
    const auto health = QCoro::waitFor(URLHealthChecker::check(address, 8, options()));
    QVERIFY(health);
    QCOMPARE(health->error, QStringLiteral("not a web URL"));
    QCOMPARE(health->milliseconds, 0);
    QCOMPARE(health->summary(), QStringLiteral("Unreachable · not a web URL"));
    QVERIFY(m_sleeper->waits().isEmpty());
}

void TestLinkHealth::failuresRetriedOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("attempts");

    QTest::newRow("timeout") << "timeout" << "timed out" << 2;
    QTest::newRow("refused connection") << "refused" << "connection failed" << 2;
    QTest::newRow("untrusted certificate") << "untrusted" << "certificate problem" << 1;
    QTest::newRow("refused while the network is down") << "refused offline" << "you're offline" << 1;
    QTest::newRow("timeout while the network is down") << "timeout offline" << "you're offline" << 1;
}

void TestLinkHealth::failuresRetriedOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QFETCH(int, attempts);

    URLHealthChecker::Options checkOptions = options();
    QString address;
    quint16 closedPort = 0;
    // The kind is read from both ends: "refused offline" starts with "refused", which picks the
    // address, and ends in " offline", which takes the network down.
    m_networkUp = !kind.endsWith(QLatin1String(" offline"));
    if (kind.startsWith(QLatin1String("timeout"))) {
        // Answers after 5000 ms, far beyond the 0.3 s limit passed to check() below.
        m_secure->route("HEAD", QStringLiteral("/slow"), ScriptedAnswer{200, {}, {}, 5000});
        address = https(QStringLiteral("/slow"));
    } else if (kind.startsWith(QLatin1String("refused"))) {
        // Listening on port 0 gets a free port from the system; once closed, nothing listens there
        // and a connection is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
        probe.close();
        address = QStringLiteral("https://127.0.0.1:%1/").arg(closedPort);
    } else {
        // A second, newly made authority that did not sign the server's certificate, so the check
        // fails although the route would answer 200.
        checkOptions.trustedCertificates = {TestCertificate::makeForLoopback().authority};
        m_secure->route("HEAD", QStringLiteral("/ok"), ScriptedAnswer::text(200, {}));
        address = https(QStringLiteral("/ok"));
    }

    const auto health = QCoro::waitFor(URLHealthChecker::check(address, 0.3, checkOptions));
    QVERIFY(health);
    QCOMPARE(health->status, std::nullopt);
    QCOMPARE(health->finalURL, std::nullopt);
    QCOMPARE(health->error, error);
    QVERIFY(health->isHTTPS);
    // One pause of 1.0 lies between two attempts; a single attempt has none.
    QCOMPARE(m_sleeper->waits(), attempts == 2 ? QList<double>{1.0} : QList<double>{});
    if (kind == QLatin1String("timeout"))
        QCOMPARE(m_secure->requests().size(), 2);
    // The network is asked only about a link that gave no answer, once per attempt.
    QCOMPARE(m_networkAsked, error == QLatin1String("certificate problem") ? 0 : attempts);
}

void TestLinkHealth::cancelledCheckGivesNothing()
{
    m_secure->route("HEAD", QStringLiteral("/slow"), ScriptedAnswer{200, {}, {}, 3000});
    URLCheckCancellation cancellation;
    URLHealthChecker::Options checkOptions = options();
    checkOptions.cancellation = &cancellation;
    // The timer fires inside waitFor's event loop, after 100 ms and well before the answer at 3000
    // ms. Naming the cancellation as context drops the timer if that object is gone first.
    QTimer::singleShot(100, &cancellation, &URLCheckCancellation::cancel);
    QCOMPARE(QCoro::waitFor(URLHealthChecker::check(https(QStringLiteral("/slow")), 8, checkOptions)), std::nullopt);
    QVERIFY(m_sleeper->waits().isEmpty());
}

void TestLinkHealth::checksRunSixAtATime()
{
    // The 100 ms delay keeps requests open while others start, so the peak can reach the limit;
    // the comparison below is exact, so a lower peak fails too.
    m_secure->route("HEAD", QStringLiteral("/ok"), ScriptedAnswer{200, {}, {}, 100});
    QStringList addresses;
    for (int i = 0; i < 14; ++i)
        addresses.append(https(QStringLiteral("/ok")));
    const auto run = QCoro::waitFor(URLHealthChecker::checkAll(addresses, 8, options()));
    QCOMPARE(run.results.size(), 14);
    QCOMPARE(run.mostInFlight, URLHealthChecker::concurrentChecks);
    for (const auto &health : run.results)
        QCOMPARE(health->status, 200);
}

// A core application is enough, since sockets and timers need an event loop but no windows. The
// moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestLinkHealth)
#include "tst_linkhealth.moc"
