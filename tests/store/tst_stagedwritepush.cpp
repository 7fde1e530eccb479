/*
 * Applies staged writes through a real ASCClient to a fake server on the loopback, then compares
 * what the server recorded with what should have been sent. init() builds server, model, client
 * and project anew, and the ids it seeds, such as ver-1 and rd-1, are the ones in the expected
 * paths. The table test checks the order of requests and the errors, while the other two tests
 * read the PATCH bodies for the demo password and the release date.
 */
#include "ASCClient.h"
#include "Clock.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "InMemorySecureStore.h"
#include "ProjectRecord.h"
#include "StagedWrite.h"
#include "Writer.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTest>

#include <memory>

namespace {

using Kind = StagedWrite::Kind;
using Key = FakeASCAppModel::Key;

// Fills the members that don't matter here with fixed or empty values, so a test names only the
// kind and its data. Strings, flags and lists are separate maps, and one key may stand in more
// than one of them.
StagedWrite staged(Kind kind, const QMap<QString, QString> &strings, const QMap<QString, bool> &flags = {},
                   const QMap<QString, QStringList> &lists = {})
{
    return StagedWrite{QStringLiteral("w"), kind, QStringLiteral("Label"), {}, {}, strings, flags, lists, QDateTime()};
}

// Counts the keychain look-ups, so a test sees that none was made.
class CountingStore final : public SecureStore
{
public:
    // Forwards to the synchronous in-memory store; co_return is what turns the plain result into
    // the task the interface asks for. Writes are not counted.
    QCoro::Task<Expected<void, KeychainError>> write(QByteArray data, QString service, QString account,
                                                   std::optional<QString> label = std::nullopt) override
    {
        co_return m_store.writeNow(data, service, account, label);
    }
    QCoro::Task<ReadResult> lookup(QString service, QString account) override
    {
        // Counted before the read, so a look-up that finds nothing counts too.
        ++lookups;
        co_return m_store.lookupNow(service, account);
    }
    QCoro::Task<Expected<void, KeychainError>> remove(QString service, QString account) override
    {
        co_return m_store.removeNow(service, account);
    }
    // Public so that tests can set it back to zero between two pushes and count each one alone.
    int lookups = 0;

private:
    InMemorySecureStore m_store;
};

// Returns data.attributes of a request body: {"data":{"attributes":{"notes":"x"}}} gives
// {"notes":"x"}. A body that doesn't parse, or lacks one of the levels, gives an empty object and
// no error.
QJsonObject attributesOf(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object().value("data").toObject().value("attributes").toObject();
}

} // namespace

// Pushing staged writes to the loopback App Store Connect.
class TestStagedWritePush : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, and cleanup() after it, so
    // every row starts with its own server and an empty request log.
    void init();
    void cleanup();
    // Qt Test pairs this with pushes() by the _data suffix and runs pushes() once per row.
    void pushes_data();
    void pushes();
    void reviewInfoCarriesThePasswordOnlyWhenRequired();
    void unparsableEarliestDateSendsNoDate();

private:
    [[nodiscard]] QStringList sent() const;

    std::unique_ptr<FakeAppStoreConnect> m_peer;
    std::unique_ptr<FakeASCAppModel> m_model;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<ASCClient> m_client;
    // Lent by address to both the client and each Writer, so it has to outlive them.
    RecordingSleeper m_sleeper;
    std::unique_ptr<ProjectRecord> m_project;
    // Lives as long as the test object, not one test: a stored password stays for later tests, and
    // init() resets only the counter.
    CountingStore m_secrets;
};

