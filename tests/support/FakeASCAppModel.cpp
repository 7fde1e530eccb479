/*
 * Plays App Store Connect for tests from a graph of resources held in memory. Builders put
 * resources into the graph and link them by relationship name, and install() hooks the model to
 * the peer, whose requests then arrive at answer(). From there reads go to document(), which
 * filters, sorts, pages and serialises, while writes go through write() to methods that change the
 * same graph, so a later read sees them. Uploads, report files, sales reports and code lists have
 * branches of their own. A parent must be in the graph before anything is linked to it, and
 * install() must run before addresses on the peer are handed out.
 */
#include "FakeASCAppModel.h"

#include "AppStoreConnectAPI.h"
#include "FakeAppStoreConnect.h"
#include "GzipFile.h"
#include "TestData.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <zlib.h>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSize>
#include <QTimer>
#include <QUrl>

namespace {

// The signature of a report file's address: fixed per name, secret to nobody but never to be logged.
QString reportSignature(const QString &name)
{
    // The result depends on the name alone, so nothing has to be stored: addReportFile() puts this
    // value into the address it returns, and reportFile() computes it again from the requested
    // name and compares. A change to the input here alters both sides together.
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8() + "report-host", QCryptographicHash::Sha256).toHex());
}

// Turns the description's answer, which may be none, into a plain yes or no. A relationship the
// description does not know counts as a list. Code that needs such a relationship to hold one item
// has to say so through relateOne(), as the placements do for their image or video.
bool isToMany(const QString &type, const QString &relationship)
{
    return AppStoreConnectAPI::shared().isToMany(type, relationship).value_or(true);
}

// What App Store Connect answers for an attribute a seed leaves out, where every recorded answer
// of the type carries a value (the recordings of the shared test data); null elsewhere, as Apple
// sends null for what is not set. Names and numbers (an app's name, a version string, a build
// number) are the seed's to give.
QJsonValue appleValue(const QString &type, const QString &name, const QJsonObject &given)
{
    // Only the types listed here have defaults, and a name that is absent from its type's object
    // ends as null at the end of the function. The table is consulted for attributes a seed leaves
    // out, so a value given by the seed wins even when it is an explicit null.
    static const QHash<QString, QJsonObject> values{
        {QStringLiteral("apps"), QJsonObject{{QStringLiteral("isOrEverWasMadeForKids"), false}}},
        {QStringLiteral("appStoreVersions"),
         QJsonObject{{QStringLiteral("platform"), QStringLiteral("IOS")},
                     {QStringLiteral("appStoreState"), QStringLiteral("PREPARE_FOR_SUBMISSION")},
                     {QStringLiteral("appVersionState"), QStringLiteral("PREPARE_FOR_SUBMISSION")},
                     {QStringLiteral("releaseType"), QStringLiteral("AFTER_APPROVAL")},
                     {QStringLiteral("downloadable"), true},
                     {QStringLiteral("createdDate"), QStringLiteral("2019-09-24T06:02:48-07:00")}}},
        {QStringLiteral("builds"),
         QJsonObject{{QStringLiteral("uploadedDate"), QStringLiteral("2021-02-02T04:00:19-08:00")},
                     {QStringLiteral("expired"), false},
                     {QStringLiteral("minOsVersion"), QStringLiteral("10.2")},
                     {QStringLiteral("computedMinMacOsVersion"), QStringLiteral("11.0")},
                     {QStringLiteral("computedMinVisionOsVersion"), QStringLiteral("1.0")},
                     {QStringLiteral("iconAssetToken"),
                      QJsonObject{{QStringLiteral("templateUrl"),
                                   QStringLiteral("https://is2-ssl.mzstatic.com/image/thumb/Purple114/v4/80/d3/39/"
                                                  "80d339cc-1ce8-0987-e3c0-25fc8de3275a/Icon-83.5@2x.png.png/{w}x{h}bb.{f}")},
                                  {QStringLiteral("width"), 167},
                                  {QStringLiteral("height"), 167}}},
                     {QStringLiteral("processingState"), QStringLiteral("VALID")},
                     {QStringLiteral("buildAudienceType"), QStringLiteral("APP_STORE_ELIGIBLE")},
                     {QStringLiteral("usesNonExemptEncryption"), false}}},
    };
    // Worked out before the table is consulted because the value depends on another attribute. The
    // seed's own upload date is used if it has one, otherwise the table's:
    // 2021-02-02T04:00:19-08:00 plus 90 days gives 2021-05-03T04:00:19-08:00.
    if (type == QStringLiteral("builds") && name == QStringLiteral("expirationDate")) {
        // A TestFlight build expires 90 days after its upload.
        const QDateTime uploaded = QDateTime::fromString(
            given.value(QStringLiteral("uploadedDate")).toString(values[type].value(QStringLiteral("uploadedDate")).toString()),
            Qt::ISODate);
        // An upload date that cannot be parsed leaves no base to count from, so the expiry becomes
        // null instead of an empty string.
        return uploaded.isValid() ? QJsonValue(uploaded.addDays(90).toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
    }
    // Each of the two states is derived from the other when a seed gives just one, so a test can
    // set either and read a matching pair. When neither is given, both fall through to the table,
    // where they are PREPARE_FOR_SUBMISSION.
    if (type == QStringLiteral("appStoreVersions")) {
        // The deprecated store state and the version state that replaced it name one state two ways.
        static const QHash<QString, QString> storeStateOf{
            {QStringLiteral("READY_FOR_DISTRIBUTION"), QStringLiteral("READY_FOR_SALE")},
            {QStringLiteral("PROCESSING_FOR_DISTRIBUTION"), QStringLiteral("PROCESSING_FOR_APP_STORE")},
        };
        // This table does not simply reverse the one above: four store states collapse into
        // READY_FOR_DISTRIBUTION. REMOVED_FROM_SALE becomes READY_FOR_DISTRIBUTION here, while
        // READY_FOR_DISTRIBUTION becomes READY_FOR_SALE in the other direction, so a round trip
        // can end in a different state.
        static const QHash<QString, QString> versionStateOf{
            {QStringLiteral("READY_FOR_SALE"), QStringLiteral("READY_FOR_DISTRIBUTION")},
            {QStringLiteral("PREORDER_READY_FOR_SALE"), QStringLiteral("READY_FOR_DISTRIBUTION")},
            {QStringLiteral("REMOVED_FROM_SALE"), QStringLiteral("READY_FOR_DISTRIBUTION")},
            {QStringLiteral("DEVELOPER_REMOVED_FROM_SALE"), QStringLiteral("READY_FOR_DISTRIBUTION")},
            {QStringLiteral("PROCESSING_FOR_APP_STORE"), QStringLiteral("PROCESSING_FOR_DISTRIBUTION")},
        };
        const QString versionState = given.value(QStringLiteral("appVersionState")).toString();
        const QString storeState = given.value(QStringLiteral("appStoreState")).toString();
        // A state without an entry in the table has the same name on both sides and passes through
        // as it is, as WAITING_FOR_REVIEW does. The check for an empty value keeps a version
        // without a version state on the default.
        if (name == QStringLiteral("appStoreState") && !versionState.isEmpty())
            return storeStateOf.value(versionState, versionState);
        if (name == QStringLiteral("appVersionState") && !storeState.isEmpty()) {
            const QString state = versionStateOf.value(storeState, storeState);
            // The enum of the description decides whether the derived name exists as a version
            // state. A store state that has no counterpart there is not passed on, and the
            // attribute takes the default from the table instead.
            const QJsonArray known = AppStoreConnectAPI::shared().schema(QStringLiteral("AppVersionState"))
                                         .value(QStringLiteral("enum"))
                                         .toArray();
            if (known.contains(state))
                return state;
        }
    }
    // An unknown type gives an empty object and an unknown name gives an undefined value.
    // Undefined is turned into null because inserting an undefined value into a QJsonObject
    // removes the key, and the attribute would then vanish from the answer instead of being sent
    // as null.
    const QJsonValue value = values.value(type).value(name);
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

// The attributes the public API has for the type, each one present as App Store Connect sends them.
QJsonObject publicAttributes(const QString &type, const QJsonObject &given)
{
    // The description's list of names drives the result, not the seed: a name it lacks is dropped,
    // and a name the seed omits is filled in by appleValue(). Since put() calls this for new and
    // for existing resources, replacing attributes also brings back the defaults of those left
    // out.
    const AppStoreConnectAPI &api = AppStoreConnectAPI::shared();
    if (api.resourceSchema(type).isEmpty())
        return given; // not an API type: the answer check reports it
    QJsonObject attributes;
    for (const QString &name : api.attributeNames(type))
        attributes.insert(name, given.contains(name) ? given.value(name) : appleValue(type, name, given));
    return attributes;
}

// Names and values are encoded separately, so a bracket, comma or ampersand inside them cannot be
// taken for a separator: "filter[territory]" with "USA,GBR" becomes
// "filter%5Bterritory%5D=USA%2CGBR". document() hands in fully decoded items for its self and next
// links, so nothing is encoded twice.
QString encodedQuery(const QList<std::pair<QString, QString>> &items)
{
    QStringList pairs;
    for (const auto &[name, value] : items)
        pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value)));
    return pairs.join(QLatin1Char('&'));
}

// Reads a recorded answer whose "data" may be a list or one object. The index picks from a list
// and is ignored for an object. An index past the end, or a file that does not parse, gives an
// empty object, which callers then see as empty ids and attributes.
QJsonObject firstResource(const QString &file, int index = 0)
{
    const QJsonDocument document = QJsonDocument::fromJson(TestData::read(file));
    const QJsonValue data = document.object().value(QStringLiteral("data"));
    return data.isArray() ? data.toArray().at(index).toObject() : data.toObject();
}

// Leaves out the recorded id, for callers that seed the recorded attributes under an id of their
// own.
QJsonObject realAttributes(const QString &file, int index = 0)
{
    return firstResource(file, index).value(QStringLiteral("attributes")).toObject();
}

// App Store Connect's territories with their currencies, in Apple's order.
const QList<std::pair<QString, QString>> &appleTerritories()
{
    // Built on first use and kept for the life of the process. The order of the ids counts:
    // addTerritories() returns them in it, seedEqualizations() lists prices in it, and
    // addRealisticApp() picks the territories without sales by their position.
    static const QList<std::pair<QString, QString>> territories = [] {
        // App Store Connect's territory ids; most of them price in US dollars.
        static const char *const ids[] = {
            "AFG", "ALB", "DZA", "AGO", "AIA", "ATG", "ARG", "ARM", "AUS", "AUT", "AZE", "BHS", "BHR", "BRB", "BLR", "BEL",
            "BLZ", "BEN", "BMU", "BTN", "BOL", "BIH", "BWA", "BRA", "VGB", "BRN", "BGR", "BFA", "KHM", "CMR", "CAN", "CPV",
            "CYM", "TCD", "CHL", "CHN", "COL", "COD", "COG", "CRI", "CIV", "HRV", "CYP", "CZE", "DNK", "DMA", "DOM", "ECU",
            "EGY", "SLV", "EST", "SWZ", "FJI", "FIN", "FRA", "GAB", "GMB", "GEO", "DEU", "GHA", "GRC", "GRD", "GTM", "GNB",
            "GUY", "HND", "HKG", "HUN", "ISL", "IND", "IDN", "IRQ", "IRL", "ISR", "ITA", "JAM", "JPN", "JOR", "KAZ", "KEN",
            "KOR", "XKS", "KWT", "KGZ", "LAO", "LVA", "LBN", "LBR", "LBY", "LTU", "LUX", "MAC", "MDG", "MWI", "MYS", "MDV",
            "MLI", "MLT", "MRT", "MUS", "MEX", "FSM", "MDA", "MNG", "MNE", "MSR", "MAR", "MOZ", "MMR", "NAM", "NRU", "NPL",
            "NLD", "NZL", "NIC", "NER", "NGA", "MKD", "NOR", "OMN", "PAK", "PLW", "PAN", "PNG", "PRY", "PER", "PHL", "POL",
            "PRT", "QAT", "ROU", "RWA", "KNA", "LCA", "VCT", "WSM", "STP", "SAU", "SEN", "SRB", "SYC", "SLE", "SGP", "SVK",
            "SVN", "SLB", "ZAF", "ESP", "LKA", "SUR", "SWE", "CHE", "TWN", "TJK", "TZA", "THA", "TON", "TTO", "TUN", "TUR",
            "TKM", "TCA", "UGA", "UKR", "ARE", "GBR", "USA", "URY", "UZB", "VUT", "VEN", "VNM", "YEM", "ZMB", "ZWE"};
        // Territories without an entry here get USD further down, so each id in the list ends up
        // with a currency. isAppleTerritory() depends on that, because it takes an empty currency
        // to mean that the id is unknown.
        static const QHash<QString, QString> currencies = {
            {"AUS", "AUD"}, {"BRA", "BRL"}, {"CAN", "CAD"}, {"CHE", "CHF"}, {"CHN", "CNY"}, {"DNK", "DKK"}, {"GBR", "GBP"},
            {"IND", "INR"}, {"JPN", "JPY"}, {"KOR", "KRW"}, {"MEX", "MXN"}, {"NOR", "NOK"}, {"POL", "PLN"}, {"SWE", "SEK"},
            {"TUR", "TRY"}, {"ZAF", "ZAR"}, {"AUT", "EUR"}, {"BEL", "EUR"}, {"DEU", "EUR"}, {"ESP", "EUR"}, {"FIN", "EUR"},
            {"FRA", "EUR"}, {"GRC", "EUR"}, {"IRL", "EUR"}, {"ITA", "EUR"}, {"NLD", "EUR"}, {"PRT", "EUR"}};
        QList<std::pair<QString, QString>> list;
        for (const char *id : ids)
            list.append({QLatin1String(id), currencies.value(QLatin1String(id), QStringLiteral("USD"))});
        return list;
    }();
    return territories;
}

// The currency of one of Apple's territories; empty for an id that is no territory.
QString appleCurrency(const QString &id)
{
    // Indexes the list by id once, since territory checks run for each item of a write and a scan
    // of the whole list would repeat each time.
    static const QHash<QString, QString> currencies = [] {
        QHash<QString, QString> byID;
        for (const auto &[territory, currency] : appleTerritories())
            byID.insert(territory, currency);
        return byID;
    }();
    return currencies.value(id);
}

bool isAppleTerritory(const QString &id)
{
    // Works because no listed territory has an empty currency. An empty id is not in the index
    // either, so it is refused like any other unknown one.
    return !appleCurrency(id).isEmpty();
}

// The US dollar prices of Apple's ladder of price points, cheapest first: 10 cents apart up to
// $10, then 50 cents up to $50, $1 up to $200, $5 up to $1,000, $10 up to $2,000 and $50 up to
// $10,000, each ending in .99 (.x9 below $10).
const QList<double> &ladderDollars()
{
    // Prices are counted in whole cents, half dollars and dollars and converted at the end, so
    // rounding errors do not pile up along the ladder. The bands give 98 prices up to 9.99, 80 up
    // to 49.99 and 570 above, 748 in all. A tier elsewhere in this code is an index into this
    // list.
    static const QList<double> dollars = [] {
        QList<double> list;
        for (int cents = 29; cents <= 999; cents += 10)
            list.append(cents / 100.0);
        // $10.49, $10.99 … $49.99 in half dollars; then whole steps, each ending in .99.
        for (int half = 21; half <= 100; ++half)
            list.append(half / 2.0 - 0.01);
        // Each band leaves out its own starting price because the band before it ended there. The
        // half dollar loop closes with 100 / 2 - 0.01 = 49.99, and the first band then opens at 51
        // - 0.01 = 50.99. Starting at "from" would list 49.99 twice and shift each tier after it.
        const struct {
            int from, to, step;
        } bands[] = {{50, 200, 1}, {200, 1000, 5}, {1000, 2000, 10}, {2000, 10000, 50}};
        for (const auto &band : bands) {
            for (int price = band.from + band.step; price <= band.to; price += band.step)
                list.append(price - 0.01);
        }
        return list;
    }();
    return dollars;
}

// Apple's ladder in a currency, as Apple writes it: the customer prices and the proceeds (85 %),
// rounded the way Apple's price tables end (.99, or a round figure in currencies without cents),
// each dearer than the one before.
const QList<std::pair<QString, QString>> &ladderIn(const QString &currency)
{
    // The rate multiplies a dollar price into the local one. The step chooses between two ways of
    // rounding: 0 stands for prices that end in a cent short of a round figure, any other value
    // for whole prices in multiples of that step.
    struct Rate {
        double perDollar;
        double step; // 0: prices with cents
    };
    static const QHash<QString, Rate> rates{
        {QStringLiteral("AUD"), {1.5, 0}},  {QStringLiteral("BRL"), {5, 0}},    {QStringLiteral("CAD"), {1.4, 0}},
        {QStringLiteral("CHF"), {1, 0}},    {QStringLiteral("CNY"), {7, 1}},    {QStringLiteral("DKK"), {7, 0}},
        {QStringLiteral("GBP"), {1, 0}},    {QStringLiteral("INR"), {90, 1}},   {QStringLiteral("JPY"), {150, 10}},
        {QStringLiteral("KRW"), {1500, 100}}, {QStringLiteral("MXN"), {18, 1}}, {QStringLiteral("NOK"), {11, 0}},
        {QStringLiteral("PLN"), {4, 0}},    {QStringLiteral("SEK"), {11, 0}},   {QStringLiteral("TRY"), {35, 1}},
        {QStringLiteral("ZAR"), {18, 1}},   {QStringLiteral("EUR"), {1, 0}},
    };
    // One ladder per currency is computed and kept. The function returns a reference into this
    // hash, and inserting another currency may move its entries, so a caller should copy what it
    // needs before it asks for a second ladder. ladderPoint() copies the pair it reads.
    static QHash<QString, QList<std::pair<QString, QString>>> ladders;
    auto known = ladders.constFind(currency);
    if (known != ladders.cend())
        return *known;
    // USD has no entry in the table and takes this fallback, which leaves the dollar prices
    // unchanged: 0.29 gives round(0.30 / 0.1) * 0.1 - 0.01 = 0.29. A currency the table does not
    // know is priced the same way.
    const Rate rate = rates.value(currency, Rate{1, 0});
    QList<std::pair<QString, QString>> ladder;
    double previous = 0;
    for (const double dollars : ladderDollars()) {
        const double local = dollars * rate.perDollar;
        if (rate.step == 0) {
            // Steps of 10 cents below 10, of 50 cents below 50, whole ones above, each a cent short.
            const double precision = local < 10 ? 0.1 : local < 50 ? 0.5 : 1;
            // Adding a cent moves the price onto the round grid, and taking it off after rounding
            // restores the ending in 9. In AUD, 0.29 dollars are 0.435; 0.445 / 0.1 rounds to 4,
            // and the price becomes 0.39.
            double price = std::round((local + 0.01) / precision) * precision - 0.01;
            // Different dollar prices can round to one local price where the grid gets coarser. In
            // AUD, 6.69 and 6.79 dollars both round to 9.99, so the second moves up a step to
            // 10.49. The 0.001 absorbs floating point noise, which could otherwise make two equal
            // prices look different.
            if (price <= previous + 0.001)
                price = previous + precision;
            previous = price;
            // Proceeds are 85 % of the price, cut down to whole cents: 0.99 * 85 = 84.15 gives
            // 0.84. The tiny addend keeps a product that lands a hair below a whole number from
            // losing a cent.
            ladder.append({QString::number(price, 'f', 2), QString::number(std::floor(price * 85 + 1e-6) / 100, 'f', 2)});
        } else {
            // Rounds to a multiple of the step. For CNY at 7 to the dollar, 0.39 dollars are 2.73
            // and become 3; 0.49 dollars are 3.43 and would be 3 again, so the check below lifts
            // them to 4. Without it two tiers would share a price.
            double price = std::round(local / rate.step) * rate.step;
            if (price <= previous)
                price = previous + rate.step;
            previous = price;
            ladder.append({QString::number(price, 'f', 0), QString::number(std::floor(price * 0.85), 'f', 0)});
        }
    }
    return *ladders.insert(currency, ladder);
}

