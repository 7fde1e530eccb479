#include "LoopbackWriter.h"
#include "TestData.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

const QString testflight = QStringLiteral("asc-api-responses/fastlane/testflight/");

QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

char *toString(const BetaGroup &group)
{
    return QTest::toString(QStringLiteral("%1 %2 internal %3 link %4 %5 limit %6 feedback %7")
                               .arg(group.id, group.name)
                               .arg(group.isInternal)
                               .arg(group.publicLinkEnabled)
                               .arg(group.publicLink.value_or("-"))
                               .arg(group.publicLinkLimit ? QString::number(*group.publicLinkLimit) : QStringLiteral("-"))
                               .arg(group.feedbackEnabled));
}

char *toString(const BetaTester &tester)
{
    return QTest::toString(QStringLiteral("%1 <%2> '%3' %4").arg(tester.id, tester.email, tester.name, tester.state.value_or("-")));
}

// TestFlight: groups, testers, a group's builds, What to Test, test information and Beta App Review.
class TestTestFlightAPI : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { m_rig.stop(); }

    void realDocumentsRead();
    void groupsReadLeniently();
    void groupOrder_data();
    void groupOrder();
    void testersReadAndSorted();
    void pageCaps_data();
    void pageCaps();
    void writeBodies_data();
    void writeBodies();
    void inviteRefusals_data();
    void inviteRefusals();
    void createWithEmptyReplyHasNoID();
    void localizationChoice_data();
    void localizationChoice();
    void writesAreReadBack();
    void betaReviewStateNeverFails();

    void everyRequestSentFollowsTheDescription();

private:
    LoopbackWriter m_rig;
};

void TestTestFlightAPI::init()
{
    QVERIFY(m_rig.start());
    m_rig.model->addApp("app-1", {});
    m_rig.model->addPreReleaseVersion("app-1", "pre-1", "1.0", "IOS");
    m_rig.model->addBuild("app-1", "b-1", {{"version", "1"}, {"processingState", "VALID"}}, "pre-1");
    m_rig.model->addBuild("app-1", "b-2", {{"version", "2"}, {"processingState", "VALID"}}, "pre-1");
}

void TestTestFlightAPI::realDocumentsRead()
{
    const auto read = [](const char *file) { return TestData::read(testflight + QLatin1String(file)); };
    m_rig.peer->serveDocuments("/v1/apps/1358899889/betaGroups", {read("beta_groups.json")});
    m_rig.peer->serveDocuments("/v1/betaGroups/123456789/betaTesters", {read("beta_testers.json")});
    m_rig.peer->serveDocuments("/v1/builds/123456789/betaBuildLocalizations", {read("beta_build_localizations.json")});
    m_rig.peer->serveDocuments("/v1/apps/1358899889/betaAppLocalizations", {read("beta_app_localizations.json")});
    m_rig.peer->serveDocuments("/v1/builds/123456789/betaAppReviewSubmission", {read("beta_app_review_submission.json")});

    const auto groups = QCoro::waitFor(m_rig.writer->betaGroups("1358899889"));
    QVERIFY(groups);
    // Apple's page always names a next one here: the read stops after ten pages of three.
    QCOMPARE(groups->size(), 30);
    const BetaGroup first{.id = "123456789", .name = "App Store Connect Users", .publicLinkEnabled = true,
                          .publicLink = "https://testflight.apple.com/join/abcd1234", .publicLinkLimit = 10};
    QCOMPARE(groups->first(), first);
    QCOMPARE(groups->at(10).name, "Spacey Group");
    QCOMPARE(groups->last().name, "Testing Group");

    const auto testers = QCoro::waitFor(m_rig.writer->betaTesters("123456789"));
    QVERIFY(testers);
    // "2" comes before "@" in code points; null names give an empty name.
    const QList<BetaTester> expectedTesters{{"987654321", "email2@email.com", ""}, {"123456789", "email@email.com", "Cats AreCute"}};
    QCOMPARE(testers.value(), expectedTesters);

    const auto note = QCoro::waitFor(m_rig.writer->whatToTest("123456789", "en-GB"));
    QVERIFY(note);
    QCOMPARE(note.value(), (Writer::WhatToTest{"987654321", "so many en-gb things", "en-GB"}));
    const auto info = QCoro::waitFor(m_rig.writer->betaTestInfo("1358899889", "en-US"));
    QVERIFY(info);
    QCOMPARE(info.value(), (Writer::BetaTestInfo{"123456789", "This is a description of my app", "email@email.com", "en-US"}));
    QCOMPARE(QCoro::waitFor(m_rig.writer->betaReviewState("123456789")), std::optional<QString>("APPROVED"));
}

