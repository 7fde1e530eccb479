#include "ImportedListing.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

class TestImportedListing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void imageURL_data();
    void imageURL();
    void imageURLWithoutTemplate();
    void submissionInitWritesOnlyFlags();
    void submissionRoundTrip();
    void submissionDecoding_data();
    void submissionDecoding();
    void commerceDecoding_data();
    void commerceDecoding();
    void commerceListRoundTrip();
    void equality();
};

using Screenshot = ImportedListing::Screenshot;

static Screenshot shot(qint64 width, qint64 height, const QString &templateURL)
{
    Screenshot screenshot;
    screenshot.id = QStringLiteral("s1");
    screenshot.width = width;
    screenshot.height = height;
    screenshot.templateURL = templateURL;
    return screenshot;
}

void TestImportedListing::imageURL_data()
{
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<QString>("templateURL");
    QTest::addColumn<std::optional<qint64>>("asked");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected"); // empty: no URL

    const QString tpl = QStringLiteral("https://is1-ssl.mzstatic.com/image/thumb/a.png/{w}x{h}bb.{f}");
    QTest::newRow("scaled to 600") << qint64(1290) << qint64(2796) << tpl << std::optional<qint64>(600) << "png"
                                   << "https://is1-ssl.mzstatic.com/image/thumb/a.png/600x1300bb.png";
    QTest::newRow("full size") << qint64(1290) << qint64(2796) << tpl << std::optional<qint64>() << "png"
                               << "https://is1-ssl.mzstatic.com/image/thumb/a.png/1290x2796bb.png";
    QTest::newRow("half rounds up") << qint64(2) << qint64(3) << tpl << std::optional<qint64>(1) << "jpg"
                                    << "https://is1-ssl.mzstatic.com/image/thumb/a.png/1x2bb.jpg";
    QTest::newRow("zero width counts as one") << qint64(0) << qint64(100) << tpl << std::optional<qint64>(50) << "png"
                                              << "https://is1-ssl.mzstatic.com/image/thumb/a.png/50x5000bb.png";
    QTest::newRow("no stored size") << qint64(0) << qint64(0) << tpl << std::optional<qint64>() << "png"
                                    << "https://is1-ssl.mzstatic.com/image/thumb/a.png/0x0bb.png";
    QTest::newRow("no placeholders") << qint64(10) << qint64(10) << "https://example.com/fixed.png"
                                     << std::optional<qint64>(5) << "png" << "https://example.com/fixed.png";
    QTest::newRow("placeholder twice") << qint64(10) << qint64(20) << "https://example.com/{w}/{w}x{h}.{f}"
                                       << std::optional<qint64>(5) << "webp" << "https://example.com/5/5x10.webp";
    QTest::newRow("height overflows") << qint64(1) << std::numeric_limits<qint64>::max() << tpl
                                      << std::optional<qint64>(4) << "png" << QString();
    QTest::newRow("not a URL") << qint64(1) << qint64(1) << "http://exa mple.com/{w}" << std::optional<qint64>()
                               << "png" << QString();
    QTest::newRow("empty template") << qint64(1) << qint64(1) << QString() << std::optional<qint64>() << "png"
                                    << QString();
}

void TestImportedListing::imageURL()
{
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(QString, templateURL);
    QFETCH(std::optional<qint64>, asked);
    QFETCH(QString, format);
    QFETCH(QString, expected);

    const auto url = shot(width, height, templateURL).imageURL(asked, format);
    if (expected.isEmpty())
        QVERIFY(!url.has_value());
    else
        QCOMPARE(url.value_or(QUrl()).toString(), expected);
}

void TestImportedListing::imageURLWithoutTemplate()
{
    Screenshot screenshot = shot(1290, 2796, QString());
    screenshot.templateURL.reset();
    QVERIFY(!screenshot.imageURL(600, QStringLiteral("png")).has_value());
    QVERIFY(!screenshot.imageURL(std::nullopt, QStringLiteral("jpg")).has_value());
}

void TestImportedListing::submissionInitWritesOnlyFlags()
{
    const QJsonObject json = ImportedListing::Submission(false, false).toJson();
    QCOMPARE(json, QJsonObject({{"everReleased", false}, {"isUpdate", false}}));
}

void TestImportedListing::submissionRoundTrip()
{
    ImportedListing::Submission submission(true, true);
    submission.buildVersion = QStringLiteral("2.1");
    submission.buildNumber = QStringLiteral("214");
    submission.buildState = QStringLiteral("VALID");
    submission.usesNonExemptEncryption = false;
    submission.reviewContactName = QStringLiteral("Ana Ruiz");
    submission.reviewContactEmail = QStringLiteral("ana@example.com");
    submission.reviewContactPhone = QStringLiteral("+34 600 000 000");
    submission.demoAccountRequired = true;
    submission.demoAccountName = QStringLiteral("demo");
    submission.reviewNotes = QStringLiteral("Tap “Start”.");
    submission.reviewDetailID = QStringLiteral("rd-1");
    submission.ageRatingAnswered = 21;
    submission.ageRatingQuestions = 23;
    submission.ageRatingUnanswered = QStringList{QStringLiteral("gambling"), QStringLiteral("lootBox")};
    submission.contentRights = QStringLiteral("DOES_NOT_USE_THIRD_PARTY_CONTENT");
    submission.basePrice = QStringLiteral("2.99");
    submission.baseCurrency = QStringLiteral("USD");
    submission.availableTerritories = 175;

    const QJsonObject json = submission.toJson();
    QCOMPARE(json.size(), 20);
    QCOMPARE(json.value("ageRatingQuestions").toInteger(), 23);
    QCOMPARE(json.value("usesNonExemptEncryption"), QJsonValue(false));
    // Through text, as the store keeps it.
    const QJsonDocument reread = QJsonDocument::fromJson(QJsonDocument(json).toJson(QJsonDocument::Compact));
    const auto read = ImportedListing::Submission::fromJson(reread.object());
    QVERIFY(read);
    QCOMPARE(*read, submission);
}

