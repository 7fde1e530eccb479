/*
 * Checks how ImporterFacts turns decoded API documents into the values of an imported App Store
 * listing: which version and app info to show, the submission facts, screenshots, locales, items
 * for sale, prices and territories. Qt Test runs a slot once for each row that its partner ending
 * in _data adds, and QFETCH reads the columns of that row by name. JSON fixtures are written as
 * text and go through document(), so the tests also rely on Document::decode. versions() builds
 * the version lists that several tests share. The slots keep no state between them, so they can
 * run singly or in any order.
 */
#include "ImporterFacts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Qt Test pairs a slot with its table by name alone, so a test and its _data slot must be renamed
// together, or the QFETCH calls find no columns.
class TestImporterFacts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chooseVersion_data();
    void chooseVersion();
    void chooseAppInfo_data();
    void chooseAppInfo();
    void releaseFlags_data();
    void releaseFlags();
    void makeScreenshot_data();
    void makeScreenshot();
    void locales();
    void commerceItems();
    void reviewContactName_data();
    void reviewContactName();
    void buildAndReviewDetails();
    void ageRating();
    void basePrice_data();
    void basePrice();
    void baseCurrencyAndAvailability();
    void reviewSubmissionState();
};

// A broken fixture stops the whole run instead of failing one row. QVERIFY can't be used here
// because it expands to a bare return, which doesn't compile in a function that returns a value.
static Document document(const QByteArray &json)
{
    const auto decoded = Document::decode(json);
    if (!decoded)
        qFatal("fixture does not decode: %s", json.constData());
    return *decoded;
}

// A versions document from "id:state:createdDate" triples (an empty state leaves both out).
static Document versions(const QStringList &rows)
{
    QJsonArray data;
    for (const QString &row : rows) {
        // The bar is the separator because the timestamps contain colons themselves:
        // "10:00:00-07:00" has to stay in one piece.
        const QStringList parts = row.split(QLatin1Char('|'));
        // The version string is derived from the id, so id "2" gives "1.2". That lets
        // chooseVersion() check that both values came from the same row.
        QJsonObject attributes{{"versionString", "1." + parts.at(0)}};
        // A row needs at least one bar, since the second part is read without a size check. An
        // empty middle part, as in "1||2024-04-01", leaves out the state but keeps the date.
        if (!parts.at(1).isEmpty())
            attributes.insert("appStoreState", parts.at(1));
        if (parts.size() > 2)
            attributes.insert("createdDate", parts.at(2));
        // Rows keep their order in the array, which the test for equal dates depends on.
        data.append(QJsonObject{{"type", "appStoreVersions"}, {"id", parts.at(0)}, {"attributes", attributes}});
    }
    return document(QJsonDocument(QJsonObject{{"data", data}}).toJson());
}

void TestImporterFacts::chooseVersion_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("reason");

    // Being editable outranks being recent: version 1 is a month older than version 2 but wins
    // because it is a draft. The reason also shows how a state is made readable, with underscores
    // turned into spaces and each word capitalised.
    QTest::newRow("older draft beats newer live")
        << QStringList{"2|READY_FOR_DISTRIBUTION|2024-05-01T10:00:00-07:00", "1|PREPARE_FOR_SUBMISSION|2024-04-01T10:00:00-07:00"}
        << "1" << true << "Editable draft (Prepare For Submission)";
    QTest::newRow("only live version")
        << QStringList{"1|READY_FOR_DISTRIBUTION|2024-04-01"} << "1" << false
        << "Latest version, read-only (Ready For Distribution)";
    // A version without a state is treated as read-only, and the brackets in its reason stay
    // empty.
    QTest::newRow("no state") << QStringList{"1||2024-04-01"} << "1" << false << "Latest version, read-only ()";
    QTest::newRow("newest of two drafts")
        << QStringList{"1|REJECTED|2024-01-01", "2|METADATA_REJECTED|2024-02-01"} << "2" << true
        << "Editable draft (Metadata Rejected)";
    // With no editable version the newest one is taken whatever its state, so one still waiting
    // for review is chosen over an older one on sale.
    QTest::newRow("newest live when none editable")
        << QStringList{"1|READY_FOR_SALE|2023-01-01", "2|WAITING_FOR_REVIEW|2024-02-01"} << "2" << false
        << "Latest version, read-only (Waiting For Review)";
    // Both states are editable and the dates tie, so the first in the document must win. An
    // unstable sort could break this.
    QTest::newRow("equal dates keep document order")
        << QStringList{"1|DEVELOPER_REJECTED|2024-01-01", "2|INVALID_BINARY|2024-01-01"} << "1" << true
        << "Editable draft (Developer Rejected)";
    // Version 1 comes first in the document but has no date, so even a date as old as 2020 beats
    // it.
    QTest::newRow("missing date sorts last")
        << QStringList{"1|PREPARE_FOR_SUBMISSION", "2|PREPARE_FOR_SUBMISSION|2020-01-01"} << "2" << true
        << "Editable draft (Prepare For Submission)";
}

