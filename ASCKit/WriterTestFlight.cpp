// TestFlight: groups and testers, a group's builds, What to Test, test information and Beta App Review.
#include "Writer.h"

#include "RequestBody.h"
#include "text/Text.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Turns TestFlight actions into App Store Connect requests and the replies into plain values.
// Reads build a path and a field list, go through get or getAll, and map the reply's resources
// with the helpers of this namespace. Writes name a target and, where one is needed, a body made
// with RequestBody, then go through write, send or createOptional. Failures travel back inside
// ASCResult, except in betaReviewState, which folds them into "no value". No state is kept here
// between calls, so the ids one call reads (group, tester, localization) are what a later write
// must be given.
const QString groupType = QStringLiteral("betaGroups");
const QString testerType = QStringLiteral("betaTesters");
const QString buildType = QStringLiteral("builds");
const QString buildLocalizationType = QStringLiteral("betaBuildLocalizations");
const QString appLocalizationType = QStringLiteral("betaAppLocalizations");

QString groupPath(const QString &groupID)
{
    return QStringLiteral("/v1/betaGroups/") + groupID;
}

// Fills in what the reply leaves out: a group without a name shows as "Group", feedback counts as
// on, and the other switches as off. The public link and its limit get no default, so their
// absence stays visible to the caller.
BetaGroup groupFrom(const Resource &resource)
{
    return BetaGroup{.id = resource.id,
                     .name = resource.string(QStringLiteral("name")).value_or(QStringLiteral("Group")),
                     .isInternal = resource.boolean(QStringLiteral("isInternalGroup")).value_or(false),
                     .publicLinkEnabled = resource.boolean(QStringLiteral("publicLinkEnabled")).value_or(false),
                     .publicLink = resource.string(QStringLiteral("publicLink")),
                     .publicLinkLimit = resource.integer(QStringLiteral("publicLinkLimit")),
                     .feedbackEnabled = resource.boolean(QStringLiteral("feedbackEnabled")).value_or(true)};
}

BetaTester testerFrom(const Resource &resource)
{
    QStringList names;
    // Only the parts present are joined, so a tester with just a last name "Lee" becomes "Lee",
    // without a leading space, and one with neither part gets an empty name.
    for (const char *key : {"firstName", "lastName"}) {
        if (const auto name = resource.string(QLatin1String(key)))
            names.append(*name);
    }
    return BetaTester{.id = resource.id,
                      .email = resource.string(QStringLiteral("email")).value_or(QString()),
                      .name = names.join(QLatin1Char(' ')),
                      .state = resource.string(QStringLiteral("state"))};
}

// Plain code-point order of the NFC forms: UTF-16 order would put U+FF5E before U+1F600.
std::u32string codePoints(const QString &text)
{
    // With NFC first, an "é" stored as one character and one stored as "e" plus a combining accent
    // give the same key and sort together.
    const QList<uint> ucs4 = Text::nfc(text).toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

// The resource of the asked locale (exact), else the first; none when there is none.
std::optional<Resource> chosenLocalization(const Document &reply, const QString &locale)
{
    // Asked for "de-DE" with "en-US" and "fr-FR" in the reply, this finds no match and the first
    // one, "en-US", is returned. Callers therefore pass on the locale of the resource chosen, not
    // the one they asked for. A resource without attributes has no locale to compare and can only
    // be chosen by being first.
    for (const Resource &resource : reply.data) {
        if (resource.attributes && resource.string(QStringLiteral("locale")) == locale)
            return resource;
    }
    if (reply.data.isEmpty())
        return std::nullopt;
    return reply.data.first();
}

} // namespace

// Groups and testers -----------------------------------------------------------------------