// Apple's ids of price points are base64 of the product, the territory and the price tier.
QString ladderPointID(const QString &ownerID, const QString &territory, qsizetype tier)
{
    // The same owner, territory and tier give the same id, which lets ladderPoint() see that a
    // point already exists without any index. Tier 0 is written as "10001". The URL form of base64
    // without padding contains no slash or equals sign, so the id fits into a path as one segment.
    const QByteArray id = QJsonDocument(QJsonObject{{QStringLiteral("s"), ownerID},
                                                    {QStringLiteral("t"), territory},
                                                    {QStringLiteral("p"), QString::number(10001 + tier)}})
                              .toJson(QJsonDocument::Compact)
                              .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QString::fromLatin1(id);
}

} // namespace

FakeASCAppModel::FakeASCAppModel(QObject *parent)
    : QObject(parent)
{
}

// Registers one handler for the API paths, the upload host and the report files; answer() tells
// them apart by path. The base address is read here once, and links, upload addresses and report
// addresses are built from it, so the peer needs its address before this call. The handlers hold a
// pointer to this model, which has to live as long as the peer may call them.
void FakeASCAppModel::install(FakeAppStoreConnect &peer)
{
    m_peer = &peer;
    m_base = peer.baseURL().toString();
    const auto handler = [this](const RecordedRequest &request) { return answer(request); };
    // All four methods lead to the same handler for each major path version. Which resource is
    // meant is read from the second path segment on, so "/v1/apps" and "/v2/apps" reach the same
    // data.
    for (const char *method : {"GET", "POST", "PATCH", "DELETE"}) {
        peer.handle(method, QStringLiteral("/v1/*"), handler);
        peer.handle(method, QStringLiteral("/v2/*"), handler);
        peer.handle(method, QStringLiteral("/v3/*"), handler);
    }
    // The upload host: addresses that carry their own authorisation, so no token may come with them.
    for (const char *method : {"PUT", "POST", "PATCH"})
        peer.handleOpen(method, QStringLiteral("/upload/*"), handler);
    // Report files behind pre-signed addresses, likewise.
    peer.handleOpen("GET", QStringLiteral("/reports/*"), handler);
    // Localizations seeded before the peer was known could not be registered at that time. This
    // loop catches up on them, and those added later register themselves.
    for (const Key &localization : m_byType.value(QStringLiteral("appStoreVersionLocalizations")))
        servePlacements(localization.id);
}

// Registers the exact address for one localization. Without a peer it does nothing, and install()
// repeats it for the localizations that exist by then, so seeding before or after install() gives
// the same routes.
void FakeASCAppModel::servePlacements(const QString &localizationID)
{
    if (!m_peer)
        return;
    m_peer->handle("GET", QStringLiteral("/v1/appStoreVersionLocalizations/%1/placements").arg(localizationID),
                   [this](const RecordedRequest &request) { return answer(request); });
}

namespace {

// A PNG of one colour, written by hand so that the fake stays free of Qt's image code.
QByteArray plainPng(int width, int height)
{
    // Writes one PNG chunk: length, four letter type, data and checksum, with the numbers in big
    // endian order. The type must have exactly four characters, as that many are read from it.
    const auto chunk = [](QByteArray &png, const char *type, const QByteArray &data) {
        // The length counts the data alone, without the type. An IEND chunk therefore has length
        // 0, although its checksum still covers the four letters.
        png.append(char(data.size() >> 24)).append(char(data.size() >> 16)).append(char(data.size() >> 8))
            .append(char(data.size()));
        // The checksum covers type and data together, so they are joined first and written in one
        // piece.
        const QByteArray typed = QByteArray(type, 4) + data;
        png.append(typed);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()));
        png.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
    };
    // Width and height take the first eight of the thirteen bytes. The last three stay zero, which
    // stands for the standard compression, the standard filtering and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8; // bits per channel
    header[9] = 2; // RGB
    // Each row starts with a filter byte, left at 0 for unfiltered, followed by three bytes per
    // pixel. A picture two pixels wide has rows of 7 bytes, and pixel x begins at 1 + 3 * x.
    QByteArray row(1 + 3 * width, '\0');
    for (int x = 0; x < width; ++x) {
        row[1 + 3 * x] = char(0x3b);
        row[2 + 3 * x] = char(0x82);
        row[3 + 3 * x] = char(0xf6);
    }
    QByteArray raw;
    raw.reserve(row.size() * height);
    for (int y = 0; y < height; ++y)
        raw.append(row);
    // compressBound() gives the largest size the packed data can reach, and compress() replaces it
    // with the size actually used. The buffer is cut to that afterwards; otherwise the IDAT chunk
    // would end in unused bytes.
    uLongf packedSize = compressBound(uLong(raw.size()));
    QByteArray packed(int(packedSize), '\0');
    compress(reinterpret_cast<Bytef *>(packed.data()), &packedSize, reinterpret_cast<const Bytef *>(raw.constData()),
             uLong(raw.size()));
    packed.resize(int(packedSize));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

} // namespace

// Lets the peer serve the screenshots itself. It needs install() first, and it must run before the
// screenshots are seeded: addScreenshot() reads the flag set here when it builds an address, so
// screenshots added earlier keep the address of the outside host.
void FakeASCAppModel::serveImages()
{
    Q_ASSERT(m_peer);
    m_servesImages = true;
    m_peer->handleOpen("GET", QStringLiteral("/images/*"), [this](const RecordedRequest &request) {
        // Matches the end of an image address after the caller has filled in the template
        // "{w}x{h}bb.{f}". A path ending in "/1290x2796bb.png" is answered with a picture of that
        // size; whatever stands before it, such as the id and file name, plays no part.
        static const QRegularExpression size(QStringLiteral("/(\\d+)x(\\d+)bb\\.(png|jpg)$"));
        const QRegularExpressionMatch match = size.match(request.path);
        if (!match.hasMatch())
            return ScriptedAnswer::text(404, "no such image");
        ScriptedAnswer answer;
        answer.headers = {{"Content-Type", "image/png"}};
        // One picture per size: drawing and packing a large one costs more than the answer's wait.
        const QString dimensions = match.captured(1) + u'x' + match.captured(2);
        auto known = m_images.constFind(dimensions);
        if (known == m_images.constEnd())
            known = m_images.insert(dimensions, plainPng(match.captured(1).toInt(), match.captured(2).toInt()));
        answer.body = *known;
        // Held back like every other answer, so an import's downloads pay the same latency.
        answer.delayMs = m_delayMs;
        return answer;
    });
}

// Creates a resource, or replaces the attributes of an existing one. On replacement its
// relationships and its place in the list of its type stay, while attributes not given return to
// their defaults. Nothing is linked here; that is up to the caller.
void FakeASCAppModel::put(const QString &type, const QString &id, const QJsonObject &attributes)
{
    const Key key{type, id};
    if (Resource *existing = find(key)) {
        existing->attributes = publicAttributes(type, attributes);
        return;
    }
    m_resources.insert(keyText(key), Resource{type, id, publicAttributes(type, attributes), {}, {}});
    // The order of first insertion is the order in which a plain list request such as "/v1/apps"
    // returns the resources. An id put again is not appended, so it is listed once.
    m_byType[type].append(key);
}

// Returns the named relationship and creates it empty on first use, with its shape taken from the
// description. The resource must exist. Creation also records the name in an order of its own,
// which serialise() follows. The reference points into the resource's container, so it should be
// used before another relationship is added.
FakeASCAppModel::Relationship &FakeASCAppModel::relationship(const Key &from, const QString &name)
{
    Resource *resource = find(from);
    Q_ASSERT(resource);
    if (!resource->relationships.contains(name)) {
        resource->relationships.insert(name, Relationship{isToMany(resource->type, name), {}});
        resource->relationshipOrder.append(name);
    }
    return resource->relationships[name];
}

// Appends without looking for duplicates and without requiring that the target exists. Readers
// skip targets they cannot find, so a link may be set before its resource is put. A caller that
// could add the same member twice has to check by itself, as link() does.
void FakeASCAppModel::relate(const Key &from, const QString &name, const Key &to)
{
    relationship(from, name).items.append(to);
}

// Replaces whatever was linked and marks the relationship as holding one item. The mark matters
// for names the description does not have, because those start out as lists and would otherwise be
// answered as an array.
void FakeASCAppModel::relateOne(const Key &from, const QString &name, const Key &to)
{
    Relationship &link = relationship(from, name);
    link.toMany = false;
    link.items = {to};
}

bool FakeASCAppModel::contains(const Key &key) const
{
    return find(key) != nullptr;
}

// An unknown resource gives an empty object, so callers such as codeValues() read defaults from it
// and need no check of their own.
QJsonObject FakeASCAppModel::attributes(const Key &key) const
{
    const Resource *resource = find(key);
    return resource ? resource->attributes : QJsonObject();
}

// The pointer leads into the container of resources. Look the resource up again after a put() or
// remove() instead of holding on to an earlier result.
FakeASCAppModel::Resource *FakeASCAppModel::find(const Key &key)
{
    auto it = m_resources.find(keyText(key));
    return it == m_resources.end() ? nullptr : &it.value();
}

const FakeASCAppModel::Resource *FakeASCAppModel::find(const Key &key) const
{
    auto it = m_resources.constFind(keyText(key));
    return it == m_resources.cend() ? nullptr : &it.value();
}

// Builders ---------------------------------------------------------------------------------

FakeASCAppModel::Key FakeASCAppModel::addApp(const QString &id, const QJsonObject &attributes)
{
    const Key app{QStringLiteral("apps"), id};
    put(app.type, id, attributes);
    // The lists exist from the start, although empty, so an app without any of these children
    // still shows their links in an answer. Their order here is the order in which they appear.
    for (const char *name : {"appStoreVersions", "appInfos", "inAppPurchasesV2", "subscriptionGroups", "reviewSubmissions"})
        relationship(app, QLatin1String(name));
    return app;
}

// Shared by most builders: it puts the resource, links it to its owner and creates the empty
// relationships it should show. Whether the link replaces or appends is decided by the owner's
// type and the relationship name. The owner must already be in the graph. Using an id again
// overwrites its attributes and, for a list, adds a second link.
FakeASCAppModel::Key FakeASCAppModel::addRelated(const Key &owner, const QString &relationshipName, const QString &type,
                                                  const QString &id, const QJsonObject &attributes,
                                                  std::initializer_list<const char *> ownRelationships)
{
    const Key added{type, id};
    put(type, id, attributes);
    if (!isToMany(owner.type, relationshipName))
        relateOne(owner, relationshipName, added);
    else
        relate(owner, relationshipName, added);
    for (const char *name : ownRelationships)
        relationship(added, QLatin1String(name));
    return added;
}

// The version starts with no build, no review detail and an empty list of localizations. Those
// relationships are present all the same, so they can be followed or included and then answer with
// null or an empty list.
FakeASCAppModel::Key FakeASCAppModel::addVersion(const QString &appID, const QString &id, const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("apps"), appID}, QStringLiteral("appStoreVersions"), QStringLiteral("appStoreVersions"),
                      id, attributes, {"appStoreVersionLocalizations", "build", "appStoreReviewDetail"});
}

// Besides adding the resource, it opens the address for this localization's placements. Before
// install() that first call has no effect, and install() makes up for it.
FakeASCAppModel::Key FakeASCAppModel::addVersionLocalization(const QString &versionID, const QString &id,
                                                             const QJsonObject &attributes)
{
    servePlacements(id);
    return addRelated({QStringLiteral("appStoreVersions"), versionID}, QStringLiteral("appStoreVersionLocalizations"),
                      QStringLiteral("appStoreVersionLocalizations"), id, attributes, {"appScreenshotSets"});
}

// Makes two resources: the medium, under the placement's id with "-media" added, and the placement
// that points to it. Placement "p1" thus gets the medium "p1-media". Any media type other than
// VIDEO is treated as an image, which decides the medium's type, its picture attribute and the
// relationship name.
FakeASCAppModel::Key FakeASCAppModel::addCreativePlacement(const QString &localizationID, const QString &id,
                                                           const QString &placementType, const QString &mediaType,
                                                           const QString &fileName)
{
    const bool video = mediaType == QStringLiteral("VIDEO");
    const QJsonObject picture{{QStringLiteral("templateUrl"),
                               QStringLiteral("https://is1-ssl.mzstatic.com/image/thumb/PurpleSource221/v4/%1/{w}x{h}bb.{f}").arg(id)},
                              {QStringLiteral("width"), 3840},
                              {QStringLiteral("height"), 1646}};
    // A video shows a frame App Store Connect took from it.
    const QJsonObject media{{QStringLiteral("fileName"), fileName},
                            {video ? QStringLiteral("previewFrameImage") : QStringLiteral("imageAsset"),
                             video ? QJsonObject{{QStringLiteral("image"), picture}} : picture},
                            {QStringLiteral("state"), QStringLiteral("COMPLETE")}};
    const Key medium{video ? QStringLiteral("appAssetLibraryVideos") : QStringLiteral("appAssetLibraryImages"),
                     id + QStringLiteral("-media")};
    // The medium is put without an owner. It is reached through the placement's relationship and
    // through the list of its own type, not through the localization.
    put(medium.type, medium.id, media);
    const Key placement = addRelated({QStringLiteral("appStoreVersionLocalizations"), localizationID}, QStringLiteral("placements"),
                                     QStringLiteral("appAssetLibraryPlacements"), id,
                                     QJsonObject{{QStringLiteral("placementType"), placementType},
                                                 {QStringLiteral("mediaType"), mediaType},
                                                 {QStringLiteral("state"), QStringLiteral("PREPARE_FOR_SUBMISSION")}});
    // Set through relateOne() so that it is answered as one object whatever the description says
    // of the name.
    relateOne(placement, video ? QStringLiteral("video") : QStringLiteral("image"), medium);
    return placement;
}

// Seeding does not apply the rule of one set per display type that create() enforces for requests,
// so keeping the types distinct is left to the test.
FakeASCAppModel::Key FakeASCAppModel::addScreenshotSet(const QString &localizationID, const QString &id,
                                                       const QString &displayType)
{
    return addRelated({QStringLiteral("appStoreVersionLocalizations"), localizationID}, QStringLiteral("appScreenshotSets"),
                      QStringLiteral("appScreenshotSets"), id,
                      QJsonObject{{QStringLiteral("screenshotDisplayType"), displayType}}, {"appScreenshots"});
}

// The picture's address is a template that the client has to fill in with width, height and
// format. It points at the peer if serveImages() was called before, otherwise at the outside image
// host.
FakeASCAppModel::Key FakeASCAppModel::addScreenshot(const QString &setID, const QString &id, const QString &fileName,
                                                    int width, int height, const QString &deliveryState)
{
    const QString host = m_servesImages ? m_base + QStringLiteral("/images/")
                                        : QStringLiteral("https://is1-ssl.mzstatic.com/image/thumb/");
    // Both values are filled in by one call, so a percent sign in the file name is not taken for a
    // placeholder. The parts in braces are left as they are for the client.
    const QString templateUrl =
        host + QStringLiteral("PurpleSource211/v4/3c/5e/aa/%1/%2/{w}x{h}bb.{f}").arg(id, fileName);
    // The attributes describe an upload that is over: the operations are null, as update() leaves
    // them after a commit, and the delivery state is the caller's. The file size grows with the
    // width, so 1290 pixels give 1049866, and screenshots of different widths differ in size.
    const QJsonObject attributes{
        {QStringLiteral("fileSize"), 1048576 + width},
        {QStringLiteral("fileName"), fileName},
        {QStringLiteral("sourceFileChecksum"), QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90")},
        {QStringLiteral("imageAsset"), QJsonObject{{QStringLiteral("templateUrl"), templateUrl},
                                                   {QStringLiteral("width"), width},
                                                   {QStringLiteral("height"), height}}},
        {QStringLiteral("assetToken"), QStringLiteral("PurpleSource211/v4/3c/5e/aa/%1/%2").arg(id, fileName)},
        {QStringLiteral("assetType"), QStringLiteral("SCREENSHOT")},
        {QStringLiteral("uploadOperations"), QJsonValue::Null},
        {QStringLiteral("assetDeliveryState"), QJsonObject{{QStringLiteral("errors"), QJsonArray()},
                                                           {QStringLiteral("warnings"), QJsonArray()},
                                                           {QStringLiteral("state"), deliveryState}}},
    };
    return addRelated({QStringLiteral("appScreenshotSets"), setID}, QStringLiteral("appScreenshots"),
                      QStringLiteral("appScreenshots"), id, attributes);
}

// Makes a build and links it from the version alone. It is neither listed under the app nor linked
// back to the version. For a build that the app lists, use addBuild() followed by useBuild().
FakeASCAppModel::Key FakeASCAppModel::setBuild(const QString &versionID, const QString &id, const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("appStoreVersions"), versionID}, QStringLiteral("build"), QStringLiteral("builds"), id,
                      attributes);
}

FakeASCAppModel::Key FakeASCAppModel::setReviewDetail(const QString &versionID, const QString &id,
                                                      const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("appStoreVersions"), versionID}, QStringLiteral("appStoreReviewDetail"),
                      QStringLiteral("appStoreReviewDetails"), id, attributes);
}

// The categories and the age rating exist as empty relationships until setCategory() and
// setAgeRating() fill them, so an app info without them can still be included and answers null.
FakeASCAppModel::Key FakeASCAppModel::addAppInfo(const QString &appID, const QString &id, const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("apps"), appID}, QStringLiteral("appInfos"), QStringLiteral("appInfos"), id, attributes,
                      {"appInfoLocalizations", "primaryCategory", "secondaryCategory", "ageRatingDeclaration"});
}

FakeASCAppModel::Key FakeASCAppModel::addAppInfoLocalization(const QString &infoID, const QString &id,
                                                             const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("appInfos"), infoID}, QStringLiteral("appInfoLocalizations"),
                      QStringLiteral("appInfoLocalizations"), id, attributes);
}

// Categories are shared: the first use of an id creates the resource and later uses link to the
// same one. The relationship name chooses between primary and secondary, and setting it again
// replaces the earlier choice.
void FakeASCAppModel::setCategory(const QString &infoID, const QString &relationshipName, const QString &categoryID)
{
    const Key category{QStringLiteral("appCategories"), categoryID};
    if (!contains(category))
        put(category.type, categoryID, QJsonObject{{QStringLiteral("platforms"), QJsonArray{"IOS", "MAC_OS"}}});
    relateOne({QStringLiteral("appInfos"), infoID}, relationshipName, category);
}

FakeASCAppModel::Key FakeASCAppModel::setAgeRating(const QString &infoID, const QString &id, const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("appInfos"), infoID}, QStringLiteral("ageRatingDeclaration"),
                      QStringLiteral("ageRatingDeclarations"), id, attributes);
}

// The relationship is called inAppPurchasesV2 while the resources in it have the type
// inAppPurchases. inverseRelationship() finds the same name for purchases created by a request, so
// seeded and created ones share a list.
FakeASCAppModel::Key FakeASCAppModel::addInAppPurchase(const QString &appID, const QString &id,
                                                       const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("apps"), appID}, QStringLiteral("inAppPurchasesV2"), QStringLiteral("inAppPurchases"), id,
                      attributes);
}