void TestTestFlightAPI::groupsReadLeniently()
{
    m_rig.model->addBetaGroup("app-1", "g-bare", {});
    m_rig.model->addBetaGroup("app-1", "g-full", {{"name", "Friends"}, {"isInternalGroup", false}, {"publicLinkEnabled", true},
                                                  {"publicLink", "https://testflight.apple.com/join/xyz"},
                                                  {"publicLinkLimit", 25}, {"feedbackEnabled", false}});
    const auto groups = QCoro::waitFor(m_rig.writer->betaGroups("app-1"));
    QVERIFY(groups);
    const QList<BetaGroup> expected{
        {.id = "g-full", .name = "Friends", .publicLinkEnabled = true, .publicLink = "https://testflight.apple.com/join/xyz",
         .publicLinkLimit = 25, .feedbackEnabled = false},
        {.id = "g-bare", .name = "Group"}};
    QCOMPARE(groups.value(), expected);
}

void TestTestFlightAPI::groupOrder_data()
{
    QTest::addColumn<QStringList>("names"); // "i:" internal, "e:" external, in App Store Connect's order
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("internal first, then capitals before small letters")
        << QStringList{"i:beta", "e:Alpha", "i:Zulu"} << QStringList{"Zulu", "beta", "Alpha"};
    // U+FF5E sorts after U+1F600 in UTF-16 units but before it in code points.
    QTest::newRow("astral characters by code point")
        << QStringList{"e:\U0001F600 smile", "e:\uFF5E wave"} << QStringList{"\uFF5E wave", "\U0001F600 smile"};
    QTest::newRow("composed and decomposed names are equal and keep their order")
        << QStringList{"e:e\u0301cole", "e:\u00E9cole", "e:f"} << QStringList{"f", "e\u0301cole", "\u00E9cole"};
}

void TestTestFlightAPI::groupOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    int index = 0;
    for (const QString &entry : std::as_const(names))
        m_rig.model->addBetaGroup("app-1", QStringLiteral("g-%1").arg(++index),
                                  {{"name", entry.mid(2)}, {"isInternalGroup", entry.startsWith("i:")}});
    const auto groups = QCoro::waitFor(m_rig.writer->betaGroups("app-1"));
    QVERIFY(groups);
    QStringList order;
    for (const BetaGroup &group : groups.value())
        order.append(group.name);
    QCOMPARE(order, expected);
}

void TestTestFlightAPI::testersReadAndSorted()
{
    m_rig.model->addBetaGroup("app-1", "g-1", {{"name", "Friends"}});
    m_rig.model->addBetaTester("g-1", "t-zed", {{"email", "zed@example.com"}, {"firstName", "Zed"}, {"lastName", "Z"}, {"state", "INSTALLED"}});
    m_rig.model->addBetaTester("g-1", "t-last", {{"email", "Ann@example.com"}, {"lastName", "Only"}});
    m_rig.model->addBetaTester("g-1", "t-none", {{"email", "bob@example.com"}});
    m_rig.model->addBetaTester("g-1", "t-blank", {{"email", "cy@example.com"}, {"firstName", ""}, {"lastName", "Cy"}});
    m_rig.model->addBetaTester("g-1", "t-nomail1", {{"firstName", "No"}});
    m_rig.model->addBetaTester("g-1", "t-nomail2", {{"firstName", "Mail"}});
    const auto testers = QCoro::waitFor(m_rig.writer->betaTesters("g-1"));
    QVERIFY(testers);
    const QList<BetaTester> expected{
        {"t-nomail1", "", "No"}, {"t-nomail2", "", "Mail"}, {"t-last", "Ann@example.com", "Only"},
        {"t-none", "bob@example.com", ""}, {"t-blank", "cy@example.com", " Cy"},
        {"t-zed", "zed@example.com", "Zed Z", "INSTALLED"}};
    QCOMPARE(testers.value(), expected);
}