QCoro::Task<ASCResult<QList<BetaGroup>>> Writer::betaGroups(QString appID)
{
    const QString target = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/betaGroups");
    // These are exactly the fields groupFrom reads. One dropped from the list would raise no
    // error: groupFrom would quietly put its default in its place.
    const ASCClient::Query query{
        {QStringLiteral("fields[betaGroups]"),
         QStringLiteral("name,isInternalGroup,publicLinkEnabled,publicLink,publicLinkLimit,feedbackEnabled")},
        {QStringLiteral("limit"), QStringLiteral("50")}};
    const auto reply = co_await getAll(target, query, maxBetaGroupPages);
    if (!reply)
        co_return reply.error();
    // Each name's key is made once here; making it inside the comparison would normalize the same
    // names again and again during the sort.
    QList<std::pair<std::u32string, BetaGroup>> keyed;
    for (const Resource &resource : reply->data) {
        const BetaGroup group = groupFrom(resource);
        keyed.append({codePoints(group.name), group});
    }
    // Internal groups come first, then names by code point, so external "Alpha", internal "Zeta"
    // and internal "Beta" come out as Beta, Zeta, Alpha. Capitals sort before small letters, and
    // groups with equal names keep the reply's order because the sort is stable.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if (a.second.isInternal != b.second.isInternal)
            return a.second.isInternal;
        return a.first < b.first;
    });
    QList<BetaGroup> groups;
    for (const auto &[key, group] : std::as_const(keyed))
        groups.append(group);
    co_return groups;
}

// Creates the group under the app. A success may still hold no string, so a caller has to check
// the inner optional as well as the result.
QCoro::Task<ASCResult<std::optional<QString>>> Writer::createBetaGroup(QString appID, QString name, bool internal)
{
    QJsonObject attributes{{QStringLiteral("name"), name}, {QStringLiteral("isInternalGroup"), internal}};
    // Sent for internal groups only: such a group gets every build by itself, while an external
    // one is given its builds one at a time through addBuildToGroup.
    if (internal)
        attributes.insert(QStringLiteral("hasAccessToAllBuilds"), true);
    const QString target = QStringLiteral("/v1/betaGroups");
    const QJsonObject body = RequestBody::document(
        groupType, std::nullopt, attributes, QJsonObject{{QStringLiteral("app"), RequestBody::toOne(QStringLiteral("apps"), appID)}});
    co_return co_await createOptional(target, body);
}

QCoro::Task<ASCResult<void>> Writer::deleteBetaGroup(QString groupID)
{
    // The target and the method are locals of the coroutine, so they live in its frame until the
    // awaited request has ended. The parameters are taken by value for the same reason: a
    // reference could outlive what the caller passed.
    const QString target = groupPath(groupID);
    QByteArray method("DELETE");
    co_return co_await write(std::move(method), target);
}

QCoro::Task<ASCResult<void>> Writer::updateBetaGroup(QString groupID, bool publicLinkEnabled, std::optional<qint64> testerLimit)
{
    // The limit's switch follows from whether a limit was given. With 100, the body holds
    // publicLinkLimitEnabled true and publicLinkLimit 100; with none, it holds false and no number
    // at all. A limit of 0 is still a given limit and is sent as such.
    QJsonObject attributes{{QStringLiteral("publicLinkEnabled"), publicLinkEnabled},
                           {QStringLiteral("publicLinkLimitEnabled"), testerLimit.has_value()}};
    if (testerLimit)
        attributes.insert(QStringLiteral("publicLinkLimit"), *testerLimit);
    const QString target = groupPath(groupID);
    // An update carries the id in the body as well as in the path, and the two must agree. The
    // creating calls pass std::nullopt there, since the server assigns the id.
    std::optional<QJsonObject> body = RequestBody::document(groupType, groupID, attributes);
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<QList<BetaTester>>> Writer::betaTesters(QString groupID)
{
    const QString target = groupPath(groupID) + QStringLiteral("/betaTesters");
    // Keep this list in step with testerFrom, which reads these four attributes and treats a
    // missing one as absent, not as an error.
    const ASCClient::Query query{{QStringLiteral("fields[betaTesters]"), QStringLiteral("firstName,lastName,email,state")},
                                 {QStringLiteral("limit"), QStringLiteral("200")}};
    const auto reply = co_await getAll(target, query, maxBetaTesterPages);
    if (!reply)
        co_return reply.error();
    co_return sortedTesters(*reply);
}

// Orders testers by the code points of their email, so case matters. A tester without an email has
// an empty key and comes before all those with one; equal keys keep the order of the reply.
QList<BetaTester> Writer::sortedTesters(const Document &document)
{
    QList<std::pair<std::u32string, BetaTester>> keyed;
    for (const Resource &resource : document.data) {
        const BetaTester tester = testerFrom(resource);
        keyed.append({codePoints(tester.email), tester});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<BetaTester> testers;
    for (const auto &[key, tester] : std::as_const(keyed))
        testers.append(tester);
    return testers;
}

// Creates the tester and puts them in the group with a single request: the group travels as a
// relationship of the new tester, so no second call is needed to add them.
QCoro::Task<ASCResult<void>> Writer::inviteBetaTester(QString groupID, QString email, QString firstName, QString lastName)
{
    const QString target = QStringLiteral("/v1/betaTesters");
    std::optional<QJsonObject> body = RequestBody::document(
        testerType, std::nullopt,
        QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("firstName"), firstName}, {QStringLiteral("lastName"), lastName}},
        QJsonObject{{QStringLiteral("betaGroups"),
                     QJsonObject{{QStringLiteral("data"), QJsonArray{RequestBody::linkage(groupType, groupID)}}}}});
    QByteArray method("POST");
    const auto sent = co_await send(std::move(method), target, std::move(body));
    if (sent)
        co_return {};
    // App Store Connect's wording for a person outside the team says nothing a user can act on.
    const ASCError &error = sent.error();
    // Both the conflict code and the phrase, in any case, must be there. Every other failure,
    // another conflict included, goes back unchanged below. The test rests on the service's own
    // text: if that were reworded, the user would see the original error again.
    if (error.code() == ASCError::Code::conflict && error.detail().contains(QStringLiteral("cannot be assigned"), Qt::CaseInsensitive))
        co_return ASCError::conflict(
            email
            + QStringLiteral(" isn't a user on your App Store Connect team with access to this app, so Apple won't add them "
                             "to an internal group. Add them in App Store Connect → Users and Access first, or invite them "
                             "to an external group instead."));
    co_return error;
}