FakeASCAppModel::Key FakeASCAppModel::addSubscriptionGroup(const QString &appID, const QString &id,
                                                           const QString &referenceName)
{
    return addRelated({QStringLiteral("apps"), appID}, QStringLiteral("subscriptionGroups"), QStringLiteral("subscriptionGroups"),
                      id, QJsonObject{{QStringLiteral("referenceName"), referenceName}}, {"subscriptions"});
}

FakeASCAppModel::Key FakeASCAppModel::addSubscription(const QString &groupID, const QString &id,
                                                      const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("subscriptionGroups"), groupID}, QStringLiteral("subscriptions"),
                      QStringLiteral("subscriptions"), id, attributes);
}

// The base territory is written with the currency given here, also when the territory already
// exists, so this currency replaces the earlier one for everything that refers to that territory.
// Both price lists start out empty.
FakeASCAppModel::Key FakeASCAppModel::setPriceSchedule(const QString &appID, const QString &id,
                                                       const QString &territoryID, const QString &currency)
{
    const Key schedule = addRelated({QStringLiteral("apps"), appID}, QStringLiteral("appPriceSchedule"),
                                    QStringLiteral("appPriceSchedules"), id, QJsonObject(), {"manualPrices", "automaticPrices"});
    addRelated(schedule, QStringLiteral("baseTerritory"), QStringLiteral("territories"), territoryID,
               QJsonObject{{QStringLiteral("currency"), currency}});
    return schedule;
}

// Builds three linked things: the price, a price point under the price's id with "-point" added,
// and the territory. Proceeds are set equal to the customer price, so a test should not read a
// commission from them. The schedule must exist already.
FakeASCAppModel::Key FakeASCAppModel::addManualPrice(const QString &scheduleID, const QString &id,
                                                     const QString &territoryID, const QJsonObject &attributes,
                                                     const QString &customerPrice)
{
    const Key price = addRelated({QStringLiteral("appPriceSchedules"), scheduleID}, QStringLiteral("manualPrices"),
                                 QStringLiteral("appPrices"), id, attributes);
    addRelated(price, QStringLiteral("appPricePoint"), QStringLiteral("appPricePoints"), id + QStringLiteral("-point"),
               QJsonObject{{QStringLiteral("customerPrice"), customerPrice}, {QStringLiteral("proceeds"), customerPrice}});
    relateOne(price, QStringLiteral("territory"), territory(territoryID));
    return price;
}

// Adds one entry per territory, with an id made from the availability and the territory: "A" and
// "USA" give "A-USA". The flag sets both "available" and the content status, AVAILABLE or
// CANNOT_SELL, so the two agree.
FakeASCAppModel::Key FakeASCAppModel::setAvailability(const QString &appID, const QString &id,
                                                      const QList<std::pair<QString, bool>> &territories)
{
    const Key availability = addRelated({QStringLiteral("apps"), appID}, QStringLiteral("appAvailabilityV2"),
                                        QStringLiteral("appAvailabilities"), id,
                                        QJsonObject{{QStringLiteral("availableInNewTerritories"), false}},
                                        {"territoryAvailabilities"});
    for (const auto &[territory, available] : territories) {
        // The loop variable hides the method of the same name, hence the explicit "this". The call
        // also creates the territory when nothing has used it before.
        const Key place = this->territory(territory);
        const Key item = addRelated(availability, QStringLiteral("territoryAvailabilities"), QStringLiteral("territoryAvailabilities"),
                   id + QLatin1Char('-') + territory,
                   QJsonObject{{QStringLiteral("available"), available},
                               {QStringLiteral("releaseDate"), QStringLiteral("2024-02-26")},
                               {QStringLiteral("preOrderEnabled"), false},
                               {QStringLiteral("preOrderPublishDate"), QJsonValue::Null},
                               {QStringLiteral("contentStatuses"),
                                QJsonArray{available ? QStringLiteral("AVAILABLE") : QStringLiteral("CANNOT_SELL")}}});
        relateOne(item, QStringLiteral("territory"), place);
    }
    return availability;
}

FakeASCAppModel::Key FakeASCAppModel::addReviewSubmission(const QString &appID, const QString &id,
                                                          const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("apps"), appID}, QStringLiteral("reviewSubmissions"), QStringLiteral("reviewSubmissions"),
                      id, attributes);
}

// Linked in both directions, from the app's list and back to the app, so the app can be included
// or filtered on when pre-release versions are read.
FakeASCAppModel::Key FakeASCAppModel::addPreReleaseVersion(const QString &appID, const QString &id, const QString &version,
                                                           const QString &platform)
{
    const Key preRelease = addRelated({QStringLiteral("apps"), appID}, QStringLiteral("preReleaseVersions"),
                                      QStringLiteral("preReleaseVersions"), id,
                                      QJsonObject{{QStringLiteral("version"), version}, {QStringLiteral("platform"), platform}},
                                      {"builds"});
    relateOne(preRelease, QStringLiteral("app"), {QStringLiteral("apps"), appID});
    return preRelease;
}

// The build is listed under the app and points back to it. With a pre-release id, both sides of
// that link are set as well, and the pre-release version must have been added before; an empty id
// leaves the build without one.
FakeASCAppModel::Key FakeASCAppModel::addBuild(const QString &appID, const QString &id, const QJsonObject &attributes,
                                               const QString &preReleaseVersionID)
{
    const Key build = addRelated({QStringLiteral("apps"), appID}, QStringLiteral("builds"), QStringLiteral("builds"), id,
                                 attributes, {"betaBuildLocalizations", "betaGroups"});
    relateOne(build, QStringLiteral("app"), {QStringLiteral("apps"), appID});
    if (!preReleaseVersionID.isEmpty()) {
        const Key preRelease{QStringLiteral("preReleaseVersions"), preReleaseVersionID};
        relateOne(build, QStringLiteral("preReleaseVersion"), preRelease);
        relate(preRelease, QStringLiteral("builds"), build);
    }
    return build;
}

// Moves both state attributes together, so the older and the newer name of the state cannot drift
// apart. An unknown version is ignored.
void FakeASCAppModel::setVersionState(const QString &versionID, const QString &appVersionState)
{
    Resource *version = find({QStringLiteral("appStoreVersions"), versionID});
    if (!version)
        return;
    // The store state is derived from an object that holds just the new state.
    // READY_FOR_DISTRIBUTION yields READY_FOR_SALE, and a state without an entry of its own, such
    // as WAITING_FOR_REVIEW, is used under the same name.
    const QJsonObject moved{{QStringLiteral("appVersionState"), appVersionState}};
    version->attributes.insert(QStringLiteral("appVersionState"), appVersionState);
    version->attributes.insert(QStringLiteral("appStoreState"),
                               appleValue(QStringLiteral("appStoreVersions"), QStringLiteral("appStoreState"), moved));
}

// Attaches a build that is already in the graph and sets both directions. The version's earlier
// build is replaced on the version's side; the link that build holds to the version is left in
// place.
void FakeASCAppModel::useBuild(const QString &versionID, const QString &buildID)
{
    const Key version{QStringLiteral("appStoreVersions"), versionID};
    const Key build{QStringLiteral("builds"), buildID};
    relateOne(version, QStringLiteral("build"), build);
    relateOne(build, QStringLiteral("appStoreVersion"), version);
}

FakeASCAppModel::Key FakeASCAppModel::addBetaGroup(const QString &appID, const QString &id, const QJsonObject &attributes)
{
    const Key group = addRelated({QStringLiteral("apps"), appID}, QStringLiteral("betaGroups"), QStringLiteral("betaGroups"), id,
                                 attributes, {"betaTesters", "builds"});
    relateOne(group, QStringLiteral("app"), {QStringLiteral("apps"), appID});
    return group;
}

// The tester keeps a list of groups, so adding the same id to a second group extends that list.
// The attributes passed last are the ones that remain.
FakeASCAppModel::Key FakeASCAppModel::addBetaTester(const QString &groupID, const QString &id, const QJsonObject &attributes)
{
    const Key tester = addRelated({QStringLiteral("betaGroups"), groupID}, QStringLiteral("betaTesters"),
                                  QStringLiteral("betaTesters"), id, attributes);
    relate(tester, QStringLiteral("betaGroups"), {QStringLiteral("betaGroups"), groupID});
    return tester;
}

FakeASCAppModel::Key FakeASCAppModel::addBetaBuildLocalization(const QString &buildID, const QString &id,
                                                               const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("builds"), buildID}, QStringLiteral("betaBuildLocalizations"),
                      QStringLiteral("betaBuildLocalizations"), id, attributes);
}

FakeASCAppModel::Key FakeASCAppModel::addBetaAppLocalization(const QString &appID, const QString &id,
                                                             const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("apps"), appID}, QStringLiteral("betaAppLocalizations"),
                      QStringLiteral("betaAppLocalizations"), id, attributes);
}

// First step of a chain: a page holds versions, a version holds localizations, and a localization
// holds screenshot sets and keywords. Each level needs the one above it, and page and version also
// link back to their parent.
FakeASCAppModel::Key FakeASCAppModel::addCustomProductPage(const QString &appID, const QString &id,
                                                           const QJsonObject &attributes)
{
    const Key page = addRelated({QStringLiteral("apps"), appID}, QStringLiteral("appCustomProductPages"),
                                QStringLiteral("appCustomProductPages"), id, attributes, {"appCustomProductPageVersions"});
    relateOne(page, QStringLiteral("app"), {QStringLiteral("apps"), appID});
    return page;
}

FakeASCAppModel::Key FakeASCAppModel::addCustomProductPageVersion(const QString &pageID, const QString &id,
                                                                  const QJsonObject &attributes)
{
    const Key version = addRelated({QStringLiteral("appCustomProductPages"), pageID}, QStringLiteral("appCustomProductPageVersions"),
                                   QStringLiteral("appCustomProductPageVersions"), id, attributes,
                                   {"appCustomProductPageLocalizations"});
    relateOne(version, QStringLiteral("appCustomProductPage"), {QStringLiteral("appCustomProductPages"), pageID});
    return version;
}

// The keyword list starts empty and is filled by linking existing appKeywords, either by relate()
// in a seed or by a request that ends in link().
FakeASCAppModel::Key FakeASCAppModel::addCustomProductPageLocalization(const QString &versionID, const QString &id,
                                                                       const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("appCustomProductPageVersions"), versionID},
                      QStringLiteral("appCustomProductPageLocalizations"), QStringLiteral("appCustomProductPageLocalizations"),
                      id, attributes, {"appScreenshotSets", "searchKeywords"});
}

// Gives the same kind of set as addScreenshotSet(), under a page's localization instead of a
// version's. addScreenshot() takes the set's id and works for both.
FakeASCAppModel::Key FakeASCAppModel::addPageScreenshotSet(const QString &localizationID, const QString &id,
                                                           const QString &displayType)
{
    return addRelated({QStringLiteral("appCustomProductPageLocalizations"), localizationID}, QStringLiteral("appScreenshotSets"),
                      QStringLiteral("appScreenshotSets"), id,
                      QJsonObject{{QStringLiteral("screenshotDisplayType"), displayType}}, {"appScreenshots"});
}

FakeASCAppModel::Key FakeASCAppModel::addAppKeyword(const QString &appID, const QString &id, const QString &locale,
                                                    const QString &platform)
{
    const Key keyword = addRelated({QStringLiteral("apps"), appID}, QStringLiteral("searchKeywords"), QStringLiteral("appKeywords"),
                                   id, QJsonObject());
    // Locale and platform are not attributes of the keyword, so they are kept apart. The filter in
    // document() falls back to them, which lets "filter[locale]" select keywords although no
    // answer shows a locale.
    m_filterFacts.insert(keyText(keyword), QJsonObject{{QStringLiteral("locale"), locale}, {QStringLiteral("platform"), platform}});
    return keyword;
}

// Top of the chain of report requests, reports, instances and segments. Each builder takes the id
// of the level above, which has to be there, and prepares the empty list for the level below.
FakeASCAppModel::Key FakeASCAppModel::addAnalyticsReportRequest(const QString &appID, const QString &id,
                                                                const QString &accessType, bool stoppedDueToInactivity)
{
    const Key request = addRelated({QStringLiteral("apps"), appID}, QStringLiteral("analyticsReportRequests"),
                                    QStringLiteral("analyticsReportRequests"), id,
                                    QJsonObject{{QStringLiteral("accessType"), accessType},
                                                {QStringLiteral("stoppedDueToInactivity"), stoppedDueToInactivity}},
                                    {"reports"});
    return request;
}

FakeASCAppModel::Key FakeASCAppModel::addAnalyticsReport(const QString &requestID, const QString &id, const QString &name,
                                                         const QString &category)
{
    return addRelated({QStringLiteral("analyticsReportRequests"), requestID}, QStringLiteral("reports"),
                      QStringLiteral("analyticsReports"), id,
                      QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("category"), category}}, {"instances"});
}

FakeASCAppModel::Key FakeASCAppModel::addAnalyticsReportInstance(const QString &reportID, const QString &id,
                                                                 const QJsonValue &processingDate, const QString &granularity)
{
    return addRelated({QStringLiteral("analyticsReports"), reportID}, QStringLiteral("instances"),
                      QStringLiteral("analyticsReportInstances"), id,
                      QJsonObject{{QStringLiteral("granularity"), granularity}, {QStringLiteral("processingDate"), processingDate}},
                      {"segments"});
}

// A null address is not passed on as a seeded value. Tests that need a working address take one
// from addReportFile() and pass it in here.
FakeASCAppModel::Key FakeASCAppModel::addAnalyticsReportSegment(const QString &instanceID, const QString &id, const QJsonValue &url)
{
    QJsonObject attributes{{QStringLiteral("checksum"), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")}};
    if (!url.isNull())
        attributes.insert(QStringLiteral("url"), url);
    return addRelated({QStringLiteral("analyticsReportInstances"), instanceID}, QStringLiteral("segments"),
                      QStringLiteral("analyticsReportSegments"), id, attributes);
}

// Returns the full address for the file, signature included, so install() has to come first to
// supply the base. The first "failures" reads with a valid signature answer 500 and the next one
// delivers the bytes; with 2, the third read succeeds. Adding a name again replaces the file and
// its count.
QString FakeASCAppModel::addReportFile(const QString &name, const QByteArray &bytes, int failures)
{
    m_reportFiles.insert(name, HostedReport{bytes, failures});
    return m_base + QStringLiteral("/reports/") + name + QStringLiteral("?X-Amz-Expires=3600&X-Amz-Signature=")
           + reportSignature(name);
}

// Finds or creates a territory and leaves an existing one alone, whatever its currency. An id
// Apple does not have is accepted with USD, unlike in create(), where such an id in a request is
// refused.
FakeASCAppModel::Key FakeASCAppModel::territory(const QString &id)
{
    const Key key{QStringLiteral("territories"), id};
    if (!contains(key))
        put(key.type, id, QJsonObject{{QStringLiteral("currency"), isAppleTerritory(id) ? appleCurrency(id) : QStringLiteral("USD")}});
    return key;
}

// Puts all the territories and returns their ids in list order. Territories already there have
// their currency set back to the one in the list.
QStringList FakeASCAppModel::addTerritories()
{
    QStringList added;
    for (const auto &[territory, currency] : appleTerritories()) {
        put(QStringLiteral("territories"), territory, QJsonObject{{QStringLiteral("currency"), currency}});
        added.append(territory);
    }
    return added;
}

// Without an owner the point is not part of any product's list and is reached through the price or
// the point that links to it. Without proceeds the attribute is left to put(), which fills it with
// null where the description has it. The territory is created if needed.
FakeASCAppModel::Key FakeASCAppModel::addPricePoint(const std::optional<Key> &owner, const QString &relationshipName,
                                                    const QString &type, const QString &id, const QString &territoryID,
                                                    const QString &customerPrice, const std::optional<QString> &proceeds)
{
    const Key point{type, id};
    QJsonObject attributes{{QStringLiteral("customerPrice"), customerPrice}};
    if (proceeds)
        attributes.insert(QStringLiteral("proceeds"), *proceeds);
    put(type, id, attributes);
    relateOne(point, QStringLiteral("territory"), territory(territoryID));
    if (owner)
        relate(*owner, relationshipName, point);
    return point;
}

void FakeASCAppModel::addEqualizations(const Key &point, const QStringList &territories)
{
    const QString price = attributes(point).value(QStringLiteral("customerPrice")).toString();
    // The relationship is created even for an empty list of territories. seedEqualizations()
    // leaves a point alone that already has it, so a test can state that a point has no
    // equalizations.
    relationship(point, QStringLiteral("equalizations"));
    // The new points have the price of the original in each territory, without conversion, and an
    // id made of the original's id and the territory.
    for (const QString &territory : territories)
        addPricePoint(point, QStringLiteral("equalizations"), point.type, point.id + QLatin1Char('-') + territory, territory,
                      price, price);
}

FakeASCAppModel::Key FakeASCAppModel::addInAppPurchaseLocalization(const QString &iapID, const QString &id,
                                                                   const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("inAppPurchases"), iapID}, QStringLiteral("inAppPurchaseLocalizations"),
                      QStringLiteral("inAppPurchaseLocalizations"), id, attributes);
}

FakeASCAppModel::Key FakeASCAppModel::addSubscriptionLocalization(const QString &subscriptionID, const QString &id,
                                                                  const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("subscriptions"), subscriptionID}, QStringLiteral("subscriptionLocalizations"),
                      QStringLiteral("subscriptionLocalizations"), id, attributes);
}

