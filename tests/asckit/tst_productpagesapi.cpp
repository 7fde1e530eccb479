/*
 * Checks how custom product pages are read, created, changed, deleted and submitted, by running
 * the writer's coroutines against a fake App Store Connect model. A typical test fills the model,
 * blocks on a call with QCoro::waitFor, then compares the result, the recorded requests or both.
 * The rig is one member shared by the whole class, started before and stopped after each test
 * function and data row. Label and equality tests work on plain values and send nothing. The last
 * test sends nothing either: it inspects operations gathered while the earlier ones ran, so the
 * order of the slots matters.
 */
#include "LoopbackWriter.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// An absent or malformed body parses to an empty object rather than an error, so a request without
// JSON compares equal to an empty QJsonObject.
QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// A literal that does not parse also becomes an empty object without a warning, so a typo in an
// expected body shows up only as a failed comparison.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Keeps the order of the pages, which is what the sorting test compares.
QStringList names(const QList<CustomProductPage> &pages)
{
    QStringList out;
    for (const CustomProductPage &page : pages)
        out.append(page.name);
    return out;
}

// "METHOD path" of the writes, with their "data" ids.
QStringList keywordWrites(const QList<RecordedRequest> &requests)
{
    QStringList out;
    for (const RecordedRequest &request : requests) {
        // Reads are left out, so a replacement that finds nothing to change gives an empty list
        // even though it sent a GET.
        if (request.method == "GET")
            continue;
        QStringList ids;
        // The ids stay in the order they were sent, so "DELETE a,b" also proves that the writer
        // sorted them. A body without "data" adds no ids.
        for (const QJsonValue &item : bodyOf(request).value("data").toArray())
            ids.append(item["id"].toString());
        out.append(QString::fromLatin1(request.method) + ' ' + ids.join(','));
    }
    return out;
}

} // namespace

// Custom product pages: the read model, page writes, promotional text, keywords and the live version.
class TestProductPagesAPI : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    // Qt Test calls this after a failed test function too, so a QVERIFY that returns early does
    // not leave the rig running.
    void cleanup() { m_rig.stop(); }

    void currentVersionAndLocalizations();
    void readIsSequentialAndCounted();
    void failedSetReadIsSwallowedFailedLocalizationReadIsNot();
    void nameOrder_data();
    void nameOrder();
    void listStopsAtTenPages();
    void createBodies_data();
    void createBodies();
    void createdPageReadsBack();
    void createWithoutDataFails();
    void updateBodies_data();
    void updateBodies();
    void stateLabels_data();
    void stateLabels();
    void localizationEquality();
    void keywordReplacement_data();
    void keywordReplacement();
    void keywordPoolAndLiveVersion();
    void submitReusesOpenSubmissionAndPassesARepeatedItem();

    // Has to stay the last slot: Qt Test runs slots in declaration order, and this one needs the
    // operations that the earlier tests sent. Run alone it finds none of them.
    void everyRequestSentFollowsTheDescription();

private:
    // Lives as long as the test object, while start() and stop() bracket each test. The collected
    // operations have to outlast those restarts for the final check.
    LoopbackWriter m_rig;
};

// Runs before each test function and each data row. Tests reuse ids such as "p-1" and compare
// exact request counts, so they depend on start() giving an empty model and an empty request list.
void TestProductPagesAPI::init()
{
    // A failure here makes Qt Test skip the test function, so the tests can use m_rig.model and
    // m_rig.writer without checking them.
    QVERIFY(m_rig.start());
    m_rig.model->addApp("app-1", {});
}