// Takes the tester out of this one group by deleting the link between them, not the tester. Unlike
// deleteBetaGroup, this DELETE needs a body, which says which link goes.
QCoro::Task<ASCResult<void>> Writer::removeBetaTester(QString testerID, QString groupID)
{
    const QString target = groupPath(groupID) + QStringLiteral("/relationships/betaTesters");
    std::optional<QJsonObject> body =
        QJsonObject{{QStringLiteral("data"), QJsonArray{RequestBody::linkage(testerType, testerID)}}};
    QByteArray method("DELETE");
    co_return co_await write(std::move(method), target, std::move(body));
}

// Builds of a group, notes, test information and review ------------------------------------

QCoro::Task<ASCResult<QSet<QString>>> Writer::groupBuildIDs(QString groupID)
{
    const QString target = groupPath(groupID) + QStringLiteral("/relationships/builds");
    const ASCClient::Query query{{QStringLiteral("limit"), QStringLiteral("200")}};
    const auto reply = co_await get(target, query);
    if (!reply)
        co_return reply.error();
    // A relationships path answers with bare linkages, so the id is all there is to read. The set
    // suits membership tests and keeps no order.
    QSet<QString> ids;
    for (const Resource &linkage : reply->data)
        ids.insert(linkage.id);
    co_return ids;
}