void TestStagedWritePush::init()
{
    m_peer = std::make_unique<FakeAppStoreConnect>();
    // A failure here leaves init() early with the later members still null; Qt Test then doesn't
    // run the test function.
    QVERIFY(m_peer->start());
    m_model = std::make_unique<FakeASCAppModel>();
    m_model->install(*m_peer);
    m_model->addApp("app-1", QJsonObject{{"name", "Squares"}, {"bundleId", "com.example.squares"}, {"primaryLocale", "en-US"}});
    m_model->addVersion("app-1", "ver-1", QJsonObject{{"platform", "IOS"}, {"versionString", "1.0"}});
    m_model->setReviewDetail("ver-1", "rd-1", QJsonObject());
    m_model->setBuild("ver-1", "build-1", QJsonObject{{"version", "7"}});
    m_model->addAppInfo("app-1", "info-1", QJsonObject{{"state", "PREPARE_FOR_SUBMISSION"}});
    m_model->setAgeRating("info-1", "age-1", QJsonObject());
    m_model->put("appStoreVersionPhasedReleases", "pr-1", QJsonObject{{"phasedReleaseState", "ACTIVE"}});
    // The phased release exists on the server and is tied to ver-1 in every test, including those
    // whose write doesn't mention it.
    m_model->relateOne(Key{"appStoreVersions", "ver-1"}, "appStoreVersionPhasedRelease", Key{"appStoreVersionPhasedReleases", "pr-1"});

    // Taken from the server itself, so that the client's key and ids are the ones the server goes
    // by. The result is checked before value() is read.
    const auto credentials =
        ASCCredentials::validated(m_peer->issuerID(), m_peer->keyID(), QString::fromLatin1(m_peer->privateKeyPem()));
    QVERIFY(credentials);
    m_network = std::make_unique<QNetworkAccessManager>();
    // The client gets a plain pointer to the network manager, which therefore has to be destroyed
    // after it.
    m_client = std::make_unique<ASCClient>(credentials.value(), m_network.get(), m_peer->baseURL());
    m_client->setSleeper(&m_sleeper);
    m_project = std::make_unique<ProjectRecord>("Squares", "iOS", "1.0", "#2F9BFF", "en-US", "connected", false, "", QStringList());
    // These three ids are what a push reads from the project; the table clears them one by one to
    // provoke the errors.
    m_project->setAscAppID(QString("app-1"));
    m_project->setAscVersionID(QString("ver-1"));
    m_project->setAscAppInfoID(QString("info-1"));
    m_secrets.lookups = 0;
}

// Releases everything in the reverse of the order init() built it, so the client goes before the
// network manager it points to, and the server goes last.
void TestStagedWritePush::cleanup()
{
    m_project.reset();
    m_client.reset();
    m_network.reset();
    m_model.reset();
    m_peer.reset();
}

// Gives one "METHOD path" string per recorded request, in the order of the log, ready to compare
// with a table row.
QStringList TestStagedWritePush::sent() const
{
    QStringList out;
    for (const RecordedRequest &request : m_peer->requests())
        out.append(QString::fromLatin1(request.method) + ' ' + request.path);
    return out;
}