// The version shown for a page is the one with the highest number, and its state, deep link and
// localizations come with it.
void TestProductPagesAPI::currentVersionAndLocalizations()
{
    FakeASCAppModel &model = *m_rig.model;
    model.addCustomProductPage("app-1", "p-numbers", {{"name", "Numbers"}, {"url", "https://apps.apple.com/app/id1?ppid=p"}, {"visible", true}});
    model.addCustomProductPageVersion("p-numbers", "v-1", {{"version", "1"}, {"state", "APPROVED"}});
    // Version 10 is linked between 1 and 2, so taking the first or the last linked version would
    // fail. Comparing the numbers as text would fail as well, since "2" sorts after "10".
    model.addCustomProductPageVersion("p-numbers", "v-10", {{"version", "10"}, {"state", "PREPARE_FOR_SUBMISSION"}, {"deepLink", "app://ten"}});
    model.addCustomProductPageVersion("p-numbers", "v-2", {{"version", "2"}, {"state", "REJECTED"}});
    model.addCustomProductPageLocalization("v-10", "l-en", {{"locale", "en-US"}, {"promotionalText", "Squares"}});
    model.addCustomProductPageLocalization("v-10", "l-fr", {{"locale", "fr-FR"}});
    // This set gets two screenshots and the iPad set below gets none, which gives the counts 2 and
    // 0 in the expected value.
    model.addPageScreenshotSet("l-en", "s-67", "APP_IPHONE_67");
    model.addScreenshot("s-67", "shot-1", "a.png", 1290, 2796);
    model.addScreenshot("s-67", "shot-2", "b.png", 1290, 2796);
    model.addPageScreenshotSet("l-en", "s-ipad", "APP_IPAD_PRO_3GEN_129");
    // Equal numbers: the first linked wins; no number counts as 0.
    model.addCustomProductPage("app-1", "p-ties", {{"name", "Ties"}});
    // "x3" is not a number and the next version has none at all, so both count as 0 and t-a wins
    // by being linked first.
    model.addCustomProductPageVersion("p-ties", "t-a", {{"version", "x3"}, {"state", "IN_REVIEW"}});
    model.addCustomProductPageVersion("p-ties", "t-b", {{"state", "READY_FOR_REVIEW"}});
    // With no attributes the name falls back to "Untitled", and with no version the state stays
    // empty.
    model.addCustomProductPage("app-1", "p-none", {});

    const auto pages = QCoro::waitFor(m_rig.writer->customProductPages("app-1", QLocale(QLocale::English)));
    QVERIFY(pages);
    // Members not named in an initializer keep their defaults, so for p-none this also asserts
    // that there is no URL, no version, no state and no localization.
    const QList<CustomProductPage> expected{
        {.id = "p-numbers", .name = "Numbers", .url = "https://apps.apple.com/app/id1?ppid=p", .visible = true,
         .versionID = "v-10", .state = "PREPARE_FOR_SUBMISSION", .deepLink = "app://ten",
         .localizations = {{"l-en", "en-US", "Squares", {{"s-67", "APP_IPHONE_67", 2}, {"s-ipad", "APP_IPAD_PRO_3GEN_129", 0}}},
                           {"l-fr", "fr-FR", "", {}}}},
        {.id = "p-ties", .name = "Ties", .versionID = "t-a", .state = "IN_REVIEW"},
        {.id = "p-none", .name = "Untitled"},
    };
    QCOMPARE(pages.value(), expected);
    // The count needs its own check because equality of localizations ignores the type and count
    // of screenshot sets, as localizationEquality shows. The comparison above would pass with a
    // wrong count.
    QCOMPARE(pages->at(0).localizations.at(0).screenshotSets.at(0).count, 2);
    QCOMPARE(pages->at(2).stateLabel(), "Unknown");
    QVERIFY(!pages->at(2).isEditable());
    // The page without a version makes no request of its own.
    for (const RecordedRequest &request : m_rig.requests())
        QVERIFY2(!request.path.contains("p-none"), qPrintable(request.path));
}

// Guards the number of requests and that they go out one after another, not in parallel.
void TestProductPagesAPI::readIsSequentialAndCounted()
{
    for (int p = 0; p < 5; ++p) {
        const QString page = QStringLiteral("p-%1").arg(p);
        m_rig.model->addCustomProductPage("app-1", page, {{"name", page}});
        m_rig.model->addCustomProductPageVersion(page, page + "-v", {{"version", "1"}});
        for (int l = 0; l < 3; ++l)
            m_rig.model->addCustomProductPageLocalization(page + "-v", QStringLiteral("%1-l%2").arg(page).arg(l), {{"locale", "en-US"}});
    }
    // Holding back the answers gives overlapping requests time to pile up. With instant answers
    // the in-flight maximum could be 1 even if the reads were started together.
    m_rig.model->setAnswerDelay(2);
    const auto pages = QCoro::waitFor(m_rig.writer->customProductPages("app-1"));
    QVERIFY(pages);
    // One request lists the pages, 5 read the localizations of each page's version, and 5 x 3 = 15
    // read the screenshot sets. The total of 21 leaves no room for a separate read of versions.
    QCOMPARE(m_rig.requests().size(), 1 + 5 + 15);
    // A maximum of 1 means that a set read starts only after the answer to the previous one has
    // arrived, across localizations and pages.
    QCOMPARE(m_rig.model->maxInFlight("/appScreenshotSets"), 1);
    QCOMPARE(m_rig.model->maxInFlight("/appCustomProductPageLocalizations"), 1);
}