void TestImporterFacts::chooseVersion()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, chosen);
    QFETCH(bool, editable);
    QFETCH(QString, reason);

    const auto choice = ImporterFacts::chooseVersion(versions(rows));
    // QVERIFY returns from the slot on failure, so the dereferences below are reached only when
    // there is a choice.
    QVERIFY(choice);
    QCOMPARE(choice->version.id, chosen);
    // The choice carries both a summary and the resource it was made from. Both must name the same
    // version, because submission() is later given the whole choice.
    QCOMPARE(choice->resource.id, chosen);
    QCOMPARE(choice->version.isEditable, editable);
    QCOMPARE(choice->version.selectionReason, reason);
    // versions() sets no platform, so this value is the default for a version that lacks one.
    QCOMPARE(choice->version.platform, QStringLiteral("IOS"));
    QCOMPARE(choice->version.versionString, "1." + chosen);
}

void TestImporterFacts::chooseAppInfo_data()
{
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QString>("chosen");

    // The ids are positions in the list, so "1" means the second state. The editable info is found
    // although it is neither first nor last.
    QTest::newRow("the editable one")
        << QStringList{"READY_FOR_DISTRIBUTION", "PREPARE_FOR_SUBMISSION", "ACCEPTED"} << "1";
    QTest::newRow("all live: the first") << QStringList{"READY_FOR_DISTRIBUTION", "ACCEPTED", "REPLACED_WITH_NEW_INFO"} << "0";
    // An info without a state counts as not live, so it is preferred to the accepted one before
    // it.
    QTest::newRow("absent state is not live") << QStringList{"ACCEPTED", ""} << "1";
}

void TestImporterFacts::chooseAppInfo()
{
    QFETCH(QStringList, states);
    QFETCH(QString, chosen);
    QJsonArray data;
    for (int i = 0; i < states.size(); ++i) {
        QJsonObject info{{"type", "appInfos"}, {"id", QString::number(i)}};
        // An empty state leaves out the whole attributes object, not just the state, so the choice
        // must also cope with a resource that has no attributes.
        if (!states.at(i).isEmpty())
            info.insert("attributes", QJsonObject{{"state", states.at(i)}});
        data.append(info);
    }
    const auto info = ImporterFacts::chooseAppInfo(document(QJsonDocument(QJsonObject{{"data", data}}).toJson()));
    QVERIFY(info);
    QCOMPARE(info->id, chosen);
    // An empty list gives no result, unlike a list of live infos, which falls back to its first
    // entry.
    QVERIFY(!ImporterFacts::chooseAppInfo(document(R"({"data":[]})")));
}

void TestImporterFacts::releaseFlags_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("everReleased");
    QTest::addColumn<bool>("isUpdate");

    // The two flags differ in scope. everReleased looks at the whole list, while isUpdate also
    // depends on the chosen version: here the draft is chosen and version 2 was released, so both
    // are true.
    QTest::newRow("draft after a release")
        << QStringList{"1|PREPARE_FOR_SUBMISSION|2024-02-01", "2|READY_FOR_SALE|2024-01-01"} << true << true;
    QTest::newRow("first draft") << QStringList{"1|PREPARE_FOR_SUBMISSION|2024-02-01"} << false << false;
    // The chosen version is itself the released one, so there has been a release but nothing here
    // is an update to it.
    QTest::newRow("live version read-only") << QStringList{"1|READY_FOR_DISTRIBUTION|2024-02-01"} << true << false;
    // A version that was later taken off sale still counts as a past release, so the rejected
    // draft is an update.
    QTest::newRow("removed from sale counts")
        << QStringList{"1|REJECTED|2024-02-01", "2|DEVELOPER_REMOVED_FROM_SALE|2023-01-01"} << true << true;
}