void TestStagedWritePush::pushes_data()
{
    QTest::addColumn<StagedWrite>("write");
    QTest::addColumn<QStringList>("projectLacks"); // of "version", "appInfo", "app"
    QTest::addColumn<QString>("error");            // the decoding text; empty: success
    QTest::addColumn<QStringList>("requests");

    const QMap<QString, QString> contact{{"contactEmail", "a@example.com"}, {"notes", "Tap twice"}};
    // The write doesn't carry the id of the review detail, so it is first looked up through the
    // version and then patched as rd-1.
    const QString lookupDetail = "GET /v1/appStoreVersions/ver-1/appStoreReviewDetail";
    QTest::newRow("review info") << staged(Kind::reviewInfo, contact) << QStringList() << ""
                                 << QStringList{lookupDetail, "PATCH /v1/appStoreReviewDetails/rd-1"};
    QTest::newRow("review info without a version")
        << staged(Kind::reviewInfo, contact) << QStringList{"version"} << "No App Store version" << QStringList();

    const QMap<QString, QString> answers{{"id", "age-9"}, {"violenceCartoonOrFantasy", "NONE"}};
    // The write says age-9, yet the PATCH goes to age-1, the id that the GET returned.
    QTest::newRow("age rating: App Store Connect's declaration wins")
        << staged(Kind::ageRating, answers, {{"gambling", false}}) << QStringList() << ""
        << QStringList{"GET /v1/appInfos/info-1/ageRatingDeclaration", "PATCH /v1/ageRatingDeclarations/age-1"};
    // Without an app info id there is nothing to look up: the GET drops out and the write's own id
    // is used directly.
    QTest::newRow("age rating without app info: the write's id")
        << staged(Kind::ageRating, {{"id", "age-1"}}) << QStringList{"appInfo"} << ""
        << QStringList{"PATCH /v1/ageRatingDeclarations/age-1"};
    QTest::newRow("age rating with no id anywhere")
        << staged(Kind::ageRating, {{"violenceCartoonOrFantasy", "NONE"}}) << QStringList{"appInfo"}
        << "No age rating declaration" << QStringList();

    const QString releasePatch = "PATCH /v1/appStoreVersions/ver-1";
    QTest::newRow("release type alone") << staged(Kind::releaseType, {{"versionID", "ver-1"}, {"type", "MANUAL"}})
                                        << QStringList() << "" << QStringList{releasePatch};
    // The server does have pr-1, but the write has no phasedID. The write alone decides, with no
    // GET to ask the server, so a POST follows the PATCH.
    QTest::newRow("phased on without one: created")
        << staged(Kind::releaseType, {{"versionID", "ver-1"}, {"type", "AFTER_APPROVAL"}}, {{"phased", true}}) << QStringList()
        << "" << QStringList{releasePatch, "POST /v1/appStoreVersionPhasedReleases"};
    // The phasedID in the write names what to delete; the version is patched first.
    QTest::newRow("phased off with one: deleted")
        << staged(Kind::releaseType, {{"versionID", "ver-1"}, {"type", "AFTER_APPROVAL"}, {"phasedID", "pr-1"}}, {{"phased", false}})
        << QStringList() << "" << QStringList{releasePatch, "DELETE /v1/appStoreVersionPhasedReleases/pr-1"};
    QTest::newRow("phased on and present: nothing more")
        << staged(Kind::releaseType, {{"versionID", "ver-1"}, {"type", "MANUAL"}, {"phasedID", "pr-1"}}, {{"phased", true}})
        << QStringList() << "" << QStringList{releasePatch};
    // The type is matched with its case, so "manual" counts as no type at all and stops the push
    // before any request.
    QTest::newRow("release type in lower case")
        << staged(Kind::releaseType, {{"versionID", "ver-1"}, {"type", "manual"}}) << QStringList() << "No release type" << QStringList();
    // The project has ver-1, but this kind takes the version from the write only. A missing
    // version gives the same text as a bad type.
    QTest::newRow("release without version")
        << staged(Kind::releaseType, {{"type", "MANUAL"}}) << QStringList() << "No release type" << QStringList();

    const QMap<QString, QStringList> countries{{"available", {"FRA"}}, {"all", {"USA", "FRA"}}};
    // Reads the present availability under v1 and posts the new one under v2, so both the order
    // and the two versions in the paths matter.
    QTest::newRow("availability") << staged(Kind::availability, {}, {}, countries) << QStringList() << ""
                                  << QStringList{"GET /v1/apps/app-1/appAvailabilityV2", "POST /v2/appAvailabilities"};
    QTest::newRow("availability without app") << staged(Kind::availability, {}, {}, countries) << QStringList{"app"}
                                              << "No app" << QStringList();
    // The appID in the write is ignored in favour of the project's app-1.
    QTest::newRow("content rights go to the project's app")
        << staged(Kind::contentRights, {{"appID", "someone-else"}}, {{"usesThirdPartyContent", true}}) << QStringList() << ""
        << QStringList{"PATCH /v1/apps/app-1"};
    QTest::newRow("content rights without app") << staged(Kind::contentRights, {}) << QStringList{"app"} << "No app" << QStringList();
    // The build comes from the write; the project isn't asked for one, and without buildID the
    // push fails.
    QTest::newRow("export compliance") << staged(Kind::exportCompliance, {{"buildID", "build-1"}}) << QStringList() << ""
                                       << QStringList{"PATCH /v1/builds/build-1"};
    QTest::newRow("export compliance without build") << staged(Kind::exportCompliance, {}) << QStringList() << "No build"
                                                     << QStringList();
}

void TestStagedWritePush::pushes()
{
    QFETCH(StagedWrite, write);
    QFETCH(QStringList, projectLacks);
    QFETCH(QString, error);
    QFETCH(QStringList, requests);
    // init() has set all three ids, so a row lists only those to take away before the push.
    if (projectLacks.contains("version"))
        m_project->setAscVersionID(std::nullopt);
    if (projectLacks.contains("appInfo"))
        m_project->setAscAppInfoID(std::nullopt);
    if (projectLacks.contains("app"))
        m_project->setAscAppID(std::nullopt);

    // Runs an event loop until the coroutine has finished, so the result can be checked in the
    // next statement.
    const auto pushed = QCoro::waitFor(StagedWrite::apply(write, Writer(*m_client, &m_sleeper), *m_project, m_secrets));
    // The conditional in the message keeps error() from being called on a successful result.
    if (error.isEmpty())
        QVERIFY2(pushed, qPrintable(pushed ? QString() : pushed.error().errorDescription()));
    else
        QCOMPARE(pushed.error(), ASCError::decoding(error));
    // Compared for failing rows as well: their list is empty, which shows that the error came
    // before anything was sent.
    QCOMPARE(sent(), requests);
}