QCoro::Task<ASCResult<void>> Writer::addBuildToGroup(QString buildID, QString groupID)
{
    const QString target = groupPath(groupID) + QStringLiteral("/relationships/builds");
    // The relationship is to-many, so the data is an array even for one build. POST adds to the
    // builds already linked, where PATCH would replace them.
    std::optional<QJsonObject> body =
        QJsonObject{{QStringLiteral("data"), QJsonArray{RequestBody::linkage(buildType, buildID)}}};
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<Writer::WhatToTest>> Writer::whatToTest(QString buildID, QString locale)
{
    const QString target = QStringLiteral("/v1/builds/") + buildID + QStringLiteral("/betaBuildLocalizations");
    const ASCClient::Query query{{QStringLiteral("fields[betaBuildLocalizations]"), QStringLiteral("whatsNew,locale")}};
    const auto reply = co_await get(target, query);
    if (!reply)
        co_return reply.error();
    const auto chosen = chosenLocalization(*reply, locale);
    // A build without any localization is a success with an empty WhatToTest, not an error. There
    // is then no id to update, and setWhatToTest has to create the first localization.
    if (!chosen)
        co_return WhatToTest{};
    co_return WhatToTest{.id = chosen->id,
                         .whatsNew = chosen->string(QStringLiteral("whatsNew")).value_or(QString()),
                         .locale = chosen->string(QStringLiteral("locale"))};
}

QCoro::Task<ASCResult<void>> Writer::setWhatToTest(QString buildID, std::optional<QString> localizationID, QString locale,
                                                   QString text)
{
    // The id decides between update and create. With one, only the text is sent, and buildID and
    // locale go unused: the text lands in whatever localization the id names. Without one, a new
    // localization is made from the locale and linked to the build.
    if (localizationID) {
        const QString target = QStringLiteral("/v1/betaBuildLocalizations/") + *localizationID;
        std::optional<QJsonObject> body =
            RequestBody::document(buildLocalizationType, *localizationID, QJsonObject{{QStringLiteral("whatsNew"), text}});
        QByteArray method("PATCH");
        co_return co_await write(std::move(method), target, std::move(body));
    }
    const QString target = QStringLiteral("/v1/betaBuildLocalizations");
    std::optional<QJsonObject> body = RequestBody::document(
        buildLocalizationType, std::nullopt, QJsonObject{{QStringLiteral("whatsNew"), text}, {QStringLiteral("locale"), locale}},
        QJsonObject{{QStringLiteral("build"), RequestBody::toOne(buildType, buildID)}});
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<Writer::BetaTestInfo>> Writer::betaTestInfo(QString appID, QString locale)
{
    const QString target = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/betaAppLocalizations");
    const ASCClient::Query query{
        {QStringLiteral("fields[betaAppLocalizations]"), QStringLiteral("description,feedbackEmail,locale")}};
    const auto reply = co_await get(target, query);
    if (!reply)
        co_return reply.error();
    // The same fallback as in whatToTest: the id and texts may belong to another locale than the
    // one asked for, which the returned locale shows.
    const auto chosen = chosenLocalization(*reply, locale);
    if (!chosen)
        co_return BetaTestInfo{};
    co_return BetaTestInfo{.id = chosen->id,
                           .description = chosen->string(QStringLiteral("description")).value_or(QString()),
                           .feedbackEmail = chosen->string(QStringLiteral("feedbackEmail")).value_or(QString()),
                           .locale = chosen->string(QStringLiteral("locale"))};
}

QCoro::Task<ASCResult<void>> Writer::setBetaTestInfo(QString appID, std::optional<QString> localizationID, QString locale,
                                                     QString description, QString feedbackEmail)
{
    // Both texts are sent on every call, so a caller changing one must pass the other's current
    // value too, or it is overwritten.
    QJsonObject attributes{{QStringLiteral("description"), description}, {QStringLiteral("feedbackEmail"), feedbackEmail}};
    if (localizationID) {
        const QString target = QStringLiteral("/v1/betaAppLocalizations/") + *localizationID;
        std::optional<QJsonObject> body = RequestBody::document(appLocalizationType, *localizationID, attributes);
        QByteArray method("PATCH");
        co_return co_await write(std::move(method), target, std::move(body));
    }
    // Added only on the way to a create. The update above has already returned, so its body never
    // carries a locale.
    attributes.insert(QStringLiteral("locale"), locale);
    const QString target = QStringLiteral("/v1/betaAppLocalizations");
    std::optional<QJsonObject> body = RequestBody::document(
        appLocalizationType, std::nullopt, attributes,
        QJsonObject{{QStringLiteral("app"), RequestBody::toOne(QStringLiteral("apps"), appID)}});
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<std::optional<QString>> Writer::betaReviewState(QString buildID)
{
    const QString target = QStringLiteral("/v1/builds/") + buildID + QStringLiteral("/betaAppReviewSubmission");
    const ASCClient::Query query{{QStringLiteral("fields[betaAppReviewSubmissions]"), QStringLiteral("betaReviewState")}};
    const auto reply = co_await get(target, query);
    // A failed request and a build never submitted both end as no value, and the caller cannot
    // tell them apart. Code that must know the difference can't rely on this method.
    if (!reply || reply->data.isEmpty())
        co_return std::nullopt;
    co_return reply->data.first().string(QStringLiteral("betaReviewState"));
}

QCoro::Task<ASCResult<void>> Writer::submitForBetaReview(QString buildID)
{
    const QString target = QStringLiteral("/v1/betaAppReviewSubmissions");
    // The submission has no attributes of its own; the link to the build is the whole request.
    std::optional<QJsonObject> body = RequestBody::document(
        QStringLiteral("betaAppReviewSubmissions"), std::nullopt, std::nullopt,
        QJsonObject{{QStringLiteral("build"), RequestBody::toOne(buildType, buildID)}});
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}
