#include "AppStoreConnectAPI.h"
#include "Clock.h"
#include "Crypto.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "TestData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

QByteArray base64URL(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

// The fake App Store Connect, spoken to over HTTP as any client would: it answers what Apple
// answers, and refuses what Apple refuses.
class TestFakeAppStoreConnect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void answersAsApple_data();
    void answersAsApple();
    void tokensAsAppleDocumentsThem_data();
    void tokensAsAppleDocumentsThem();
    void tokenExpiryAndScope_data();
    void tokenExpiryAndScope();
    void cursorsAreOpaque();
    void seedsCarryThePublicAttributes();
    void answersCarryTheValuesAppleSends_data();
    void answersCarryTheValuesAppleSends();
    void answersOutsideTheDescriptionAreRecorded();

private:
    struct Reply {
        int status = 0;
        QJsonObject body;
        [[nodiscard]] QJsonObject firstError() const
        {
            return body.value(QStringLiteral("errors")).toArray().first().toObject();
        }
    };
    // A token as a team key (iss) signs it, or an individual key (sub, "user" for a real one);
    // `claims` replace the usual ones.
    [[nodiscard]] QByteArray token(const QString &subject, const QJsonObject &claims) const;
    Reply send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
               const QByteArray &scheme = "Bearer", const QString &subject = {}, const QJsonObject &claims = {});

    std::unique_ptr<FakeAppStoreConnect> m_fake;
    std::unique_ptr<FakeASCAppModel> m_model;
    QNetworkAccessManager m_network;
};

void TestFakeAppStoreConnect::init()
{
    m_fake = std::make_unique<FakeAppStoreConnect>();
    QVERIFY(m_fake->start());
    m_model = std::make_unique<FakeASCAppModel>();
    m_model->install(*m_fake);
    m_model->addApp(QStringLiteral("1"), QJsonObject{{"name", "Squares"},
                                                     {"bundleId", "com.example.squares"},
                                                     {"sku", "SQUARES"},
                                                     {"primaryLocale", "en-US"}});
    m_model->addVersion(QStringLiteral("1"), QStringLiteral("v1"),
                        QJsonObject{{"platform", "IOS"}, {"versionString", "1.0"}, {"appVersionState", "PREPARE_FOR_SUBMISSION"}});
    m_model->addAppInfo(QStringLiteral("1"), QStringLiteral("info"), QJsonObject{{"state", "PREPARE_FOR_SUBMISSION"}});
    m_model->setCategory(QStringLiteral("info"), QStringLiteral("primaryCategory"), QStringLiteral("GAMES"));
}

void TestFakeAppStoreConnect::cleanup()
{
    m_model.reset();
    m_fake.reset(); // fails the test when an answer departed from the description
}

QByteArray TestFakeAppStoreConnect::token(const QString &subject, const QJsonObject &given) const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonObject claims{{"aud", "appstoreconnect-v1"}, {"iat", now}, {"exp", now + 600}};
    if (!subject.isEmpty())
        claims.insert("sub", subject);
    else
        claims.insert("iss", m_fake->issuerID());
    for (auto it = given.begin(); it != given.end(); ++it)
        claims.insert(it.key(), it.value());
    const QByteArray signingInput =
        base64URL(QJsonDocument(QJsonObject{{"alg", "ES256"}, {"kid", m_fake->keyID()}, {"typ", "JWT"}}).toJson(QJsonDocument::Compact))
        + '.' + base64URL(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    return signingInput + '.' + base64URL(Crypto::signES256(m_fake->privateKeyPem(), signingInput).value_or(QByteArray()));
}

TestFakeAppStoreConnect::Reply TestFakeAppStoreConnect::send(const QByteArray &method, const QString &pathAndQuery,
                                                             const QByteArray &body, const QByteArray &scheme,
                                                             const QString &subject, const QJsonObject &claims)
{
    QNetworkRequest request(m_fake->baseURL().resolved(QUrl(pathAndQuery)));
    request.setRawHeader("Authorization", scheme + ' ' + token(subject, claims));
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, method, body));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(5000);
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), QJsonDocument::fromJson(reply->readAll()).object()};
}