// Subscriptions and in-app purchases name the relationship alike but give the screenshot a
// different type. Any product type other than subscriptions is handled as an in-app purchase.
FakeASCAppModel::Key FakeASCAppModel::setReviewScreenshot(const Key &product, const QString &id, const QString &fileName,
                                                          int width, int height)
{
    const QString type = product.type == QStringLiteral("subscriptions")
                             ? QStringLiteral("subscriptionAppStoreReviewScreenshots")
                             : QStringLiteral("inAppPurchaseAppStoreReviewScreenshots");
    const QJsonObject attributes{
        {QStringLiteral("fileSize"), 204800},
        {QStringLiteral("fileName"), fileName},
        {QStringLiteral("sourceFileChecksum"), QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90")},
        {QStringLiteral("imageAsset"),
         QJsonObject{{QStringLiteral("templateUrl"),
                      QStringLiteral("https://is1-ssl.mzstatic.com/image/thumb/Purple221/v4/%1/{w}x{h}bb.{f}").arg(id)},
                     {QStringLiteral("width"), width},
                     {QStringLiteral("height"), height}}},
        {QStringLiteral("assetToken"), QStringLiteral("Purple221/v4/%1").arg(id)},
        {QStringLiteral("assetType"), QStringLiteral("SCREENSHOT")},
        {QStringLiteral("assetDeliveryState"), QJsonObject{{QStringLiteral("errors"), QJsonArray()},
                                                           {QStringLiteral("warnings"), QJsonArray()},
                                                           {QStringLiteral("state"), QStringLiteral("COMPLETE")}}},
    };
    return addRelated(product, QStringLiteral("appStoreReviewScreenshot"), type, id, attributes);
}

// The base territory goes through territory(), so its existing currency is kept.
// setPriceSchedule() for apps writes the currency instead.
FakeASCAppModel::Key FakeASCAppModel::setInAppPurchasePriceSchedule(const QString &iapID, const QString &id,
                                                                    const QString &baseTerritory)
{
    const Key schedule = addRelated({QStringLiteral("inAppPurchases"), iapID}, QStringLiteral("iapPriceSchedule"),
                                    QStringLiteral("inAppPurchasePriceSchedules"), id, QJsonObject(),
                                    {"manualPrices", "automaticPrices"});
    relateOne(schedule, QStringLiteral("baseTerritory"), territory(baseTerritory));
    return schedule;
}

// The price point belongs to the price and is not added to the purchase's own list of price
// points. That list thus stays empty, and seedPricePoints() can still fill it with the full ladder
// when it is read.
FakeASCAppModel::Key FakeASCAppModel::addInAppPurchaseManualPrice(const QString &scheduleID, const QString &id,
                                                                  const QString &territoryID, const QString &customerPrice,
                                                                  const QJsonValue &startDate)
{
    const Key price = addRelated({QStringLiteral("inAppPurchasePriceSchedules"), scheduleID}, QStringLiteral("manualPrices"),
                                 QStringLiteral("inAppPurchasePrices"), id,
                                 QJsonObject{{QStringLiteral("startDate"), startDate}, {QStringLiteral("manual"), true}});
    const Key point = addPricePoint(std::nullopt, {}, QStringLiteral("inAppPurchasePricePoints"), id + QStringLiteral("-point"),
                                    territoryID, customerPrice, customerPrice);
    relateOne(price, QStringLiteral("inAppPurchasePricePoint"), point);
    // The key is enough here, since addPricePoint() a step earlier has made sure that the
    // territory exists.
    relateOne(price, QStringLiteral("territory"), Key{QStringLiteral("territories"), territoryID});
    return price;
}

// Each call adds a price to the subscription's list, so prices for one territory with different
// start dates can stand side by side. As with purchases, the point is linked from the price and is
// absent from the subscription's own list of points.
FakeASCAppModel::Key FakeASCAppModel::addSubscriptionPrice(const QString &subscriptionID, const QString &id,
                                                           const QString &territoryID, const QString &customerPrice,
                                                           const QJsonValue &startDate)
{
    const Key price = addRelated({QStringLiteral("subscriptions"), subscriptionID}, QStringLiteral("prices"),
                                 QStringLiteral("subscriptionPrices"), id,
                                 QJsonObject{{QStringLiteral("startDate"), startDate}, {QStringLiteral("preserved"), false}});
    const Key point = addPricePoint(std::nullopt, {}, QStringLiteral("subscriptionPricePoints"), id + QStringLiteral("-point"),
                                    territoryID, customerPrice, customerPrice);
    relateOne(price, QStringLiteral("territory"), Key{QStringLiteral("territories"), territoryID});
    relateOne(price, QStringLiteral("subscriptionPricePoint"), point);
    return price;
}

FakeASCAppModel::Key FakeASCAppModel::addIntroductoryOffer(const QString &subscriptionID, const QString &id,
                                                           const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("subscriptions"), subscriptionID}, QStringLiteral("introductoryOffers"),
                      QStringLiteral("subscriptionIntroductoryOffers"), id, attributes);
}

FakeASCAppModel::Key FakeASCAppModel::addOfferCode(const QString &subscriptionID, const QString &id,
                                                   const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("subscriptions"), subscriptionID}, QStringLiteral("offerCodes"),
                      QStringLiteral("subscriptionOfferCodes"), id, attributes, {"oneTimeUseCodes", "customCodes", "prices"});
}

FakeASCAppModel::Key FakeASCAppModel::addOneTimeUseCodeBatch(const QString &offerCodeID, const QString &id,
                                                             const QJsonObject &attributes)
{
    const Key offerCode{QStringLiteral("subscriptionOfferCodes"), offerCodeID};
    const Key batch = addRelated(offerCode, QStringLiteral("oneTimeUseCodes"),
                                 QStringLiteral("subscriptionOfferCodeOneTimeUseCodes"), id, attributes);
    relateOne(batch, QStringLiteral("offerCode"), offerCode);
    // oneTimeUseCodeValues() answers 404 for a batch that has no entry here, even if the resource
    // exists. A seeded batch takes the defaults of CodeBatch, while create() sets how many reads
    // it stays in generation.
    m_codeBatches.insert(id, CodeBatch{});
    return batch;
}

FakeASCAppModel::Key FakeASCAppModel::addWinBackOffer(const QString &subscriptionID, const QString &id,
                                                      const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("subscriptions"), subscriptionID}, QStringLiteral("winBackOffers"),
                      QStringLiteral("winBackOffers"), id, attributes, {"prices"});
}

FakeASCAppModel::Key FakeASCAppModel::setGracePeriod(const QString &appID, const QString &id, const QJsonObject &attributes)
{
    return addRelated({QStringLiteral("apps"), appID}, QStringLiteral("subscriptionGracePeriod"),
                      QStringLiteral("subscriptionGracePeriods"), id, attributes);
}

// The codes are computed from the batch id and their index, not stored, so a test can call this
// and compare with what was downloaded. Each line holds 12 upper case hexadecimal characters. A
// batch with numberOfCodes 3 gives three lines, and an unknown batch gives none.
QByteArray FakeASCAppModel::codeValues(const QString &batchID) const
{
    const qint64 count = qint64(attributes({QStringLiteral("subscriptionOfferCodeOneTimeUseCodes"), batchID})
                                    .value(QStringLiteral("numberOfCodes"))
                                    .toDouble());
    QByteArray csv;
    for (qint64 index = 0; index < count; ++index)
        csv += QCryptographicHash::hash(batchID.toUtf8() + QByteArray::number(index), QCryptographicHash::Sha1)
                   .toHex()
                   .left(12)
                   .toUpper()
               + '\n';
    return csv;
}

// Serves both kinds of product, whose relationship and type names differ. An empty list of
// territories gives an availability that sells nowhere, which is not the same as a product without
// any availability.
FakeASCAppModel::Key FakeASCAppModel::setProductAvailability(const Key &product, const QString &id,
                                                             const QStringList &territories, bool availableInNewTerritories)
{
    const bool subscription = product.type == QStringLiteral("subscriptions");
    const Key availability =
        addRelated(product, subscription ? QStringLiteral("subscriptionAvailability") : QStringLiteral("inAppPurchaseAvailability"),
                   subscription ? QStringLiteral("subscriptionAvailabilities") : QStringLiteral("inAppPurchaseAvailabilities"), id,
                   QJsonObject{{QStringLiteral("availableInNewTerritories"), availableInNewTerritories}},
                   {"availableTerritories"});
    for (const QString &territoryID : territories) {
        relate(availability, QStringLiteral("availableTerritories"), territory(territoryID));
    }
    return availability;
}

// Builds one complete app from recorded answers and a few handwritten additions, and returns the
// recorded app's id. The steps run from parent to child because a link needs its owner in the
// graph. Much of the content sits in a fixed order, such as the released version before the draft
// and the live info before the editable one, so a reader that takes the first item gets the wrong
// one.
QString FakeASCAppModel::addRealisticApp()
{
    const QString asc = QStringLiteral("asc-api-responses/");
    const QJsonObject appResource = firstResource(asc + QStringLiteral("fastlane/testflight/app.json"));
    const QString appID = appResource.value(QStringLiteral("id")).toString();
    QJsonObject appAttributes = appResource.value(QStringLiteral("attributes")).toObject();
    appAttributes.insert(QStringLiteral("contentRightsDeclaration"), QStringLiteral("DOES_NOT_USE_THIRD_PARTY_CONTENT"));
    addApp(appID, appAttributes);

    // The released version first in the document, the newer editable draft second.
    addVersion(appID, QStringLiteral("APP_STORE_VERSION_0"),
               QJsonObject{{QStringLiteral("platform"), QStringLiteral("IOS")},
                           {QStringLiteral("versionString"), QStringLiteral("0.9")},
                           {QStringLiteral("appStoreState"), QStringLiteral("READY_FOR_SALE")},
                           {QStringLiteral("appVersionState"), QStringLiteral("READY_FOR_DISTRIBUTION")},
                           {QStringLiteral("copyright"), QStringLiteral("2021 name")},
                           {QStringLiteral("releaseType"), QStringLiteral("MANUAL")},
                           {QStringLiteral("createdDate"), QStringLiteral("2021-11-02T10:12:40-07:00")}});
    const QJsonObject draft = firstResource(asc + QStringLiteral("eas-cli/apps/get-appStoreVersions-200.json"));
    const QString draftID = draft.value(QStringLiteral("id")).toString();
    addVersion(appID, draftID, draft.value(QStringLiteral("attributes")).toObject());

    const QString versionLocalizations = asc + QStringLiteral("eas-cli/appStoreVersions/get-appStoreVersionLocalizations-200.json");
    const QJsonObject dutch = firstResource(versionLocalizations, 0);
    const QJsonObject english = firstResource(versionLocalizations, 1);
    const QString dutchID = dutch.value(QStringLiteral("id")).toString();
    const QString englishID = english.value(QStringLiteral("id")).toString();
    addVersionLocalization(draftID, dutchID, dutch.value(QStringLiteral("attributes")).toObject());
    addVersionLocalization(draftID, englishID, english.value(QStringLiteral("attributes")).toObject());
    // The German and Japanese texts start as copies of the recorded English attributes, and a few
    // fields are then replaced. Fields not named here keep the recorded values, so these
    // localizations are as complete as the recorded one.
    QJsonObject german = english.value(QStringLiteral("attributes")).toObject();
    german.insert(QStringLiteral("locale"), QStringLiteral("de-DE"));
    german.insert(QStringLiteral("description"), QStringLiteral("Einige der besten Apps"));
    german.insert(QStringLiteral("whatsNew"), QStringLiteral("Fehlerbehebungen"));
    addVersionLocalization(draftID, QStringLiteral("9d1e6c2a-0b7f-4c55-8f0e-3a5c2b7d1e40"), german);
    QJsonObject japanese = english.value(QStringLiteral("attributes")).toObject();
    japanese.insert(QStringLiteral("locale"), QStringLiteral("ja"));
    japanese.insert(QStringLiteral("description"), QStringLiteral("最高のアプリ"));
    japanese.insert(QStringLiteral("keywords"), QStringLiteral("赤,四角"));
    addVersionLocalization(draftID, QStringLiteral("c3f0a8d2-7e41-4b9a-a0c6-51d2e9b7f3a8"), japanese);
    // The released version has its own localization, which the import must not read.
    addVersionLocalization(QStringLiteral("APP_STORE_VERSION_0"), QStringLiteral("old-en-US"),
                           QJsonObject{{QStringLiteral("locale"), QStringLiteral("en-US")},
                                       {QStringLiteral("description"), QStringLiteral("Old description")}});

    addScreenshotSet(englishID, QStringLiteral("set-en-67"), QStringLiteral("APP_IPHONE_67"));
    addScreenshot(QStringLiteral("set-en-67"), QStringLiteral("shot-en-67-1"), QStringLiteral("home.png"), 1290, 2796);
    addScreenshot(QStringLiteral("set-en-67"), QStringLiteral("shot-en-67-2"), QStringLiteral("squares.png"), 1290, 2796);
    // This screenshot is still in UPLOAD_COMPLETE, so the set also holds an item whose delivery
    // has not finished.
    addScreenshot(QStringLiteral("set-en-67"), QStringLiteral("shot-en-67-3"), QStringLiteral("settings.png"), 1290, 2796,
                  QStringLiteral("UPLOAD_COMPLETE"));
    addScreenshotSet(englishID, QStringLiteral("set-en-65"), QStringLiteral("APP_IPHONE_65"));
    addScreenshot(QStringLiteral("set-en-65"), QStringLiteral("shot-en-65-1"), QStringLiteral("home-65.png"), 1242, 2688);
    addScreenshot(QStringLiteral("set-en-65"), QStringLiteral("shot-en-65-2"), QStringLiteral("squares-65.png"), 1242, 2688);
    addScreenshotSet(englishID, QStringLiteral("set-en-ipad"), QStringLiteral("APP_IPAD_PRO_3GEN_129"));
    addScreenshot(QStringLiteral("set-en-ipad"), QStringLiteral("shot-en-ipad-1"), QStringLiteral("ipad.png"), 2048, 2732);
    addScreenshotSet(dutchID, QStringLiteral("set-nl-67"), QStringLiteral("APP_IPHONE_67"));
    addScreenshot(QStringLiteral("set-nl-67"), QStringLiteral("shot-nl-67-1"), QStringLiteral("thuis.png"), 1290, 2796);
    addScreenshot(QStringLiteral("set-nl-67"), QStringLiteral("shot-nl-67-2"), QStringLiteral("vierkant.png"), 1290, 2796);
    addScreenshotSet(QStringLiteral("9d1e6c2a-0b7f-4c55-8f0e-3a5c2b7d1e40"), QStringLiteral("set-de-mac"),
                     QStringLiteral("APP_DESKTOP"));
    addScreenshot(QStringLiteral("set-de-mac"), QStringLiteral("shot-de-mac-1"), QStringLiteral("mac.png"), 2880, 1800);

    // The draft's build is one of the app's builds, processed, under its pre-release version, as
    // every build a version can use is.
    const QString preReleaseID = QStringLiteral("PRE_RELEASE_VERSION_1");
    // The order matters: addBuild() links to the pre-release version and useBuild() links to the
    // build, and each needs the other resource in place.
    addPreReleaseVersion(appID, preReleaseID, QStringLiteral("1.0"), QStringLiteral("IOS"));
    addBuild(appID, QStringLiteral("123456789"), realAttributes(asc + QStringLiteral("fastlane/testflight/build.json")),
             preReleaseID);
    useBuild(draftID, QStringLiteral("123456789"));
    // An external group that testers join through its public link.
    const QJsonObject group = firstResource(asc + QStringLiteral("fastlane/testflight/beta_groups.json"));
    addBetaGroup(appID, group.value(QStringLiteral("id")).toString(), group.value(QStringLiteral("attributes")).toObject());
    const Key groupKey{QStringLiteral("betaGroups"), group.value(QStringLiteral("id")).toString()};
    // Group and build are linked from both sides, since each has a list of the other and a link in
    // one direction is not mirrored by itself.
    relate(groupKey, QStringLiteral("builds"), {QStringLiteral("builds"), QStringLiteral("123456789")});
    relate({QStringLiteral("builds"), QStringLiteral("123456789")}, QStringLiteral("betaGroups"), groupKey);
    // Customers' reviews of the released version, newest first as Apple lists them by default.
    const QList<QJsonObject> reviews{
        QJsonObject{{QStringLiteral("rating"), 5},
                    {QStringLiteral("title"), QStringLiteral("Finally a square counter")},
                    {QStringLiteral("body"), QStringLiteral("Does one thing and does it well.")},
                    {QStringLiteral("reviewerNickname"), QStringLiteral("redsquare")},
                    {QStringLiteral("createdDate"), QStringLiteral("2026-11-28T09:14:02-08:00")},
                    {QStringLiteral("territory"), QStringLiteral("USA")}},
        QJsonObject{{QStringLiteral("rating"), 2},
                    {QStringLiteral("title"), QStringLiteral("Crashes on launch")},
                    {QStringLiteral("body"), QStringLiteral("Since the last update it closes right away on my iPad.")},
                    {QStringLiteral("reviewerNickname"), QStringLiteral("kb_nl")},
                    {QStringLiteral("createdDate"), QStringLiteral("2026-11-20T17:40:11-08:00")},
                    {QStringLiteral("territory"), QStringLiteral("NLD")}},
    };
    // Ids count from 1, and the list keeps the order above. Each review starts with an empty
    // response relationship, which create() fills when a response is posted.
    for (qsizetype index = 0; index < reviews.size(); ++index)
        addRelated({QStringLiteral("apps"), appID}, QStringLiteral("customerReviews"), QStringLiteral("customerReviews"),
                   QStringLiteral("CUSTOMER_REVIEW_%1").arg(index + 1), reviews.at(index), {"response"});
    const QJsonObject detail = firstResource(asc + QStringLiteral("eas-cli/appStoreVersions/get-appStoreReviewDetail-200.json"));
    setReviewDetail(draftID, detail.value(QStringLiteral("id")).toString(), detail.value(QStringLiteral("attributes")).toObject());

    // App infos: the live one first, the editable one second.
    const QString appInfos = asc + QStringLiteral("fastlane/tunes/app_infos.json");
    const QJsonObject liveInfo = firstResource(appInfos, 0);
    const QJsonObject editableInfo = firstResource(appInfos, 1);
    const QString liveInfoID = liveInfo.value(QStringLiteral("id")).toString();
    const QString infoID = editableInfo.value(QStringLiteral("id")).toString();
    addAppInfo(appID, liveInfoID, liveInfo.value(QStringLiteral("attributes")).toObject());
    addAppInfo(appID, infoID, editableInfo.value(QStringLiteral("attributes")).toObject());
    // The live info gets a name and a category that differ from those of the editable one, so
    // reading the wrong info shows up in the result.
    addAppInfoLocalization(liveInfoID, QStringLiteral("LIVE_INFO_LOCALE_1"),
                           QJsonObject{{QStringLiteral("locale"), QStringLiteral("en-US")},
                                       {QStringLiteral("name"), QStringLiteral("Old Name")}});
    setCategory(liveInfoID, QStringLiteral("primaryCategory"), QStringLiteral("GAMES"));
    const QString infoLocalizations = asc + QStringLiteral("eas-cli/appInfos/get-appInfoLocalizations-200.json");
    for (int index = 0; index < 2; ++index) {
        const QJsonObject localization = firstResource(infoLocalizations, index);
        addAppInfoLocalization(infoID, localization.value(QStringLiteral("id")).toString(),
                               localization.value(QStringLiteral("attributes")).toObject());
    }
    addAppInfoLocalization(infoID, QStringLiteral("APP_INFO_LOCALE_3"),
                           QJsonObject{{QStringLiteral("locale"), QStringLiteral("fr-FR")},
                                       {QStringLiteral("name"), QStringLiteral("Rexpo Carré")},
                                       {QStringLiteral("subtitle"), QStringLiteral("Des carrés rouges à 144 i/s")},
                                       {QStringLiteral("privacyPolicyUrl"), QStringLiteral("https://example.com/fr/privacy")},
                                       {QStringLiteral("privacyChoicesUrl"), QJsonValue::Null}});
    addAppInfoLocalization(infoID, QStringLiteral("APP_INFO_LOCALE_4"),
                           QJsonObject{{QStringLiteral("locale"), QStringLiteral("de-DE")},
                                       {QStringLiteral("name"), QStringLiteral("Rexpo Quadrat")},
                                       {QStringLiteral("subtitle"), QJsonValue::Null}});
    setCategory(infoID, QStringLiteral("primaryCategory"), QStringLiteral("HEALTH_AND_FITNESS"));
    setCategory(infoID, QStringLiteral("secondaryCategory"), QStringLiteral("LIFESTYLE"));
    const QJsonObject ageRating = firstResource(asc + QStringLiteral("eas-cli/appStoreVersions/get-ageRatingDeclaration-200.json"));
    setAgeRating(infoID, ageRating.value(QStringLiteral("id")).toString(), ageRating.value(QStringLiteral("attributes")).toObject());

    addInAppPurchase(appID, QStringLiteral("6450000001"),
                     QJsonObject{{QStringLiteral("name"), QStringLiteral("Square Pack")},
                                 {QStringLiteral("productId"), QStringLiteral("com.joshholtz.FastlaneTest.squares")},
                                 {QStringLiteral("inAppPurchaseType"), QStringLiteral("CONSUMABLE")},
                                 {QStringLiteral("state"), QStringLiteral("APPROVED")},
                                 {QStringLiteral("reviewNote"), QJsonValue::Null},
                                 {QStringLiteral("familySharable"), false},
                                 {QStringLiteral("contentHosting"), false}});
    addInAppPurchase(appID, QStringLiteral("6450000002"),
                     QJsonObject{{QStringLiteral("name"), QStringLiteral("Remove Ads")},
                                 {QStringLiteral("productId"), QStringLiteral("com.joshholtz.FastlaneTest.noads")},
                                 {QStringLiteral("inAppPurchaseType"), QStringLiteral("NON_CONSUMABLE")},
                                 {QStringLiteral("state"), QStringLiteral("READY_TO_SUBMIT")}});
    addSubscriptionGroup(appID, QStringLiteral("21000001"), QStringLiteral("Premium"));
    addSubscription(QStringLiteral("21000001"), QStringLiteral("6450000101"),
                    QJsonObject{{QStringLiteral("name"), QStringLiteral("Premium Monthly")},
                                {QStringLiteral("productId"), QStringLiteral("com.joshholtz.FastlaneTest.monthly")},
                                {QStringLiteral("state"), QStringLiteral("APPROVED")},
                                {QStringLiteral("subscriptionPeriod"), QStringLiteral("ONE_MONTH")},
                                {QStringLiteral("groupLevel"), 1}});
    addSubscription(QStringLiteral("21000001"), QStringLiteral("6450000102"),
                    QJsonObject{{QStringLiteral("name"), QStringLiteral("Premium Yearly")},
                                {QStringLiteral("productId"), QStringLiteral("com.joshholtz.FastlaneTest.yearly")},
                                {QStringLiteral("state"), QStringLiteral("MISSING_METADATA")},
                                {QStringLiteral("subscriptionPeriod"), QStringLiteral("ONE_YEAR")},
                                {QStringLiteral("groupLevel"), 2}});

    // The schedule, and further down the availability, use the app's own id. They do not collide
    // with the app because a key consists of type and id.
    setPriceSchedule(appID, appID, QStringLiteral("USA"), QStringLiteral("USD"));
    // A price set by hand for the United Kingdom comes first in the list.
    addManualPrice(appID, QStringLiteral("eyJzIjoiMTIzIiwidCI6IkdCUiIsInAiOiIyMCJ9"), QStringLiteral("GBR"),
                   QJsonObject{{QStringLiteral("startDate"), QJsonValue::Null},
                               {QStringLiteral("endDate"), QJsonValue::Null},
                               {QStringLiteral("manual"), true}},
                   QStringLiteral("2.49"));
    addManualPrice(appID, QStringLiteral("eyJzIjoiMTIzIiwidCI6IlVTQSIsInAiOiIxMCJ9"), QStringLiteral("USA"),
                   QJsonObject{{QStringLiteral("startDate"), QJsonValue::Null},
                               {QStringLiteral("endDate"), QStringLiteral("2024-03-01")},
                               {QStringLiteral("manual"), true}},
                   QStringLiteral("0.99"));
    // Together with the price before it, this gives the USA 0.99 until 2024-03-01 and 2.99 from
    // then on. Finding the price in force takes both the territory and the dates.
    addManualPrice(appID, QStringLiteral("eyJzIjoiMTIzIiwidCI6IlVTQSIsInAiOiIyMCJ9"), QStringLiteral("USA"),
                   QJsonObject{{QStringLiteral("startDate"), QStringLiteral("2024-03-01")},
                               {QStringLiteral("endDate"), QJsonValue::Null},
                               {QStringLiteral("manual"), true}},
                   QStringLiteral("2.99"));

    // Sold in all of Apple's territories but three.
    QList<std::pair<QString, bool>> territories;
    // The remainder is 7 at positions 7, 67 and 127 of the 175 territories, which are ARM, HUN and
    // POL. These three are marked as not available, and all others are sold in.
    for (qsizetype index = 0; index < appleTerritories().size(); ++index)
        territories.append({appleTerritories().at(index).first, index % 60 != 7});
    setAvailability(appID, appID, territories);

    // A custom product page being prepared, which two of the app's search keywords lead to.
    for (const QString keyword : {QStringLiteral("squares"), QStringLiteral("red"), QStringLiteral("puzzle")})
        addAppKeyword(appID, keyword, QStringLiteral("en-US"), QStringLiteral("IOS"));
    addCustomProductPage(appID, QStringLiteral("REALISTIC_PAGE_1"),
                         QJsonObject{{QStringLiteral("name"), QStringLiteral("Square fans")},
                                     {QStringLiteral("url"), QStringLiteral("https://apps.apple.com/app/id") + appID
                                                                 + QStringLiteral("?ppid=REALISTIC_PAGE_1")},
                                     {QStringLiteral("visible"), true}});
    addCustomProductPageVersion(QStringLiteral("REALISTIC_PAGE_1"), QStringLiteral("REALISTIC_PAGE_VERSION_1"),
                                QJsonObject{{QStringLiteral("version"), QStringLiteral("1")},
                                            {QStringLiteral("state"), QStringLiteral("PREPARE_FOR_SUBMISSION")}});
    addCustomProductPageLocalization(QStringLiteral("REALISTIC_PAGE_VERSION_1"), QStringLiteral("REALISTIC_PAGE_LOCALE_1"),
                                     QJsonObject{{QStringLiteral("locale"), QStringLiteral("en-US")},
                                                 {QStringLiteral("promotionalText"),
                                                  QStringLiteral("Every square, at 144 frames a second.")}});
    addPageScreenshotSet(QStringLiteral("REALISTIC_PAGE_LOCALE_1"), QStringLiteral("REALISTIC_PAGE_SET_1"),
                         QStringLiteral("APP_IPHONE_67"));
    // Two of the three keywords added above are linked, so one remains in the app's list that the
    // page does not use.
    for (const QString keyword : {QStringLiteral("squares"), QStringLiteral("red")})
        relate({QStringLiteral("appCustomProductPageLocalizations"), QStringLiteral("REALISTIC_PAGE_LOCALE_1")},
               QStringLiteral("searchKeywords"), {QStringLiteral("appKeywords"), keyword});

    const QString reviewSubmissions = asc + QStringLiteral("fastlane/tunes/review_submissions.json");
    for (int index = 0; index < 2; ++index) {
        const QJsonObject submission = firstResource(reviewSubmissions, index);
        addReviewSubmission(appID, submission.value(QStringLiteral("id")).toString(),
                            submission.value(QStringLiteral("attributes")).toObject());
    }
    return appID;
}