void TestStagedWritePush::reviewInfoCarriesThePasswordOnlyWhenRequired()
{
    // The password is stored under this name, and the write has to carry the same string as
    // keychainAccount for the look-up to find it.
    const QString account = "demo-" + m_project->id().toString(QUuid::WithoutBraces).toUpper();
    QVERIFY(QCoro::waitFor(m_secrets.write("hunter2", StagedWrite::demoAccountService(), account)));
    // demoAccountRequired is given here as the string "yes" and below as the flag true. The body
    // expected further down has the JSON value true, so the flag is the one that counts.
    const QMap<QString, QString> strings{{"contactFirstName", "Ada"}, {"demoAccountName", "reviewer"},
                                         {"keychainAccount", account}, {"demoAccountRequired", "yes"}};
    QVERIFY(QCoro::waitFor(StagedWrite::apply(staged(Kind::reviewInfo, strings, {{"demoAccountRequired", true}}),
                                              Writer(*m_client, &m_sleeper), *m_project, m_secrets)));
    const auto patch = m_peer->requests("PATCH", "/v1/appStoreReviewDetails/rd-1");
    // An exact comparison, so it also shows that keychainAccount, a purely local name, stays out
    // of the body.
    QCOMPARE(attributesOf(patch.last().body),
             QJsonObject({{"contactFirstName", "Ada"}, {"demoAccountName", "reviewer"}, {"demoAccountRequired", true},
                          {"demoAccountPassword", "hunter2"}}));
    // Storing the password above added nothing to the count; the one look-up is the push's own.
    QCOMPARE(m_secrets.lookups, 1);
    // The password went out and nowhere else: the model keeps what App Store Connect keeps.
    QCOMPARE(m_model->attributes(Key{"appStoreReviewDetails", "rd-1"}).value("demoAccountPassword").toString(), QStringLiteral("hunter2"));

    // Not required: no keychain read, no password.
    m_secrets.lookups = 0;
    // The account still names a stored password, so its absence from the body is due to the flag
    // and not to an empty store.
    QVERIFY(QCoro::waitFor(StagedWrite::apply(staged(Kind::reviewInfo, {{"keychainAccount", account}}, {{"demoAccountRequired", false}}),
                                              Writer(*m_client, &m_sleeper), *m_project, m_secrets)));
    QCOMPARE(m_secrets.lookups, 0);
    // Requests pile up within a test, so last() picks the PATCH of the push just made.
    QCOMPARE(attributesOf(m_peer->requests("PATCH", "/v1/appStoreReviewDetails/rd-1").last().body),
             QJsonObject({{"demoAccountRequired", false}}));

    // Required but nothing stored: sent without a password, and no error.
    QVERIFY(QCoro::waitFor(StagedWrite::apply(staged(Kind::reviewInfo, {{"keychainAccount", "demo-other"}}, {{"demoAccountRequired", true}}),
                                              Writer(*m_client, &m_sleeper), *m_project, m_secrets)));
    QVERIFY(!attributesOf(m_peer->requests("PATCH", "/v1/appStoreReviewDetails/rd-1").last().body).contains("demoAccountPassword"));
}

// An earliest date that can't be read doesn't stop the push: all three succeed, and the difference
// shows only in the date sent.
void TestStagedWritePush::unparsableEarliestDateSendsNoDate()
{
    for (const char *earliest : {"2025-06-01", "2025-06-01T09:00:00.5Z", "2025-06-01T11:00:00+02:00"}) {
        QVERIFY(QCoro::waitFor(StagedWrite::apply(
            staged(Kind::releaseType, {{"versionID", "ver-1"}, {"type", "SCHEDULED"}, {"earliest", earliest}}),
            Writer(*m_client, &m_sleeper), *m_project, m_secrets)));
    }
    QStringList dates;
    for (const RecordedRequest &request : m_peer->requests("PATCH", "/v1/appStoreVersions/ver-1")) {
        // Only an explicit JSON null becomes "null" here. A missing key is undefined, not null,
        // and would give an empty string, so the test tells a cleared date from one left out.
        const QJsonValue date = attributesOf(request.body).value("earliestReleaseDate");
        dates.append(date.isNull() ? QStringLiteral("null") : date.toString());
    }
    // In the order of the loop: a date without a time and a time with a fraction both go out as
    // null, while 11:00 at +02:00 is converted to 09:00 UTC.
    QCOMPARE(dates, (QStringList{"null", "null", "2025-06-01T09:00:00Z"}));
}

// Network access and waitFor need the event loop of a core application, but no GUI.
QTEST_GUILESS_MAIN(TestStagedWritePush)
#include "tst_stagedwritepush.moc"