// Screenshot sets are optional detail, so losing them still yields the page. Localizations are
// not: an error there fails the whole read.
void TestProductPagesAPI::failedSetReadIsSwallowedFailedLocalizationReadIsNot()
{
    m_rig.model->addCustomProductPage("app-1", "p-1", {{"name", "One"}});
    m_rig.model->addCustomProductPageVersion("p-1", "v-1", {{"version", "1"}});
    m_rig.model->addCustomProductPageLocalization("v-1", "l-a", {{"locale", "en-US"}});
    m_rig.model->addCustomProductPageLocalization("v-1", "l-b", {{"locale", "de-DE"}});
    m_rig.model->addPageScreenshotSet("l-a", "s-a", "APP_IPHONE_67");
    m_rig.model->addPageScreenshotSet("l-b", "s-b", "APP_IPHONE_67");
    const auto notFound = FakeASCAppModel::errorAnswer(404, "NOT_FOUND", "The specified resource does not exist", "Gone.");
    QString failing = "/v1/appCustomProductPageLocalizations/l-a/appScreenshotSets";
    // The lambda captures by reference, so assigning a new path to failing redirects the error
    // without installing another interceptor. The captured locals must outlive the requests it
    // handles.
    m_rig.model->setInterceptor([&](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path == failing)
            return notFound;
        // No scripted answer means that the model answers the request itself.
        return std::nullopt;
    });
    auto pages = QCoro::waitFor(m_rig.writer->customProductPages("app-1"));
    QVERIFY(pages);
    QCOMPARE(pages->first().localizations.size(), 2);
    // l-a stays in the list with no sets, and the read of l-b that follows still brings its one
    // set. The failure neither drops the localization nor ends the loop.
    QVERIFY(pages->first().localizations.at(0).screenshotSets.isEmpty());
    QCOMPARE(pages->first().localizations.at(1).screenshotSets.size(), 1);

    // Now the list of localizations fails for the same page, and the caller gets the notFound
    // error instead of a page without localizations.
    failing = "/v1/appCustomProductPageVersions/v-1/appCustomProductPageLocalizations";
    pages = QCoro::waitFor(m_rig.writer->customProductPages("app-1"));
    QVERIFY(!pages);
    QCOMPARE(pages.error().code(), ASCError::Code::notFound);
}

void TestProductPagesAPI::nameOrder_data()
{
    QTest::addColumn<QLocale>("collation");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");

    // "Alpha" and "alpha" are equal when case is ignored, so they keep their stored order. The
    // next row stores them the other way round and expects the opposite result, which a tie-break
    // by case could not satisfy in both rows.
    QTest::newRow("case ignored, stable") << QLocale(QLocale::English) << QStringList{"beta", "Alpha", "alpha"}
                                          << QStringList{"Alpha", "alpha", "beta"};
    QTest::newRow("stable the other way round") << QLocale(QLocale::English) << QStringList{"alpha", "beta", "Alpha"}
                                                << QStringList{"alpha", "Alpha", "beta"};
    // German treats Ö like O, so the second letter decides and "Öl" comes before "Ost". In the
    // Swedish row Ö is a letter of its own after Z, so the same names end with "Öl".
    QTest::newRow("German puts Ö with O") << QLocale(QLocale::German) << QStringList{"Zebra", "Öl", "Ost"}
                                          << QStringList{"Öl", "Ost", "Zebra"};
    QTest::newRow("Swedish puts Ö after Z") << QLocale(QLocale::Swedish) << QStringList{"Zebra", "Öl", "Ost"}
                                            << QStringList{"Ost", "Zebra", "Öl"};
}