void TestFakeAppStoreConnect::answersAsApple_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");      // the error's code; empty for a success
    QTest::addColumn<QString>("parameter"); // source.parameter or source.pointer; empty: not checked

    const QByteArray none;
    QTest::newRow("a read the description allows") << QByteArray("GET") << "/v1/apps?fields[apps]=name&limit=200" << none
                                                   << 200 << QString() << QString();
    QTest::newRow("unknown relationship") << QByteArray("GET") << "/v1/apps/1/noSuchRelationship" << none << 404
                                          << "NOT_FOUND" << QString();
    QTest::newRow("unknown type") << QByteArray("GET") << "/v1/noSuchTypes" << none << 404 << "NOT_FOUND" << QString();
    QTest::newRow("collection read the API refuses") << QByteArray("GET") << "/v1/appStoreVersionLocalizations" << none
                                                     << 403 << "FORBIDDEN_ERROR" << QString();
    QTest::newRow("deleting an app") << QByteArray("DELETE") << "/v1/apps/1" << none << 403 << "FORBIDDEN_ERROR" << QString();
    QTest::newRow("a method outside JSON:API") << QByteArray("PUT") << "/v1/apps/1" << QByteArray("{}") << 405
                                               << "METHOD_NOT_ALLOWED" << QString();
    QTest::newRow("unknown filter") << QByteArray("GET") << "/v1/apps?filter[color]=red" << none << 400
                                    << "PARAMETER_ERROR.ILLEGAL" << "filter[color]";
    QTest::newRow("unknown field") << QByteArray("GET") << "/v1/apps?fields[apps]=name,color" << none << 400
                                   << "PARAMETER_ERROR.INVALID" << "fields[apps]";
    QTest::newRow("fields of a type the read does not return")
        << QByteArray("GET") << "/v1/apps/1/appInfos?fields[builds]=version" << none << 400 << "PARAMETER_ERROR.ILLEGAL"
        << "fields[builds]";
    QTest::newRow("unknown include") << QByteArray("GET") << "/v1/apps/1?include=color" << none << 400
                                     << "PARAMETER_ERROR.INVALID" << "include";
    QTest::newRow("unknown sort") << QByteArray("GET") << "/v1/apps?sort=color" << none << 400 << "PARAMETER_ERROR.INVALID"
                                  << "sort";
    QTest::newRow("filter value out of range") << QByteArray("GET") << "/v1/apps/1/appStoreVersions?filter[platform]=ANDROID"
                                               << none << 400 << "PARAMETER_ERROR.INVALID" << "filter[platform]";
    QTest::newRow("limit over its maximum") << QByteArray("GET") << "/v1/apps?limit=201" << none << 400
                                            << "PARAMETER_ERROR.INVALID" << "limit";
    QTest::newRow("included limit over its maximum")
        << QByteArray("GET") << "/v1/apps/1/appStoreVersions?include=appStoreVersionLocalizations&limit[appStoreVersionLocalizations]=51"
        << none << 400 << "PARAMETER_ERROR.INVALID" << "limit[appStoreVersionLocalizations]";
    QTest::newRow("limit of zero") << QByteArray("GET") << "/v1/apps?limit=0" << none << 400 << "PARAMETER_ERROR.INVALID"
                                   << "limit";
    QTest::newRow("limit on a single resource") << QByteArray("GET") << "/v1/apps/1?limit=5" << none << 400
                                                << "PARAMETER_ERROR.ILLEGAL" << "limit";
    QTest::newRow("hand-made cursor") << QByteArray("GET") << "/v1/apps?limit=1&cursor=1" << none << 400
                                      << "PARAMETER_ERROR.INVALID" << "cursor";
    QTest::newRow("cursor on a single resource") << QByteArray("GET") << "/v1/apps/1?cursor=AQ" << none << 400
                                                 << "PARAMETER_ERROR.ILLEGAL" << "cursor";
    QTest::newRow("required filter missing") << QByteArray("GET") << "/v1/salesReports?filter[frequency]=DAILY" << none
                                             << 400 << "PARAMETER_ERROR.REQUIRED" << QString();
    QTest::newRow("empty to-one relationship") << QByteArray("GET") << "/v1/appInfos/info/secondaryCategory" << none << 200
                                               << QString() << QString();
    QTest::newRow("to-one relationship that is set") << QByteArray("GET") << "/v1/appInfos/info/primaryCategory" << none
                                                     << 200 << QString() << QString();
    QTest::newRow("to-many relationship never set") << QByteArray("GET") << "/v1/apps/1/builds?limit=10" << none << 200
                                                    << QString() << QString();
    QTest::newRow("write with an unknown attribute")
        << QByteArray("PATCH") << "/v1/apps/1" << QByteArray(R"({"data":{"type":"apps","id":"1","attributes":{"color":"red"}}})")
        << 409 << "ENTITY_ERROR.ATTRIBUTE.UNKNOWN" << "/data/attributes/color";
    QTest::newRow("write with a value out of range")
        << QByteArray("PATCH") << "/v1/apps/1"
        << QByteArray(R"({"data":{"type":"apps","id":"1","attributes":{"contentRightsDeclaration":"MAYBE"}}})") << 409
        << "ENTITY_ERROR.ATTRIBUTE.INVALID" << "/data/attributes/contentRightsDeclaration";
    QTest::newRow("write with a value of the wrong type")
        << QByteArray("PATCH") << "/v1/apps/1" << QByteArray(R"({"data":{"type":"apps","id":"1","attributes":{"bundleId":7}}})")
        << 409 << "ENTITY_ERROR.ATTRIBUTE.INVALID" << "/data/attributes/bundleId";
    QTest::newRow("create without a required attribute")
        << QByteArray("POST") << "/v1/appStoreVersionLocalizations"
        << QByteArray(R"({"data":{"type":"appStoreVersionLocalizations","attributes":{"description":"x"},)"
                      R"("relationships":{"appStoreVersion":{"data":{"type":"appStoreVersions","id":"v1"}}}}})")
        << 409 << "ENTITY_ERROR.ATTRIBUTE.REQUIRED" << "/data/attributes/locale";
    QTest::newRow("create without a required relationship")
        << QByteArray("POST") << "/v1/appStoreVersionLocalizations"
        << QByteArray(R"({"data":{"type":"appStoreVersionLocalizations","attributes":{"locale":"de-DE"}}})") << 409
        << "ENTITY_ERROR.RELATIONSHIP.REQUIRED" << "/data/relationships";
    QTest::newRow("write that is not JSON") << QByteArray("PATCH") << "/v1/apps/1" << QByteArray("{\"data\":") << 422
                                            << "ENTITY_UNPROCESSABLE" << QString();
}