void TestImporterFacts::releaseFlags()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, everReleased);
    QFETCH(bool, isUpdate);

    const Document doc = versions(rows);
    const auto chosen = ImporterFacts::chooseVersion(doc);
    // The info and the app carry no attributes or relationships, so the facts that depend on them
    // must stay unset.
    const Document infos = document(R"({"data":[{"type":"appInfos","id":"i"}]})");
    // Each row of the table has at least one version, which the unchecked dereference of the
    // choice relies on.
    const auto facts = ImporterFacts::submission(doc, *chosen, infos, infos.data.first(), Resource{"apps", "a", {}, {}});
    QCOMPARE(facts.everReleased, everReleased);
    QCOMPARE(facts.isUpdate, isUpdate);
    // The chosen version does have a version string, such as "1.1", but buildVersion stays unset
    // because no build is attached to it.
    QVERIFY(!facts.buildVersion);
    QVERIFY(!facts.ageRatingQuestions);
    QVERIFY(!facts.contentRights);
}

void TestImporterFacts::makeScreenshot_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<QString>("templateURL"); // "-" for absent
    QTest::addColumn<QString>("deliveryState");

    QTest::newRow("complete")
        << QByteArray(R"({"fileName":"a.png","imageAsset":{"templateUrl":"https://x/{w}x{h}bb.{f}","width":1290,"height":2796},"assetDeliveryState":{"errors":[],"state":"COMPLETE"}})")
        << qint64(1290) << qint64(2796) << "https://x/{w}x{h}bb.{f}" << "COMPLETE";
    // A whole number written as 1290.0 is accepted as 1290, and a missing size reads as 0 rather
    // than as absent.
    QTest::newRow("width as double, no height")
        << QByteArray(R"({"imageAsset":{"width":1290.0}})") << qint64(1290) << qint64(0) << "-" << "-";
    // Sizes are cut towards zero: 2.9 becomes 2 and -2.9 becomes -2, where rounding down would
    // give -3.
    QTest::newRow("fraction truncates") << QByteArray(R"({"imageAsset":{"width":2.9,"height":-2.9}})")
                                        << qint64(2) << qint64(-2) << "-" << "-";
    // Values of the wrong JSON type are not converted. The text "1290" gives 0, and a number in
    // place of the template URL reads as absent.
    QTest::newRow("sizes as text") << QByteArray(R"({"imageAsset":{"width":"1290","height":"2796","templateUrl":5}})")
                                   << qint64(0) << qint64(0) << "-" << "-";
    QTest::newRow("asset not an object") << QByteArray(R"({"imageAsset":"x","assetDeliveryState":{"state":3}})")
                                         << qint64(0) << qint64(0) << "-" << "-";
    // 1e300 does not fit in a qint64, so the width falls back to 0. The height next to it is still
    // read as 10, so one bad size doesn't spoil the other.
    QTest::newRow("huge width") << QByteArray(R"({"imageAsset":{"width":1e300,"height":10}})")
                                << qint64(0) << qint64(10) << "-" << "-";
}

void TestImporterFacts::makeScreenshot()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(QString, templateURL);
    QFETCH(QString, deliveryState);

    // The row supplies just the attributes object. Here data is a single object rather than an
    // array, and decoding still yields a list, from which first() takes the one resource.
    const QByteArray body = R"({"data":{"type":"appScreenshots","id":"s1","attributes":)" + json + "}}";
    const auto screenshot = ImporterFacts::makeScreenshot(document(body).data.first());
    QCOMPARE(screenshot.id, QStringLiteral("s1"));
    QCOMPARE(screenshot.width, width);
    QCOMPARE(screenshot.height, height);
    QCOMPARE(screenshot.templateURL.value_or("-"), templateURL);
    QCOMPARE(screenshot.deliveryState.value_or("-"), deliveryState);
}