void TestProductPagesAPI::nameOrder()
{
    QFETCH(QLocale, collation);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    // The ids follow the stored order, and the pages have no versions because only the names
    // matter here.
    for (qsizetype i = 0; i < stored.size(); ++i)
        m_rig.model->addCustomProductPage("app-1", QStringLiteral("p-%1").arg(i), {{"name", stored.at(i)}});
    const auto pages = QCoro::waitFor(m_rig.writer->customProductPages("app-1", collation));
    QVERIFY(pages);
    QCOMPARE(names(pages.value()), expected);
}

// Reading the list ends after ten requests, and what lies beyond is dropped without an error. Here
// 1005 pages give 1000 results, 100 from each request, and the last five are missing.
void TestProductPagesAPI::listStopsAtTenPages()
{
    // The numbers are padded to four digits, as in "P0042", so that sorting by name agrees with
    // the numeric order.
    for (int i = 0; i < 1005; ++i)
        m_rig.model->addCustomProductPage("app-1", QStringLiteral("p-%1").arg(i), {{"name", QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'))}});
    const auto pages = QCoro::waitFor(m_rig.writer->customProductPages("app-1"));
    QVERIFY(pages);
    QCOMPARE(pages->size(), 1000);
    // Pages without a version cause no further reads, so these ten requests are the list alone.
    QCOMPARE(m_rig.requests().size(), 10);
}

void TestProductPagesAPI::createBodies_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("deepLink");
    QTest::addColumn<std::optional<QString>>("templateVersion");
    QTest::addColumn<QJsonObject>("expected");

    // The "${v1}" and "${l1}" ids are literal text in the body. They tie the relationships to the
    // objects under "included", since the version and the localization have no server ids yet.
    QTest::newRow("everything") << "Squares for all" << std::optional<QString>("app://squares")
                                << std::optional<QString>("ver-live") << object(R"({
        "data":{"type":"appCustomProductPages","attributes":{"name":"Spring"},
          "relationships":{"app":{"data":{"type":"apps","id":"app-1"}},
            "appCustomProductPageVersions":{"data":[{"type":"appCustomProductPageVersions","id":"${v1}"}]},
            "appStoreVersionTemplate":{"data":{"type":"appStoreVersions","id":"ver-live"}}}},
        "included":[
          {"type":"appCustomProductPageVersions","id":"${v1}","attributes":{"deepLink":"app://squares"},
           "relationships":{"appCustomProductPageLocalizations":{"data":[{"type":"appCustomProductPageLocalizations","id":"${l1}"}]}}},
          {"type":"appCustomProductPageLocalizations","id":"${l1}","attributes":{"locale":"en-US","promotionalText":"Squares for all"}}]})");
    // An empty deep link is treated like a missing one. The version then has no "attributes"
    // member at all, not an empty one, and the localization keeps just its locale. Without a
    // template its relationship is left out too.
    QTest::newRow("empty texts and no template leave members out") << "" << std::optional<QString>("")
                                                                   << std::optional<QString>() << object(R"({
        "data":{"type":"appCustomProductPages","attributes":{"name":"Spring"},
          "relationships":{"app":{"data":{"type":"apps","id":"app-1"}},
            "appCustomProductPageVersions":{"data":[{"type":"appCustomProductPageVersions","id":"${v1}"}]}}},
        "included":[
          {"type":"appCustomProductPageVersions","id":"${v1}",
           "relationships":{"appCustomProductPageLocalizations":{"data":[{"type":"appCustomProductPageLocalizations","id":"${l1}"}]}}},
          {"type":"appCustomProductPageLocalizations","id":"${l1}","attributes":{"locale":"en-US"}}]})");
}