void TestTestFlightAPI::pageCaps_data()
{
    QTest::addColumn<bool>("testers");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("requests");

    QTest::newRow("12 full pages of groups: the first 10") << false << 600 << 500 << 10;
    QTest::newRow("6 full pages of testers: the first 5") << true << 1200 << 1000 << 5;
}

void TestTestFlightAPI::pageCaps()
{
    QFETCH(bool, testers);
    QFETCH(int, stored);
    QFETCH(int, expected);
    QFETCH(int, requests);

    if (testers) {
        m_rig.model->addBetaGroup("app-1", "g-1", {{"name", "Many"}});
        // Stored in descending e-mail order, so the result shows the sort.
        for (int i = stored; i > 0; --i)
            m_rig.model->addBetaTester("g-1", QStringLiteral("t-%1").arg(i), {{"email", QStringLiteral("t%1@example.com").arg(i, 4, 10, QLatin1Char('0'))}});
        const auto read = QCoro::waitFor(m_rig.writer->betaTesters("g-1"));
        QVERIFY(read);
        QCOMPARE(read->size(), expected);
        QCOMPARE(read->first().email, QStringLiteral("t%1@example.com").arg(stored - expected + 1, 4, 10, QLatin1Char('0')));
        QCOMPARE(read->last().email, QStringLiteral("t%1@example.com").arg(stored, 4, 10, QLatin1Char('0')));
    } else {
        for (int i = 0; i < stored; ++i)
            m_rig.model->addBetaGroup("app-1", QStringLiteral("g-%1").arg(i), {{"name", QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0'))}});
        const auto read = QCoro::waitFor(m_rig.writer->betaGroups("app-1"));
        QVERIFY(read);
        QCOMPARE(read->size(), expected);
    }
    QCOMPARE(m_rig.requests().size(), requests);
}

void TestTestFlightAPI::writeBodies_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");

    QTest::newRow("create internal group") << 0 << QByteArray("POST") << "/v1/betaGroups" << object(R"({"data":{"type":"betaGroups",
        "attributes":{"name":"Team","isInternalGroup":true,"hasAccessToAllBuilds":true},
        "relationships":{"app":{"data":{"type":"apps","id":"app-1"}}}}})");
    QTest::newRow("create external group: no access key") << 1 << QByteArray("POST") << "/v1/betaGroups" << object(R"({"data":{"type":"betaGroups",
        "attributes":{"name":"Friends","isInternalGroup":false},
        "relationships":{"app":{"data":{"type":"apps","id":"app-1"}}}}})");
    QTest::newRow("public link without a limit") << 2 << QByteArray("PATCH") << "/v1/betaGroups/g-1" << object(R"({"data":{"type":"betaGroups",
        "id":"g-1","attributes":{"publicLinkEnabled":true,"publicLinkLimitEnabled":false}}})");
    QTest::newRow("public link with a limit of 25") << 3 << QByteArray("PATCH") << "/v1/betaGroups/g-1" << object(R"({"data":{"type":"betaGroups",
        "id":"g-1","attributes":{"publicLinkEnabled":true,"publicLinkLimitEnabled":true,"publicLinkLimit":25}}})");
    QTest::newRow("invite with empty names") << 4 << QByteArray("POST") << "/v1/betaTesters" << object(R"({"data":{"type":"betaTesters",
        "attributes":{"email":"new@example.com","firstName":"","lastName":""},
        "relationships":{"betaGroups":{"data":[{"type":"betaGroups","id":"g-1"}]}}}})");
    QTest::newRow("remove tester") << 5 << QByteArray("DELETE") << "/v1/betaGroups/g-1/relationships/betaTesters"
                                   << object(R"({"data":[{"type":"betaTesters","id":"t-1"}]})");
    QTest::newRow("add build") << 6 << QByteArray("POST") << "/v1/betaGroups/g-1/relationships/builds"
                               << object(R"({"data":[{"type":"builds","id":"b-1"}]})");
    QTest::newRow("What to Test, update") << 7 << QByteArray("PATCH") << "/v1/betaBuildLocalizations/bl-1" << object(R"({"data":{
        "type":"betaBuildLocalizations","id":"bl-1","attributes":{"whatsNew":""}}})");
    QTest::newRow("What to Test, create") << 8 << QByteArray("POST") << "/v1/betaBuildLocalizations" << object(R"({"data":{
        "type":"betaBuildLocalizations","attributes":{"whatsNew":"Try the squares","locale":"fr-FR"},
        "relationships":{"build":{"data":{"type":"builds","id":"b-1"}}}}})");
    QTest::newRow("test information, update") << 9 << QByteArray("PATCH") << "/v1/betaAppLocalizations/al-1" << object(R"({"data":{
        "type":"betaAppLocalizations","id":"al-1","attributes":{"description":"Squares","feedbackEmail":""}}})");
    QTest::newRow("test information, create") << 10 << QByteArray("POST") << "/v1/betaAppLocalizations" << object(R"({"data":{
        "type":"betaAppLocalizations","attributes":{"description":"Squares","feedbackEmail":"qa@example.com","locale":"fr-FR"},
        "relationships":{"app":{"data":{"type":"apps","id":"app-1"}}}}})");
    QTest::newRow("Beta App Review") << 11 << QByteArray("POST") << "/v1/betaAppReviewSubmissions" << object(R"({"data":{
        "type":"betaAppReviewSubmissions","relationships":{"build":{"data":{"type":"builds","id":"b-1"}}}}})");
}

