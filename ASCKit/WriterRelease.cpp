// Release type and phased release; build, export compliance, content rights and age rating.
#include "Writer.h"

#include "RequestBody.h"

#include <QTimeZone>

namespace {

// Reads and writes the settings around releasing an App Store version: release type and date,
// phased release, attached build, export compliance, content rights and age rating. Most methods
// build a path and a JSON:API body and hand them to write, or read with get and take the first
// resource. Ids found by the reads feed the writes: releaseSettings supplies the phased release id
// that setPhasedRelease needs for switching off, and versionBuild the build id for
// setUsesNonExemptEncryption.
const QString phasedType = QStringLiteral("appStoreVersionPhasedReleases");

// Base path to which the phased release and build paths append their suffixes.
QString versionPath(const QString &versionID)
{
    return QStringLiteral("/v1/appStoreVersions/") + versionID;
}

} // namespace

QString Writer::rawValue(ReleaseType type)
{
    // Without a default branch, compilers can warn when a new enumerator has no case.
    switch (type) {
    case ReleaseType::afterApproval:
        return QStringLiteral("AFTER_APPROVAL");
    case ReleaseType::manual:
        return QStringLiteral("MANUAL");
    case ReleaseType::scheduled:
        return QStringLiteral("SCHEDULED");
    }
    // Reached for a value outside the enumerators; the result is a null string.
    return {};
}

std::optional<Writer::ReleaseType> Writer::releaseTypeFromRaw(const QString &text)
{
    // Inverts rawValue by trying the types in turn, so the raw spellings live in one place. A new
    // type must be added to this list as well, or its text will not be recognised. The match is
    // exact: "MANUAL" gives manual, "Manual" gives nullopt.
    for (ReleaseType type : {ReleaseType::afterApproval, ReleaseType::manual, ReleaseType::scheduled}) {
        if (rawValue(type) == text)
            return type;
    }
    return std::nullopt;
}

QCoro::Task<ASCResult<Writer::ReleaseSettings>> Writer::releaseSettings(QString versionID)
{
    const QString target = versionPath(versionID);
    const ASCClient::Query versionQuery{{QStringLiteral("fields[appStoreVersions]"), QStringLiteral("releaseType,earliestReleaseDate")}};
    // This read decides the outcome: its failure is returned, while the phased release read after
    // it is optional.
    const auto version = co_await get(target, versionQuery);
    if (!version)
        co_return version.error();
    // No phased release, or any failure to read it, is the same: none.
    const QString phasedPath = target + QStringLiteral("/appStoreVersionPhasedRelease");
    const ASCClient::Query phasedQuery{
        {QStringLiteral("fields[appStoreVersionPhasedReleases]"), QStringLiteral("phasedReleaseState,currentDayNumber")}};
    const auto phased = co_await get(phasedPath, phasedQuery);

    ReleaseSettings settings;
    // With no data, both version fields keep their defaults and the call still succeeds.
    if (!version->data.isEmpty()) {
        settings.releaseType = version->data.first().string(QStringLiteral("releaseType"));
        settings.earliestReleaseDate = version->data.first().string(QStringLiteral("earliestReleaseDate"));
    }
    if (phased && !phased->data.isEmpty()) {
        const Resource &release = phased->data.first();
        // The id is kept because deleting or changing the phased release needs it; a missing state
        // becomes an empty string.
        settings.phasedRelease = PhasedRelease{release.id, release.string(QStringLiteral("phasedReleaseState")).value_or(QString())};
    }
    co_return settings;
}

