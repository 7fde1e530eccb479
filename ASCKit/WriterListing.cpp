// Versions, version and app-info localizations, and app information.
#include "Writer.h"

#include "RequestBody.h"

namespace {

// Edits the texts and facts of an app's store listing: versions, their localizations, and the app
// information with its own localizations and categories. The methods build an address with path(),
// wrap the values in a JSON document, and hand both to the shared request helpers. Ids flow from
// the lookups to the writers: editableAppInfoID gives the app info that infoLocalizations,
// createInfoLocalization and updateCategories work on. Writers report errors, while the lookups
// return no value both for a failed request and for no match.
const QString versionLocalizationType = QStringLiteral("appStoreVersionLocalizations");
const QString infoLocalizationType = QStringLiteral("appInfoLocalizations");
const QString appInfoType = QStringLiteral("appInfos");

// Without an id this is the address of the collection, used for creating: "/v1/appInfos". With id
// "7" it is "/v1/appInfos/7". The test is for a null text, not an empty one, so an empty but
// non-null id yields "/v1/appInfos/" with a trailing slash.
QString path(const QString &type, const QString &id = {})
{
    return id.isNull() ? QStringLiteral("/v1/") + type : QStringLiteral("/v1/") + type + QLatin1Char('/') + id;
}

} // namespace

// Serves editableAppInfoID as a list of exclusions. A state that isn't listed, including one the
// service adds later, therefore counts as editable; a state that must not be edited has to be
// added here.
const QStringList &Writer::liveAppInfoStates()
{
    static const QStringList states{
        QStringLiteral("READY_FOR_DISTRIBUTION"), QStringLiteral("ACCEPTED"),          QStringLiteral("REPLACED_WITH_NEW_INFO"),
        QStringLiteral("IN_REVIEW"),              QStringLiteral("WAITING_FOR_REVIEW"), QStringLiteral("PENDING_RELEASE"),
    };
    return states;
}