void TestTestFlightAPI::writeBodies()
{
    QFETCH(int, operation);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);

    m_rig.model->addBetaGroup("app-1", "g-1", {{"name", "Friends"}, {"isInternalGroup", false}});
    m_rig.model->addBetaTester("g-1", "t-1", {{"email", "old@example.com"}});
    m_rig.model->addBetaBuildLocalization("b-1", "bl-1", {{"locale", "en-US"}, {"whatsNew", "Old"}});
    m_rig.model->addBetaAppLocalization("app-1", "al-1", {{"locale", "en-US"}});
    Writer &writer = *m_rig.writer;
    bool ok = false;
    switch (operation) {
    case 0: ok = bool(QCoro::waitFor(writer.createBetaGroup("app-1", "Team", true))); break;
    case 1: ok = bool(QCoro::waitFor(writer.createBetaGroup("app-1", "Friends", false))); break;
    case 2: ok = bool(QCoro::waitFor(writer.updateBetaGroup("g-1", true, std::nullopt))); break;
    case 3: ok = bool(QCoro::waitFor(writer.updateBetaGroup("g-1", true, 25))); break;
    case 4: ok = bool(QCoro::waitFor(writer.inviteBetaTester("g-1", "new@example.com", "", ""))); break;
    case 5: ok = bool(QCoro::waitFor(writer.removeBetaTester("t-1", "g-1"))); break;
    case 6: ok = bool(QCoro::waitFor(writer.addBuildToGroup("b-1", "g-1"))); break;
    case 7: ok = bool(QCoro::waitFor(writer.setWhatToTest("b-1", QString("bl-1"), "en-US", ""))); break;
    case 8: ok = bool(QCoro::waitFor(writer.setWhatToTest("b-1", std::nullopt, "fr-FR", "Try the squares"))); break;
    case 9: ok = bool(QCoro::waitFor(writer.setBetaTestInfo("app-1", QString("al-1"), "en-US", "Squares", ""))); break;
    case 10: ok = bool(QCoro::waitFor(writer.setBetaTestInfo("app-1", std::nullopt, "fr-FR", "Squares", "qa@example.com"))); break;
    case 11: ok = bool(QCoro::waitFor(writer.submitForBetaReview("b-1"))); break;
    }
    QVERIFY(ok);
    const QList<RecordedRequest> requests = m_rig.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, method);
    QCOMPARE(requests.first().path, path);
    QCOMPARE(bodyOf(requests.first()), body);
}