void TestFakeAppStoreConnect::answersAsApple()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, address);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QString, parameter);

    // A route that would answer anything: what the API refuses never reaches it.
    m_fake->handle("PATCH", QStringLiteral("/v1/apps/1"), [](const RecordedRequest &) { return FakeAppStoreConnect::noContent(); });
    const Reply reply = send(method, address, body);
    QCOMPARE(reply.status, status);
    if (code.isEmpty())
        return;
    const QJsonObject error = reply.firstError();
    QCOMPARE(error.value("code").toString(), code);
    QCOMPARE(error.value("status").toString(), QString::number(status));
    QVERIFY(!error.value("title").toString().isEmpty());
    QVERIFY(!error.value("detail").toString().isEmpty());
    if (!parameter.isEmpty()) {
        const QJsonObject source = error.value("source").toObject();
        QCOMPARE(source.contains("parameter") ? source.value("parameter").toString() : source.value("pointer").toString(),
                 parameter);
    }
}

void TestFakeAppStoreConnect::tokensAsAppleDocumentsThem_data()
{
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<QString>("subject"); // empty: a team key's token with the issuer
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("problem");
    QTest::newRow("team key") << QByteArray("Bearer") << QString() << 200 << QString();
    QTest::newRow("lower-case bearer") << QByteArray("bearer") << QString() << 200 << QString();
    QTest::newRow("upper-case bearer") << QByteArray("BEARER") << QString() << 200 << QString();
    QTest::newRow("individual key") << QByteArray("Bearer") << "user" << 200 << QString();
    QTest::newRow("individual key, other subject") << QByteArray("Bearer") << "admin" << 401 << "wrong issuer";
    QTest::newRow("another scheme") << QByteArray("Basic") << QString() << 401 << "no bearer token";
}