void TestProductPagesAPI::createBodies()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QString>, deepLink);
    QFETCH(std::optional<QString>, templateVersion);
    QFETCH(QJsonObject, expected);
    // Puts the version that the first row names as its template into the model. The second row
    // does not refer to it.
    m_rig.model->addVersion("app-1", "ver-live", {{"platform", "IOS"}, {"appVersionState", "READY_FOR_DISTRIBUTION"}});

    const auto created = QCoro::waitFor(m_rig.writer->createCustomProductPage("app-1", "Spring", "en-US", text, deepLink, templateVersion));
    // error() is read only when the call failed. The conditional keeps the message expression from
    // asking a successful result for its error.
    QVERIFY2(created, created ? "" : qPrintable(created.error().detail()));
    // The page, its version and its localization travel in a single POST, so there is no
    // half-created page to clean up between requests.
    QCOMPARE(m_rig.requests().size(), 1);
    QCOMPARE(bodyOf(m_rig.requests().first()), expected);
}

// Follows one page through its whole life: create, read, change the text, change name and
// visibility, read again, delete, and read an empty list.
void TestProductPagesAPI::createdPageReadsBack()
{
    const auto created = QCoro::waitFor(m_rig.writer->createCustomProductPage("app-1", "Spring", "en-US", "Squares", QString("app://s"), std::nullopt));
    QVERIFY(created);
    const auto pages = QCoro::waitFor(m_rig.writer->customProductPages("app-1"));
    QVERIFY(pages);
    QCOMPARE(pages->size(), 1);
    // A reference into pages, and page.id is still used for the update and the delete. Later reads
    // therefore go into a separate variable.
    const CustomProductPage &page = pages->first();
    QCOMPARE(page.id, created.value());
    // Hidden, as App Store Connect makes a new page, at an address of its own.
    QCOMPARE(m_rig.model->attributes({"appCustomProductPages", page.id}).value("visible"), QJsonValue(false));
    // The address is built from the app id and the page id, so "app-1" shows up as "idapp-1".
    QCOMPARE(page.url, std::optional<QString>("https://apps.apple.com/app/idapp-1?ppid=" + page.id));
    QCOMPARE(page.state, "PREPARE_FOR_SUBMISSION");
    QCOMPARE(page.deepLink, "app://s");
    QCOMPARE(page.localizations.size(), 1);
    QCOMPARE(page.localizations.first().promotionalText, "Squares");

    // An empty string clears the text here and reads back as "", whereas creating a page with an
    // empty text leaves the member out.
    QVERIFY(QCoro::waitFor(m_rig.writer->setPromotionalText(page.localizations.first().id, "")));
    QVERIFY(QCoro::waitFor(m_rig.writer->updateCustomProductPage(page.id, QString("Summer"), true)));
    auto again = QCoro::waitFor(m_rig.writer->customProductPages("app-1"));
    QVERIFY(again);
    QCOMPARE(again->first().name, "Summer");
    QVERIFY(again->first().visible);
    QCOMPARE(again->first().localizations.first().promotionalText, "");
    QVERIFY(QCoro::waitFor(m_rig.writer->deleteCustomProductPage(page.id)));
    again = QCoro::waitFor(m_rig.writer->customProductPages("app-1"));
    QVERIFY(again && again->isEmpty());
}

void TestProductPagesAPI::createWithoutDataFails()
{
    // The queued answer is used in place of the model's own. It reports success but carries no
    // body, so there is no page id to return and the call must end in a decoding error.
    m_rig.peer->enqueue("POST", "/v1/appCustomProductPages", FakeAppStoreConnect::noContent());
    const auto created = QCoro::waitFor(m_rig.writer->createCustomProductPage("app-1", "Spring", "en-US", "", std::nullopt, std::nullopt));
    QVERIFY(!created);
    QCOMPARE(created.error(), ASCError::decoding("no product page"));
}

void TestProductPagesAPI::updateBodies_data()
{
    QTest::addColumn<std::optional<QString>>("name");
    QTest::addColumn<std::optional<bool>>("visible");
    QTest::addColumn<QJsonObject>("attributes");

    QTest::newRow("name") << std::optional<QString>("Summer") << std::optional<bool>() << object(R"({"name":"Summer"})");
    // An optional holding false is different from an empty one: false is sent, so a page can be
    // hidden, while an empty optional leaves the member out.
    QTest::newRow("hidden") << std::optional<QString>() << std::optional<bool>(false) << object(R"({"visible":false})");
    // With nothing to change the request is still sent, and "attributes" is present as an empty
    // object.
    QTest::newRow("neither: empty attributes") << std::optional<QString>() << std::optional<bool>() << QJsonObject();
}