void TestTestFlightAPI::inviteRefusals_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("scriptedStatus"); // 0: the model answers
    QTest::addColumn<QString>("scriptedDetail");
    QTest::addColumn<ASCError>("expected");

    const QString rewritten = QStringLiteral(
        "outsider@example.com isn't a user on your App Store Connect team with access to this app, so Apple won't add them "
        "to an internal group. Add them in App Store Connect → Users and Access first, or invite them to an external group "
        "instead.");
    QTest::newRow("not on the team, internal group") << "g-internal" << "outsider@example.com" << 0 << QString()
                                                     << ASCError::conflict(rewritten);
    QTest::newRow("phrase in capitals") << "g-internal" << "outsider@example.com" << 409 << "TESTERS CANNOT BE ASSIGNED HERE"
                                        << ASCError::conflict(rewritten);
    QTest::newRow("another conflict keeps its text")
        << "g-external" << "old@example.com" << 0 << QString()
        << ASCError::conflict("A tester with this email address already exists in this group.");
    QTest::newRow("403 is never rewritten") << "g-internal" << "outsider@example.com" << 403 << "Tester cannot be assigned"
                                            << ASCError::forbidden("Tester cannot be assigned");
}

void TestTestFlightAPI::inviteRefusals()
{
    QFETCH(QString, group);
    QFETCH(QString, email);
    QFETCH(int, scriptedStatus);
    QFETCH(QString, scriptedDetail);
    QFETCH(ASCError, expected);

    m_rig.model->addBetaGroup("app-1", "g-internal", {{"name", "Team"}, {"isInternalGroup", true}});
    m_rig.model->addBetaGroup("app-1", "g-external", {{"name", "Friends"}, {"isInternalGroup", false}});
    m_rig.model->addBetaTester("g-external", "t-1", {{"email", "old@example.com"}});
    if (scriptedStatus)
        m_rig.peer->enqueue("POST", "/v1/betaTesters",
                            FakeAppStoreConnect::errorDocument(scriptedStatus, "ENTITY_ERROR", "Refused", scriptedDetail));
    const auto invited = QCoro::waitFor(m_rig.writer->inviteBetaTester(group, email, "Out", "Sider"));
    QVERIFY(!invited);
    // The client's detail is the error document's friendly text; compare what the user reads.
    if (expected.code() == ASCError::Code::conflict && expected.detail().startsWith(email))
        QCOMPARE(invited.error(), expected);
    else
        QVERIFY2(invited.error().code() == expected.code() && invited.error().detail().contains(expected.detail()),
                 qPrintable(invited.error().detail()));
}

void TestTestFlightAPI::createWithEmptyReplyHasNoID()
{
    m_rig.peer->enqueue("POST", "/v1/betaGroups", FakeAppStoreConnect::noContent());
    const auto created = QCoro::waitFor(m_rig.writer->createBetaGroup("app-1", "Team", true));
    QVERIFY(created);
    QCOMPARE(created.value(), std::nullopt);
}

void TestTestFlightAPI::localizationChoice_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("withNotes");
    QTest::addColumn<Writer::WhatToTest>("expected");

    QTest::newRow("the asked locale") << "de-DE" << true << Writer::WhatToTest{"bl-de", "Teste die Quadrate", "de-DE"};
    QTest::newRow("another locale: the first, with its locale") << "fr-FR" << true << Writer::WhatToTest{"bl-en", "Try the squares", "en-US"};
    QTest::newRow("letter case counts") << "en-us" << true << Writer::WhatToTest{"bl-en", "Try the squares", "en-US"};
    QTest::newRow("without text: empty, with its id") << "ja" << true << Writer::WhatToTest{"bl-ja", "", "ja"};
    QTest::newRow("no notes") << "en-US" << false << Writer::WhatToTest{};
}

void TestTestFlightAPI::localizationChoice()
{
    QFETCH(QString, asked);
    QFETCH(bool, withNotes);
    QFETCH(Writer::WhatToTest, expected);

    if (withNotes) {
        m_rig.model->addBetaBuildLocalization("b-1", "bl-en", {{"locale", "en-US"}, {"whatsNew", "Try the squares"}});
        m_rig.model->addBetaBuildLocalization("b-1", "bl-de", {{"locale", "de-DE"}, {"whatsNew", "Teste die Quadrate"}});
        m_rig.model->addBetaBuildLocalization("b-1", "bl-ja", {{"locale", "ja"}});
    }
    const auto note = QCoro::waitFor(m_rig.writer->whatToTest("b-1", asked));
    QVERIFY(note);
    QCOMPARE(note.value(), expected);
}