void TestFakeAppStoreConnect::tokensAsAppleDocumentsThem()
{
    QFETCH(QByteArray, scheme);
    QFETCH(QString, subject);
    QFETCH(int, status);
    QFETCH(QString, problem);
    const Reply reply = send("GET", QStringLiteral("/v1/apps/1"), {}, scheme, subject);
    QCOMPARE(reply.status, status);
    QCOMPARE(m_fake->lastTokenProblem(), problem);
}

void TestFakeAppStoreConnect::tokenExpiryAndScope_data()
{
    QTest::addColumn<int>("issued");  // seconds from the peer's now
    QTest::addColumn<int>("expires"); // likewise
    QTest::addColumn<QJsonValue>("scope"); // undefined: no scope claim
    QTest::addColumn<QString>("address");  // read with GET
    QTest::addColumn<QString>("problem");  // empty: answered 200

    const QJsonValue none(QJsonValue::Undefined);
    const QString app = QStringLiteral("/v1/apps/1");
    const QString versions = QStringLiteral("/v1/apps/1/appStoreVersions?filter[platform]=IOS");
    QTest::newRow("expires in 20 minutes") << 0 << 1200 << none << app << QString();
    QTest::newRow("expires a second later") << 0 << 1201 << none << app << "expires more than 20 minutes ahead";
    QTest::newRow("issued an hour ago, expires soon") << -3600 << 60 << none << app << QString();
    QTest::newRow("issued ahead, expires too far ahead") << 600 << 1800 << none << app
                                                        << "expires more than 20 minutes ahead";
    QTest::newRow("expires now") << -600 << 0 << none << app << "expired";
    QTest::newRow("scope names the request") << 0 << 600 << QJsonValue(QJsonArray{"GET /v1/apps/1"}) << app << QString();
    QTest::newRow("scope names it among others") << 0 << 600 << QJsonValue(QJsonArray{"GET /v1/apps", "GET /v1/apps/1"})
                                                 << app << QString();
    QTest::newRow("scope names another path") << 0 << 600 << QJsonValue(QJsonArray{"GET /v1/apps"}) << app
                                              << "out of scope";
    QTest::newRow("scope names another method") << 0 << 600 << QJsonValue(QJsonArray{"PATCH /v1/apps/1"}) << app
                                                << "out of scope";
    QTest::newRow("scope names the request's filter")
        << 0 << 600 << QJsonValue(QJsonArray{"GET /v1/apps/1/appStoreVersions?filter[platform]=IOS"}) << versions
        << QString();
    QTest::newRow("scope names another filter value")
        << 0 << 600 << QJsonValue(QJsonArray{"GET /v1/apps/1/appStoreVersions?filter[platform]=MAC_OS"}) << versions
        << "out of scope";
    QTest::newRow("scope names a filter the request lacks")
        << 0 << 600 << QJsonValue(QJsonArray{"GET /v1/apps/1/appStoreVersions?filter[platform]=IOS"})
        << "/v1/apps/1/appStoreVersions" << "out of scope";
    QTest::newRow("empty scope") << 0 << 600 << QJsonValue(QJsonArray{}) << app << "out of scope";
    QTest::newRow("scope that is not a list") << 0 << 600 << QJsonValue("GET /v1/apps/1") << app << "out of scope";
}

void TestFakeAppStoreConnect::tokenExpiryAndScope()
{
    QFETCH(int, issued);
    QFETCH(int, expires);
    QFETCH(QJsonValue, scope);
    QFETCH(QString, address);
    QFETCH(QString, problem);

    // The peer's clock stands still, so a row's seconds are exact.
    const ManualClock clock(QDateTime::currentDateTimeUtc());
    m_fake->setClock(&clock);
    const qint64 now = clock.now().toSecsSinceEpoch();
    QJsonObject claims{{"iat", now + issued}, {"exp", now + expires}};
    if (!scope.isUndefined())
        claims.insert("scope", scope);
    const Reply reply = send("GET", address, {}, "Bearer", {}, claims);
    m_fake->setClock(nullptr);
    QCOMPARE(reply.status, problem.isEmpty() ? 200 : 401);
    QCOMPARE(m_fake->lastTokenProblem(), problem);
}

