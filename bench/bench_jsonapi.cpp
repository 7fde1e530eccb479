// Decodes one large JSON:API page as App Store Connect sends it: 200 app store versions, each
// linking three localizations, and the 600 localizations included, with Apple's links on every
// resource and relationship (about 1.6 MB). Measured against Qt's own parse of the same bytes:
// the typed layer (decode minus parse) should cost well under the parse.

#include "BenchSupport.h"
#include "JSONAPI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

namespace {

// Ends in a slash, so the paths added to it must not start with one.
const QString api = QStringLiteral("https://api.appstoreconnect.apple.com/v1/");

// Wraps a path relative to api as the links object that each resource carries.
QJsonObject links(const QString &self)
{
    return QJsonObject{{QStringLiteral("self"), api + self}};
}

// Builds one relationship of owner, a "type/id" path. For owner "appStoreVersions/X" and name
// "app" the links end in "appStoreVersions/X/relationships/app" and "appStoreVersions/X/app". data
// may be a single linkage object or an array of them.
QJsonObject relationship(const QString &owner, const QString &name, const QJsonValue &data)
{
    QJsonObject object{{QStringLiteral("links"), QJsonObject{{QStringLiteral("self"), api + owner + QStringLiteral("/relationships/") + name},
                                                             {QStringLiteral("related"), api + owner + QLatin1Char('/') + name}}}};
    // Only an undefined value leaves the key out; null counts as a value and is written.
    if (!data.isUndefined())
        object.insert(QStringLiteral("data"), data);
    return object;
}

// The type and id pair by which one resource points at another; it must match both fields of the
// included resource exactly for the link to resolve.
QJsonObject linkage(const QString &type, const QString &id)
{
    return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("id"), id}};
}