void TestProductPagesAPI::updateBodies()
{
    QFETCH(std::optional<QString>, name);
    QFETCH(std::optional<bool>, visible);
    QFETCH(QJsonObject, attributes);
    m_rig.model->addCustomProductPage("app-1", "p-1", {{"name", "Spring"}});
    QVERIFY(QCoro::waitFor(m_rig.writer->updateCustomProductPage("p-1", name, visible)));
    const QJsonObject expected{{"data", QJsonObject{{"type", "appCustomProductPages"}, {"id", "p-1"}, {"attributes", attributes}}}};
    // The first recorded request is already the update, so the writer does not read the page
    // beforehand.
    QCOMPARE(bodyOf(m_rig.requests().first()), expected);
}

void TestProductPagesAPI::stateLabels_data()
{
    QTest::addColumn<std::optional<QString>>("state");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("editable");

    // Labels go through fromUtf8 because one of them contains a character outside ASCII, the
    // middle dot.
    const auto row = [](const char *name, std::optional<QString> state, bool visible, const char *label, bool editable) {
        QTest::newRow(name) << state << visible << QString::fromUtf8(label) << editable;
    };
    row("no state", std::nullopt, false, "Unknown", false);
    row("draft", "PREPARE_FOR_SUBMISSION", false, "Draft in App Store Connect", true);
    // A page that is ready but not yet submitted can still be edited. Waiting for review and being
    // in review lock it, and a rejection opens it again.
    row("ready", "READY_FOR_REVIEW", false, "Ready to submit", true);
    row("waiting", "WAITING_FOR_REVIEW", false, "Waiting for review", false);
    row("in review", "IN_REVIEW", false, "In review", false);
    // For an approved page the label depends on visibility: this visible one is "Live", and the
    // hidden one in the next row is "Approved · hidden". Neither can be edited.
    row("accepted and visible", "ACCEPTED", true, "Live", false);
    row("approved and hidden", "APPROVED", false, "Approved · hidden", false);
    row("rejected", "REJECTED", false, "Rejected", true);
    row("replaced", "REPLACED_WITH_NEW_VERSION", false, "Replaced", false);
    // A state the label code does not know is shown unchanged and counts as not editable. The next
    // row shows that the match is case-sensitive: the lower-case draft state falls into this case
    // too.
    row("unlisted state as it came", "SOMETHING_NEW", false, "SOMETHING_NEW", false);
    row("states are exact", "prepare_for_submission", false, "prepare_for_submission", false);
}

void TestProductPagesAPI::stateLabels()
{
    QFETCH(std::optional<QString>, state);
    QFETCH(bool, visible);
    QFETCH(QString, label);
    QFETCH(bool, editable);
    const CustomProductPage page{.id = "p", .visible = visible, .state = state};
    QCOMPARE(page.stateLabel(), label);
    QCOMPARE(page.isEditable(), editable);
}

// Two localizations are equal when their texts match and their screenshot sets have the same ids.
// Type and count do not take part: s-1 with 3 iPhone 67 shots equals s-1 with 1 iPhone 65 shot.
void TestProductPagesAPI::localizationEquality()
{
    const CustomProductPage::Localization a{"l", "en-US", "Hi", {{"s-1", "APP_IPHONE_67", 3}}};
    const CustomProductPage::Localization countAndType{"l", "en-US", "Hi", {{"s-1", "APP_IPHONE_65", 1}}};
    const CustomProductPage::Localization otherSet{"l", "en-US", "Hi", {{"s-2", "APP_IPHONE_67", 3}}};
    const CustomProductPage::Localization moreSets{"l", "en-US", "Hi", {{"s-1", "APP_IPHONE_67", 3}, {"s-2", "", 0}}};
    QVERIFY(a == countAndType);
    QVERIFY(!(a == otherSet));
    QVERIFY(!(a == moreSets));
    QVERIFY(!(a == CustomProductPage::Localization{"l", "en-US", "Hello", a.screenshotSets}));
}