// Builds an app of a chosen size, with locales * displayTypes * screenshotsPerSet screenshots: 39,
// 5 and 10 give 1950. All ids derive from the app id and the loop counters, so several generated
// apps can live side by side; app "1" has a screenshot "1-loc-0-set-2-shot-1".
QString FakeASCAppModel::addGeneratedApp(const QString &appID, int locales, int displayTypes, int screenshotsPerSet)
{
    static const QStringList localeCodes = {
        "en-US", "ar-SA", "ca", "cs", "da", "de-DE", "el", "en-AU", "en-CA", "en-GB", "es-ES", "es-MX", "fi",
        "fr-CA", "fr-FR", "he", "hi", "hr", "hu", "id", "it", "ja", "ko", "ms", "nl-NL", "no", "pl", "pt-BR",
        "pt-PT", "ro", "ru", "sk", "sv", "th", "tr", "uk", "vi", "zh-Hans", "zh-Hant",
    };
    static const QList<std::pair<QString, QSize>> types = {
        {"APP_IPHONE_67", {1290, 2796}}, {"APP_IPHONE_65", {1242, 2688}}, {"APP_IPAD_PRO_3GEN_129", {2048, 2732}},
        {"APP_IPHONE_55", {1242, 2208}}, {"APP_DESKTOP", {2880, 1800}},
    };
    addApp(appID, QJsonObject{{QStringLiteral("name"), QStringLiteral("Generated %1").arg(appID)},
                              {QStringLiteral("bundleId"), QStringLiteral("com.example.generated")},
                              {QStringLiteral("sku"), QStringLiteral("GEN-%1").arg(appID)},
                              {QStringLiteral("primaryLocale"), QStringLiteral("en-US")}});
    const QString versionID = appID + QStringLiteral("-v");
    addVersion(appID, versionID, QJsonObject{{QStringLiteral("platform"), QStringLiteral("IOS")},
                                             {QStringLiteral("versionString"), QStringLiteral("1.0")},
                                             {QStringLiteral("appVersionState"), QStringLiteral("PREPARE_FOR_SUBMISSION")},
                                             {QStringLiteral("createdDate"), QStringLiteral("2025-01-01T00:00:00Z")}});
    const QString infoID = appID + QStringLiteral("-info");
    addAppInfo(appID, infoID, QJsonObject{{QStringLiteral("state"), QStringLiteral("PREPARE_FOR_SUBMISSION")}});
    for (int l = 0; l < locales; ++l) {
        // There are 39 real locale codes. Beyond them the names are made up, starting with "x-39",
        // so that each localization keeps a locale of its own.
        const QString code = l < localeCodes.size() ? localeCodes.at(l) : QStringLiteral("x-%1").arg(l);
        const QString localizationID = QStringLiteral("%1-loc-%2").arg(appID).arg(l);
        addVersionLocalization(versionID, localizationID,
                               QJsonObject{{QStringLiteral("locale"), code},
                                           {QStringLiteral("description"), QStringLiteral("Description %1").arg(code)},
                                           {QStringLiteral("keywords"), QStringLiteral("one,two")}});
        addAppInfoLocalization(infoID, localizationID + QStringLiteral("-info"),
                               QJsonObject{{QStringLiteral("locale"), code},
                                           {QStringLiteral("name"), QStringLiteral("Generated %1").arg(code)}});
        for (int t = 0; t < displayTypes; ++t) {
            // The five display types are used in turn, and index 5 starts again with
            // APP_IPHONE_67. Asking for more than five therefore repeats types within a
            // localization, under different set ids.
            const auto &[type, size] = types.at(t % types.size());
            const QString setID = QStringLiteral("%1-set-%2").arg(localizationID).arg(t);
            addScreenshotSet(localizationID, setID, type);
            for (int s = 0; s < screenshotsPerSet; ++s)
                addScreenshot(setID, QStringLiteral("%1-shot-%2").arg(setID).arg(s), QStringLiteral("shot%1.png").arg(s),
                              size.width(), size.height());
        }
    }
    return appID;
}

// Serving ----------------------------------------------------------------------------------

int FakeASCAppModel::maxInFlight(const QString &pathSuffix) const
{
    // Replays the log of starts (+1) and ends (-1) for matching paths and keeps the highest
    // running total. The changes +1, +1, -1, +1, -1, -1 give 2. If no path ends in the suffix the
    // result is 0, and an empty suffix matches all requests.
    int current = 0;
    int most = 0;
    for (const Event &event : m_events) {
        if (!event.path.endsWith(pathSuffix))
            continue;
        current += event.change;
        most = std::max(most, current);
    }
    return most;
}

QStringList FakeASCAppModel::requestPaths() const
{
    // Lists the requests in the order they reached answer(), repeats included. The end events are
    // passed over; otherwise each finished request would appear twice.
    QStringList paths;
    for (const Event &event : m_events) {
        if (event.change > 0)
            paths.append(event.path);
    }
    return paths;
}

// Makes an error document with a single error. The status appears twice, as the number of the HTTP
// answer and as text inside the error. Errors that point to a place in the request body are made
// by entityError() instead.
ScriptedAnswer FakeASCAppModel::errorAnswer(int status, const QString &code, const QString &title, const QString &detail)
{
    const QJsonObject error{{QStringLiteral("id"), QStringLiteral("7b9f5e2c-2d1a-4c8e-9f3b-0a6d5e4c3b2a")},
                            {QStringLiteral("status"), QString::number(status)},
                            {QStringLiteral("code"), code},
                            {QStringLiteral("title"), title},
                            {QStringLiteral("detail"), detail}};
    return ScriptedAnswer::json(
        status, QJsonDocument(QJsonObject{{QStringLiteral("errors"), QJsonArray{error}}}).toJson(QJsonDocument::Compact));
}

ScriptedAnswer FakeASCAppModel::answer(const RecordedRequest &request)
{
    // Logged before anything else, so requests that a test intercepts or that end in an error are
    // counted as well. Each start is matched by one end event below, at once or after the delay.
    m_events.append(Event{request.path, +1});
    std::optional<ScriptedAnswer> scripted;
    // The test's own hook sees the request first. If it returns an answer, the graph is neither
    // read nor changed and the answer is not checked against the description, so a test can send a
    // malformed one. If it returns nothing, the request goes its normal way.
    if (m_interceptor)
        scripted = m_interceptor(request);
    // The branches go from special to general. Uploads and report files come first because their
    // paths are not API paths. Code values and sales reports answer with something other than JSON
    // documents and have to be caught before the general GET branch; whatever is left is a write.
    ScriptedAnswer result;
    if (scripted)
        result = *scripted;
    else if (request.path.startsWith(QStringLiteral("/upload/")))
        result = uploadPart(request);
    else if (request.path.startsWith(QStringLiteral("/reports/")))
        result = reportFile(request);
    else if (request.method == "GET" && request.path.startsWith(QStringLiteral("/v1/subscriptionOfferCodeOneTimeUseCodes/"))
             && request.path.endsWith(QStringLiteral("/values")))
        result = oneTimeUseCodeValues(request);
    else if (request.method == "GET" && request.path == QStringLiteral("/v1/salesReports"))
        result = salesReport(request);
    else if (request.method == "GET")
        result = document(request);
    else
        result = write(request);
    // Only answers of operations the description has are checked against it.
    if (!scripted && m_peer && !request.path.startsWith(QStringLiteral("/upload/"))
        && !request.path.startsWith(QStringLiteral("/reports/"))
        && AppStoreConnectAPI::shared().operation(request.method, request.path))
        m_peer->checkAnswer(request, result);
    // An answer that brings its own delay keeps it. The model's delay is applied to the others,
    // whichever branch made them.
    if (result.delayMs <= 0)
        result.delayMs = m_delayMs;
    if (result.delayMs <= 0) {
        // Without a delay the answer leaves at once, so start and end stand next to each other in
        // the log and such requests do not count as overlapping.
        m_events.append(Event{request.path, -1});
    } else {
        // Queued before the server's own timer of the same length, so it runs just before the answer leaves.
        const QString path = request.path;
        // The path is copied because the request is gone when the timer fires. Passing the model
        // as the timer's context drops the event if the model is destroyed first.
        QTimer::singleShot(result.delayMs, this, [this, path] { m_events.append(Event{path, -1}); });
    }
    return result;
}

// Links use "/v1/" whatever major version the request named. Reading them back works, as install()
// sends all versions to the same handler.
QString FakeASCAppModel::resourceURL(const Resource &resource) const
{
    return m_base + QStringLiteral("/v1/") + resource.type + QLatin1Char('/') + resource.id;
}

// Turns a resource into a JSON:API object. It covers sparse fields, the description's view of
// which relationships exist, and the linkage of included relationships. The included resources
// themselves are added by document(), which applies the same limits.
QJsonObject FakeASCAppModel::serialise(const Resource &resource, const RecordedRequest &request,
                                       const QStringList &includes) const
{
    const QString fieldsName = QStringLiteral("fields[%1]").arg(resource.type);
    // Presence and content of the parameter are kept apart. Without it everything is sent; with
    // "fields[apps]=name" just that attribute is; and present but empty it leaves no attributes
    // and no relationships. One list covers both kinds of names.
    const bool sparse = request.hasQueryItem(fieldsName);
    const QStringList fields = request.queryValue(fieldsName).split(QLatin1Char(','), Qt::SkipEmptyParts);

    QJsonObject attributes;
    for (auto it = resource.attributes.begin(); it != resource.attributes.end(); ++it) {
        if (!sparse || fields.contains(it.key()))
            attributes.insert(it.key(), it.value());
    }
    QJsonObject relationships;
    // A type the description does not know has no relationship schemas at all. Without this flag
    // the check in the loop would drop all its relationships.
    const bool described = !AppStoreConnectAPI::shared().resourceSchema(resource.type).isEmpty();
    for (const QString &name : resource.relationshipOrder) {
        if (sparse && !fields.contains(name))
            continue;
        // A list newer than the description (a localization's creative placements) is read on its own.
        if (described && AppStoreConnectAPI::shared().relationshipSchema(resource.type, name).isEmpty())
            continue;
        const Relationship &link = resource.relationships[name];
        // Relationships the description gives without links always carry their linkage.
        const QJsonObject shape = AppStoreConnectAPI::shared()
                                      .relationshipSchema(resource.type, name)
                                      .value(QStringLiteral("properties"))
                                      .toObject();
        // An empty shape occurs for types outside the description, and those get links. A
        // described relationship gets them only when its schema has a "links" property.
        const bool hasLinks = shape.isEmpty() || shape.contains(QStringLiteral("links"));
        QJsonObject entry;
        if (hasLinks)
            entry.insert(QStringLiteral("links"),
                         QJsonObject{{QStringLiteral("self"), resourceURL(resource) + QStringLiteral("/relationships/") + name},
                                     {QStringLiteral("related"), resourceURL(resource) + QLatin1Char('/') + name}});
        if (includes.contains(name) || !hasLinks) {
            if (link.toMany) {
                const QString limitText = request.queryValue(QStringLiteral("limit[%1]").arg(name));
                // The list is cut at limit[name], or at 10 without it, while the total counts all
                // members. Twelve linked items and no limit give 10 linkages with total 12 and
                // limit 10, which tells a client that it has not seen everything.
                const int limit = limitText.isEmpty() ? 10 : limitText.toInt();
                QJsonArray linkages;
                for (const Key &item : link.items.mid(0, limit))
                    linkages.append(QJsonObject{{QStringLiteral("type"), item.type}, {QStringLiteral("id"), item.id}});
                entry.insert(QStringLiteral("data"), linkages);
                entry.insert(QStringLiteral("meta"),
                             QJsonObject{{QStringLiteral("paging"), QJsonObject{{QStringLiteral("total"), link.items.size()},
                                                                                {QStringLiteral("limit"), limit}}}});
            } else if (link.items.isEmpty()) {
                // An empty to-one relationship sends null as its data, so a client can tell
                // "nothing linked" from "not included", where the key is absent.
                entry.insert(QStringLiteral("data"), QJsonValue::Null);
            } else {
                entry.insert(QStringLiteral("data"), QJsonObject{{QStringLiteral("type"), link.items.first().type},
                                                                 {QStringLiteral("id"), link.items.first().id}});
            }
        }
        relationships.insert(name, entry);
    }
    QJsonObject object{{QStringLiteral("type"), resource.type}, {QStringLiteral("id"), resource.id}};
    // The test looks at the resource's own attributes, not at the filtered ones. A sparse request
    // that names no attribute gets an empty object, and a type without attributes gets no such
    // key.
    if (!resource.attributes.isEmpty())
        object.insert(QStringLiteral("attributes"), attributes);
    if (!relationships.isEmpty())
        object.insert(QStringLiteral("relationships"), relationships);
    object.insert(QStringLiteral("links"), QJsonObject{{QStringLiteral("self"), resourceURL(resource)}});
    return object;
}