void TestImporterFacts::locales()
{
    // The entries are deliberately out of order and one has no locale, so the expected order below
    // can't come from simply copying the document.
    const Document versionDoc = document(R"({"data":[
        {"type":"appStoreVersionLocalizations","id":"v-fr","attributes":{"locale":"fr-FR","description":"Bonjour","keywords":""}},
        {"type":"appStoreVersionLocalizations","id":"v-en","attributes":{"locale":"en-US","description":"Hello","supportUrl":"https://s","marketingUrl":"https://m","whatsNew":"New","promotionalText":"Promo"}},
        {"type":"appStoreVersionLocalizations","id":"v-none","attributes":{"description":"No locale"}},
        {"type":"appStoreVersionLocalizations","id":"v-de","attributes":{"locale":"de-DE","description":"Hallo"}}]})");
    const Document infoDoc = document(R"({"data":[
        {"type":"appInfoLocalizations","id":"i-en","attributes":{"locale":"en-US","name":"App","subtitle":"Sub","privacyPolicyUrl":"https://p"}},
        {"type":"appInfoLocalizations","id":"i-it","attributes":{"locale":"it","name":"Applicazione"}},
        {"type":"appInfoLocalizations","id":"i-de","attributes":{"locale":"de-DE","subtitle":7}}]})");
    ImportedListing::ScreenshotSet set{"set", "APP_IPHONE_67", {}};
    // Screenshot sets are keyed by the id of the version localization, not by the locale code, so
    // a locale found only in the app info has none.
    const QHash<QString, QList<ImportedListing::ScreenshotSet>> sets{{"v-en", {set}}};

    // Entries from the two lists are merged by locale code. English and German occur in both,
    // French only in the version list and Italian only in the info list.
    const auto locales = ImporterFacts::buildLocales(versionDoc.data, infoDoc.data, sets, "en-US");
    QStringList codes;
    for (const auto &locale : locales)
        codes.append(locale.code);
    // The primary locale comes first and the others follow in ascending order. An entry without a
    // locale is kept under "?", which sorts before letters. Four version entries and three info
    // entries share two codes, leaving five.
    QCOMPARE(codes, (QStringList{"en-US", "?", "de-DE", "fr-FR", "it"}));

    const auto &english = locales.at(0);
    QCOMPARE(english.versionLocalizationID, std::optional<QString>("v-en"));
    QCOMPARE(english.infoLocalizationID, std::optional<QString>("i-en"));
    QCOMPARE(english.name, std::optional<QString>("App"));
    QCOMPARE(english.privacyPolicyURL, std::optional<QString>("https://p"));
    QCOMPARE(english.supportURL, std::optional<QString>("https://s"));
    QCOMPARE(english.marketingURL, std::optional<QString>("https://m"));
    QCOMPARE(english.whatsNew, std::optional<QString>("New"));
    QCOMPARE(english.promotionalText, std::optional<QString>("Promo"));
    QCOMPARE(english.screenshotSets, QList<ImportedListing::ScreenshotSet>{set});

    const auto &german = locales.at(2);
    QCOMPARE(german.description, std::optional<QString>("Hallo"));
    QVERIFY(!german.subtitle); // mistyped reads as missing
    QVERIFY(!german.name);

    const auto &french = locales.at(3);
    // The optional must hold a value here: keywords that are present but empty are kept apart from
    // keywords that are missing.
    QCOMPARE(french.keywords, std::optional<QString>(QString()));
    QVERIFY(!french.infoLocalizationID);
    QVERIFY(french.screenshotSets.isEmpty());

    const auto &italian = locales.at(4);
    QVERIFY(!italian.versionLocalizationID);
    QCOMPARE(italian.name, std::optional<QString>("Applicazione"));
    QVERIFY(italian.screenshotSets.isEmpty());
}

