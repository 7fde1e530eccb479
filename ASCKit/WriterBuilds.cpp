// Build lists: the builds a planned version can use, and the app's recent builds with their context.
#include "Writer.h"

#include <QRegularExpression>

namespace {

// Reads an app's builds from one address in two ways: builds() lets the server pick the valid,
// unexpired ones of a version and platform, while buildInfos() takes builds in any state and joins
// each with the versions it belongs to. Both use numberOf and uploadedOf, so a missing number or
// date is treated alike. A date passes internetDateTime's shape check before Qt parses it, and
// becomes no date at all if either step fails.
const QString buildList = QStringLiteral("/v1/builds");

QString numberOf(const Resource &build)
{
    return build.string(QStringLiteral("version")).value_or(QStringLiteral("?"));
}

std::optional<QDateTime> uploadedOf(const Resource &build)
{
    const auto text = build.string(QStringLiteral("uploadedDate"));
    return text ? Writer::internetDateTime(*text) : std::nullopt;
}

// Looks only inside the given reply, so the query must have asked for the relationship with
// "include".
std::optional<Resource> firstRelated(const Document &document, const Resource &resource, const QString &relationship)
{
    const QList<Resource> related = document.related(resource, relationship);
    if (related.isEmpty())
        return std::nullopt;
    return related.first();
}

} // namespace

std::optional<QDateTime> Writer::internetDateTime(const QString &text)
{
    // Qt's ISO reader also takes fractions, a missing zone (local time) and "24:00": the shape is checked first.
    static const QRegularExpression shape(QStringLiteral(
        "^[0-9]{4}-[0-9]{2}-[0-9]{2}T([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9](Z|[+-]([01][0-9]|2[0-3]):[0-5][0-9])$"));
    // "2024-05-01T10:00:00Z" passes; the same text without the "Z" does not, since it names no
    // definite moment.
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    // The shape lets "2024-02-30T10:00:00Z" through; only the parse finds that there is no such
    // day.
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

QCoro::Task<ASCResult<QList<Writer::Build>>> Writer::builds(QString appID, QString versionString, QString platform)
{
    // One page, newest upload first: at most the 20 latest matching builds are returned.
    const ASCClient::Query query{{QStringLiteral("filter[app]"), appID},
                                 {QStringLiteral("filter[preReleaseVersion.version]"), versionString},
                                 {QStringLiteral("filter[preReleaseVersion.platform]"), platform},
                                 {QStringLiteral("filter[processingState]"), QStringLiteral("VALID")},
                                 {QStringLiteral("filter[expired]"), QStringLiteral("false")},
                                 {QStringLiteral("sort"), QStringLiteral("-uploadedDate")},
                                 {QStringLiteral("fields[builds]"), QStringLiteral("version,uploadedDate")},
                                 {QStringLiteral("limit"), QStringLiteral("20")}};
    const auto reply = co_await get(buildList, query);
    if (!reply)
        co_return reply.error();
    QList<Build> builds;
    for (const Resource &build : reply->data)
        builds.append(Build{.id = build.id, .number = numberOf(build), .uploaded = uploadedOf(build)});
    co_return builds;
}

QCoro::Task<ASCResult<QList<Writer::BuildInfo>>> Writer::buildInfos(QString appID)
{
    // The two relationships are named in "include" and again in "fields[builds]". A field list
    // leaves out what it does not name, and without the linkage firstRelated could not match a
    // build to its versions.
    const ASCClient::Query query{
        {QStringLiteral("filter[app]"), appID},
        {QStringLiteral("sort"), QStringLiteral("-uploadedDate")},
        {QStringLiteral("limit"), QStringLiteral("50")},
        {QStringLiteral("include"), QStringLiteral("preReleaseVersion,appStoreVersion")},
        {QStringLiteral("fields[builds]"),
         QStringLiteral("version,uploadedDate,expired,processingState,preReleaseVersion,appStoreVersion")},
        {QStringLiteral("fields[preReleaseVersions]"), QStringLiteral("version,platform")},
        {QStringLiteral("fields[appStoreVersions]"), QStringLiteral("versionString,appVersionState,appStoreState")}};
    const auto reply = co_await getAll(buildList, query, maxBuildInfoPages);
    if (!reply)
        co_return reply.error();
    QList<BuildInfo> infos;
    for (const Resource &build : reply->data) {
        BuildInfo info{.id = build.id,
                       .number = numberOf(build),
                       .uploaded = uploadedOf(build),
                       .processingState = build.string(QStringLiteral("processingState")),
                       .expired = build.boolean(QStringLiteral("expired")).value_or(false)};
        // Two different things are called "version" here: on the build it is the build number, on
        // the pre-release version the app's version. Build 42 of 1.3 gets number "42" and version
        // "1.3".
        if (const auto preRelease = firstRelated(*reply, build, QStringLiteral("preReleaseVersion"))) {
            info.version = preRelease->string(QStringLiteral("version"));
            info.platform = preRelease->string(QStringLiteral("platform"));
        }
        if (const auto version = firstRelated(*reply, build, QStringLiteral("appStoreVersion"))) {
            info.usedByVersion = version->string(QStringLiteral("versionString"));
            info.usedByState = version->string(QStringLiteral("appVersionState"));
            // The older attribute is used only when appVersionState is absent.
            if (!info.usedByState)
                info.usedByState = version->string(QStringLiteral("appStoreState"));
        }
        infos.append(info);
    }
    co_return infos;
}