// Fills a product's list of price points when it is first read, so seeds need not mention them. It
// covers the three owner types in the table and returns for any other relationship. Points a test
// has added itself are left untouched.
void FakeASCAppModel::seedPricePoints(const Key &owner, const QString &relationshipName,
                                      const QList<std::pair<QString, QString>> &query)
{
    static const QHash<QString, std::pair<QString, QString>> lists{
        {QStringLiteral("apps"), {QStringLiteral("appPricePoints"), QStringLiteral("appPricePoints")}},
        {QStringLiteral("inAppPurchases"), {QStringLiteral("pricePoints"), QStringLiteral("inAppPurchasePricePoints")}},
        {QStringLiteral("subscriptions"), {QStringLiteral("pricePoints"), QStringLiteral("subscriptionPricePoints")}},
    };
    const auto list = lists.constFind(owner.type);
    const Resource *resource = find(owner);
    if (list == lists.cend() || list->first != relationshipName || !resource)
        return;
    const QString ownerText = owner.type + u'/' + owner.id;
    // The list has items and no marker exactly when a test filled it. With the marker, the items
    // came from an earlier read, and further territories may still be added.
    const auto seeded = resource->relationships.constFind(relationshipName);
    if (seeded != resource->relationships.cend() && !seeded->items.isEmpty() && !m_seededPoints.contains(ownerText))
        return;
    // One territory has 748 points, so all 175 would make 130,900. Only the territories named by
    // the filter are filled, and the USA when there is no filter.
    QStringList territories{QStringLiteral("USA")};
    for (const auto &[name, value] : query) {
        if (name == QStringLiteral("filter[territory]"))
            territories = value.split(u',', Qt::SkipEmptyParts);
    }
    // Set before the loop so that a later request for another territory gets past the check above.
    // Without the marker, the points added now would look like a test's own.
    m_seededPoints.insert(ownerText);
    for (const QString &territory : std::as_const(territories)) {
        // A second marker per territory, such as "apps/123/USA", keeps a repeated read from
        // listing the same points twice, since relate() does not look for duplicates.
        const QString done = ownerText + u'/' + territory;
        if (m_seededPoints.contains(done))
            continue;
        m_seededPoints.insert(done);
        for (qsizetype tier = 0; tier < ladderDollars().size(); ++tier)
            relate(owner, relationshipName, ladderPoint(owner, list->second, territory, tier));
    }
}

// Returns the point for an owner, territory and tier and makes it on first use. It is not linked
// here: seedPricePoints() lists it under the product and seedEqualizations() under another point.
FakeASCAppModel::Key FakeASCAppModel::ladderPoint(const Key &owner, const QString &type, const QString &territory,
                                                  qsizetype tier)
{
    const Key point{type, ladderPointID(owner.id, territory, tier)};
    // Recorded even when the point exists already. It is how seedEqualizations() gets from an
    // opaque id back to the owner and the tier.
    m_ladderPoints.insert(keyText(point), LadderPoint{owner, tier});
    if (contains(point))
        return point;
    const QString currency = attributes(this->territory(territory)).value(QStringLiteral("currency")).toString();
    // The currency comes from the stored territory, so one set by a test is respected. The tier is
    // clamped to the ladder, and a tier beyond the end gets the dearest price. The pair is copied,
    // so the ladder cache may change afterwards.
    const auto [customerPrice, proceeds] = ladderIn(currency).at(std::clamp<qsizetype>(tier, 0, ladderDollars().size() - 1));
    return addPricePoint(std::nullopt, {}, type, point.id, territory, customerPrice, proceeds);
}

// Links a ladder point to the points of the same tier in all other territories, which makes 174
// for a point in the USA. It acts for points that ladderPoint() made and that have no
// equalizations yet. The linked points get theirs when they are read in turn, so the work does not
// spread through the whole graph.
void FakeASCAppModel::seedEqualizations(const Key &point)
{
    const auto ladder = m_ladderPoints.constFind(keyText(point));
    const Resource *resource = find(point);
    if (ladder == m_ladderPoints.cend() || !resource || resource->relationships.contains(QStringLiteral("equalizations")))
        return;
    // Copied out, because ladderPoint() inserts into the same container inside the loop below and
    // an iterator into it might no longer hold. The territory list is copied for a similar reason,
    // as new resources are added.
    const LadderPoint origin = *ladder;
    const QList<Key> territory = resource->relationships.value(QStringLiteral("territory")).items;
    const QString own = territory.isEmpty() ? QString() : territory.first().id;
    relationship(point, QStringLiteral("equalizations"));
    for (const auto &[other, currency] : appleTerritories()) {
        if (other != own)
            relate(point, QStringLiteral("equalizations"), ladderPoint(origin.owner, point.type, other, origin.tier));
    }
}