void TestImporterFacts::commerceItems()
{
    const Document purchases = document(R"({"data":[
        {"type":"inAppPurchases","id":"p1","attributes":{"name":"Coins","productId":"app.coins","inAppPurchaseType":"CONSUMABLE","state":"APPROVED"}},
        {"type":"inAppPurchases","id":"p2","attributes":{"productId":"app.pro","inAppPurchaseType":"NON_CONSUMABLE","state":"READY_TO_SUBMIT"}}]})");
    // The subscriptions are in the included list, mixed with a localization that must not become
    // an item. The two groups don't become items either.
    const Document groups = document(R"({"data":[
        {"type":"subscriptionGroups","id":"g1","attributes":{"referenceName":"Premium"}},
        {"type":"subscriptionGroups","id":"g2","attributes":{"referenceName":"Family"}}],
        "included":[
        {"type":"subscriptions","id":"s1","attributes":{"name":"Monthly","productId":"app.m","state":"APPROVED","subscriptionPeriod":"ONE_MONTH"}},
        {"type":"subscriptionGroupLocalizations","id":"x"},
        {"type":"subscriptions","id":"s2","attributes":{"name":"Yearly","productId":"app.y","state":"APPROVED","subscriptionPeriod":"ONE_YEAR"}},
        {"type":"subscriptions","id":"s3","attributes":{"name":"Family","productId":"app.f","state":"MISSING_METADATA"}}]})");

    const auto items = ImporterFacts::commerceItems(purchases, groups);
    // Two purchases plus three subscriptions make five, with the purchases first and the
    // subscriptions in their included order.
    QCOMPARE(items.size(), 5);
    QCOMPARE(items.at(0), (ImportedListing::CommerceItem{"p1", "Coins", "app.coins", "CONSUMABLE", "APPROVED", std::nullopt}));
    QCOMPARE(items.at(1).name, QString()); // no name attribute
    // The type AUTO_RENEWABLE does not occur in the fixture; it is supplied for subscriptions by
    // the code under test.
    QCOMPARE(items.at(2), (ImportedListing::CommerceItem{"s1", "Monthly", "app.m", "AUTO_RENEWABLE", "APPROVED", "ONE_MONTH"}));
    QCOMPARE(items.at(3).id, QStringLiteral("s2"));
    QCOMPARE(items.at(4).period, std::nullopt);

    // Either document may be absent, and the items of the other are still returned.
    QCOMPARE(ImporterFacts::commerceItems(std::nullopt, groups).size(), 3);
    QCOMPARE(ImporterFacts::commerceItems(purchases, std::nullopt).size(), 2);
}

void TestImporterFacts::reviewContactName_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QString>("name"); // "-" for absent

    QTest::newRow("both") << QByteArray(R"({"contactFirstName":"Evan","contactLastName":"Bacon"})") << "Evan Bacon";
    // A missing part is dropped together with the joining space, so the result is "Doe" and not "
    // Doe".
    QTest::newRow("last only") << QByteArray(R"({"contactLastName":"Doe"})") << "Doe";
    QTest::newRow("neither") << QByteArray(R"({"contactEmail":"a@b.c"})") << "-";
    // Only missing parts are dropped. Two parts that are present but empty are still joined, which
    // leaves the single space.
    QTest::newRow("both empty") << QByteArray(R"({"contactFirstName":"","contactLastName":""})") << " ";
}

void TestImporterFacts::reviewContactName()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QString, name);
    // The version only points to its review detail by type and id; the attributes are in the
    // included list. Both ends need the same pair, "appStoreReviewDetails" and "d", for the lookup
    // to succeed.
    const Document doc = document(R"({"data":[{"type":"appStoreVersions","id":"v","attributes":{"appStoreState":"PREPARE_FOR_SUBMISSION"},
        "relationships":{"appStoreReviewDetail":{"data":{"type":"appStoreReviewDetails","id":"d"}}}}],
        "included":[{"type":"appStoreReviewDetails","id":"d","attributes":)" + attributes + "}]}");
    const Document infos = document(R"({"data":[{"type":"appInfos","id":"i"}]})");
    const auto facts = ImporterFacts::submission(doc, *ImporterFacts::chooseVersion(doc), infos, infos.data.first(),
                                                 Resource{"apps", "a", {}, {}});
    QCOMPARE(facts.reviewContactName.value_or("-"), name);
    // The id is set in every row, even where no name can be formed.
    QCOMPARE(facts.reviewDetailID, std::optional<QString>("d"));
}

void TestImporterFacts::buildAndReviewDetails()
{
    const Document doc = document(R"({"data":[{"type":"appStoreVersions","id":"v","attributes":{"versionString":"2.0","appVersionState":"PREPARE_FOR_SUBMISSION"},
        "relationships":{"build":{"data":{"type":"builds","id":"b"}},"appStoreReviewDetail":{"data":{"type":"appStoreReviewDetails","id":"d"}}}}],
        "included":[{"type":"builds","id":"b","attributes":{"version":"225","processingState":"VALID","usesNonExemptEncryption":false}},
        {"type":"appStoreReviewDetails","id":"d","attributes":{"contactPhone":"+1-555","contactEmail":"r@x.com","demoAccountName":null,"demoAccountRequired":false,"notes":""}}]})");
    const Document infos = document(R"({"data":[{"type":"appInfos","id":"i"}]})");
    const Resource app{"apps", "a", QJsonObject{{"contentRightsDeclaration", "USES_THIRD_PARTY_CONTENT"}}, {}};
    const auto facts = ImporterFacts::submission(doc, *ImporterFacts::chooseVersion(doc), infos, infos.data.first(), app);
    // The naming crosses over: buildVersion is the version string of the app version, "2.0", while
    // the build's own version attribute, "225", becomes buildNumber.
    QCOMPARE(facts.buildVersion, std::optional<QString>("2.0"));
    QCOMPARE(facts.buildNumber, std::optional<QString>("225"));
    QCOMPARE(facts.buildState, std::optional<QString>("VALID"));
    // An explicit false must survive as an answer, since an empty optional would mean that nothing
    // was declared.
    QCOMPARE(facts.usesNonExemptEncryption, std::optional<bool>(false));
    QCOMPARE(facts.reviewContactPhone, std::optional<QString>("+1-555"));
    QCOMPARE(facts.reviewContactEmail, std::optional<QString>("r@x.com"));
    QCOMPARE(facts.demoAccountRequired, std::optional<bool>(false));
    // A JSON null reads as absent, unlike the false just above.
    QVERIFY(!facts.demoAccountName);
    QCOMPARE(facts.reviewNotes, std::optional<QString>(QString()));
    QCOMPARE(facts.contentRights, std::optional<QString>("USES_THIRD_PARTY_CONTENT"));
}