// The writer compares linked and wanted ids as sets and sends at most one DELETE and one POST,
// each with sorted ids.
void TestProductPagesAPI::keywordReplacement_data()
{
    QTest::addColumn<QStringList>("linked");
    QTest::addColumn<QStringList>("wanted");
    QTest::addColumn<QStringList>("writes");

    QTest::newRow("same keywords in another order: only the read") << QStringList{"a", "b"} << QStringList{"b", "a"} << QStringList{};
    QTest::newRow("none wanted: one removal in order") << QStringList{"b", "a"} << QStringList{} << QStringList{"DELETE a,b"};
    QTest::newRow("repeated wanted: one addition in order") << QStringList{} << QStringList{"b", "a", "b"} << QStringList{"POST a,b"};
    // c is both linked and wanted, so it appears in neither write. Just a is removed and b added,
    // with the removal first.
    QTest::newRow("removal before addition") << QStringList{"a", "c"} << QStringList{"c", "b"} << QStringList{"DELETE a", "POST b"};
    // The ids differ only in case and count as two keywords. Capitals sort first because the order
    // follows character codes, not a locale.
    QTest::newRow("letter case counts, capitals first") << QStringList{} << QStringList{"photo", "Photo"} << QStringList{"POST Photo,photo"};
}

void TestProductPagesAPI::keywordReplacement()
{
    QFETCH(QStringList, linked);
    QFETCH(QStringList, wanted);
    QFETCH(QStringList, writes);
    m_rig.model->addCustomProductPage("app-1", "p-1", {{"name", "Spring"}});
    m_rig.model->addCustomProductPageVersion("p-1", "v-1", {{"version", "1"}});
    m_rig.model->addCustomProductPageLocalization("v-1", "l-1", {{"locale", "en-US"}});
    // The pool holds the ids used by the rows, including both spellings of "photo", so each link
    // refers to an existing keyword.
    for (const char *id : {"a", "b", "c", "Photo", "photo"})
        m_rig.model->addAppKeyword("app-1", id, "en-US", "IOS");
    for (const QString &id : std::as_const(linked))
        m_rig.model->relate({"appCustomProductPageLocalizations", "l-1"}, "searchKeywords", {"appKeywords", id});

    QVERIFY(QCoro::waitFor(m_rig.writer->setPageSearchKeywords("l-1", wanted)));
    QCOMPARE(keywordWrites(m_rig.requests()), writes);
    // The linked keywords have to be read before the difference can be computed, so a GET comes
    // first even when no write follows.
    QCOMPARE(m_rig.requests().first().method, QByteArray("GET"));
    auto now = QCoro::waitFor(m_rig.writer->pageSearchKeywords("l-1"));
    QVERIFY(now);
    QStringList have = now.value();
    have.sort();
    // Going through a set drops repeats, so the wanted list b, a, b becomes a, b. A QSet has no
    // fixed order, hence the sorting on both sides before comparing.
    QStringList want(QSet<QString>(wanted.begin(), wanted.end()).values());
    want.sort();
    QCOMPARE(have, want);
}

void TestProductPagesAPI::keywordPoolAndLiveVersion()
{
    m_rig.model->addAppKeyword("app-1", "k-en-1", "en-US", "IOS");
    m_rig.model->addAppKeyword("app-1", "k-de", "de-DE", "IOS");
    m_rig.model->addAppKeyword("app-1", "k-en-mac", "en-US", "MAC_OS");
    m_rig.model->addAppKeyword("app-1", "k-en-2", "en-US", "IOS");
    // Locale and platform must both match: k-de fails on the locale and k-en-mac on the platform.
    // The remaining two come back in the order they were added.
    const auto pool = QCoro::waitFor(m_rig.writer->appSearchKeywords("app-1", "en-US", "IOS"));
    QVERIFY(pool);
    QCOMPARE(pool.value(), (QStringList{"k-en-1", "k-en-2"}));

    auto live = QCoro::waitFor(m_rig.writer->liveVersionID("app-1", "IOS"));
    QVERIFY(live);
    // Having no live version is a normal result, a success holding an empty optional, and not an
    // error.
    QCOMPARE(live.value(), std::nullopt);
    // The first two versions each miss one condition: ver-mac is live but on another platform, and
    // ver-draft has the right platform but is not live. ver-live comes last, so picking the first
    // entry would fail.
    m_rig.model->addVersion("app-1", "ver-mac", {{"platform", "MAC_OS"}, {"appVersionState", "READY_FOR_DISTRIBUTION"}});
    m_rig.model->addVersion("app-1", "ver-draft", {{"platform", "IOS"}, {"appVersionState", "PREPARE_FOR_SUBMISSION"}});
    m_rig.model->addVersion("app-1", "ver-live", {{"platform", "IOS"}, {"appVersionState", "READY_FOR_DISTRIBUTION"}});
    live = QCoro::waitFor(m_rig.writer->liveVersionID("app-1", "IOS"));
    QVERIFY(live);
    QCOMPARE(live.value(), "ver-live");
}

