// Custom product pages: the pages with their current version, page writes, promotional text,
// search keywords and the live version a new page can start from.
#include "Writer.h"

#include "RequestBody.h"

#include <QCollator>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Reads custom product pages into CustomProductPage records and writes changes back as JSON:API
// requests. customProductPages lists an app's pages, picks the current version of each from its
// linked versions, then reads that version's localizations and their screenshot sets. The ids it
// fills in are what the write methods take: the page id for update and delete, the version id for
// submission, a localization id for promotional text and keywords. liveVersionID yields an id that
// createCustomProductPage accepts as its template. The methods are coroutines with by-value
// parameters, which live in the coroutine frame and so outlast a suspension.
const QString pageType = QStringLiteral("appCustomProductPages");
// Serves as resource type, as "include" value and as relationship key in the create body; the same
// spelling has to hold for these uses. localizationType doubles as a relationship key in the same
// way.
const QString pageVersionType = QStringLiteral("appCustomProductPageVersions");
const QString localizationType = QStringLiteral("appCustomProductPageLocalizations");
const QString keywordType = QStringLiteral("appKeywords");

// "version" as a decimal integer; anything else counts as 0.
qint64 versionNumber(const Resource &version)
{
    // Static, so the pattern is compiled once and shared by later calls.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const auto text = version.string(QStringLiteral("version"));
    if (!text || !integer.match(*text).hasMatch())
        return 0;
    // The pattern does not bound the length, so a run of digits too long for qint64 gets this far;
    // toLongLong then clears ok and the result is 0. "12" gives 12, while "1.2" and a missing
    // attribute have already returned 0.
    bool ok = false;
    const qint64 number = text->toLongLong(&ok);
    return ok ? number : 0;
}

// The version with the highest number; the first linked one among equals.
std::optional<Resource> currentVersion(const QList<Resource> &versions)
{
    // Stays empty for an empty list, which is how a page without a linked version shows up in
    // customProductPages.
    std::optional<Resource> current;
    qint64 highest = 0;
    for (const Resource &version : versions) {
        const qint64 number = versionNumber(version);
        // The first version is taken whatever its number, so even a list of unreadable numbers
        // yields a result. The strict comparison keeps the earlier one on a tie: "2", "10", "10"
        // selects the second entry, since 10 > 2 as numbers and 10 > 10 is false.
        if (!current || number > highest) {
            current = version;
            highest = number;
        }
    }
    return current;
}

// The relationship endpoint, shared by the read, the DELETE and the POST of keywords; the HTTP
// method alone decides what happens to the links.
QString keywordsPath(const QString &localizationID)
{
    return QStringLiteral("/v1/appCustomProductPageLocalizations/") + localizationID
           + QStringLiteral("/relationships/searchKeywords");
}

// Builds the body of a relationship write: a "data" array of bare linkages, with no attributes.
// The list comes in by value, so sorting it leaves the caller's copy alone.
QJsonObject keywordList(QStringList ids)
{
    // The callers' lists come out of a QSet, whose order is unspecified; sorting makes the same
    // set of ids give the same body.
    std::sort(ids.begin(), ids.end());
    QJsonArray linkages;
    for (const QString &id : std::as_const(ids))
        linkages.append(RequestBody::linkage(keywordType, id));
    return QJsonObject{{QStringLiteral("data"), linkages}};
}

} // namespace