void TestImportedListing::submissionDecoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");

    QTest::newRow("flags only") << QByteArray(R"({"everReleased":true,"isUpdate":false})") << true;
    QTest::newRow("without isUpdate") << QByteArray(R"({"everReleased":true})") << false;
    QTest::newRow("null everReleased") << QByteArray(R"({"everReleased":null,"isUpdate":false})") << false;
    QTest::newRow("null base price") << QByteArray(R"({"everReleased":true,"isUpdate":false,"basePrice":null})") << true;
    QTest::newRow("territories as text")
        << QByteArray(R"({"everReleased":true,"isUpdate":false,"availableTerritories":"175"})") << false;
    QTest::newRow("fractional count")
        << QByteArray(R"({"everReleased":true,"isUpdate":false,"ageRatingAnswered":2.5})") << false;
    QTest::newRow("flag as number") << QByteArray(R"({"everReleased":1,"isUpdate":false})") << false;
    QTest::newRow("unanswered with a number")
        << QByteArray(R"({"everReleased":true,"isUpdate":false,"ageRatingUnanswered":["a",3]})") << false;
    QTest::newRow("unknown member ignored")
        << QByteArray(R"({"isUpdate":false,"somethingNew":[1],"everReleased":false})") << true;
    QTest::newRow("not an object") << QByteArray(R"([true,false])") << false;
}

void TestImportedListing::submissionDecoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodes);
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonValue value = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    const auto submission = ImportedListing::Submission::fromJson(value);
    QCOMPARE(submission.hasValue(), decodes);
    if (submission)
        QVERIFY(!submission->basePrice.has_value());
}

void TestImportedListing::commerceDecoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<bool>("hasPeriod");

    QTest::newRow("in-app purchase")
        << QByteArray(R"({"id":"1","name":"Pro","productID":"app.pro","kind":"NON_CONSUMABLE","state":"APPROVED"})")
        << true << false;
    QTest::newRow("subscription")
        << QByteArray(R"({"id":"2","name":"Monthly","productID":"app.m","kind":"AUTO_RENEWABLE","state":"APPROVED","period":"ONE_MONTH"})")
        << true << true;
    QTest::newRow("null period")
        << QByteArray(R"({"id":"1","name":"Pro","productID":"p","kind":"CONSUMABLE","state":"APPROVED","period":null})")
        << true << false;
    QTest::newRow("without kind")
        << QByteArray(R"({"id":"1","name":"Pro","productID":"app.pro","state":"APPROVED"})") << false << false;
    QTest::newRow("null name")
        << QByteArray(R"({"id":"1","name":null,"productID":"p","kind":"CONSUMABLE","state":"APPROVED"})") << false << false;
    QTest::newRow("numeric id")
        << QByteArray(R"({"id":1,"name":"Pro","productID":"p","kind":"CONSUMABLE","state":"APPROVED"})") << false << false;
    QTest::newRow("period as number")
        << QByteArray(R"({"id":"1","name":"Pro","productID":"p","kind":"CONSUMABLE","state":"APPROVED","period":1})")
        << false << false;
}

void TestImportedListing::commerceDecoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodes);
    QFETCH(bool, hasPeriod);
    const auto item = ImportedListing::CommerceItem::fromJson(QJsonDocument::fromJson(json).object());
    QCOMPARE(item.hasValue(), decodes);
    if (item)
        QCOMPARE(item->period.has_value(), hasPeriod);
}

void TestImportedListing::commerceListRoundTrip()
{
    ImportedListing::CommerceItem purchase{"10", "Lifetime", "app.lifetime", "NON_CONSUMABLE", "APPROVED", std::nullopt};
    ImportedListing::CommerceItem monthly{"20", "Monthly", "app.monthly", "AUTO_RENEWABLE", "APPROVED", "ONE_MONTH"};
    const QList<ImportedListing::CommerceItem> items{purchase, monthly};
    const QJsonArray array = ImportedListing::CommerceItem::toJson(items);
    QVERIFY(!array.at(0).toObject().contains("period"));
    const auto read = ImportedListing::CommerceItem::listFromJson(array);
    QVERIFY(read);
    QCOMPARE(*read, items);

    QJsonArray broken = array;
    broken.append(QJsonObject{{"id", "30"}});
    QVERIFY(!ImportedListing::CommerceItem::listFromJson(broken).hasValue());
}

void TestImportedListing::equality()
{
    ImportedListing::Locale absent;
    absent.code = QStringLiteral("en-US");
    ImportedListing::Locale empty = absent;
    empty.keywords = QString();
    QVERIFY(absent != empty);

    ImportedListing a;
    a.importedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    a.locales = {absent};
    ImportedListing b = a;
    QVERIFY(a == b);
    b.requestCount = 1;
    QVERIFY(a != b);
    b = a;
    b.importedAt = a.importedAt.addMSecs(1);
    QVERIFY(a != b);
    b = a;
    b.importedAt = a.importedAt.toTimeZone(QTimeZone("Europe/Madrid"));
    QVERIFY(a == b); // same instant
}

QTEST_GUILESS_MAIN(TestImportedListing)
#include "tst_importedlisting.moc"