// Submitting the same version twice must end in the same submission, even though its item cannot
// be added a second time.
void TestProductPagesAPI::submitReusesOpenSubmissionAndPassesARepeatedItem()
{
    m_rig.model->addCustomProductPage("app-1", "p-1", {{"name", "Spring"}});
    m_rig.model->addCustomProductPageVersion("p-1", "v-1", {{"version", "1"}, {"state", "READY_FOR_REVIEW"}});
    const auto first = QCoro::waitFor(m_rig.writer->submitCustomProductPage("app-1", "IOS", "v-1"));
    QVERIFY2(first, first ? "" : qPrintable(first.error().detail()));
    QCOMPARE(first->state, "WAITING_FOR_REVIEW");

    // An open submission that already holds the version: the refused item does not stop the submission.
    m_rig.model->put("reviewSubmissions", first->submissionID, {{"platform", "IOS"}, {"state", "UNRESOLVED_ISSUES"}});
    const auto again = QCoro::waitFor(m_rig.writer->submitCustomProductPage("app-1", "IOS", "v-1"));
    QVERIFY2(again, again ? "" : qPrintable(again.error().detail()));
    QCOMPARE(again->submissionID, first->submissionID);
    QCOMPARE(again->state, "WAITING_FOR_REVIEW");
    QStringList items;
    for (const RecordedRequest &request : m_rig.requests()) {
        if (request.path == "/v1/reviewSubmissionItems")
            items.append(QString::number(request.method == "POST"));
    }
    // Two requests reached the item path, so the second call did try to add the version again
    // instead of skipping that step.
    QCOMPARE(items.size(), 2);
}

void TestProductPagesAPI::everyRequestSentFollowsTheDescription()
{
    // The entries have the form "METHOD path" with ids replaced by {id}, so requests for different
    // pages count as one operation.
    const QSet<QString> operations = m_rig.checkSent();
    for (const char *expected :
         {"GET /v1/apps/{id}/appCustomProductPages", "GET /v1/appCustomProductPageVersions/{id}/appCustomProductPageLocalizations",
          "GET /v1/appCustomProductPageLocalizations/{id}/appScreenshotSets", "POST /v1/appCustomProductPages",
          "PATCH /v1/appCustomProductPages/{id}", "DELETE /v1/appCustomProductPages/{id}",
          "PATCH /v1/appCustomProductPageLocalizations/{id}", "GET /v1/apps/{id}/searchKeywords",
          "GET /v1/appCustomProductPageLocalizations/{id}/relationships/searchKeywords",
          "POST /v1/appCustomProductPageLocalizations/{id}/relationships/searchKeywords",
          "DELETE /v1/appCustomProductPageLocalizations/{id}/relationships/searchKeywords",
          "GET /v1/apps/{id}/appStoreVersions", "GET /v1/apps/{id}/reviewSubmissions", "POST /v1/reviewSubmissions",
          "POST /v1/reviewSubmissionItems", "PATCH /v1/reviewSubmissions/{id}"})
        QVERIFY2(operations.contains(QLatin1String(expected)), expected);
}

// The guiless main provides a QCoreApplication, whose event loop the coroutines need, without
// requiring a display. The moc include after it is needed because the Q_OBJECT class is defined in
// this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestProductPagesAPI)
#include "tst_productpagesapi.moc"