// Answers JSON reads in fixed steps: find the primary resources by the path's form, filter them,
// sort them, cut out a page and add what is included. A list and a single resource share the path;
// "single" decides whether data is an array, and it switches off sorting and paging.
ScriptedAnswer FakeASCAppModel::document(const RecordedRequest &request)
{
    const QList<std::pair<QString, QString>> query = request.query.queryItems(QUrl::FullyDecoded);
    // The peer let only addresses of the API through: /vN/type, /vN/type/id, /vN/type/id/relationship
    // and /vN/type/id/relationships/relationship.
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Five segments are accepted in one form, as in "/v1/apps/1/relationships/builds". It gives
    // types and ids in place of full resources.
    const bool linkages = segments.size() == 5 && segments.at(3) == QStringLiteral("relationships");
    if (segments.size() < 2 || segments.size() > 5 || (segments.size() == 5 && !linkages))
        return errorAnswer(404, QStringLiteral("NOT_FOUND"), QStringLiteral("The specified resource does not exist"),
                           QStringLiteral("The path provided does not match a defined resource type."));

    QList<Key> primary;
    bool single = false;
    const Resource *owner = nullptr;
    if (segments.size() == 2) {
        // A type that has no resources gives an empty list with status 200. Only a request for a
        // particular id can end in 404 further down.
        primary = m_byType.value(segments.at(1));
    } else {
        const Key ownerKey{segments.at(1), segments.at(2)};
        // Seeding comes before the lookup of the relationship, so the first read already sees the
        // new items. The query is passed along because the territory filter decides what is
        // seeded.
        if (segments.size() == 4)
            seedPricePoints(ownerKey, segments.last(), query);
        if (segments.last() == QStringLiteral("equalizations"))
            seedEqualizations(ownerKey);
        owner = find(ownerKey);
        if (!owner)
            return errorAnswer(404, QStringLiteral("NOT_FOUND"), QStringLiteral("The specified resource does not exist"),
                               QStringLiteral("There is no resource of type '%1' with id '%2'").arg(ownerKey.type, ownerKey.id));
        if (segments.size() == 3) {
            // Reading an upload by its own address moves its processing forward. Lists and
            // includes show the state without changing it, so a test that waits for delivery has
            // to read the resource itself.
            advanceDelivery(ownerKey);
            primary = {ownerKey};
            single = true;
        } else {
            const QString relationshipName = segments.last();
            const auto link = owner->relationships.constFind(relationshipName);
            // A relationship that was not seeded is answered according to the description: an
            // empty list if it is to-many, null data if it is to-one. It is not an error, since
            // the owner exists.
            const bool toMany = link == owner->relationships.cend() ? isToMany(owner->type, relationshipName) : link->toMany;
            const QList<Key> items = link == owner->relationships.cend() ? QList<Key>() : link->items;
            primary = toMany ? items : items.mid(0, 1);
            single = !toMany;
        }
    }

    // "filter[name]" keeps the resources whose id, attribute or relationship of that name has one of
    // the values; "filter[relationship.name]" asks the same of the related resources.
    for (const auto &[name, value] : query) {
        if (!name.startsWith(QStringLiteral("filter[")) || !name.endsWith(QLatin1Char(']')))
            continue;
        // "filter[" has 7 characters and the closing bracket 1. For "filter[platform]", which is
        // 16 long, this takes 8 characters from position 7: "platform".
        const QString field = name.mid(7, name.size() - 8);
        const QStringList values = value.split(QLatin1Char(','));
        const auto matches = [this, &values](const Resource &resource, const QString &field) {
            QJsonValue attribute = resource.attributes.value(field);
            // Facts that have no attribute are looked up apart, as the locale of a keyword is. An
            // attribute that is present, even as null, takes precedence.
            if (attribute.isUndefined())
                attribute = m_filterFacts.value(keyText({resource.type, resource.id})).value(field);
            // A boolean has no text form of its own in QJsonValue, so it is spelled out to match
            // "filter[expired]=false".
            const QString text = attribute.isBool() ? QString::fromLatin1(attribute.toBool() ? "true" : "false")
                                                    : attribute.toString();
            bool match = field == QStringLiteral("id") ? values.contains(resource.id) : values.contains(text);
            for (const Key &item : resource.relationships.value(field).items)
                match = match || values.contains(item.id);
            return match;
        };
        // Each filter narrows the result of the one before, so several filters must all hold,
        // while one of the comma separated values within a filter is enough. Order is kept. Links
        // whose resource does not exist drop out here.
        QList<Key> kept;
        for (const Key &key : std::as_const(primary)) {
            const Resource *resource = find(key);
            if (!resource)
                continue;
            bool match = false;
            // With "preReleaseVersion.version", the part before the dot names the relationship and
            // the rest is compared on the linked resources. One match among them is enough, and an
            // owner with nothing linked is dropped.
            if (const qsizetype dot = field.indexOf(QLatin1Char('.')); dot > 0) {
                for (const Key &item : resource->relationships.value(field.left(dot)).items) {
                    const Resource *related = find(item);
                    match = match || (related && matches(*related, field.mid(dot + 1)));
                }
            } else {
                match = matches(*resource, field);
            }
            if (match)
                kept.append(key);
        }
        primary = kept;
    }
    // "sort=attribute" or "sort=-attribute": dates by their instant, other values as text; stable.
    if (const QString sort = request.queryValue(QStringLiteral("sort")); !sort.isEmpty() && !single) {
        const bool descending = sort.startsWith(QLatin1Char('-'));
        const QString field = descending ? sort.mid(1) : sort;
        // Dates are brought to UTC before they are compared as text, so differing offsets do not
        // upset the order: 2026-11-28T09:14:02-08:00 compares as 2026-11-28T17:14:02.000Z. A
        // missing resource or attribute sorts as empty text.
        const auto sortKey = [this, &field](const Key &key) {
            const Resource *resource = find(key);
            const QString text = resource ? resource->attributes.value(field).toString() : QString();
            const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
            return date.isValid() ? date.toUTC().toString(Qt::ISODateWithMs) : text;
        };
        // Descending order swaps the operands instead of reversing the result, so items with equal
        // keys keep their seeded order in both directions.
        std::stable_sort(primary.begin(), primary.end(), [&](const Key &a, const Key &b) {
            return descending ? sortKey(b) < sortKey(a) : sortKey(a) < sortKey(b);
        });
    }

    int offset = 0;
    int pageSize = primary.size();
    bool hasNext = false;
    if (!single) {
        const QString limitText = request.queryValue(QStringLiteral("limit"));
        // The page size is 50 unless the request asks for another, and a cap set by the test can
        // make it smaller still. With 120 items and pages of 50, offset 50 has a next page because
        // 100 < 120, and offset 100 has none because 150 is past the end.
        pageSize = limitText.isEmpty() ? 50 : limitText.toInt();
        if (m_pageSizeCap > 0)
            pageSize = std::min(pageSize, m_pageSizeCap);
        offset = m_peer ? m_peer->cursorOffset(request).value_or(0) : 0;
        hasNext = offset + pageSize < primary.size();
    }
    const QList<Key> page = primary.mid(offset, pageSize);

    const QStringList includes = request.queryValue(QStringLiteral("include")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QJsonArray data;
    QJsonArray included;
    // Collects the keys already included, since several resources on a page may link to the same
    // one and a compound document carries it once.
    QStringList includedKeys;
    for (const Key &key : page) {
        const Resource *resource = find(key);
        if (!resource)
            continue;
        // A linkage request stops here for each item: type and id, without attributes or included
        // resources.
        if (linkages) {
            data.append(QJsonObject{{QStringLiteral("type"), key.type}, {QStringLiteral("id"), key.id}});
            continue;
        }
        data.append(serialise(*resource, request, includes));
        for (const QString &name : includes) {
            const auto link = resource->relationships.constFind(name);
            if (link == resource->relationships.cend())
                continue;
            const QString limitText = request.queryValue(QStringLiteral("limit[%1]").arg(name));
            // The limit follows the same rule as in serialise(), 10 by default and 1 for a to-one
            // relationship. The included resources therefore match the linkages listed in the
            // data; a change in one place needs the same change in the other.
            const int limit = !link->toMany ? 1 : limitText.isEmpty() ? 10 : limitText.toInt();
            for (const Key &item : link->items.mid(0, limit)) {
                const Resource *related = find(item);
                if (!related || includedKeys.contains(keyText(item)))
                    continue;
                includedKeys.append(keyText(item));
                // Included resources get no includes of their own, so nothing is followed further
                // than one step. The request is still passed, because "fields[type]" applies to
                // them by their type.
                included.append(serialise(*related, request, {}));
            }
        }
    }

    QString self = m_base + request.path;
    if (!query.isEmpty())
        self += QLatin1Char('?') + encodedQuery(query);
    QJsonObject links{{QStringLiteral("self"), self}};
    // The old cursor is dropped and a new one appended, while all other parameters carry over, so
    // the next page has the same filter, order and limit. The peer issues the cursor and reads it
    // back, so without a peer there is no next link.
    if (hasNext && m_peer) {
        QList<std::pair<QString, QString>> nextQuery;
        for (const auto &item : query) {
            if (item.first != QStringLiteral("cursor"))
                nextQuery.append(item);
        }
        nextQuery.append({QStringLiteral("cursor"), m_peer->cursor(request.path, offset + pageSize)});
        links.insert(QStringLiteral("next"), m_base + request.path + QLatin1Char('?') + encodedQuery(nextQuery));
    }
    QJsonObject body;
    // A single resource that is not linked, or that a filter removed, is answered with null data
    // and not with 404.
    if (single)
        body.insert(QStringLiteral("data"), data.isEmpty() ? QJsonValue(QJsonValue::Null) : data.first());
    else
        body.insert(QStringLiteral("data"), data);
    if (!included.isEmpty())
        body.insert(QStringLiteral("included"), included);
    body.insert(QStringLiteral("links"), links);
    // The total counts what is left after filtering, across all pages. The limit is the size
    // actually used, so a cap shows here and not the number the client asked for.
    if (!single)
        body.insert(QStringLiteral("meta"), QJsonObject{{QStringLiteral("paging"),
                                                         QJsonObject{{QStringLiteral("total"), primary.size()},
                                                                     {QStringLiteral("limit"), pageSize}}}});
    return ScriptedAnswer::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// Writes -----------------------------------------------------------------------------------

namespace {

ScriptedAnswer entityError(int status, const QString &code, const QString &detail, const QString &pointer)
{
    return FakeAppStoreConnect::errorDocument(status, code, QStringLiteral("The provided entity includes an invalid value"),
                                              detail, pointer);
}

// Attributes unique among the children of one parent, as App Store Connect keeps them.
QString uniqueAttribute(const QString &type)
{
    // An empty result means the type has no such rule, and create() then skips its search for
    // duplicates.
    if (type == QStringLiteral("appStoreVersionLocalizations") || type == QStringLiteral("appInfoLocalizations")
        || type == QStringLiteral("betaBuildLocalizations") || type == QStringLiteral("betaAppLocalizations")
        || type == QStringLiteral("appCustomProductPageLocalizations"))
        return QStringLiteral("locale");
    if (type == QStringLiteral("appScreenshotSets"))
        return QStringLiteral("screenshotDisplayType");
    if (type == QStringLiteral("appPreviewSets"))
        return QStringLiteral("previewType");
    return {};
}

// The relationship under which a parent holds children of a type: the type itself (to-many), its
// singular (to-one), or a name of its own.
QString inverseRelationship(const QString &parentType, const QString &childType)
{
    // Used by create() to find where a parent lists a new child. An empty result means the parent
    // has no such relationship and shows nothing of the child. isToMany() serves as a test of
    // existence here: it holds a value when the description has the relationship, whichever shape
    // it has.
    const AppStoreConnectAPI &api = AppStoreConnectAPI::shared();
    if (childType == QStringLiteral("customerReviewResponses"))
        return QStringLiteral("response");
    if (childType == QStringLiteral("inAppPurchasePriceSchedules"))
        return QStringLiteral("iapPriceSchedule");
    if (childType.endsWith(QStringLiteral("AppStoreReviewScreenshots")))
        return QStringLiteral("appStoreReviewScreenshot");
    // Subscription offers and prices are listed under names of their own.
    static const QHash<QString, QString> named{{QStringLiteral("subscriptionPrices"), QStringLiteral("prices")},
                                               {QStringLiteral("subscriptionIntroductoryOffers"), QStringLiteral("introductoryOffers")},
                                               {QStringLiteral("subscriptionOfferCodes"), QStringLiteral("offerCodes")},
                                               {QStringLiteral("subscriptionOfferCodeOneTimeUseCodes"), QStringLiteral("oneTimeUseCodes")},
                                               {QStringLiteral("subscriptionOfferCodeCustomCodes"), QStringLiteral("customCodes")},
                                               {QStringLiteral("reviewSubmissionItems"), QStringLiteral("items")}};
    // The name applies only if the parent really has it. Otherwise the search goes on below with
    // names derived from the child's type.
    if (const QString name = named.value(childType); !name.isEmpty() && api.isToMany(parentType, name))
        return name;
    // Forms the singular by simple endings: "subscriptionAvailabilities" becomes
    // "subscriptionAvailability", and "appInfos" becomes "appInfo".
    const QString singular = childType.endsWith(QStringLiteral("ies")) ? childType.chopped(3) + QLatin1Char('y')
                                                                         : childType.chopped(1);
    // Where a newer relationship replaced the old one ("inAppPurchasesV2", "appAvailabilityV2"), the
    // list reads go to the newer one.
    for (const QString &name : {childType, singular}) {
        // The newer names are tried for both forms before any plain one. Under an app,
        // "inAppPurchases" gives "inAppPurchasesV2" and "appAvailabilities" gives
        // "appAvailabilityV2", the lists that the builders fill as well.
        if (api.isToMany(parentType, name + QStringLiteral("V2")))
            return name + QStringLiteral("V2");
    }
    for (const QString &name : {childType, singular}) {
        if (api.isToMany(parentType, name))
            return name;
    }
    return {};
}

QByteArray withFractions(QByteArray json)
{
    // QJsonDocument writes 2048.0 as 2048; the upload host's numbers are written as Apple's are.
    static const QRegularExpression number(QStringLiteral("\"(offset|length)\":(\\d+)([,}])"));
    // Works on the finished text and touches just the two named keys: "offset":2048 followed by a
    // comma becomes "offset":2048.0 with the comma kept. The closing character is part of the
    // match, so a number that already has a fraction is left alone.
    return QString::fromUtf8(json).replace(number, QStringLiteral("\"\\1\":\\2.0\\3")).toUtf8();
}

} // namespace

// Gives the linked ids in list order, so a test can check an ordering as well as membership. An
// unknown resource or relationship gives an empty list.
QStringList FakeASCAppModel::relatedIDs(const Key &from, const QString &relationshipName) const
{
    QStringList ids;
    if (const Resource *resource = find(from)) {
        for (const Key &item : resource->relationships.value(relationshipName).items)
            ids.append(item.id);
    }
    return ids;
}

ScriptedAnswer FakeASCAppModel::resourceDocument(const Resource &resource, const RecordedRequest &request, int status)
{
    const QJsonObject body{{QStringLiteral("data"), serialise(resource, request, {})},
                           {QStringLiteral("links"), QJsonObject{{QStringLiteral("self"), resourceURL(resource)}}}};
    QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Applied on request of the test's upload plan, to check that a client can read part offsets
    // written with a fraction.
    if (m_uploadPlan.numbersWithFraction)
        json = withFractions(json);
    return ScriptedAnswer::json(status, json);
}

// Chooses the operation by method and number of path segments: two for a creation, three for one
// resource, five for a relationship. Any other combination ends in 405. Parts absent from the body
// become empty objects and are judged by the method that uses them.
ScriptedAnswer FakeASCAppModel::write(const RecordedRequest &request)
{
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonValue data = body.value(QStringLiteral("data"));
    if (request.method == "POST" && segments.size() == 2)
        return create(request, segments.at(1), data.toObject(), body.value(QStringLiteral("included")).toArray());
    if (segments.size() < 3)
        return errorAnswer(405, QStringLiteral("METHOD_NOT_ALLOWED"), QStringLiteral("The request method is not allowed"),
                           QStringLiteral("This method is not allowed for this resource."));
    const Key key{segments.at(1), segments.at(2)};
    // Checked once for all operations below. update(), reorder() and remove() work on this key
    // without a check of their own, so a new branch belongs after this point.
    if (!contains(key))
        return errorAnswer(404, QStringLiteral("NOT_FOUND"), QStringLiteral("The specified resource does not exist"),
                           QStringLiteral("There is no resource of type '%1' with id '%2'").arg(key.type, key.id));
    if (request.method == "DELETE" && segments.size() == 3)
        return remove(key);
    if (request.method == "PATCH" && segments.size() == 3)
        return update(request, key, data.toObject());
    if (request.method == "PATCH" && segments.size() == 5 && segments.at(3) == QStringLiteral("relationships"))
        return reorder(key, segments.at(4), data);
    // The same address adds with POST and removes with DELETE; the last argument tells link()
    // which. PATCH, handled just before, sets the whole list or a to-one target.
    if ((request.method == "POST" || request.method == "DELETE") && segments.size() == 5
        && segments.at(3) == QStringLiteral("relationships"))
        return link(key, segments.at(4), data, request.method == "POST");
    return errorAnswer(405, QStringLiteral("METHOD_NOT_ALLOWED"), QStringLiteral("The request method is not allowed"),
                       QStringLiteral("This method is not allowed for this resource."));
}

// Works in stages: refusals that depend on the body, inline resources, parents and lists, checks
// against siblings, starting attributes by type, then the resource itself and its links from both
// sides. The order matters, since later stages follow parents without checking them again, and a
// link needs both its owner and its key to exist.
ScriptedAnswer FakeASCAppModel::create(const RecordedRequest &request, const QString &type, const QJsonObject &data,
                                       const QJsonArray &included)
{
    const QJsonObject attributes = data.value(QStringLiteral("attributes")).toObject();
    const QJsonObject relationships = data.value(QStringLiteral("relationships")).toObject();
    if (const auto refused = offerRefusal(type, attributes, included))
        return *refused;
    // An app has one availability; App Store Connect refuses a second one.
    if (type == QStringLiteral("appAvailabilities")) {
        // A step through a missing key gives undefined and ends as an empty id. No app has that
        // id, so this rule does not apply then, and the request is left to the checks on parents.
        const QString appID = relationships.value(QStringLiteral("app"))[QStringLiteral("data")][QStringLiteral("id")].toString();
        const Resource *app = find(Key{QStringLiteral("apps"), appID});
        if (app && !app->relationships.value(QStringLiteral("appAvailabilityV2")).items.isEmpty())
            return entityError(409, QStringLiteral("ENTITY_ERROR"),
                               QStringLiteral("An availability already exists for this app."), QStringLiteral("/data"));
    }
    // A territory App Store Connect does not have is refused before anything is made.
    for (qsizetype index = 0; index < included.size(); ++index) {
        // Included items without a territory give an empty object here and pass. The index goes
        // into the pointer, so the error names the item at fault.
        const QJsonObject territory = included.at(index)[QStringLiteral("relationships")][QStringLiteral("territory")]
                                          [QStringLiteral("data")].toObject();
        const QString territoryID = territory.value(QStringLiteral("id")).toString();
        if (territory.value(QStringLiteral("type")) == QLatin1String("territories") && !isAppleTerritory(territoryID))
            return FakeAppStoreConnect::errorDocument(
                404, QStringLiteral("NOT_FOUND"), QStringLiteral("The specified resource does not exist"),
                QStringLiteral("There is no resource of type 'territories' with id '%1'").arg(territoryID),
                QStringLiteral("included/%1/relationships/territory/data/id").arg(index));
    }
    // So is a territory a to-many list names (a subscription's availability in "XYZ").
    for (auto it = relationships.begin(); it != relationships.end(); ++it) {
        // Only to-many relationships are looked at, because toArray() gives an empty list for a
        // single linkage. A single territory is checked with the other parents further down.
        for (const QJsonValue &item : it.value()[QStringLiteral("data")].toArray()) {
            const QString itemID = item[QStringLiteral("id")].toString();
            if (item[QStringLiteral("type")] == QLatin1String("territories") && !isAppleTerritory(itemID))
                return entityError(409, QStringLiteral("ENTITY_ERROR.RELATIONSHIP.INVALID"),
                                   QStringLiteral("There is no resource of type 'territories' with id '%1'").arg(itemID),
                                   QStringLiteral("/data/relationships/") + it.key());
        }
    }
    // A product ID is the account's once, across in-app purchases and subscriptions.
    if (type == QStringLiteral("inAppPurchases") || type == QStringLiteral("subscriptions")) {
        // Compared across both kinds of product, so a subscription cannot take the id of a
        // purchase. Requiring a string keeps products whose id is null from counting as duplicates
        // of each other.
        const QJsonValue productID = attributes.value(QStringLiteral("productId"));
        for (const QString &kind : {QStringLiteral("inAppPurchases"), QStringLiteral("subscriptions")}) {
            for (const Key &product : m_byType.value(kind)) {
                const Resource *existing = find(product);
                if (existing && productID.isString() && existing->attributes.value(QStringLiteral("productId")) == productID)
                    return entityError(409, QStringLiteral("ENTITY_ERROR.ATTRIBUTE.INVALID.DUPLICATE"),
                                       QStringLiteral("The product ID you entered has already been used."),
                                       QStringLiteral("/data/attributes/productId"));
            }
        }
    }
    // Inline creations ("${local-id}") become resources first; the to-many lists name them.
    // All of them are made before any is linked, so that one may name another that follows it.
    QHash<QString, Key> inlineKeys;
    for (const QJsonValue &value : included) {
        const QJsonObject resource = value.toObject();
        const QString itemType = resource.value(QStringLiteral("type")).toString();
        // Ids come from one counter shared by all types, so a number is not used twice, and the
        // type at the front makes them easy to recognise in a test: "subscriptionPrices-new-3".
        const Key made{itemType, QStringLiteral("%1-new-%2").arg(itemType).arg(++m_created)};
        QJsonObject madeAttributes = resource.value(QStringLiteral("attributes")).toObject();
        // A new product page's first version is version 1, in preparation.
        if (itemType == QStringLiteral("appCustomProductPageVersions")) {
            madeAttributes.insert(QStringLiteral("version"), QStringLiteral("1"));
            madeAttributes.insert(QStringLiteral("state"), QStringLiteral("PREPARE_FOR_SUBMISSION"));
        }
        put(made.type, made.id, madeAttributes);
        // Maps the id the client made up to the key the resource really has. The second pass and
        // the lists use this map to translate references.
        inlineKeys.insert(resource.value(QStringLiteral("id")).toString(), made);
    }
    for (const QJsonValue &value : included) {
        const QJsonObject resource = value.toObject();
        const QString itemType = resource.value(QStringLiteral("type")).toString();
        const Key made = inlineKeys.value(resource.value(QStringLiteral("id")).toString());
        const QJsonObject links = resource.value(QStringLiteral("relationships")).toObject();
        for (auto it = links.begin(); it != links.end(); ++it) {
            // Kept only where the resource's answers carry the relationship.
            if (AppStoreConnectAPI::shared().relationshipSchema(itemType, it.key()).isEmpty())
                continue;
            const QJsonValue linked = it.value()[QStringLiteral("data")];
            if (linked.isArray()) {
                // Called for its effect: an empty list in the request still creates the
                // relationship, which then shows up in answers.
                relationship(made, it.key());
                for (const QJsonValue &item : linked.toArray()) {
                    const QString id = item[QStringLiteral("id")].toString();
                    // A local id is replaced by the key made for it. An id that is not local is
                    // taken as the id of an existing resource, so both kinds can stand in one
                    // list.
                    relate(made, it.key(), inlineKeys.value(id, Key{item[QStringLiteral("type")].toString(), id}));
                }
                continue;
            }
            const Key target{linked[QStringLiteral("type")].toString(), linked[QStringLiteral("id")].toString()};
            // Territories are App Store Connect's own list.
            if (target.type == QStringLiteral("territories") && !contains(target))
                put(target.type, target.id, QJsonObject{{QStringLiteral("currency"), appleCurrency(target.id)}});
            relateOne(made, it.key(), inlineKeys.value(target.id, target));
        }
    }
    // The shape of the data sorts the relationships. An array goes to the lists, whose members may
    // be inline resources; a single linkage is a parent, which must exist already.
    QList<std::pair<QString, QList<Key>>> lists;
    QList<std::pair<QString, Key>> parents;
    for (auto it = relationships.begin(); it != relationships.end(); ++it) {
        const QJsonValue linked = it.value().toObject().value(QStringLiteral("data"));
        if (linked.isArray()) {
            QList<Key> items;
            for (const QJsonValue &item : linked.toArray()) {
                const QString id = item[QStringLiteral("id")].toString();
                items.append(inlineKeys.value(id, Key{item[QStringLiteral("type")].toString(), id}));
            }
            lists.append({it.key(), items});
            continue;
        }
        const QJsonObject linkage = linked.toObject();
        const Key parent{linkage.value(QStringLiteral("type")).toString(), linkage.value(QStringLiteral("id")).toString()};
        // Everything that follows relies on this check, since the parents are looked up again and
        // used without testing the result.
        if (!contains(parent))
            return entityError(409, QStringLiteral("ENTITY_ERROR.RELATIONSHIP.INVALID"),
                               QStringLiteral("There is no resource of type '%1' with id '%2'").arg(parent.type, parent.id),
                               QStringLiteral("/data/relationships/") + it.key());
        parents.append({it.key(), parent});
    }
    // One localization per locale, one set per display type under the same parent.
    const QString unique = uniqueAttribute(type);
    if (!unique.isEmpty()) {
        for (const auto &[name, parent] : parents) {
            // Siblings are searched under the relationship that bears the child type's name, which
            // is where the types with a unique attribute are listed. The rule holds per parent, so
            // two versions can each have an "en-US" localization.
            for (const Key &sibling : find(parent)->relationships.value(type).items) {
                if (find(sibling) && find(sibling)->attributes.value(unique) == attributes.value(unique))
                    return entityError(409, QStringLiteral("ENTITY_ERROR.ATTRIBUTE.INVALID.DUPLICATE"),
                                       QStringLiteral("A resource with this '%1' already exists.").arg(unique),
                                       QStringLiteral("/data/attributes/") + unique);
            }
        }
    }

    if (type == QStringLiteral("betaTesters")) {
        // A tester is refused when a group already has the address, and an internal group accepts
        // only addresses in the team's list. Both checks run for each group named, so one
        // unsuitable group refuses the whole request.
        const QString email = attributes.value(QStringLiteral("email")).toString();
        for (const auto &[name, items] : lists) {
            for (const Key &group : items) {
                const Resource *found = find(group);
                if (!found)
                    continue;
                for (const Key &tester : found->relationships.value(QStringLiteral("betaTesters")).items) {
                    if (find(tester) && find(tester)->attributes.value(QStringLiteral("email")).toString() == email)
                        return entityError(409, QStringLiteral("ENTITY_ERROR"),
                                           QStringLiteral("A tester with this email address already exists in this group."),
                                           QStringLiteral("/data/attributes/email"));
                }
                if (found->attributes.value(QStringLiteral("isInternalGroup")).toBool() && !m_teamEmails.contains(email))
                    return entityError(409, QStringLiteral("ENTITY_ERROR"),
                                       QStringLiteral("Tester(s) cannot be assigned to internal group(s) because they are "
                                                      "not App Store Connect users of this team."),
                                       QStringLiteral("/data/relationships/betaGroups"));
            }
        }
    }
    // An item already in a submission is refused.
    if (type == QStringLiteral("reviewSubmissionItems")) {
        for (const auto &[name, parent] : parents) {
            // Items of one submission share that parent, so it must not count as a clash. The
            // other relationships name the thing under review, and if any existing item holds it,
            // in whichever submission, the new one is refused.
            if (name == QStringLiteral("reviewSubmission"))
                continue;
            for (const Key &item : m_byType.value(type)) {
                const Resource *existing = find(item);
                if (existing && existing->relationships.value(name).items.contains(parent))
                    return entityError(409, QStringLiteral("ENTITY_ERROR"),
                                       QStringLiteral("The item is already in a review submission."),
                                       QStringLiteral("/data/relationships/") + name);
            }
        }
    }

    const QString id = QStringLiteral("%1-new-%2").arg(type).arg(++m_created);
    QJsonObject initial = attributes;
    // A batch of single-use codes is generated after its creation.
    if (type == QStringLiteral("subscriptionOfferCodeOneTimeUseCodes")) {
        // Takes the test's settings for how many reads the codes stay in generation and what those
        // reads answer. oneTimeUseCodeValues() counts them down.
        m_codeBatches.insert(id, CodeBatch{m_generatingReads, m_emptyWhileGenerating});
        initial.insert(QStringLiteral("active"), true);
        initial.insert(QStringLiteral("createdDate"), QStringLiteral("2026-12-16T23:30:00-08:00"));
    }
    // A new product waits for its metadata (a localization, a price, a review screenshot).
    if ((type == QStringLiteral("inAppPurchases") || type == QStringLiteral("subscriptions"))
        && !initial.contains(QStringLiteral("state")))
        initial.insert(QStringLiteral("state"), QStringLiteral("MISSING_METADATA"));
    // A new product page is hidden until the user shows it, at an address of its own.
    if (type == QStringLiteral("appCustomProductPages")) {
        initial.insert(QStringLiteral("visible"), false);
        for (const auto &[name, parent] : parents) {
            if (name == QStringLiteral("app"))
                initial.insert(QStringLiteral("url"),
                               QStringLiteral("https://apps.apple.com/app/id%1?ppid=%2").arg(parent.id, id));
        }
    }
    if (type == QStringLiteral("betaAppReviewSubmissions"))
        initial.insert(QStringLiteral("betaReviewState"), QStringLiteral("WAITING_FOR_REVIEW"));
    // A new review submission collects items until it is submitted.
    if (type == QStringLiteral("reviewSubmissions"))
        initial.insert(QStringLiteral("state"), QStringLiteral("READY_FOR_REVIEW"));
    // Only a version App Review passed and that waits for its developer can be released; it then sells.
    if (type == QStringLiteral("appStoreVersionReleaseRequests")) {
        for (const auto &[name, parent] : parents) {
            const Resource *version = name == QStringLiteral("appStoreVersion") ? find(parent) : nullptr;
            if (!version)
                continue;
            if (version->attributes.value(QStringLiteral("appVersionState")).toString()
                != QStringLiteral("PENDING_DEVELOPER_RELEASE"))
                return entityError(409, QStringLiteral("ENTITY_ERROR"),
                                   QStringLiteral("The version is not pending developer release."),
                                   QStringLiteral("/data/relationships/appStoreVersion"));
            // The release takes effect at once: the version becomes READY_FOR_DISTRIBUTION, and
            // its store state READY_FOR_SALE follows from it.
            setVersionState(parent.id, QStringLiteral("READY_FOR_DISTRIBUTION"));
        }
    }
    // A submitted product waits for review.
    if (type == QStringLiteral("inAppPurchaseSubmissions") || type == QStringLiteral("subscriptionSubmissions")) {
        for (const auto &[name, parent] : parents) {
            if (Resource *product = find(parent))
                product->attributes.insert(QStringLiteral("state"), QStringLiteral("WAITING_FOR_REVIEW"));
        }
    }
    // The resource has to be in the graph before any relationship is set on it. The starting
    // attributes are complete at this point, and put() adds the defaults for the rest.
    put(type, id, initial);
    const Key created{type, id};
    if (type == QStringLiteral("appStoreVersionLocalizations"))
        servePlacements(id);
    for (const auto &[name, parent] : parents) {
        // Kept on the child only where its answers carry that relationship.
        if (AppStoreConnectAPI::shared().isToMany(type, name))
            relateOne(created, name, parent);
        // The other direction of the link, under the parent's name for it. Without it the child
        // would exist, yet a read of the parent's list would not show it.
        const QString inverse = inverseRelationship(parent.type, type);
        if (inverse.isEmpty())
            continue;
        if (AppStoreConnectAPI::shared().isToMany(parent.type, inverse).value_or(true)) {
            relate(parent, inverse, created);
        } else {
            // A to-one child replaces the one before it (a review's response, a version's review detail).
            const QList<Key> replaced = find(parent)->relationships.value(inverse).items;
            relateOne(parent, inverse, created);
            for (const Key &old : replaced) {
                if (old != created)
                    (void)remove(old);
            }
        }
    }
    for (const auto &[name, items] : lists) {
        for (const Key &item : items) {
            relate(created, name, item);
            // The other side lists the new resource where it holds a list of its type (a group's testers).
            if (contains(item) && AppStoreConnectAPI::shared().isToMany(item.type, type).value_or(false))
                relate(item, type, created);
        }
    }
    // A schedule's manual prices are prices in its base territory.
    for (const auto &[name, parent] : parents) {
        if (name != QStringLiteral("baseTerritory"))
            continue;
        // Prices that name a territory of their own keep it. Filling in the others makes filters
        // on the territory find them and gives included prices a territory to show.
        for (const Key &price : find(created)->relationships.value(QStringLiteral("manualPrices")).items) {
            if (find(price) && find(price)->relationships.value(QStringLiteral("territory")).items.isEmpty())
                relateOne(price, QStringLiteral("territory"), parent);
        }
    }
    // Looked up after the last put(), since the reference points into the container and adding
    // resources may move its contents.
    Resource &resource = *find(created);
    // The attribute name marks the types that are uploaded in parts, so no list of types is
    // needed. The plan is made before the answer is built, because the client reads its upload
    // operations from there.
    if (AppStoreConnectAPI::shared().attributeNames(type).contains(QStringLiteral("uploadOperations")))
        planUpload(resource);
    return resourceDocument(resource, request, 201);
}

std::optional<ScriptedAnswer> FakeASCAppModel::offerRefusal(const QString &type, const QJsonObject &attributes,
                                                             const QJsonArray &included) const
{
    // Reported of the live API: a free offer code or win-back offer refuses any price point.
    if (type != QStringLiteral("subscriptionOfferCodes") && type != QStringLiteral("winBackOffers"))
        return std::nullopt;
    if (attributes.value(QStringLiteral("offerMode")).toString() != QStringLiteral("FREE_TRIAL"))
        return std::nullopt;
    for (int index = 0; index < included.size(); ++index) {
        // The index of the included item becomes part of the pointer. An item whose relationships
        // lack a price point passes, so a free trial may still carry inline prices that name just
        // a territory.
        if (included.at(index)[QStringLiteral("relationships")].toObject().contains(QStringLiteral("subscriptionPricePoint")))
            return entityError(409, QStringLiteral("ENTITY_ERROR.RELATIONSHIP.INVALID"),
                               QStringLiteral("A free trial offer can't have a price point."),
                               QStringLiteral("/included/%1/relationships/subscriptionPricePoint").arg(index));
    }
    return std::nullopt;
}

ScriptedAnswer FakeASCAppModel::oneTimeUseCodeValues(const RecordedRequest &request)
{
    const QString batchID = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts).value(2);
    // The batch is searched in two places because remove() deletes the resource and leaves the
    // entry for its codes. A removed batch is thus answered with 404.
    auto batch = m_codeBatches.find(batchID);
    if (batch == m_codeBatches.end() || !contains({QStringLiteral("subscriptionOfferCodeOneTimeUseCodes"), batchID}))
        return errorAnswer(404, QStringLiteral("NOT_FOUND"), QStringLiteral("The specified resource does not exist"),
                           QStringLiteral("There is no resource of type 'subscriptionOfferCodeOneTimeUseCodes' with id '%1'")
                               .arg(batchID));
    // Each read during generation uses up one of the pending reads and answers with an empty list
    // or a 404, as the test chose. With 2 pending reads, the third returns the codes.
    if (batch->pendingReads > 0) {
        --batch->pendingReads;
        if (batch->emptyWhileGenerating)
            return ScriptedAnswer{200, {{"Content-Type", "text/csv"}}, {}, 0};
        return errorAnswer(404, QStringLiteral("NOT_FOUND"), QStringLiteral("The specified resource does not exist"),
                           QStringLiteral("The codes are still being generated."));
    }
    return ScriptedAnswer{200, {{"Content-Type", "text/csv"}}, codeValues(batchID), 0};
}

std::optional<ScriptedAnswer> FakeASCAppModel::reportDateRefusal(const RecordedRequest &request)
{
    // The date's form follows the frequency; a date that is none is refused before any report is looked for.
    if (!request.hasQueryItem(QStringLiteral("filter[reportDate]")))
        return std::nullopt;
    const QString date = request.queryValue(QStringLiteral("filter[reportDate]"));
    const QString frequency = request.queryValue(QStringLiteral("filter[frequency]"));
    const QString format = frequency == QStringLiteral("MONTHLY") ? QStringLiteral("yyyy-MM")
                           : frequency == QStringLiteral("YEARLY") ? QStringLiteral("yyyy")
                                                                    : QStringLiteral("yyyy-MM-dd");
    // The pattern fixes the digits and dashes, and the parse checks the date itself. "2025-02-30"
    // passes the first and fails the second, and "2025-03" is accepted for MONTHLY but not for
    // daily reports, whose format has three parts.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4}(-[0-9]{2}){0,2}$"));
    if (digits.match(date).hasMatch() && QDate::fromString(date, format).isValid())
        return std::nullopt;
    const QJsonObject error{{QStringLiteral("id"), QStringLiteral("3c1e6b2a-8d4f-4e7a-9b5c-2f6d8a1e4c7b")},
                            {QStringLiteral("status"), QStringLiteral("400")},
                            {QStringLiteral("code"), QStringLiteral("PARAMETER_ERROR.INVALID")},
                            {QStringLiteral("title"), QStringLiteral("A parameter has an invalid value")},
                            {QStringLiteral("detail"), QStringLiteral("'%1' is not a valid value for 'filter[reportDate]'").arg(date)},
                            {QStringLiteral("source"), QJsonObject{{QStringLiteral("parameter"), QStringLiteral("filter[reportDate]")}}}};
    return FakeAppStoreConnect::errorDocument(400, QJsonArray{error});
}

ScriptedAnswer FakeASCAppModel::salesReport(const RecordedRequest &request) const
{
    if (auto refused = reportDateRefusal(request))
        return *refused;
    const QString date = request.queryValue(QStringLiteral("filter[reportDate]"));
    // Reports are looked up by the date text alone, in the form the frequency uses. The other
    // filters do not affect which report is returned.
    const auto report = m_salesReports.constFind(date);
    if (report == m_salesReports.cend()) {
        // Day keys compare as text.
        if (m_salesPublishedThrough && date > *m_salesPublishedThrough)
            return errorAnswer(404, QStringLiteral("NOT_FOUND"), QStringLiteral("The specified resource does not exist"),
                               QStringLiteral("Report is not available yet. Daily reports for the Americas are available "
                                              "by 5 am Pacific Time; Japan, Australia, and New Zealand by 5 am Japan "
                                              "Standard Time; and 5 am Central European Time for all other territories."));
        return errorAnswer(404, QStringLiteral("NOT_FOUND"), QStringLiteral("The specified resource does not exist"),
                           QStringLiteral("There were no sales for the date specified."));
    }
    // The stored report is packed for each answer, so tests can seed plain text and the client
    // still has to unpack it.
    return ScriptedAnswer{200, {{"Content-Type", "application/a-gzip"}}, GzipFile::member(*report), 0};
}

// Splits the announced file size into upload operations and keeps a matching record for
// uploadPart() and update(). A size of 10 with parts of 4 gives (0, 4), (4, 4) and (8, 2). A size
// of 0 gives no operations, and the upload can then be committed without any part.
void FakeASCAppModel::planUpload(Resource &resource)
{
    PendingAsset asset;
    asset.type = resource.type;
    asset.fileSize = qint64(resource.attributes.value(QStringLiteral("fileSize")).toDouble());
    // The record always has a method to check against, PUT if the plan names none. The operation
    // sent to the client leaves the method out in that case, so a client has to fall back to PUT
    // by itself.
    asset.method = m_uploadPlan.method.isEmpty() ? QByteArray("PUT") : m_uploadPlan.method;
    asset.headers = m_uploadPlan.headers;
    // Held by a shared pointer, so the copy of the record stored at the end continues the same
    // running hash.
    asset.md5 = std::make_shared<Crypto::MD5Stream>();
    QJsonArray operations;
    // At least 1, because the loop advances by this amount and would not end with 0.
    const qint64 partSize = std::max<qint64>(m_uploadPlan.partSize, 1);
    for (qint64 offset = 0, index = 0; offset < asset.fileSize; offset += partSize, ++index) {
        const qint64 length = std::min(partSize, asset.fileSize - offset);
        asset.parts.append({offset, length});
        QJsonArray headers;
        for (const auto &[name, value] : m_uploadPlan.headers)
            headers.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
        QJsonObject operation{
            {QStringLiteral("url"), QStringLiteral("%1/upload/%2/%3/%4").arg(m_base, resource.type, resource.id).arg(index)},
            {QStringLiteral("offset"), double(offset)},
            {QStringLiteral("length"), double(length)},
            {QStringLiteral("requestHeaders"), headers},
        };
        if (!m_uploadPlan.method.isEmpty())
            operation.insert(QStringLiteral("method"), QString::fromLatin1(m_uploadPlan.method));
        operations.append(operation);
    }
    resource.attributes.insert(QStringLiteral("uploadOperations"), operations);
    resource.attributes.insert(QStringLiteral("assetDeliveryState"),
                               QJsonObject{{QStringLiteral("errors"), QJsonArray()},
                                           {QStringLiteral("warnings"), QJsonArray()},
                                           {QStringLiteral("state"), QStringLiteral("AWAITING_UPLOAD")}});
    // Keyed by the resource id without its type, which is why advanceDelivery() compares the type
    // as well.
    m_assets.insert(resource.id, asset);
}

ScriptedAnswer FakeASCAppModel::reportFile(const RecordedRequest &request)
{
    const QString name = request.path.mid(QStringLiteral("/reports/").size());
    // Like the storage host behind a pre-signed address: no file without its signature.
    if (!m_reportFiles.contains(name) || request.queryValue(QStringLiteral("X-Amz-Signature")) != reportSignature(name))
        return ScriptedAnswer::text(403, "AccessDenied");
    // A reference into the stored entry, so the count of failures goes down for the next read too.
    // Requests with a wrong signature are turned away before this and do not use one up.
    HostedReport &file = m_reportFiles[name];
    if (file.failures > 0) {
        --file.failures;
        return ScriptedAnswer::text(500, "InternalError");
    }
    ScriptedAnswer answer = ScriptedAnswer::text(200, file.bytes);
    answer.headers = {{"Content-Type", "application/a-gzip"}};
    return answer;
}

// Checks a part the way a storage host would: known upload, method, headers, length. Only then may
// it fail on purpose or count as received. A part can come in any order and more than once; the
// hash and the count of bytes still come out as for the file read from start to end.
ScriptedAnswer FakeASCAppModel::uploadPart(const RecordedRequest &request)
{
    // "/upload/<type>/<id>/<part index>"
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The id is the third segment of "upload/type/id/index". An upload that was committed is
    // treated as unknown, so bytes cannot be changed after the checksum was taken.
    auto asset = segments.size() == 4 ? m_assets.find(segments.at(2)) : m_assets.end();
    bool indexOK = false;
    const int index = segments.value(3).toInt(&indexOK);
    if (asset == m_assets.end() || asset->committed || !indexOK || index < 0 || index >= asset->parts.size())
        return ScriptedAnswer::text(404, "No such upload.");
    const auto [offset, length] = asset->parts.at(index);
    if (request.method != asset->method)
        return ScriptedAnswer::text(405, "Method not allowed for this part.");
    for (const auto &[name, value] : asset->headers) {
        if (request.header(name.toLatin1()) != value.toUtf8())
            return ScriptedAnswer::text(400, "A required header is missing.");
    }
    if (request.body.size() != length)
        return ScriptedAnswer::text(400, "The part's length differs from its operation.");
    // Each entry in the list makes one attempt at that part fail, so an index listed twice fails
    // twice. As the test comes after the checks, a malformed request does not consume a planned
    // failure, and the failed bytes are not kept.
    if (const qsizetype failing = m_failingParts.indexOf(index); failing >= 0) {
        m_failingParts.removeAt(failing);
        return ScriptedAnswer::text(500, "Internal Server Error");
    }
    m_receivedParts.append(ReceivedPart{segments.at(2), request.method, offset, length});
    // Hashed in file order; a part that comes early waits for the ones before it.
    asset->early.insert(offset, request.body);
    // With two parts of 4 bytes arriving in reverse, the part at 4 waits because 4 > 0. When the
    // part at 0 comes, it is hashed and the count becomes 4, then the waiting part follows and the
    // count is 8.
    while (!asset->early.isEmpty() && asset->early.firstKey() <= asset->received) {
        const qint64 at = asset->early.firstKey();
        const QByteArray bytes = asset->early.take(at);
        // A part sent again after it was hashed lies wholly below the count and is dropped. If one
        // overlaps, just the bytes past the count are added, so no byte enters the hash twice.
        if (at + bytes.size() > asset->received) {
            asset->md5->add(bytes.mid(asset->received - at));
            asset->received = at + bytes.size();
        }
    }
    return ScriptedAnswer{200, {}, {}, 0};
}

// Has two courses. Marking a pending upload as uploaded checks the bytes and commits it, and
// returns at once. Any other change first applies the effects of review submissions and then
// stores attributes and relationships.
ScriptedAnswer FakeASCAppModel::update(const RecordedRequest &request, const Key &key, const QJsonObject &data)
{
    Resource &resource = *find(key);
    const QJsonObject attributes = data.value(QStringLiteral("attributes")).toObject();
    auto asset = m_assets.find(key.id);
    if (attributes.value(QStringLiteral("uploaded")).toBool() && asset != m_assets.end() && !asset->committed) {
        // Parts still waiting mean there is a gap before them, even if the count looked right. The
        // client can send what is missing and commit again.
        if (asset->received != asset->fileSize || !asset->early.isEmpty())
            return entityError(409, QStringLiteral("ENTITY_ERROR.ATTRIBUTE.INVALID"),
                               QStringLiteral("The upload is incomplete: %1 of %2 bytes arrived.")
                                   .arg(asset->received)
                                   .arg(asset->fileSize),
                               QStringLiteral("/data/attributes/uploaded"));
        // Computed from the bytes that arrived. It is compared with the client's value only if one
        // was sent, and it is what the resource shows afterwards in either case.
        const QString checksum = asset->md5->finishHex();
        if (attributes.contains(QStringLiteral("sourceFileChecksum"))
            && attributes.value(QStringLiteral("sourceFileChecksum")).toString() != checksum)
            return entityError(409, QStringLiteral("ENTITY_ERROR.ATTRIBUTE.INVALID"),
                               QStringLiteral("The checksum does not match the uploaded file."),
                               QStringLiteral("/data/attributes/sourceFileChecksum"));
        asset->committed = true;
        // The number of reads until delivery ends and the errors it ends with are fixed at the
        // commit. Settings changed later affect later uploads, not this one.
        asset->pendingReads = m_pendingReads;
        asset->failureErrors = m_failureErrors;
        resource.attributes.insert(QStringLiteral("uploadOperations"), QJsonValue::Null);
        resource.attributes.insert(QStringLiteral("sourceFileChecksum"), checksum);
        resource.attributes.insert(QStringLiteral("assetDeliveryState"),
                                   QJsonObject{{QStringLiteral("errors"), QJsonArray()},
                                               {QStringLiteral("warnings"), QJsonArray()},
                                               {QStringLiteral("state"), QStringLiteral("UPLOAD_COMPLETE")}});
        return resourceDocument(resource, request, 200);
    }
    if (key.type == QStringLiteral("reviewSubmissions")) {
        if (attributes.value(QStringLiteral("submitted")).toBool()) {
            resource.attributes.insert(QStringLiteral("state"), QStringLiteral("WAITING_FOR_REVIEW"));
            // The versions the submission holds wait for review with it.
            for (const Key &item : resource.relationships.value(QStringLiteral("items")).items) {
                // The way leads from the submission to its items and from each item to its
                // version. An item that holds something else, such as a product page, has no
                // version here and changes nothing.
                const Resource *found = find(item);
                for (const Key &version : found ? found->relationships.value(QStringLiteral("appStoreVersion")).items
                                                : QList<Key>())
                    setVersionState(version.id, QStringLiteral("WAITING_FOR_REVIEW"));
            }
        }
        if (attributes.value(QStringLiteral("canceled")).toBool())
            resource.attributes.insert(QStringLiteral("state"), QStringLiteral("CANCELING"));
    }
    // Stores just what the API lists as an attribute of the resource. Flags that ask for an
    // action, such as "submitted" or "canceled", have had their effect above and would not belong
    // in an answer. Unlike put(), this merges: attributes not sent keep their value.
    const QStringList known = AppStoreConnectAPI::shared().attributeNames(key.type);
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (known.contains(it.key()))
            resource.attributes.insert(it.key(), it.value());
    }
    const QJsonObject relationships = data.value(QStringLiteral("relationships")).toObject();
    for (auto it = relationships.begin(); it != relationships.end(); ++it) {
        // Relationships in an update are treated as to-one: each target must exist and replaces
        // the one before. Lists are changed through their own address, by reorder() and link().
        const QJsonObject linkage = it.value().toObject().value(QStringLiteral("data")).toObject();
        const Key target{linkage.value(QStringLiteral("type")).toString(), linkage.value(QStringLiteral("id")).toString()};
        // Categories are App Store Connect's own list; every other target must exist.
        if (target.type == QStringLiteral("appCategories") && !contains(target) && !target.id.isEmpty())
            put(target.type, target.id, QJsonObject{{QStringLiteral("platforms"), QJsonArray{"IOS", "MAC_OS"}}});
        if (!contains(target))
            return entityError(409, QStringLiteral("ENTITY_ERROR.RELATIONSHIP.INVALID"),
                               QStringLiteral("There is no resource of type '%1' with id '%2'").arg(target.type, target.id),
                               QStringLiteral("/data/relationships/") + it.key());
        relateOne(key, it.key(), target);
    }
    return resourceDocument(resource, request, 200);
}