QCoro::Task<ASCResult<void>> Writer::setReleaseType(QString versionID, ReleaseType type, std::optional<QDateTime> earliest)
{
    // Only a scheduled release carries its date; every other write clears it.
    QJsonValue date(QJsonValue::Null);
    // A scheduled type with a missing or invalid date falls through to null as well. The null is
    // sent explicitly, since leaving the key out of a PATCH would keep the stored date.
    if (type == ReleaseType::scheduled && earliest && earliest->isValid()) {
        // Converts to UTC first and then drops the milliseconds: 10:15:30.250 at +02:00 becomes
        // 08:15:30.250 and goes out as "08:15:30Z" after the date.
        QDateTime utc = earliest->toUTC();
        utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
        date = utc.toString(Qt::ISODate);
    }
    const QString target = versionPath(versionID);
    std::optional<QJsonObject> body = RequestBody::document(
        Writer::appStoreVersionType, versionID, QJsonObject{{QStringLiteral("releaseType"), rawValue(type)}, {QStringLiteral("earliestReleaseDate"), date}});
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<void>> Writer::setPhasedRelease(QString versionID, bool on, std::optional<QString> phasedReleaseID)
{
    // Switching on creates the resource, and switching off deletes it. The caller's
    // phasedReleaseID tells whether one exists, as nothing is looked up here; on with an id, and
    // off without one, send no request.
    if (on && !phasedReleaseID) {
        const QString target = QStringLiteral("/v1/") + phasedType;
        // Created as INACTIVE; later states go through updatePhasedReleaseState.
        std::optional<QJsonObject> body = RequestBody::document(
            phasedType, std::nullopt, QJsonObject{{QStringLiteral("phasedReleaseState"), QStringLiteral("INACTIVE")}},
            QJsonObject{{QStringLiteral("appStoreVersion"), RequestBody::toOne(Writer::appStoreVersionType, versionID)}});
        QByteArray method("POST");
        co_return co_await write(std::move(method), target, std::move(body));
    }
    if (!on && phasedReleaseID) {
        const QString target = QStringLiteral("/v1/") + phasedType + QLatin1Char('/') + *phasedReleaseID;
        QByteArray method("DELETE");
        co_return co_await write(std::move(method), target);
    }
    co_return {}; // already as asked
}

QCoro::Task<ASCResult<void>> Writer::updatePhasedReleaseState(QString phasedReleaseID, QString state)
{
    const QString target = QStringLiteral("/v1/") + phasedType + QLatin1Char('/') + phasedReleaseID;
    // The state is passed on as given, without a check against known values.
    std::optional<QJsonObject> body =
        RequestBody::document(phasedType, phasedReleaseID, QJsonObject{{QStringLiteral("phasedReleaseState"), state}});
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<void>> Writer::attachBuild(QString versionID, QString buildID)
{
    const QString target = versionPath(versionID) + QStringLiteral("/relationships/build");
    // A relationship endpoint takes a bare linkage under "data", so the body is built by hand and
    // not with RequestBody::document.
    std::optional<QJsonObject> body =
        QJsonObject{{QStringLiteral("data"), RequestBody::linkage(QStringLiteral("builds"), buildID)}};
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<std::optional<Writer::AttachedBuild>>> Writer::versionBuild(QString versionID)
{
    const QString target = versionPath(versionID) + QStringLiteral("/build");
    const ASCClient::Query query{{QStringLiteral("fields[builds]"), QStringLiteral("usesNonExemptEncryption,version")}};
    const auto reply = co_await get(target, query);
    if (!reply)
        co_return reply.error();
    // A version without a build is a successful, empty answer.
    if (reply->data.isEmpty())
        co_return std::optional<AttachedBuild>();
    const Resource &build = reply->data.first();
    // The encryption answer stays optional, so a build with no answer yet can be told from one
    // that answered false.
    co_return std::optional<AttachedBuild>(AttachedBuild{build.id, build.boolean(QStringLiteral("usesNonExemptEncryption"))});
}

QCoro::Task<ASCResult<void>> Writer::setUsesNonExemptEncryption(QString buildID, bool uses)
{
    const QString target = QStringLiteral("/v1/builds/") + buildID;
    // The declaration belongs to the build, not to the version, so a newly attached build brings
    // its own answer.
    std::optional<QJsonObject> body =
        RequestBody::document(QStringLiteral("builds"), buildID, QJsonObject{{QStringLiteral("usesNonExemptEncryption"), uses}});
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<std::optional<QString>>> Writer::contentRights(QString appID)
{
    const QString target = QStringLiteral("/v1/apps/") + appID;
    const ASCClient::Query query{{QStringLiteral("fields[apps]"), QStringLiteral("contentRightsDeclaration")}};
    const auto reply = co_await get(target, query);
    if (!reply)
        co_return reply.error();
    // Empty both when no app comes back and when the app carries no declaration; the caller sees
    // the same nullopt.
    if (reply->data.isEmpty())
        co_return std::optional<QString>();
    co_return reply->data.first().string(QStringLiteral("contentRightsDeclaration"));
}

QCoro::Task<ASCResult<void>> Writer::setContentRights(QString appID, bool usesThirdPartyContent)
{
    const QString target = QStringLiteral("/v1/apps/") + appID;
    // Both answers are explicit strings, so false records a declaration and does not clear it.
    const QString answer = usesThirdPartyContent ? QStringLiteral("USES_THIRD_PARTY_CONTENT")
                                                 : QStringLiteral("DOES_NOT_USE_THIRD_PARTY_CONTENT");
    std::optional<QJsonObject> body =
        RequestBody::document(QStringLiteral("apps"), appID, QJsonObject{{QStringLiteral("contentRightsDeclaration"), answer}});
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<void>> Writer::updateAgeRating(QString declarationID, QMap<QString, QString> texts,
                                                     QMap<QString, bool> flags)
{
    // Text and yes/no answers end up in one attributes object, the flags as JSON booleans. Flags
    // are inserted second, so a key present in both maps keeps the flag.
    QJsonObject answers = RequestBody::texts(texts);
    for (auto it = flags.begin(); it != flags.end(); ++it)
        answers.insert(it.key(), it.value());
    const QString target = QStringLiteral("/v1/ageRatingDeclarations/") + declarationID;
    std::optional<QJsonObject> body = RequestBody::document(QStringLiteral("ageRatingDeclarations"), declarationID, answers);
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}