void TestImporterFacts::ageRating()
{
    // 20 answered (false, 0 and "" count), lootBox null, socialMedia and violenceRealistic missing.
    QJsonObject attributes;
    // Every question starts out answered, so a change to the key list alters the expected counts
    // below and shows up here.
    for (const QString &key : ImporterFacts::ageRatingQuestionKeys())
        attributes.insert(key, QStringLiteral("NONE"));
    attributes.insert("gambling", false);
    attributes.insert("contests", 0);
    attributes.insert("advertising", "");
    attributes.insert("lootBox", QJsonValue::Null);
    attributes.remove("socialMedia");
    attributes.remove("violenceRealistic");
    // This null does not appear among the unanswered questions, so the age band is not one of the
    // counted keys.
    attributes.insert("kidsAgeBand", QJsonValue::Null);
    const QJsonObject body{
        {"data", QJsonArray{QJsonObject{{"type", "appInfos"}, {"id", "i"},
                                        {"relationships", QJsonObject{{"ageRatingDeclaration",
                                                                       QJsonObject{{"data", QJsonObject{{"type", "ageRatingDeclarations"}, {"id", "r"}}}}}}}}}},
        {"included", QJsonArray{QJsonObject{{"type", "ageRatingDeclarations"}, {"id", "r"}, {"attributes", attributes}}}}};
    const Document infos = document(QJsonDocument(body).toJson());
    const Document doc = versions({"1|PREPARE_FOR_SUBMISSION|2024"});
    const auto facts = ImporterFacts::submission(doc, *ImporterFacts::chooseVersion(doc), infos, infos.data.first(),
                                                 Resource{"apps", "a", {}, {}});
    // Of 23 questions one is null and two are removed, which leaves 20 answered. The unanswered
    // keys are compared as a list, so their order is checked too.
    QCOMPARE(facts.ageRatingQuestions, std::optional<qint64>(23));
    QCOMPARE(facts.ageRatingAnswered, std::optional<qint64>(20));
    QCOMPARE(facts.ageRatingUnanswered, std::optional<QStringList>({"lootBox", "socialMedia", "violenceRealistic"}));

    // The declaration exists but has no attributes, so all 23 questions count as unanswered. With
    // no declaration at all the counts stay unset, as releaseFlags() checks.
    const Document bare = document(R"({"data":[{"type":"appInfos","id":"i","relationships":{"ageRatingDeclaration":{"data":{"type":"ageRatingDeclarations","id":"r"}}}}],
        "included":[{"type":"ageRatingDeclarations","id":"r"}]})");
    const auto none = ImporterFacts::submission(doc, *ImporterFacts::chooseVersion(doc), bare, bare.data.first(),
                                                Resource{"apps", "a", {}, {}});
    QCOMPARE(none.ageRatingAnswered, std::optional<qint64>(0));
    QCOMPARE(none.ageRatingUnanswered->size(), 23);
}