ScriptedAnswer FakeASCAppModel::reorder(const Key &key, const QString &relationshipName, const QJsonValue &data)
{
    Resource &resource = *find(key);
    // The shape of the data decides which kind of relationship is meant, since the address is the
    // same for both.
    if (data.isObject()) {
        // A to-one relationship points somewhere else: the target must exist.
        const Key target{data[QStringLiteral("type")].toString(), data[QStringLiteral("id")].toString()};
        if (!contains(target))
            return entityError(409, QStringLiteral("ENTITY_ERROR.RELATIONSHIP.INVALID"),
                               QStringLiteral("There is no resource of type '%1' with id '%2'").arg(target.type, target.id),
                               QStringLiteral("/data"));
        relateOne(key, relationshipName, target);
        return FakeAppStoreConnect::noContent();
    }
    const QJsonArray linkages = data.toArray();
    QList<Key> order;
    for (const QJsonValue &value : linkages)
        order.append(Key{value[QStringLiteral("type")].toString(), value[QStringLiteral("id")].toString()});
    // An ordering names the members the list has, each once: it neither adds nor drops.
    const QList<Key> current = resource.relationships.value(relationshipName).items;
    // Equal length alone would let [a, a] pass for [a, b], as both entries are members. Counting
    // each item in the new order catches that, and the length catches one that was left out.
    bool sameMembers = order.size() == current.size();
    for (const Key &item : std::as_const(order))
        sameMembers = sameMembers && current.contains(item) && order.count(item) == 1;
    if (!sameMembers)
        return entityError(409, QStringLiteral("ENTITY_ERROR.RELATIONSHIP.INVALID"),
                           QStringLiteral("The new order must list every member of '%1' once.").arg(relationshipName),
                           QStringLiteral("/data"));
    relationship(key, relationshipName).items = order;
    return FakeAppStoreConnect::noContent();
}

ScriptedAnswer FakeASCAppModel::link(const Key &key, const QString &relationshipName, const QJsonValue &data, bool add)
{
    // All members are checked and collected before the list is touched, so a request with one
    // unknown member changes nothing.
    QList<Key> members;
    for (const QJsonValue &value : data.toArray()) {
        const Key member{value[QStringLiteral("type")].toString(), value[QStringLiteral("id")].toString()};
        // Keywords are App Store Connect's own; every other member must exist.
        if (!contains(member) && member.type != QStringLiteral("appKeywords"))
            return entityError(409, QStringLiteral("ENTITY_ERROR.RELATIONSHIP.INVALID"),
                               QStringLiteral("There is no resource of type '%1' with id '%2'").arg(member.type, member.id),
                               QStringLiteral("/data"));
        members.append(member);
    }
    // Creates the relationship if the resource did not have it yet, so the first member can be
    // added without any seeding.
    Relationship &list = relationship(key, relationshipName);
    for (const Key &member : std::as_const(members)) {
        // Adding a member already there and removing one that is not both succeed without a change.
        if (add && !list.items.contains(member))
            list.items.append(member);
        if (!add)
            list.items.removeAll(member);
    }
    return FakeAppStoreConnect::noContent();
}

ScriptedAnswer FakeASCAppModel::remove(const Key &key)
{
    // Links to the resource are cleared throughout the graph first, so no list keeps an entry for
    // something that is gone. Resources it pointed to, such as a set's screenshots, stay in the
    // graph.
    for (Resource &resource : m_resources) {
        for (Relationship &link : resource.relationships)
            link.items.removeAll(key);
    }
    m_resources.remove(keyText(key));
    // The list by type and any pending upload hold the key or id separately from the resource and
    // have to be cleared with it. Otherwise a list read would still count it, and parts could
    // arrive for a deleted upload.
    m_byType[key.type].removeAll(key);
    m_assets.remove(key.id);
    return FakeAppStoreConnect::noContent();
}

// Called before a single resource is serialised. With 2 pending reads, the first two show
// UPLOAD_COMPLETE and the third shows the final state. Uploads not yet committed stay as they are,
// however often they are read.
void FakeASCAppModel::advanceDelivery(const Key &key)
{
    auto asset = m_assets.find(key.id);
    if (asset == m_assets.end() || !asset->committed || asset->type != key.type)
        return;
    if (asset->pendingReads > 0) {
        --asset->pendingReads;
        return;
    }
    // The errors set by the test decide the outcome: any error gives FAILED and carries the list
    // along, none gives COMPLETE.
    const bool failed = !asset->failureErrors.isEmpty();
    find(key)->attributes.insert(QStringLiteral("assetDeliveryState"),
                                 QJsonObject{{QStringLiteral("errors"), asset->failureErrors},
                                             {QStringLiteral("warnings"), QJsonArray()},
                                             {QStringLiteral("state"), failed ? QStringLiteral("FAILED") : QStringLiteral("COMPLETE")}});
    // Processing is over, so the record is dropped and later reads find the final state in the
    // attributes.
    m_assets.erase(asset);
}