void TestFakeAppStoreConnect::cursorsAreOpaque()
{
    for (int i = 2; i <= 3; ++i)
        m_model->addApp(QString::number(i), QJsonObject{{"name", QStringLiteral("App %1").arg(i)}});
    const Reply first = send("GET", QStringLiteral("/v1/apps?limit=2"));
    QCOMPARE(first.status, 200);
    const QUrl next(first.body.value("links").toObject().value("next").toString());
    QVERIFY(next.isValid());
    const QString cursor = QUrlQuery(next).queryItemValue(QStringLiteral("cursor"));
    QVERIFY(!cursor.isEmpty());
    QVERIFY(cursor != QStringLiteral("2"));

    const Reply second = send("GET", next.path() + '?' + next.query(QUrl::FullyEncoded));
    QCOMPARE(second.status, 200);
    QCOMPARE(second.body.value("data").toArray().first().toObject().value("id").toString(), QStringLiteral("3"));
    QVERIFY(!second.body.value("links").toObject().contains("next"));

    // Good on the collection it was made for only; a peer of its own makes other cursors.
    QCOMPARE(send("GET", QStringLiteral("/v1/apps/1/appStoreVersions?cursor=%1").arg(cursor)).status, 400);
    FakeAppStoreConnect other;
    QVERIFY(other.cursor(QStringLiteral("/v1/apps"), 2) != cursor);
    QCOMPARE(m_fake->cursor(QStringLiteral("/v1/apps"), 2), cursor);

    // The easy guesses are refused.
    for (const QString &guess : {QStringLiteral("2"), QString::fromLatin1(base64URL("2")), QString::fromLatin1(base64URL("2."))})
        QCOMPARE(send("GET", QStringLiteral("/v1/apps?cursor=%1").arg(guess)).status, 400);
}

void TestFakeAppStoreConnect::seedsCarryThePublicAttributes()
{
    m_model->addApp(QStringLiteral("9"), QJsonObject{{"name", "Squares"}, {"appStoreState", "READY_FOR_SALE"}});
    const QJsonObject attributes = m_model->attributes({QStringLiteral("apps"), QStringLiteral("9")});
    QVERIFY(!attributes.contains("appStoreState")); // an iris attribute, not the public API's
    QCOMPARE(attributes.value("name").toString(), QStringLiteral("Squares"));
    QVERIFY(attributes.contains("sku"));
    QVERIFY(attributes.value("sku").isNull());

    // Empty to-one: 200 with null data; set: one resource, never a list.
    const Reply empty = send("GET", QStringLiteral("/v1/appInfos/info/secondaryCategory"));
    QVERIFY(empty.body.contains("data"));
    QVERIFY(empty.body.value("data").isNull());
    const Reply set = send("GET", QStringLiteral("/v1/appInfos/info/primaryCategory"));
    QCOMPARE(set.body.value("data").toObject().value("id").toString(), QStringLiteral("GAMES"));
    const Reply linkage = send("GET", QStringLiteral("/v1/apps/1/relationships/appStoreVersions"));
    QCOMPARE(linkage.status, 200);
    QCOMPARE(linkage.body.value("data").toArray().first().toObject(), (QJsonObject{{"type", "appStoreVersions"}, {"id", "v1"}}));
}

void TestFakeAppStoreConnect::answersCarryTheValuesAppleSends_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("type");
    QTest::newRow("an app") << "/v1/apps/1" << "apps";
    QTest::newRow("its versions") << "/v1/apps/1/appStoreVersions" << "appStoreVersions";
    QTest::newRow("a build") << "/v1/builds/b1" << "builds";
}