QCoro::Task<ASCResult<QList<CustomProductPage>>> Writer::customProductPages(QString appID, QLocale collation)
{
    const QString list = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/appCustomProductPages");
    // The versions travel along with the page list through "include", so choosing the current one
    // costs no further request. The nested limit asks for up to 10 versions a page.
    const ASCClient::Query listQuery{{QStringLiteral("include"), pageVersionType},
                                     {QStringLiteral("limit"), QStringLiteral("100")},
                                     {QStringLiteral("limit[appCustomProductPageVersions]"), QStringLiteral("10")}};
    // Follows the list over several reply pages, bounded by maxProductPageListPages. A failure
    // here ends the call without a partial list.
    const auto reply = co_await getAll(list, listQuery, maxProductPageListPages);
    if (!reply)
        co_return reply.error();

    QList<CustomProductPage> pages;
    for (const Resource &resource : reply->data) {
        CustomProductPage page{.id = resource.id,
                               .name = resource.string(QStringLiteral("name")).value_or(QStringLiteral("Untitled")),
                               .url = resource.string(QStringLiteral("url")),
                               .visible = resource.boolean(QStringLiteral("visible")).value_or(false)};
        // Looks among the resources linked to this page, not among the versions of the whole
        // reply.
        const auto version = currentVersion(reply->related(resource, pageVersionType));
        // A page without a version is still listed, with its version fields at their defaults and
        // no localizations.
        if (version) {
            page.versionID = version->id;
            page.state = version->string(QStringLiteral("state"));
            page.deepLink = version->string(QStringLiteral("deepLink"));

            // Reads run one after another: one for the localizations of a version, then one for
            // the sets of each localization. Three pages with two localizations each take 3 + 6 =
            // 9 requests after the list.
            const QString localizationsPath =
                QStringLiteral("/v1/appCustomProductPageVersions/") + version->id + QStringLiteral("/appCustomProductPageLocalizations");
            const ASCClient::Query localizationQuery{{QStringLiteral("limit"), QStringLiteral("50")}};
            // Started in statements of their own: GCC 12 at -O2 mishandles a call's by-value
            // arguments awaited inside a loop.
            auto readingLocalizations = get(localizationsPath, localizationQuery);
            const auto localizations = co_await readingLocalizations;
            // Unlike a failed set read below, this failure gives up the whole result, including
            // pages already collected.
            if (!localizations)
                co_return localizations.error();
            for (const Resource &item : localizations->data) {
                CustomProductPage::Localization localization{
                    .id = item.id,
                    .locale = item.string(QStringLiteral("locale")).value_or(QString()),
                    .promotionalText = item.string(QStringLiteral("promotionalText")).value_or(QString()),
                    .screenshotSets = {}};
                // A failed set read leaves this localization without sets; the read goes on.
                const QString setsPath =
                    QStringLiteral("/v1/appCustomProductPageLocalizations/") + item.id + QStringLiteral("/appScreenshotSets");
                // The screenshots are included so that they can be counted per set through
                // related(), without a request for each set.
                const ASCClient::Query setsQuery{{QStringLiteral("include"), QStringLiteral("appScreenshots")},
                                                 {QStringLiteral("limit"), QStringLiteral("20")}};
                auto readingSets = get(setsPath, setsQuery);
                const auto sets = co_await readingSets;
                // An empty screenshotSets can therefore mean either no sets or a read that failed;
                // the caller cannot tell the two apart.
                if (sets) {
                    for (const Resource &set : sets->data)
                        localization.screenshotSets.append(
                            {.id = set.id,
                             .displayType = set.string(QStringLiteral("screenshotDisplayType")).value_or(QString()),
                             .count = int(sets->related(set, QStringLiteral("appScreenshots")).size())});
                }
                page.localizations.append(localization);
            }
        }
        pages.append(page);
    }

    // Compares names by the rules of the caller's locale instead of by code point.
    QCollator collator(collation);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // With case ignored, "Sale" and "sale" can compare equal; the stable sort then leaves them in
    // the order of the server's reply.
    std::stable_sort(pages.begin(), pages.end(), [&collator](const CustomProductPage &a, const CustomProductPage &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    co_return pages;
}

QCoro::Task<ASCResult<QString>> Writer::createCustomProductPage(QString appID, QString name, QString locale,
                                                                QString promotionalText, std::optional<QString> deepLink,
                                                                std::optional<QString> templateVersionID)
{
    // The version and its localization are made with the page, named by local ids.
    const QString versionID = QStringLiteral("${v1}");
    // These placeholders tie the request together: the same string must appear in the parent's
    // linkage and as the "id" of the included resource, or the link points at nothing.
    const QString localizationID = QStringLiteral("${l1}");
    QJsonObject relationships{
        {QStringLiteral("app"), RequestBody::toOne(QStringLiteral("apps"), appID)},
        {pageVersionType, QJsonObject{{QStringLiteral("data"), QJsonArray{RequestBody::linkage(pageVersionType, versionID)}}}}};
    // Without a template the relationship is left out altogether instead of being sent as null.
    if (templateVersionID)
        relationships.insert(QStringLiteral("appStoreVersionTemplate"),
                             RequestBody::toOne(QStringLiteral("appStoreVersions"), *templateVersionID));
    QJsonObject body = RequestBody::document(pageType, std::nullopt, QJsonObject{{QStringLiteral("name"), name}}, relationships);

    // The middle link of the chain: the page refers to this version, and this version refers to
    // the localization.
    QJsonObject version{{QStringLiteral("type"), pageVersionType},
                        {QStringLiteral("id"), versionID},
                        {QStringLiteral("relationships"),
                         QJsonObject{{localizationType, QJsonObject{{QStringLiteral("data"),
                                                                     QJsonArray{RequestBody::linkage(localizationType, localizationID)}}}}}}};
    // A missing and an empty deep link are treated alike: the version then carries no "attributes"
    // member.
    if (deepLink && !deepLink->isEmpty())
        version.insert(QStringLiteral("attributes"), QJsonObject{{QStringLiteral("deepLink"), *deepLink}});
    // The locale is sent unconditionally, while an empty promotional text is omitted.
    QJsonObject localizationAttributes{{QStringLiteral("locale"), locale}};
    if (!promotionalText.isEmpty())
        localizationAttributes.insert(QStringLiteral("promotionalText"), promotionalText);
    const QJsonObject localization{{QStringLiteral("type"), localizationType},
                                   {QStringLiteral("id"), localizationID},
                                   {QStringLiteral("attributes"), localizationAttributes}};
    // "included" sits at the top level beside "data", so one POST carries the page, its version
    // and its first localization.
    body.insert(QStringLiteral("included"), QJsonArray{version, localization});

    const QString target = QStringLiteral("/v1/") + pageType;
    QString missing = QStringLiteral("no product page");
    co_return co_await createResource(target, body, std::move(missing));
}

QCoro::Task<ASCResult<void>> Writer::updateCustomProductPage(QString pageID, std::optional<QString> name,
                                                             std::optional<bool> visible)
{
    // "attributes" goes out even when empty.
    QJsonObject attributes;
    // Tests whether a value was given, not what it is: an empty name is sent as an empty string,
    // and visible = false is sent as false. An absent value leaves its key out, so the PATCH does
    // not mention that attribute.
    if (name)
        attributes.insert(QStringLiteral("name"), *name);
    if (visible)
        attributes.insert(QStringLiteral("visible"), *visible);
    const QString target = QStringLiteral("/v1/appCustomProductPages/") + pageID;
    std::optional<QJsonObject> body = RequestBody::document(pageType, pageID, attributes);
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<void>> Writer::deleteCustomProductPage(QString pageID)
{
    const QString target = QStringLiteral("/v1/appCustomProductPages/") + pageID;
    QByteArray method("DELETE");
    co_return co_await write(std::move(method), target);
}

QCoro::Task<ASCResult<Writer::SubmitResult>> Writer::submitCustomProductPage(QString appID, QString platform, QString versionID)
{
    // What goes to review is a version of the page, so versionID is expected here and not the
    // page's own id.
    const QString relationship = QStringLiteral("appCustomProductPageVersion");
    co_return co_await submitItemForReview(appID, platform, relationship, pageVersionType, versionID);
}

QCoro::Task<ASCResult<void>> Writer::setPromotionalText(QString localizationID, QString text)
{
    const QString target = QStringLiteral("/v1/appCustomProductPageLocalizations/") + localizationID;
    // An empty text is sent as an empty string, whereas createCustomProductPage leaves the
    // attribute out.
    std::optional<QJsonObject> body =
        RequestBody::document(localizationType, localizationID, QJsonObject{{QStringLiteral("promotionalText"), text}});
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<QStringList>> Writer::appSearchKeywords(QString appID, QString locale, QString platform)
{
    const QString target = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/searchKeywords");
    const ASCClient::Query query{{QStringLiteral("filter[locale]"), locale},
                                 {QStringLiteral("filter[platform]"), platform},
                                 {QStringLiteral("limit"), QStringLiteral("200")}};
    // Collects keyword ids over several reply pages, up to maxAppKeywordPages; an error on the way
    // replaces the whole list.
    const auto reply = co_await getAll(target, query, maxAppKeywordPages);
    if (!reply)
        co_return reply.error();
    QStringList ids;
    for (const Resource &keyword : reply->data)
        ids.append(keyword.id);
    co_return ids;
}

QCoro::Task<ASCResult<QStringList>> Writer::pageSearchKeywords(QString localizationID)
{
    const QString target = keywordsPath(localizationID);
    // A single read of up to 200 links. The reply consists of linkages, so the id is the part of
    // use.
    const ASCClient::Query query{{QStringLiteral("limit"), QStringLiteral("200")}};
    const auto reply = co_await get(target, query);
    if (!reply)
        co_return reply.error();
    QStringList ids;
    for (const Resource &linkage : reply->data)
        ids.append(linkage.id);
    co_return ids;
}

QCoro::Task<ASCResult<void>> Writer::setPageSearchKeywords(QString localizationID, QStringList wanted)
{
    // The wanted list is a target state, so the present links must be known before anything is
    // written; if they cannot be read, nothing is changed.
    const auto current = co_await pageSearchKeywords(localizationID);
    if (!current)
        co_return current.error();
    // Sets drop duplicates and ignore order. With links {a, b} and wanted {b, c}, removed is {a},
    // added is {c}, and b is in neither request. An empty wanted list removes the links that were
    // read; equal sets send no write.
    const QSet<QString> have(current->begin(), current->end());
    const QSet<QString> want(wanted.begin(), wanted.end());
    const QStringList removed = (have - want).values();
    const QStringList added = (want - have).values();
    const QString target = keywordsPath(localizationID);
    if (!removed.isEmpty()) {
        std::optional<QJsonObject> body = keywordList(removed);
        QByteArray method("DELETE");
        // Removal goes first, and an error here returns before anything is added.
        const auto sent = co_await write(std::move(method), target, std::move(body));
        if (!sent)
            co_return sent.error();
    }
    if (!added.isEmpty()) {
        std::optional<QJsonObject> body = keywordList(added);
        QByteArray method("POST");
        // A separate request from the removal, which has already taken effect if this one fails.
        // Calling again with the same list reads the links afresh and sends what is still missing.
        const auto sent = co_await write(std::move(method), target, std::move(body));
        if (!sent)
            co_return sent.error();
    }
    co_return {};
}

QCoro::Task<ASCResult<std::optional<QString>>> Writer::liveVersionID(QString appID, QString platform)
{
    const QString target = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/appStoreVersions");
    // One result is enough, and its id is not an attribute, so asking for a single small field
    // keeps the reply short.
    const ASCClient::Query query{{QStringLiteral("filter[platform]"), platform},
                                 {QStringLiteral("filter[appVersionState]"), QStringLiteral("READY_FOR_DISTRIBUTION")},
                                 {QStringLiteral("fields[appStoreVersions]"), QStringLiteral("versionString")},
                                 {QStringLiteral("limit"), QStringLiteral("1")}};
    const auto reply = co_await get(target, query);
    if (!reply)
        co_return reply.error();
    // No live version is a successful, empty answer, distinct from the error returned above.
    if (reply->data.isEmpty())
        co_return std::optional<QString>();
    co_return std::optional<QString>(reply->data.first().id);
}