// Builds the page from fixed texts and counters, so every call gives the same bytes. Each version
// is assembled with its three localizations: their linkages go into the version's relationship,
// the full resources into included. main checks the resulting counts, so changing the loop bounds
// here means changing the numbers there as well.
QByteArray page()
{
    static const char *const locales[] = {"en-US", "de-DE", "ja"};
    // Five repeats of 62 characters make 310 per localization, or 186,000 over all 600.
    const QString description = QStringLiteral("Squares turns your week into a grid you can read at a glance. ").repeated(5);
    QJsonArray data;
    QJsonArray included;
    for (int v = 0; v < 200; ++v) {
        // Both placeholders take the padded counter, so v = 7 gives
        // "8f1c2b7e-0007-4a2e-9d31-0c7e5b9a0007": unique per version and of constant length.
        const QString id = QStringLiteral("8f1c2b7e-%1-4a2e-9d31-0c7e5b9a%2").arg(v, 4, 10, QLatin1Char('0')).arg(v, 4, 10, QLatin1Char('0'));
        const QString owner = QStringLiteral("appStoreVersions/") + id;
        QJsonArray localizationLinks;
        for (int l = 0; l < 3; ++l) {
            // The same ID goes into the linkage and into the included resource, which ties the two
            // together.
            const QString localizationID = id + QStringLiteral("-l%1").arg(l);
            localizationLinks.append(linkage(QStringLiteral("appStoreVersionLocalizations"), localizationID));
            const QString localizationOwner = QStringLiteral("appStoreVersionLocalizations/") + localizationID;
            included.append(QJsonObject{
                {QStringLiteral("type"), QStringLiteral("appStoreVersionLocalizations")},
                {QStringLiteral("id"), localizationID},
                {QStringLiteral("attributes"),
                 QJsonObject{{QStringLiteral("description"), description},
                             {QStringLiteral("locale"), QLatin1String(locales[l])},
                             {QStringLiteral("keywords"), QStringLiteral("calendar,week,planner,grid,habits,focus,routine")},
                             {QStringLiteral("marketingUrl"), QStringLiteral("https://squares.example.com")},
                             {QStringLiteral("promotionalText"), QStringLiteral("Now with widgets for every size.")},
                             {QStringLiteral("supportUrl"), QStringLiteral("https://squares.example.com/help")},
                             {QStringLiteral("whatsNew"), QStringLiteral("Fixes and a faster start.")}}},
                {QStringLiteral("relationships"),
                 QJsonObject{{QStringLiteral("appStoreVersion"),
                              relationship(localizationOwner, QStringLiteral("appStoreVersion"), linkage(QStringLiteral("appStoreVersions"), id))},
                             {QStringLiteral("appScreenshotSets"), relationship(localizationOwner, QStringLiteral("appScreenshotSets"), {})},
                             {QStringLiteral("appPreviewSets"), relationship(localizationOwner, QStringLiteral("appPreviewSets"), {})}}},
                {QStringLiteral("links"), links(localizationOwner)}});
        }
        data.append(QJsonObject{
            {QStringLiteral("type"), QStringLiteral("appStoreVersions")},
            {QStringLiteral("id"), id},
            {QStringLiteral("attributes"),
             QJsonObject{{QStringLiteral("platform"), QStringLiteral("IOS")},
                         {QStringLiteral("versionString"), QStringLiteral("2.%1").arg(v)},
                         {QStringLiteral("appStoreState"), QStringLiteral("READY_FOR_SALE")},
                         {QStringLiteral("appVersionState"), QStringLiteral("READY_FOR_DISTRIBUTION")},
                         {QStringLiteral("copyright"), QStringLiteral("2026 Squares Ltd")},
                         {QStringLiteral("reviewType"), QStringLiteral("APP_STORE")},
                         {QStringLiteral("releaseType"), QStringLiteral("AFTER_APPROVAL")},
                         {QStringLiteral("earliestReleaseDate"), QJsonValue::Null},
                         {QStringLiteral("usesIdfa"), false},
                         {QStringLiteral("downloadable"), true},
                         {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:26:53-07:00")}}},
            {QStringLiteral("relationships"),
             QJsonObject{{QStringLiteral("app"), relationship(owner, QStringLiteral("app"), linkage(QStringLiteral("apps"), QStringLiteral("6450000001")))},
                         {QStringLiteral("appStoreVersionLocalizations"),
                          relationship(owner, QStringLiteral("appStoreVersionLocalizations"), localizationLinks)},
                         {QStringLiteral("build"), relationship(owner, QStringLiteral("build"), {})},
                         {QStringLiteral("appStoreReviewDetail"), relationship(owner, QStringLiteral("appStoreReviewDetail"), {})},
                         {QStringLiteral("ageRatingDeclaration"), relationship(owner, QStringLiteral("ageRatingDeclaration"), {})}}},
            {QStringLiteral("links"), links(owner)}});
    }
    // A total of 400 with a limit of 200, plus a next link, describes a page that has another
    // after it. Nothing here follows the link.
    const QJsonObject body{{QStringLiteral("data"), data},
                           {QStringLiteral("included"), included},
                           {QStringLiteral("links"), QJsonObject{{QStringLiteral("self"), api + QStringLiteral("apps/6450000001/appStoreVersions")},
                                                                 {QStringLiteral("next"), api + QStringLiteral("apps/6450000001/appStoreVersions?cursor=Mg")}}},
                           {QStringLiteral("meta"), QJsonObject{{QStringLiteral("paging"), QJsonObject{{QStringLiteral("total"), 400}, {QStringLiteral("limit"), 200}}}}}};
    // Compact output has no indentation, so the byte count is not inflated by white space.
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace

// Builds the page once, then times Qt's parse and the typed decode of the same bytes in each
// round. The figures are printed only if the decoded counts match what page() built; otherwise the
// status is 1.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QByteArray body = page();

    // Parse and decode take turns, so that a busy machine slows both alike; the typed layer is
    // the median of each round's difference.
    constexpr int rounds = 15;
    // Starting from zero, these fail the check after the loop if no round decodes.
    qsizetype objects = 0;
    qsizetype resources = 0;
    qsizetype linked = 0;
    QList<double> parseTimes;
    QList<double> decodeTimes;
    QList<double> typedTimes;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // A failed parse yields an empty object and so a size of 0; this page has four top-level
        // keys. The parsed document is a temporary, so freeing it falls within the parse time.
        objects = QJsonDocument::fromJson(body).object().size();
        const double parseMs = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        // The document lives only as long as this if statement, so its destruction, like the
        // lookup of related resources, is part of the decode time.
        if (const auto document = Document::decode(body)) {
            resources = document->data.size() + document->included.size();
            // The last version is looked up, and its three localizations are the last ones in
            // included.
            linked = document->related(document->data.last(), QStringLiteral("appStoreVersionLocalizations")).size();
        }
        const double decodeMs = double(timer.nsecsElapsed()) / 1e6;
        parseTimes.append(parseMs);
        decodeTimes.append(decodeMs);
        // Paired by round, which is not the same as subtracting medians. Parse times 6, 9, 7 with
        // decode times 8, 12, 8 give differences 2, 3, 1 and a median of 2, whereas the medians 7
        // and 8 differ by 1.
        typedTimes.append(decodeMs - parseMs);
    }
    // Takes the list by value, so sorting leaves the caller's order alone. The list must not be
    // empty; with 15 rounds the result is index 7, the eighth value.
    const auto median = [](QList<double> times) {
        std::sort(times.begin(), times.end());
        return times.at(times.size() / 2);
    };
    // 200 versions and 600 localizations make 800, and each version links three.
    if (objects == 0 || resources != 800 || linked != 3) {
        std::fprintf(stderr, "the page did not decode as built (%lld resources, %lld linked)\n",
                     static_cast<long long>(resources), static_cast<long long>(linked));
        return 1;
    }
    // The size is in decimal megabytes, and the 200 and 600 in the text are fixed words that rely
    // on the check above.
    std::printf("JSON:API page: %.2f MB, 200 resources and 600 included; parse %.2f ms, decode %.2f ms, "
                "typed layer %.2f ms (medians of %d alternating rounds)\n",
                double(body.size()) / 1e6, median(parseTimes), median(decodeTimes), median(typedTimes), rounds);
    return 0;
}