// Changes only the attributes passed in. The same id goes into the address and the document, and
// the two must agree.
QCoro::Task<ASCResult<void>> Writer::updateVersionLocalization(QString localizationID, Attributes attributes)
{
    const QString target = path(versionLocalizationType, localizationID);
    std::optional<QJsonObject> body =
        RequestBody::document(versionLocalizationType, localizationID, RequestBody::texts(attributes));
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<void>> Writer::updateInfoLocalization(QString localizationID, Attributes attributes)
{
    const QString target = path(infoLocalizationType, localizationID);
    std::optional<QJsonObject> body =
        RequestBody::document(infoLocalizationType, localizationID, RequestBody::texts(attributes));
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

// Creates the localization of a version for one locale. The result has two layers: an error, or a
// success whose id may still be absent, so callers must check both.
QCoro::Task<ASCResult<std::optional<QString>>> Writer::createVersionLocalization(QString versionID, QString locale,
                                                                                 Attributes attributes)
{
    // attributes is this call's own copy, so adding the locale doesn't touch the caller's. An
    // update has no such step, because there the localization is already identified by its id.
    attributes.insert(QStringLiteral("locale"), locale);
    const QJsonObject relationships{{QStringLiteral("appStoreVersion"), RequestBody::toOne(Writer::appStoreVersionType, versionID)}};
    const QString target = path(versionLocalizationType);
    const QJsonObject body =
        RequestBody::document(versionLocalizationType, std::nullopt, RequestBody::texts(attributes), relationships);
    co_return co_await createOptional(target, body);
}

// Works as createVersionLocalization does, but the parent is an app info, so the texts aren't tied
// to a single version.
QCoro::Task<ASCResult<std::optional<QString>>> Writer::createInfoLocalization(QString appInfoID, QString locale,
                                                                              Attributes attributes)
{
    attributes.insert(QStringLiteral("locale"), locale);
    const QJsonObject relationships{{QStringLiteral("appInfo"), RequestBody::toOne(appInfoType, appInfoID)}};
    const QString target = path(infoLocalizationType);
    const QJsonObject body =
        RequestBody::document(infoLocalizationType, std::nullopt, RequestBody::texts(attributes), relationships);
    co_return co_await createOptional(target, body);
}

// Searches one list for a locale and returns the id of the first match. A failed read also gives
// no value, so an empty result is no proof that the locale doesn't exist.
QCoro::Task<std::optional<QString>> Writer::findLocalization(QString listPath, QString locale)
{
    const ASCClient::Query query{{QStringLiteral("limit"), QStringLiteral("200")}};
    const auto reply = co_await get(listPath, query);
    if (!reply)
        co_return std::nullopt;
    for (const Resource &localization : reply->data) {
        // Exact, case included: "en-us" is not App Store Connect's "en-US".
        if (localization.string(QStringLiteral("locale")) == locale)
            co_return localization.id;
    }
    co_return std::nullopt;
}

// Gives a single id, that of the version's localization for the locale, not a list.
QCoro::Task<std::optional<QString>> Writer::versionLocalizations(QString versionID, QString locale)
{
    const QString list = path(Writer::appStoreVersionType, versionID) + QLatin1Char('/') + versionLocalizationType;
    co_return co_await findLocalization(list, locale);
}

QCoro::Task<std::optional<QString>> Writer::infoLocalizations(QString appInfoID, QString locale)
{
    const QString list = path(appInfoType, appInfoID) + QLatin1Char('/') + infoLocalizationType;
    co_return co_await findLocalization(list, locale);
}

// Picks the first app info whose state isn't in liveAppInfoStates. For the states
// READY_FOR_DISTRIBUTION and PREPARE_FOR_SUBMISSION, in that order, the second one's id is
// returned. No value means that all are live, that there are none, or that the request failed.
QCoro::Task<std::optional<QString>> Writer::editableAppInfoID(QString appID)
{
    const QString list = path(QStringLiteral("apps"), appID) + QStringLiteral("/appInfos");
    // The state is the only attribute the choice needs; the id belongs to the resource itself and
    // comes without being asked for.
    const ASCClient::Query query{{QStringLiteral("fields[appInfos]"), QStringLiteral("state")},
                                 {QStringLiteral("limit"), QStringLiteral("5")}};
    const auto reply = co_await get(list, query);
    if (!reply)
        co_return std::nullopt;
    for (const Resource &info : reply->data) {
        // An app info without a state counts as editable.
        if (!liveAppInfoStates().contains(info.string(QStringLiteral("state")).value_or(QString())))
            co_return info.id;
    }
    co_return std::nullopt;
}

QCoro::Task<ASCResult<void>> Writer::deleteVersionLocalization(QString localizationID)
{
    const QString target = path(versionLocalizationType, localizationID);
    QByteArray method("DELETE");
    co_return co_await write(std::move(method), target);
}

QCoro::Task<ASCResult<void>> Writer::deleteInfoLocalization(QString localizationID)
{
    const QString target = path(infoLocalizationType, localizationID);
    QByteArray method("DELETE");
    co_return co_await write(std::move(method), target);
}

// The text is sent as it is, so an empty one goes out as an empty value and not as "leave
// unchanged".
QCoro::Task<ASCResult<void>> Writer::updateCopyright(QString versionID, QString copyright)
{
    const QString target = path(Writer::appStoreVersionType, versionID);
    std::optional<QJsonObject> body =
        RequestBody::document(Writer::appStoreVersionType, versionID, QJsonObject{{QStringLiteral("copyright"), copyright}});
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

// Sets one category or both. With a primary id and no secondary id, the request names only
// primaryCategory. With neither, the request is still sent, carrying no category.
QCoro::Task<ASCResult<void>> Writer::updateCategories(QString appInfoID, std::optional<QString> primaryID,
                                                      std::optional<QString> secondaryID)
{
    // App Store Connect takes no null linkage for a category, so an absent one is left out and stays
    // as it is; the empty text is still sent as a linkage with the empty id.
    QJsonObject relationships;
    const QString categories = QStringLiteral("appCategories");
    if (primaryID)
        relationships.insert(QStringLiteral("primaryCategory"), RequestBody::toOne(categories, *primaryID));
    if (secondaryID)
        relationships.insert(QStringLiteral("secondaryCategory"), RequestBody::toOne(categories, *secondaryID));
    const QString target = path(appInfoType, appInfoID);
    // Categories are relationships, so the document is built without attributes.
    std::optional<QJsonObject> body = RequestBody::document(appInfoType, appInfoID, std::nullopt, relationships);
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

// Renames an existing version. The platform isn't part of the request; createVersion is where it
// is set.
QCoro::Task<ASCResult<void>> Writer::updateVersionString(QString versionID, QString versionString)
{
    const QString target = path(Writer::appStoreVersionType, versionID);
    std::optional<QJsonObject> body =
        RequestBody::document(Writer::appStoreVersionType, versionID, QJsonObject{{QStringLiteral("versionString"), versionString}});
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

// Creates a version for one platform of the app. As with the localizations, success and having an
// id are separate: the optional inside the result may be empty.
QCoro::Task<ASCResult<std::optional<QString>>> Writer::createVersion(QString appID, QString platform,
                                                                     QString versionString)
{
    const QJsonObject attributes{{QStringLiteral("platform"), platform}, {QStringLiteral("versionString"), versionString}};
    const QJsonObject relationships{{QStringLiteral("app"), RequestBody::toOne(QStringLiteral("apps"), appID)}};
    const QString target = path(Writer::appStoreVersionType);
    const QJsonObject body = RequestBody::document(Writer::appStoreVersionType, std::nullopt, attributes, relationships);
    co_return co_await createOptional(target, body);
}
