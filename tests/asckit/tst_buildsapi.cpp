#include "LoopbackWriter.h"
#include "TestData.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QTest>

namespace {

const QString testflight = QStringLiteral("asc-api-responses/fastlane/testflight/");

QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

char *toString(const Writer::BuildInfo &info)
{
    return QTest::toString(QStringLiteral("%1 #%2 v%3 %4 %5 %6 expired %7 used by %8 %9")
                               .arg(info.id, info.number, info.version.value_or("-"), info.platform.value_or("-"),
                                    info.uploaded ? info.uploaded->toString(Qt::ISODate) : QStringLiteral("-"),
                                    info.processingState.value_or("-"))
                               .arg(info.expired)
                               .arg(info.usedByVersion.value_or("-"), info.usedByState.value_or("-")));
}

// The build lists: the builds one planned version can use and the app's recent builds.
class TestBuildsAPI : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(m_rig.start()); }
    void cleanup() { m_rig.stop(); }

    void realDocumentsRead();
    void uploadDateShapes_data();
    void uploadDateShapes();
    void buildsForAPlannedVersion();
    void buildInfosWithTheirVersions();
    void buildInfosStopAfterTwoPages();
    void failingSecondPageFailsTheList();

    void everyRequestSentFollowsTheDescription();

private:
    void seedBuilds(int planned, int others);

    LoopbackWriter m_rig;
};

void TestBuildsAPI::realDocumentsRead()
{
    // Apple's list has a next link to its own host: the peer points it back at itself.
    m_rig.peer->serveDocuments("/v1/builds", {TestData::read(testflight + "builds.json")});

    const auto builds = QCoro::waitFor(m_rig.writer->builds("1358899889", "1.0", "IOS"));
    QVERIFY(builds);
    const QList<Writer::Build> expected{{"123456789", "225", at("2019-04-30T17:16:21-07:00")},
                                       {"987654321", "221", at("2019-04-10T20:55:48-07:00")}};
    QCOMPARE(builds.value(), expected);
    QCOMPARE(m_rig.requests().size(), 1); // its next link is not followed

    const auto infos = QCoro::waitFor(m_rig.writer->buildInfos("1358899889"));
    QVERIFY(infos);
    QCOMPARE(infos->size(), 4); // two pages of two, the third not read
    QCOMPARE(m_rig.requests().size(), 3);
    QVERIFY(m_rig.requests().last().hasQueryItem("cursor"));
    const Writer::BuildInfo first{.id = "123456789",
                                  .number = "225",
                                  .uploaded = at("2019-04-30T17:16:21-07:00"),
                                  .processingState = "VALID",
                                  .expired = false};
    QCOMPARE(infos->first(), first);
}