void TestImporterFacts::basePrice_data()
{
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<QString>("price"); // "-" for absent

    // A price with a null end date is the current one, so the first entry is passed over and the
    // second leads through point p2 to 2.99.
    QTest::newRow("second is current")
        << QByteArray(R"([{"type":"appPrices","id":"1","attributes":{"endDate":"2024-03-01"},"relationships":{"appPricePoint":{"data":{"type":"appPricePoints","id":"p1"}}}},
                         {"type":"appPrices","id":"2","attributes":{"endDate":null},"relationships":{"appPricePoint":{"data":{"type":"appPricePoints","id":"p2"}}}}])")
        << "2.99";
    // When no price is open-ended the first in the document is used, not the one that ended last,
    // hence 0.99 from p1.
    QTest::newRow("all ended: the first")
        << QByteArray(R"([{"type":"appPrices","id":"1","attributes":{"endDate":"2024-03-01"},"relationships":{"appPricePoint":{"data":{"type":"appPricePoints","id":"p1"}}}},
                         {"type":"appPrices","id":"2","attributes":{"endDate":"2024-04-01"},"relationships":{"appPricePoint":{"data":{"type":"appPricePoints","id":"p2"}}}}])")
        << "0.99";
    QTest::newRow("no attributes is current")
        << QByteArray(R"([{"type":"appPrices","id":"1","attributes":{"endDate":"2024-03-01"},"relationships":{"appPricePoint":{"data":{"type":"appPricePoints","id":"p1"}}}},
                         {"type":"appPrices","id":"2","relationships":{"appPricePoint":{"data":{"type":"appPricePoints","id":"p2"}}}}])")
        << "2.99";
    QTest::newRow("no price point") << QByteArray(R"([{"type":"appPrices","id":"1"}])") << "-";
    QTest::newRow("no prices") << QByteArray("[]") << "-";
}

void TestImporterFacts::basePrice()
{
    QFETCH(QByteArray, prices);
    QFETCH(QString, price);
    // Both price points are included for every row, so an absent result comes from the price list
    // or its missing link, not from a missing point.
    const Document doc = document(R"({"data":)" + prices + R"(,"included":[
        {"type":"appPricePoints","id":"p1","attributes":{"customerPrice":"0.99"}},
        {"type":"appPricePoints","id":"p2","attributes":{"customerPrice":"2.99"}}]})");
    QCOMPARE(ImporterFacts::basePrice(doc).value_or("-"), price);
}

void TestImporterFacts::baseCurrencyAndAvailability()
{
    // The currency comes from the included territory, not from the schedule itself; without an
    // included list there is none.
    QCOMPARE(ImporterFacts::baseCurrency(document(R"({"data":{"type":"appPriceSchedules","id":"1"},
        "included":[{"type":"territories","id":"USA","attributes":{"currency":"USD"}}]})")),
             std::optional<QString>("USD"));
    QVERIFY(!ImporterFacts::baseCurrency(document(R"({"data":{"type":"appPriceSchedules","id":"1"}})")));

    QJsonArray data;
    // Indexes 0 to 2 are unavailable and 3 to 174 are available, so 172 of these 175 count.
    for (int i = 0; i < 175; ++i)
        data.append(QJsonObject{{"type", "territoryAvailabilities"}, {"id", QString::number(i)},
                                {"attributes", QJsonObject{{"available", i >= 3}}}});
    // The text "true" is not a JSON boolean and must not count; if it were converted, the total
    // would be 173.
    data.append(QJsonObject{{"type", "territoryAvailabilities"}, {"id", "odd"}, {"attributes", QJsonObject{{"available", "true"}}}});
    const Document doc = document(QJsonDocument(QJsonObject{{"data", data}}).toJson());
    QCOMPARE(ImporterFacts::availableTerritories(doc.data), qint64(172));
}

void TestImporterFacts::reviewSubmissionState()
{
    QCOMPARE(ImporterFacts::reviewSubmissionState(document(R"({"data":[
        {"type":"reviewSubmissions","id":"1","attributes":{"state":"READY_FOR_REVIEW","platform":"IOS"}},
        {"type":"reviewSubmissions","id":"2","attributes":{"state":"COMPLETE"}}]})")),
             std::optional<QString>("READY_FOR_REVIEW"));
    // A list without submissions and a missing document both give no state.
    QVERIFY(!ImporterFacts::reviewSubmissionState(document(R"({"data":[]})")));
    QVERIFY(!ImporterFacts::reviewSubmissionState(std::nullopt));
}

// This main creates a QCoreApplication, so the tests run without a display. The moc include has to
// follow the class, because a Q_OBJECT class defined in a source file gets its meta-object code
// compiled into that same file.
QTEST_GUILESS_MAIN(TestImporterFacts)
#include "tst_importerfacts.moc"