void TestFakeAppStoreConnect::answersCarryTheValuesAppleSends()
{
    QFETCH(QString, address);
    QFETCH(QString, type);

    // Seeds name what a test names (an app's identity, a version string, a build number) and
    // leave the rest to the peer; the app declares its content rights, as a developer does once.
    m_model->addBuild(QStringLiteral("1"), QStringLiteral("b1"), QJsonObject{{"version", "7"}});
    QCOMPARE(send("PATCH", QStringLiteral("/v1/apps/1"),
                  R"({"data":{"type":"apps","id":"1","attributes":{"contentRightsDeclaration":"USES_THIRD_PARTY_CONTENT"}}})")
                 .status,
             200);

    // What Apple's recorded answers carry for the type: a value in every one, or null in every one.
    const QStringList publicNames = AppStoreConnectAPI::shared().attributeNames(type);
    QSet<QString> valued;
    QSet<QString> null;
    QDirIterator files(TestData::path("asc-api-responses"), {"*.json"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
        QJsonArray resources = document.value("included").toArray();
        const QJsonValue data = document.value("data");
        if (document.contains("type")) {
            resources.append(document); // a bare resource object
        } else if (data.isArray()) {
            for (const QJsonValue &resource : data.toArray())
                resources.append(resource);
        } else {
            resources.append(data);
        }
        for (const QJsonValue &resource : std::as_const(resources)) {
            if (resource["type"] != type)
                continue;
            const QJsonObject attributes = resource["attributes"].toObject();
            for (auto it = attributes.begin(); it != attributes.end(); ++it)
                (it.value().isNull() ? null : valued).insert(it.key());
        }
    }
    QVERIFY(!valued.isEmpty());

    const Reply reply = send("GET", address);
    QCOMPARE(reply.status, 200);
    const QJsonValue data = reply.body.value("data");
    const QJsonArray answered = data.isArray() ? data.toArray() : QJsonArray{data};
    QVERIFY(!answered.isEmpty());
    for (const QJsonValue &resource : answered) {
        const QJsonObject attributes = resource["attributes"].toObject();
        for (const QString &name : publicNames) {
            if (valued.contains(name) && !null.contains(name))
                QVERIFY2(!attributes.value(name).isNull(), qPrintable(name + QStringLiteral(" is null")));
            else if (null.contains(name) && !valued.contains(name))
                QVERIFY2(attributes.value(name).isNull(), qPrintable(name + QStringLiteral(" is not null")));
        }
    }
}

void TestFakeAppStoreConnect::answersOutsideTheDescriptionAreRecorded()
{
    // The check that guards every answer the peer makes, shown on answers it would never make.
    for (int i = 0; i < 5; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^GET /v1/apps/1 → ")));
    RecordedRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/v1/apps/1");
    m_fake->checkAnswer(request, ScriptedAnswer::json(200, R"({"data":[],"links":{"self":"x"}})"));
    m_fake->checkAnswer(request, ScriptedAnswer::json(200, R"({"data":{"type":"builds","id":"1"},"links":{"self":"x"}})"));
    m_fake->checkAnswer(request, ScriptedAnswer::json(
                                     200, R"({"data":{"type":"apps","id":"1","attributes":{"color":"red"}},"links":{"self":"x"}})"));
    m_fake->checkAnswer(request, ScriptedAnswer::json(404, R"({"errors":[{"code":"NOT_FOUND"}]})"));
    m_fake->checkAnswer(request, ScriptedAnswer::json(200, R"({"data":{"type":"apps","id":"1"},"links":{"self":"x"}})"));
    const QStringList violations = m_fake->violations();
    QCOMPARE(violations.size(), 5); // the last answer is good; the error lacks its status and title
    QVERIFY2(violations.at(0).endsWith(QStringLiteral("/data: not an object")), qPrintable(violations.at(0)));
    QVERIFY2(violations.at(2).endsWith(QStringLiteral("/data/attributes/color: not in the description")), qPrintable(violations.at(2)));
    m_fake->clearViolations();
}

QTEST_GUILESS_MAIN(TestFakeAppStoreConnect)
#include "tst_fakeappstoreconnect.moc"