void TestBuildsAPI::uploadDateShapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime utc(QDate(2024, 3, 1), QTime(12, 30, 5), QTimeZone::utc());
    QTest::newRow("zulu") << "2024-03-01T12:30:05Z" << utc;
    QTest::newRow("offset") << "2024-03-01T05:30:05-07:00" << utc;
    QTest::newRow("fractions") << "2024-03-01T12:30:05.250Z" << QDateTime();
    QTest::newRow("no zone (local time)") << "2024-03-01T12:30:05" << QDateTime();
    QTest::newRow("date only") << "2024-03-01" << QDateTime();
    QTest::newRow("no seconds") << "2024-03-01T12:30Z" << QDateTime();
    QTest::newRow("offset without colon") << "2024-03-01T12:30:05+0100" << QDateTime();
    QTest::newRow("hour 24") << "2024-03-01T24:00:00Z" << QDateTime();
    QTest::newRow("no such day") << "2024-02-30T12:30:05Z" << QDateTime();
    QTest::newRow("blank around") << " 2024-03-01T12:30:05Z" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void TestBuildsAPI::uploadDateShapes()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);

    // Through a build, so that an unreadable date is seen to leave the build listed without one.
    m_rig.model->addApp("app-1", {});
    m_rig.model->addPreReleaseVersion("app-1", "pre-1", "1.0", "IOS");
    m_rig.model->addBuild("app-1", "b-1", {{"version", "7"}, {"uploadedDate", text}, {"processingState", "VALID"}, {"expired", false}},
                          "pre-1");
    const auto builds = QCoro::waitFor(m_rig.writer->builds("app-1", "1.0", "IOS"));
    QVERIFY(builds);
    QCOMPARE(builds->size(), 1);
    QCOMPARE(builds->first().uploaded.has_value(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(*builds->first().uploaded, expected);
}

void TestBuildsAPI::seedBuilds(int planned, int others)
{
    m_rig.model->addApp("app-1", {});
    m_rig.model->addPreReleaseVersion("app-1", "pre-10-ios", "1.0", "IOS");
    m_rig.model->addPreReleaseVersion("app-1", "pre-10-mac", "1.0", "MAC_OS");
    m_rig.model->addPreReleaseVersion("app-1", "pre-11-ios", "1.1", "IOS");
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc());
    int number = 0;
    const auto add = [&](const QString &preRelease, const QJsonObject &extra) {
        ++number;
        QJsonObject attributes{{"version", QString::number(number)},
                               {"uploadedDate", start.addSecs(3600 * number).toString(Qt::ISODate)},
                               {"processingState", "VALID"},
                               {"expired", false}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            attributes.insert(it.key(), it.value());
        m_rig.model->addBuild("app-1", QStringLiteral("b-%1").arg(number), attributes, preRelease);
    };
    for (int i = 0; i < planned; ++i)
        add("pre-10-ios", {});
    for (int i = 0; i < others; ++i) {
        switch (i % 4) {
        case 0: add("pre-10-mac", {}); break;
        case 1: add("pre-11-ios", {}); break;
        case 2: add("pre-10-ios", {{"expired", true}}); break;
        case 3: add("pre-10-ios", {{"processingState", "PROCESSING"}}); break;
        }
    }
}

void TestBuildsAPI::buildsForAPlannedVersion()
{
    seedBuilds(25, 8);
    const auto builds = QCoro::waitFor(m_rig.writer->builds("app-1", "1.0", "IOS"));
    QVERIFY(builds);
    // The newest 20 of the 25 valid, unexpired builds of 1.0 on iOS, newest first.
    QCOMPARE(builds->size(), 20);
    QStringList numbers;
    for (const auto &build : builds.value())
        numbers.append(build.number);
    QStringList expected;
    for (int n = 25; n > 5; --n)
        expected.append(QString::number(n));
    QCOMPARE(numbers, expected);
    QCOMPARE(m_rig.requests().size(), 1);
}

void TestBuildsAPI::buildInfosWithTheirVersions()
{
    m_rig.model->addApp("app-1", {});
    m_rig.model->addVersion("app-1", "ver-live", {{"versionString", "0.9"}, {"appStoreState", "READY_FOR_SALE"},
                                                  {"appVersionState", "READY_FOR_DISTRIBUTION"}});
    // Only the deprecated store state, as older answers have it.
    m_rig.model->addVersion("app-1", "ver-old", {{"versionString", "0.8"}, {"appStoreState", "REMOVED_FROM_SALE"},
                                                 {"appVersionState", QJsonValue::Null}});
    m_rig.model->addPreReleaseVersion("app-1", "pre-1", "0.9", "IOS");
    m_rig.model->addBuild("app-1", "b-used", {{"version", "90"}, {"uploadedDate", "2026-01-03T10:00:00Z"},
                                              {"processingState", "VALID"}, {"expired", false}}, "pre-1");
    m_rig.model->useBuild("ver-live", "b-used");
    m_rig.model->addBuild("app-1", "b-old", {{"version", "80"}, {"uploadedDate", "2026-01-02T10:00:00+01:00"},
                                             {"processingState", "VALID"}, {"expired", true}}, "pre-1");
    m_rig.model->useBuild("ver-old", "b-old");
    // Still processing, no number, no expiry, no pre-release version, an unreadable date.
    m_rig.model->addBuild("app-1", "b-bare", {{"uploadedDate", "2026-01-01T10:00:00.5Z"}, {"processingState", "PROCESSING"}});

    const auto infos = QCoro::waitFor(m_rig.writer->buildInfos("app-1"));
    QVERIFY(infos);
    const QList<Writer::BuildInfo> expected{
        {.id = "b-used", .number = "90", .version = "0.9", .platform = "IOS", .uploaded = at("2026-01-03T10:00:00Z"),
         .processingState = "VALID", .expired = false, .usedByVersion = "0.9", .usedByState = "READY_FOR_DISTRIBUTION"},
        {.id = "b-old", .number = "80", .version = "0.9", .platform = "IOS", .uploaded = at("2026-01-02T09:00:00Z"),
         .processingState = "VALID", .expired = true, .usedByVersion = "0.8", .usedByState = "REMOVED_FROM_SALE"},
        {.id = "b-bare", .number = "?", .processingState = "PROCESSING"},
    };
    QCOMPARE(infos.value(), expected);
}

void TestBuildsAPI::buildInfosStopAfterTwoPages()
{
    seedBuilds(130, 0);
    const auto infos = QCoro::waitFor(m_rig.writer->buildInfos("app-1"));
    QVERIFY(infos);
    QCOMPARE(infos->size(), 100);
    QCOMPARE(infos->first().number, "130");
    QCOMPARE(infos->last().number, "31");
    QCOMPARE(m_rig.requests().size(), 2);
}

void TestBuildsAPI::failingSecondPageFailsTheList()
{
    seedBuilds(60, 0);
    m_rig.model->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.hasQueryItem("cursor"))
            return FakeASCAppModel::errorAnswer(403, "FORBIDDEN_ERROR", "This request is forbidden", "No access.");
        return std::nullopt;
    });
    const auto infos = QCoro::waitFor(m_rig.writer->buildInfos("app-1"));
    QVERIFY(!infos);
    QCOMPARE(infos.error().code(), ASCError::Code::forbidden);
}

void TestBuildsAPI::everyRequestSentFollowsTheDescription()
{
    const QSet<QString> operations = m_rig.checkSent();
    QVERIFY(operations.contains("GET /v1/builds"));
}

QTEST_GUILESS_MAIN(TestBuildsAPI)
#include "tst_buildsapi.moc"