void TestTestFlightAPI::writesAreReadBack()
{
    Writer &writer = *m_rig.writer;
    const auto created = QCoro::waitFor(writer.createBetaGroup("app-1", "Friends", false));
    QVERIFY(created && created.value());
    const QString group = **created;
    QVERIFY(QCoro::waitFor(writer.updateBetaGroup(group, true, 25)));
    const auto groups = QCoro::waitFor(writer.betaGroups("app-1"));
    QVERIFY(groups);
    QCOMPARE(groups->size(), 1);
    QVERIFY(groups->first().publicLinkEnabled);
    QCOMPARE(groups->first().publicLinkLimit, 25);

    QVERIFY(QCoro::waitFor(writer.inviteBetaTester(group, "ann@example.com", "Ann", "Lee")));
    auto testers = QCoro::waitFor(writer.betaTesters(group));
    QVERIFY(testers);
    QCOMPARE(testers->size(), 1);
    QCOMPARE(testers->first().name, "Ann Lee");
    QVERIFY(QCoro::waitFor(writer.removeBetaTester(testers->first().id, group)));
    testers = QCoro::waitFor(writer.betaTesters(group));
    QVERIFY(testers && testers->isEmpty());

    QVERIFY(QCoro::waitFor(writer.addBuildToGroup("b-1", group)));
    QVERIFY(QCoro::waitFor(writer.addBuildToGroup("b-2", group)));
    QCOMPARE(QCoro::waitFor(writer.groupBuildIDs(group)).value(), (QSet<QString>{"b-1", "b-2"}));

    // No note yet: saving creates one for the locale, which the next read finds.
    const auto none = QCoro::waitFor(writer.whatToTest("b-1", "en-US"));
    QVERIFY(none && !none->id);
    QVERIFY(QCoro::waitFor(writer.setWhatToTest("b-1", none->id, "en-US", "Try the squares")));
    const auto note = QCoro::waitFor(writer.whatToTest("b-1", "en-US"));
    QVERIFY(note && note->id);
    QCOMPARE(note->whatsNew, "Try the squares");

    QVERIFY(QCoro::waitFor(writer.setBetaTestInfo("app-1", std::nullopt, "en-US", "Squares", "")));
    const auto info = QCoro::waitFor(writer.betaTestInfo("app-1", "en-US"));
    QVERIFY(info && info->id);
    QCOMPARE(info->description, "Squares");
    QCOMPARE(info->feedbackEmail, "");

    QVERIFY(QCoro::waitFor(writer.submitForBetaReview("b-1")));
    QCOMPARE(QCoro::waitFor(writer.betaReviewState("b-1")), std::optional<QString>("WAITING_FOR_REVIEW"));
    QVERIFY(QCoro::waitFor(writer.deleteBetaGroup(group)));
    QVERIFY(QCoro::waitFor(writer.betaGroups("app-1"))->isEmpty());
}

void TestTestFlightAPI::betaReviewStateNeverFails()
{
    QCOMPARE(QCoro::waitFor(m_rig.writer->betaReviewState("b-2")), std::nullopt); // none submitted
    QCOMPARE(QCoro::waitFor(m_rig.writer->betaReviewState("no-such-build")), std::nullopt); // 404
}

void TestTestFlightAPI::everyRequestSentFollowsTheDescription()
{
    const QSet<QString> operations = m_rig.checkSent();
    for (const char *expected :
         {"GET /v1/apps/{id}/betaGroups", "POST /v1/betaGroups", "PATCH /v1/betaGroups/{id}", "DELETE /v1/betaGroups/{id}",
          "GET /v1/betaGroups/{id}/betaTesters", "POST /v1/betaTesters", "DELETE /v1/betaGroups/{id}/relationships/betaTesters",
          "GET /v1/betaGroups/{id}/relationships/builds", "POST /v1/betaGroups/{id}/relationships/builds",
          "GET /v1/builds/{id}/betaBuildLocalizations", "POST /v1/betaBuildLocalizations", "PATCH /v1/betaBuildLocalizations/{id}",
          "GET /v1/apps/{id}/betaAppLocalizations", "POST /v1/betaAppLocalizations", "PATCH /v1/betaAppLocalizations/{id}",
          "GET /v1/builds/{id}/betaAppReviewSubmission", "POST /v1/betaAppReviewSubmissions"})
        QVERIFY2(operations.contains(QLatin1String(expected)), expected);
}

QTEST_GUILESS_MAIN(TestTestFlightAPI)
#include "tst_testflightapi.moc"
