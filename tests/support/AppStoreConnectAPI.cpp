/*
 * Applies the rules of App Store Connect in tests: it loads the OpenAPI description, finds the
 * operation a request addresses, and judges queries, bodies and answers by its schemas.
 * Construction files the path templates, picks one schema per resource type and then adds one
 * operation by hand. A caller looks up an operation first and hands it to the query, body and
 * answer checks; bodies and answers both end in the recursive validate. A failing request gets a
 * refusal with status, code and text, a failing answer a list of plain lines.
 */
#include "AppStoreConnectAPI.h"

#include "LoopbackServer.h"
#include "TestData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// validate reads this limit on entry, which stops the recursion early on a badly wrong document.
// One object's own loop over its names can still carry the list past 20.
constexpr int maxProblems = 20;

// Groups templates by their first two segments and their length: "/v1/apps/{id}/builds" gives
// "v1/apps#4". A real path finds its template this way as long as the template's first two
// segments are literal. Equal length within a group is what lets operation index the segments.
QString pathKey(const QStringList &segments)
{
    return segments.value(0) + QLatin1Char('/') + segments.value(1) + QLatin1Char('#') + QString::number(segments.size());
}

bool isParameter(const QString &segment)
{
    return segment.startsWith(QLatin1Char('{')) && segment.endsWith(QLatin1Char('}'));
}

// App Store Connect names the operation a method performs on a resource in its refusals.
QString operationName(const QByteArray &method, const QStringList &templateSegments)
{
    // A GET on a template ending in a parameter reads one instance; any other, such as one ending
    // in a relationship name, counts as a collection. last() needs at least one segment.
    if (method == "GET")
        return isParameter(templateSegments.last()) ? QStringLiteral("GET_INSTANCE") : QStringLiteral("GET_COLLECTION");
    if (method == "POST")
        return QStringLiteral("CREATE");
    if (method == "PATCH")
        return QStringLiteral("UPDATE");
    // DELETE is its own operation name, so the method passes through as sent.
    return QString::fromLatin1(method);
}

AppStoreConnectAPI::Refusal invalidValue(const QString &parameter, const QString &value)
{
    QString detail;
    // The wording follows the kind of parameter: a bad entry in "fields[apps]" is a field name,
    // one in "include" a relationship name. The last form names the parameter too.
    if (parameter.startsWith(QStringLiteral("fields[")))
        detail = QStringLiteral("'%1' is not a valid field name").arg(value);
    else if (parameter == QStringLiteral("include"))
        detail = QStringLiteral("'%1' is not a valid relationship name").arg(value);
    else if (parameter == QStringLiteral("sort"))
        detail = QStringLiteral("'%1' is not a valid sort field").arg(value);
    else
        detail = QStringLiteral("'%1' is not a valid value for '%2'").arg(value, parameter);
    return {.status = 400,
            .code = QStringLiteral("PARAMETER_ERROR.INVALID"),
            .title = QStringLiteral("A parameter has an invalid value"),
            .detail = detail,
            .parameter = parameter};
}

QString lastName(const QString &pointer)
{
    return pointer.section(QLatin1Char('/'), -1);
}

} // namespace

// The static is built on the first call, and C++ runs that initialisation once even when several
// threads call. Callers share one const object.
const AppStoreConnectAPI &AppStoreConnectAPI::shared()
{
    // The description is 3 MB of JSON: read it once for every peer of the process.
    static const AppStoreConnectAPI api;
    return api;
}

AppStoreConnectAPI::AppStoreConnectAPI()
{
    QFile file(TestData::path(QStringLiteral("asc-openapi/app_store_connect_api_4.4.1_patched.json")));
    // Without the file the maps stay empty and the added operation is left out too, so later
    // lookups end as 404.
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("cannot read the App Store Connect OpenAPI description at %s", qPrintable(file.fileName()));
        return;
    }
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    m_version = root.value(QStringLiteral("info")).toObject().value(QStringLiteral("version")).toString();
    m_schemas = root.value(QStringLiteral("components")).toObject().value(QStringLiteral("schemas")).toObject();

    const QJsonObject paths = root.value(QStringLiteral("paths")).toObject();
    // A newer version whose resource only drops attributes of the older one is a narrower view of
    // it (v2 in-app purchase localizations lack the "state" that v2 in-app purchases include).
    const auto attributesOf = [this](const QString &schemaName) {
        // The attributes may sit behind a $ref, so they are resolved before their names are read.
        const QJsonObject attributes = resolved(schema(schemaName)
                                                    .value(QStringLiteral("properties"))
                                                    .toObject()
                                                    .value(QStringLiteral("attributes"))
                                                    .toObject());
        const QStringList names = attributes.value(QStringLiteral("properties")).toObject().keys();
        return QSet<QString>(names.begin(), names.end());
    };
    const auto narrows = [&](const QString &older, const QString &newer) {
        if (older.isEmpty())
            return false;
        const QSet<QString> before = attributesOf(older);
        const QSet<QString> after = attributesOf(newer);
        // A strict subset: going from {name, state} to {name} narrows, while an equal set or one
        // with a new attribute does not.
        return after.size() < before.size() && before.contains(after);
    };
    QHash<QString, QString> instanceVersion; // type → the API version its schema came from
    for (auto it = paths.begin(); it != paths.end(); ++it) {
        PathTemplate path{it.key(), it.key().split(QLatin1Char('/'), Qt::SkipEmptyParts), it.value().toObject()};
        // A resource's schema is the one its instance read answers with, the newest version winning
        // (v2 in-app purchases over the deprecated v1 ones).
        if (path.segments.size() == 3 && isParameter(path.segments.at(2)) && path.item.contains(QStringLiteral("get"))) {
            // The $ref below is read unresolved, because its last part is the schema's name and
            // resolving would lose it.
            const QJsonObject response = successSchema(path.item.value(QStringLiteral("get")).toObject());
            const QString ref = response.value(QStringLiteral("properties"))
                                    .toObject()
                                    .value(QStringLiteral("data"))
                                    .toObject()
                                    .value(QStringLiteral("$ref"))
                                    .toString();
            const QString type = path.segments.at(1);
            const QString schemaName = ref.section(QLatin1Char('/'), -1);
            // Versions compare as strings: "v1" beats the empty string of a type not seen yet, and
            // "v2" beats "v1". When the newer schema narrows the older one, both maps keep the
            // older entry.
            if (!ref.isEmpty() && path.segments.at(0) > instanceVersion.value(type)
                && !narrows(m_schemaOfType.value(type), schemaName)) {
                instanceVersion.insert(type, path.segments.at(0));
                m_schemaOfType.insert(type, schemaName);
            }
        }
        // Paths of all shapes are filed here, not just the instance reads handled above.
        m_paths[pathKey(path.segments)].append(path);
    }
    // Types only ever read through another resource take the one schema of that type.
    for (auto it = m_schemas.begin(); it != m_schemas.end(); ++it) {
        const QJsonObject properties = it.value().toObject().value(QStringLiteral("properties")).toObject();
        const QJsonArray types = properties.value(QStringLiteral("type")).toObject().value(QStringLiteral("enum")).toArray();
        // Skips schemas that do not stand for one resource type: those without exactly one type
        // value, inline create shapes, and bare type-and-id pairs. A type settled by an instance
        // read, or by an earlier schema in this loop, keeps its entry.
        if (types.size() != 1 || it.key().endsWith(QStringLiteral("InlineCreate"))
            || !(properties.contains(QStringLiteral("attributes")) || properties.contains(QStringLiteral("relationships")))
            || m_schemaOfType.contains(types.first().toString()))
            continue;
        m_schemaOfType.insert(types.first().toString(), it.key());
    }
    // Has to run after the paths are filed, since it looks up the localization reads through
    // operation.
    addNewerOperations();
}

void AppStoreConnectAPI::addNewerOperations()
{
    // With no allowed values the enum is left out, and checkQuery then takes any non-empty part.
    const auto arrayParameter = [](const QString &name, const QStringList &allowed) {
        QJsonObject items{{QStringLiteral("type"), QStringLiteral("string")}};
        if (!allowed.isEmpty())
            items.insert(QStringLiteral("enum"), QJsonArray::fromStringList(allowed));
        return QJsonObject{{QStringLiteral("name"), name},
                           {QStringLiteral("in"), QStringLiteral("query")},
                           {QStringLiteral("style"), QStringLiteral("form")},
                           {QStringLiteral("explode"), false},
                           {QStringLiteral("required"), false},
                           {QStringLiteral("schema"), QJsonObject{{QStringLiteral("type"), QStringLiteral("array")},
                                                                  {QStringLiteral("items"), items}}}};
    };
    // The fields of a localization type as its own read lists them, with its placements added.
    const auto localizationFields = [&](const QString &type) {
        QStringList fields;
        // The x takes the place of an ID and matches the template's parameter segment. If the read
        // or its fields parameter is not found, the list holds "placements" alone.
        if (const auto read = operation("GET", QStringLiteral("/v1/%1/x").arg(type))) {
            for (const QJsonObject &parameter : read->parameters) {
                if (parameter.value(QStringLiteral("name")).toString() != QStringLiteral("fields[%1]").arg(type))
                    continue;
                for (const QJsonValue &name : resolved(parameter.value(QStringLiteral("schema")).toObject())
                                                  .value(QStringLiteral("items"))
                                                  .toObject()
                                                  .value(QStringLiteral("enum"))
                                                  .toArray())
                    fields.append(name.toString());
            }
        }
        // Without this entry a request naming placements among the fields would be refused as an
        // invalid field name.
        fields.append(QStringLiteral("placements"));
        return arrayParameter(QStringLiteral("fields[%1]").arg(type), fields);
    };

    // A version localization's creative placements, as the 4.5 description and its documentation
    // give them: placements of the asset library, each with its image or video and the
    // localization it is on.
    const QStringList placementRelationships{
        QStringLiteral("image"), QStringLiteral("video"), QStringLiteral("appStoreVersionLocalization"),
        QStringLiteral("appEventLocalization"), QStringLiteral("appCustomProductPageLocalization"),
        QStringLiteral("appStoreVersionExperimentTreatmentLocalization")};
    // The filters and sort carry no enum, so their values need only be non-empty. The limit at the
    // end counts twice: checkQuery holds it to 1 to 200, and its presence makes isPaged true, so a
    // cursor is accepted.
    QJsonArray parameters{
        arrayParameter(QStringLiteral("filter[placementType]"), {}),
        arrayParameter(QStringLiteral("filter[placementGroup]"), {}),
        arrayParameter(QStringLiteral("filter[state]"), {}),
        arrayParameter(QStringLiteral("filter[image]"), {}),
        arrayParameter(QStringLiteral("filter[video]"), {}),
        arrayParameter(QStringLiteral("filter[id]"), {}),
        arrayParameter(QStringLiteral("sort"), {}),
        arrayParameter(QStringLiteral("fields[appAssetLibraryPlacements]"),
                       QStringList{QStringLiteral("mediaType"), QStringLiteral("placementType"),
                                   QStringLiteral("placementGroup"), QStringLiteral("createdDate"),
                                   QStringLiteral("lastModifiedDate"), QStringLiteral("state"),
                                   QStringLiteral("stateDetails")}
                           + placementRelationships),
        arrayParameter(QStringLiteral("fields[appAssetLibraryImages]"),
                       {QStringLiteral("category"), QStringLiteral("createdDate"), QStringLiteral("lastModifiedDate"),
                        QStringLiteral("fileName"), QStringLiteral("fileSize"), QStringLiteral("imageAsset"),
                        QStringLiteral("referenceName"), QStringLiteral("specId"), QStringLiteral("state"),
                        QStringLiteral("stateDetails"), QStringLiteral("uploadOperations"),
                        QStringLiteral("assetLibrary"), QStringLiteral("placements")}),
        arrayParameter(QStringLiteral("fields[appAssetLibraryVideos]"),
                       {QStringLiteral("category"), QStringLiteral("createdDate"), QStringLiteral("lastModifiedDate"),
                        QStringLiteral("fileName"), QStringLiteral("fileSize"), QStringLiteral("previewFrameImage"),
                        QStringLiteral("previewFrameTimeCode"), QStringLiteral("referenceName"),
                        QStringLiteral("specId"), QStringLiteral("state"), QStringLiteral("stateDetails"),
                        QStringLiteral("uploadOperations"), QStringLiteral("assetLibrary"),
                        QStringLiteral("placements")}),
        localizationFields(QStringLiteral("appStoreVersionLocalizations")),
        localizationFields(QStringLiteral("appEventLocalizations")),
        localizationFields(QStringLiteral("appCustomProductPageLocalizations")),
        localizationFields(QStringLiteral("appStoreVersionExperimentTreatmentLocalizations")),
        arrayParameter(QStringLiteral("include"), placementRelationships),
        QJsonObject{{QStringLiteral("name"), QStringLiteral("limit")},
                    {QStringLiteral("in"), QStringLiteral("query")},
                    {QStringLiteral("required"), false},
                    {QStringLiteral("schema"), QJsonObject{{QStringLiteral("type"), QStringLiteral("integer")},
                                                           {QStringLiteral("maximum"), 200}}}},
    };
    // An empty schema lets validate accept any value except null, and gives isToMany no data
    // member to judge by.
    const QJsonObject get{
        {QStringLiteral("parameters"), parameters},
        // The answer's resources are newer than the schemas carried here: any JSON:API document.
        {QStringLiteral("responses"),
         QJsonObject{{QStringLiteral("200"),
                      QJsonObject{{QStringLiteral("content"),
                                   QJsonObject{{QStringLiteral("application/json"),
                                                QJsonObject{{QStringLiteral("schema"), QJsonObject{}}}}}}}}}}};
    const QString text = QStringLiteral("/v1/appStoreVersionLocalizations/{id}/placements");
    // Has the shape of a path item in the description, so operation treats it like a loaded one.
    // The id parameter stands at path level and is joined to the operation's own list there;
    // checkQuery passes it over because it is not a query parameter.
    const QJsonObject item{
        {QStringLiteral("get"), get},
        {QStringLiteral("parameters"),
         QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("id")},
                                {QStringLiteral("in"), QStringLiteral("path")},
                                {QStringLiteral("required"), true},
                                {QStringLiteral("schema"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}}}}}};
    PathTemplate path{text, text.split(QLatin1Char('/'), Qt::SkipEmptyParts), item};
    m_paths[pathKey(path.segments)].append(path);
}

// Follows a $ref by the last part of its text, so "#/components/schemas/App" looks up "App".
// Members beside a $ref are lost, an unknown name gives an empty object, and a schema without $ref
// comes back as it is.
QJsonObject AppStoreConnectAPI::resolved(const QJsonObject &schema) const
{
    QJsonObject current = schema;
    // The limit of 16 ends a chain of references that leads back to itself.
    for (int depth = 0; depth < 16 && current.contains(QStringLiteral("$ref")); ++depth)
        current = m_schemas.value(current.value(QStringLiteral("$ref")).toString().section(QLatin1Char('/'), -1)).toObject();
    return current;
}

// Looks at status 200 with JSON content and nothing else. A step that is absent reads as an empty
// object, so the result is then empty rather than an error.
QJsonObject AppStoreConnectAPI::successSchema(const QJsonObject &operation) const
{
    const QJsonObject answer = operation.value(QStringLiteral("responses")).toObject().value(QStringLiteral("200")).toObject();
    const QJsonObject json = answer.value(QStringLiteral("content")).toObject().value(QStringLiteral("application/json")).toObject();
    return resolved(json.value(QStringLiteral("schema")).toObject());
}

// Finds the template for a concrete path, then the operation for the method. Otherwise it returns
// a refusal: 404 for an unknown path, 405 for a method outside the four of JSON:API, 403 for one
// of those four that the path does not offer.
Expected<AppStoreConnectAPI::Operation, AppStoreConnectAPI::Refusal>
AppStoreConnectAPI::operation(const QByteArray &method, const QString &path) const
{
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const PathTemplate *best = nullptr;
    int bestLiterals = -1;
    // Held for the whole function: `best` points into it after the loop.
    const QList<PathTemplate> candidates = m_paths.value(pathKey(segments));
    for (const PathTemplate &candidate : candidates) {
        int literals = 0;
        bool matches = true;
        // at(i) stays in range because the key holds the segment count. A parameter matches any
        // text and earns nothing, an equal literal adds one. On equal scores the template filed
        // first stays.
        for (int i = 0; i < segments.size() && matches; ++i) {
            const QString &part = candidate.segments.at(i);
            if (isParameter(part))
                continue;
            matches = part == segments.at(i);
            ++literals;
        }
        // "/v1/apps/{id}/relationships/x" beats a template with a parameter where "relationships" stands.
        if (matches && literals > bestLiterals) {
            best = &candidate;
            bestLiterals = literals;
        }
    }
    // Splitting drops empty parts, so "v1/apps" gives the same segments as "/v1/apps"; the slash
    // has to be checked separately.
    if (!best || !path.startsWith(QLatin1Char('/')))
        return Refusal{.status = 404,
                       .code = QStringLiteral("NOT_FOUND"),
                       .title = QStringLiteral("The specified resource does not exist"),
                       .detail = QStringLiteral("The path provided does not match a defined resource type.")};

    const QString methodKey = QString::fromLatin1(method).toLower();
    // A path item holds its operations under lower-case method names, with shared "parameters"
    // beside them. A method of that name must not pass for an operation.
    if (!best->item.contains(methodKey) || methodKey == QStringLiteral("parameters")) {
        static const QList<QByteArray> jsonAPIMethods = {"GET", "POST", "PATCH", "DELETE"};
        // PUT, for one, ends here.
        if (!jsonAPIMethods.contains(method))
            return Refusal{.status = 405,
                           .code = QStringLiteral("METHOD_NOT_ALLOWED"),
                           .title = QStringLiteral("The request method is not valid for the resource path."),
                           .detail = QStringLiteral("The request method '%1' is not valid for the resource path.")
                                         .arg(QString::fromLatin1(method))};
        QStringList allowed;
        // If a collection path has a get and nothing else, DELETE is refused with "Allowed
        // operations are: GET_COLLECTION". The names are sorted below, so their order does not
        // depend on jsonAPIMethods.
        for (const QByteArray &other : jsonAPIMethods) {
            if (best->item.contains(QString::fromLatin1(other).toLower()))
                allowed.append(operationName(other, best->segments));
        }
        allowed.sort();
        return Refusal{.status = 403,
                       .code = QStringLiteral("FORBIDDEN_ERROR"),
                       .title = QStringLiteral("This request is forbidden for security reasons"),
                       .detail = QStringLiteral("The resource '%1' does not allow '%2'. Allowed operations are: %3")
                                     .arg(segments.at(1), operationName(method, best->segments), allowed.join(QStringLiteral(", ")))};
    }

    Operation found{best->text, method, best->item.value(methodKey).toObject(), {}};
    // Parameters shared by the whole path come first, then the operation's own. Either list may be
    // absent and then adds nothing.
    for (const QJsonValue &list : {best->item.value(QStringLiteral("parameters")),
                                   found.definition.value(QStringLiteral("parameters"))}) {
        for (const QJsonValue &parameter : list.toArray())
            found.parameters.append(parameter.toObject());
    }
    return found;
}

// An operation counts as paged when it declares a "limit" parameter.
bool AppStoreConnectAPI::isPaged(const Operation &operation)
{
    return std::any_of(operation.parameters.begin(), operation.parameters.end(), [](const QJsonObject &parameter) {
        return parameter.value(QStringLiteral("name")) == QLatin1String("limit");
    });
}

// Returns the first refusal, or nothing when the query is good. Items are judged in the order
// sent, so an illegal or invalid one is reported before a required one that is absent.
std::optional<AppStoreConnectAPI::Refusal> AppStoreConnectAPI::checkQuery(const Operation &operation,
                                                                          const RecordedRequest &request) const
{
    // Full decoding turns "fields%5Bapps%5D" into the declared name "fields[apps]". It also turns
    // "%2C" in a value into a comma, which then separates list parts.
    const auto items = request.query.queryItems(QUrl::FullyDecoded);
    for (const auto &[name, value] : items) {
        // A cursor on a paged operation passes without being declared, and its value is not
        // examined.
        if (name == QStringLiteral("cursor") && isPaged(operation))
            continue;
        // The list holds path parameters as well, so a matching name is not enough.
        auto declared = std::find_if(operation.parameters.begin(), operation.parameters.end(), [&](const QJsonObject &p) {
            return p.value(QStringLiteral("in")) == QLatin1String("query") && p.value(QStringLiteral("name")) == name;
        });
        if (declared == operation.parameters.end())
            return Refusal{.status = 400,
                           .code = QStringLiteral("PARAMETER_ERROR.ILLEGAL"),
                           .title = QStringLiteral("A parameter is not allowed for this request"),
                           .detail = QStringLiteral("The parameter '%1' can not be used with this request").arg(name),
                           .parameter = name};

        const QJsonObject schema = resolved(declared->value(QStringLiteral("schema")).toObject());
        const QString type = schema.value(QStringLiteral("type")).toString();
        if (type == QStringLiteral("array")) {
            const QJsonObject itemSchema = resolved(schema.value(QStringLiteral("items")).toObject());
            const QJsonArray allowed = itemSchema.value(QStringLiteral("enum")).toArray();
            // "a,,b" has an empty part, and an empty value splits into one empty part, so both are
            // refused. The refusal names the part at fault, not the whole list.
            for (const QString &part : value.split(QLatin1Char(','))) {
                if (part.isEmpty() || (!allowed.isEmpty() && !allowed.contains(part)))
                    return invalidValue(name, part);
            }
        } else if (type == QStringLiteral("integer")) {
            // At most nine digits keep toInt in range: 999999999 still fits a 32-bit int. A sign,
            // a blank or an empty value does not match.
            static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
            // With no maximum declared, the largest int takes its place and the upper bound cannot
            // fail.
            const int maximum = schema.value(QStringLiteral("maximum")).toInt(std::numeric_limits<int>::max());
            // With a maximum of 200, "0", "201" and "ten" are refused, while "1" and "200" pass.
            if (!digits.match(value).hasMatch() || value.toInt() < 1 || value.toInt() > maximum) {
                Refusal refusal = invalidValue(name, value);
                if (schema.contains(QStringLiteral("maximum")))
                    refusal.detail += QStringLiteral(". The maximum allowed value is %1").arg(maximum);
                return refusal;
            }
        } else if (type == QStringLiteral("boolean")) {
            // The match is exact: "1" and "True" are refused.
            if (value != QStringLiteral("true") && value != QStringLiteral("false"))
                return invalidValue(name, value);
        } else {
            // Strings and parameters without a type land here. The value is compared whole, so a
            // comma is part of it.
            const QJsonArray allowed = schema.value(QStringLiteral("enum")).toArray();
            if (value.isEmpty() || (!allowed.isEmpty() && !allowed.contains(value)))
                return invalidValue(name, value);
        }
    }
    // Presence is enough here, as the loop above has already refused empty values of declared
    // parameters.
    for (const QJsonObject &parameter : operation.parameters) {
        const QString name = parameter.value(QStringLiteral("name")).toString();
        if (parameter.value(QStringLiteral("in")) == QLatin1String("query")
            && parameter.value(QStringLiteral("required")).toBool() && !request.hasQueryItem(name))
            return Refusal{.status = 400,
                           .code = QStringLiteral("PARAMETER_ERROR.REQUIRED"),
                           .title = QStringLiteral("A required parameter is missing"),
                           .detail = QStringLiteral("The parameter '%1' is required for this request").arg(name),
                           .parameter = name};
    }
    return std::nullopt;
}

// Checks a body against the operation's request schema and turns the first problem into a refusal.
// Nothing is returned when the body fits.
std::optional<AppStoreConnectAPI::Refusal> AppStoreConnectAPI::checkBody(const Operation &operation,
                                                                         const QByteArray &body) const
{
    const QJsonObject requestBody = operation.definition.value(QStringLiteral("requestBody")).toObject();
    // An operation that declares no body accepts whatever was sent, without parsing it.
    if (requestBody.isEmpty())
        return std::nullopt;
    const QJsonObject schema = requestBody.value(QStringLiteral("content"))
                                   .toObject()
                                   .value(QStringLiteral("application/json"))
                                   .toObject()
                                   .value(QStringLiteral("schema"))
                                   .toObject();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // An empty body fails to parse as well and gets its own text. A JSON array parses but is
    // refused too, because validate is handed an object below.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return Refusal{.status = 422,
                       .code = QStringLiteral("ENTITY_UNPROCESSABLE"),
                       .title = QStringLiteral("The request entity is not processable"),
                       .detail = body.isEmpty() ? QStringLiteral("The request has no entity.")
                                                : QStringLiteral("The request entity is not a JSON document.")};
    // In the request direction a null passes just where the schema says nullable; answers are
    // treated more loosely.
    const QList<Problem> problems = validate(document.object(), schema, Direction::request);
    if (problems.isEmpty())
        return std::nullopt;

    // A refusal reports one problem, the first that validate met. Within an object the missing
    // names come before faults in its members.
    const Problem &problem = problems.first();
    const bool attribute = problem.pointer.startsWith(QStringLiteral("/data/attributes"));
    const bool relationship = problem.pointer.startsWith(QStringLiteral("/data/relationships"));
    // The leading slash makes part 0 empty, so part 3 of "/data/attributes/name" is "name", and
    // "/data/relationships/app/data/id" is reported as "app". "/data/type" has no part 3 and falls
    // back to its last part, "type".
    const QString member = problem.pointer.section(QLatin1Char('/'), 3, 3);
    const QString name = member.isEmpty() ? lastName(problem.pointer) : member;
    const QString kind = relationship ? QStringLiteral("RELATIONSHIP") : QStringLiteral("ATTRIBUTE");
    Refusal refusal{.status = 409, .pointer = problem.pointer};
    // A missing "/data/attributes/name" gives ENTITY_ERROR.ATTRIBUTE.REQUIRED. A missing
    // "/data/type" is neither attribute nor relationship and keeps the bare ENTITY_ERROR.
    switch (problem.kind) {
    case Problem::Kind::missing:
        refusal.code = attribute || relationship ? QStringLiteral("ENTITY_ERROR.%1.REQUIRED").arg(kind)
                                                 : QStringLiteral("ENTITY_ERROR");
        refusal.title = QStringLiteral("The provided entity is missing a required field");
        refusal.detail = QStringLiteral("You must provide a value for '%1' with this request").arg(name);
        break;
    case Problem::Kind::unknown:
        refusal.code = attribute || relationship ? QStringLiteral("ENTITY_ERROR.%1.UNKNOWN").arg(kind)
                                                 : QStringLiteral("ENTITY_ERROR");
        refusal.title = QStringLiteral("The provided entity includes an unknown field");
        refusal.detail = QStringLiteral("'%1' is not a field of this resource").arg(name);
        break;
    // A wrong type and a value outside the allowed set share one code; the problem's own detail
    // tells them apart.
    case Problem::Kind::wrongType:
    case Problem::Kind::notAllowed:
        refusal.code = attribute || relationship ? QStringLiteral("ENTITY_ERROR.%1.INVALID").arg(kind)
                                                 : QStringLiteral("ENTITY_ERROR");
        refusal.title = QStringLiteral("The provided entity includes an invalid value");
        refusal.detail = QStringLiteral("The value of '%1' is invalid: %2").arg(name, problem.detail);
        break;
    }
    return refusal;
}

// Lists what is wrong with an answer, one line per problem. An empty list means that no mismatch
// was found.
QStringList AppStoreConnectAPI::checkAnswer(const Operation &operation, int status, const QByteArray &body) const
{
    const QJsonObject responses = operation.definition.value(QStringLiteral("responses")).toObject();
    QJsonObject schema;
    const QString statusText = QString::number(status);
    if (responses.contains(statusText)) {
        const QJsonObject content = responses.value(statusText).toObject().value(QStringLiteral("content")).toObject();
        // A declared status without content, such as a 204, has to come with an empty body.
        if (content.isEmpty())
            return body.isEmpty() ? QStringList() : QStringList{QStringLiteral("%1 carries a body").arg(status)};
        if (!content.contains(QStringLiteral("application/json")))
            return {}; // reports, code lists: not JSON:API
        schema = content.value(QStringLiteral("application/json")).toObject().value(QStringLiteral("schema")).toObject();
    } else if (status >= 400) {
        // An error status the operation does not list is still held to the common error shape.
        schema = m_schemas.value(QStringLiteral("ErrorResponse")).toObject();
    } else {
        // Below 400 the status has to be declared: a 202 from an operation that lists just 200
        // ends here.
        return {QStringLiteral("status %1 is not one this operation answers").arg(status)};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {QStringLiteral("not JSON: %1").arg(parseError.errorString())};
    QStringList lines;
    // The root's pointer is empty and is written as "/", so each line starts with a place.
    for (const Problem &problem : validate(document.object(), schema))
        lines.append((problem.pointer.isEmpty() ? QStringLiteral("/") : problem.pointer) + QStringLiteral(": ") + problem.detail);
    return lines;
}

QList<AppStoreConnectAPI::Problem> AppStoreConnectAPI::validate(const QJsonValue &value, const QJsonObject &schema,
                                                                Direction direction) const
{
    QList<Problem> problems;
    validate(value, schema, QString(), problems, false, direction);
    return problems;
}

// Walks value and schema together and appends a problem, with the path to it, for each mismatch.
// mayBeNull is the parent's permission for this one value to be null; direction is handed down
// unchanged.
void AppStoreConnectAPI::validate(const QJsonValue &value, const QJsonObject &schemaIn, const QString &pointer,
                                  QList<Problem> &problems, bool mayBeNull, Direction direction) const
{
    if (problems.size() >= maxProblems)
        return;
    const QJsonObject schema = resolved(schemaIn);
    if (value.isNull()) {
        // Read from both objects, because resolved drops what stands beside a $ref.
        const bool nullable = schemaIn.value(QStringLiteral("nullable")).toBool() || schema.value(QStringLiteral("nullable")).toBool();
        if (!mayBeNull && !nullable)
            problems.append({Problem::Kind::wrongType, pointer, QStringLiteral("null where a value is required")});
        return;
    }

    // oneOf is used when present, otherwise anyOf, and both are treated alike: one fitting shape
    // is enough, and a second fitting one is no problem.
    const QJsonArray choices = schema.contains(QStringLiteral("oneOf")) ? schema.value(QStringLiteral("oneOf")).toArray()
                                                                          : schema.value(QStringLiteral("anyOf")).toArray();
    if (!choices.isEmpty()) {
        // JSON:API resources name their schema by their "type".
        const QString type = value.toObject().value(QStringLiteral("type")).toString();
        QList<QJsonObject> candidates;
        for (const QJsonValue &choice : choices) {
            const QJsonObject option = resolved(choice.toObject());
            const QJsonArray types = option.value(QStringLiteral("properties"))
                                         .toObject()
                                         .value(QStringLiteral("type"))
                                         .toObject()
                                         .value(QStringLiteral("enum"))
                                         .toArray();
            // A choice stays in when its type list names the value's type, or when either side has
            // no type to go by.
            if (type.isEmpty() || types.isEmpty() || types.contains(type))
                candidates.append(option);
        }
        // With one candidate left, its problems go straight into the list, so the report names the
        // exact field instead of saying that no shape fits.
        if (candidates.size() == 1) {
            validate(value, candidates.first(), pointer, problems, mayBeNull, direction);
            return;
        }
        // Several candidates are tried with a list of their own, so the problems of a failed
        // attempt are dropped. With no candidate left the loop does nothing and the type is
        // reported as not allowed.
        for (const QJsonObject &candidate : std::as_const(candidates)) {
            QList<Problem> trial;
            validate(value, candidate, pointer, trial, mayBeNull, direction);
            if (trial.isEmpty())
                return;
        }
        problems.append({Problem::Kind::notAllowed, pointer,
                         type.isEmpty() ? QStringLiteral("matches none of the allowed shapes")
                                        : QStringLiteral("type '%1' is not allowed here").arg(type)});
        return;
    }
    for (const QJsonValue &part : schema.value(QStringLiteral("allOf")).toArray())
        validate(value, part.toObject(), pointer, problems, mayBeNull, direction);

    const QJsonArray allowed = schema.value(QStringLiteral("enum")).toArray();
    // JSON values compare with their types, so the string "1" does not match the number 1.
    // Returning here avoids a second problem for the same value.
    if (!allowed.isEmpty() && !allowed.contains(value)) {
        problems.append({Problem::Kind::notAllowed, pointer,
                         QStringLiteral("'%1' is not an allowed value").arg(value.toVariant().toString())});
        return;
    }

    QString type = schema.value(QStringLiteral("type")).toString();
    // A schema with properties but no type is read as an object. One with neither matches no
    // branch below and adds no problem.
    if (type.isEmpty() && schema.contains(QStringLiteral("properties")))
        type = QStringLiteral("object");
    if (type == QStringLiteral("object")) {
        if (!value.isObject()) {
            problems.append({Problem::Kind::wrongType, pointer, QStringLiteral("not an object")});
            return;
        }
        const QJsonObject object = value.toObject();
        const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
        const QJsonArray required = schema.value(QStringLiteral("required")).toArray();
        // Tests presence alone: a required member that is null gets past here and is judged in the
        // loop below.
        for (const QJsonValue &name : required) {
            if (!object.contains(name.toString()))
                problems.append({Problem::Kind::missing, pointer + QLatin1Char('/') + name.toString(),
                                 QStringLiteral("missing")});
        }
        // When the schema does not have it, this is undefined and toBool gives false, so extra
        // members count as not allowed.
        const QJsonValue additional = schema.value(QStringLiteral("additionalProperties"));
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString where = pointer + QLatin1Char('/') + it.key();
            if (properties.contains(it.key())) {
                // Apple sends null for every optional value it has none of, though its description marks
                // none nullable; JSON:API allows null primary data for an empty to-one relationship.
                const bool nullable = direction == Direction::answer
                                      && (!required.contains(it.key()) || it.key() == QStringLiteral("data"));
                // In an answer an optional member may thus be null and a required "id" may not; in
                // a request neither may, unless its schema is nullable.
                validate(it.value(), properties.value(it.key()).toObject(), where, problems, nullable, direction);
            } else if (additional.isObject()) {
                validate(it.value(), additional.toObject(), where, problems, direction == Direction::answer, direction);
            } else if (!additional.toBool() && schema.contains(QStringLiteral("properties"))) {
                // A plain object schema that lists no properties does not get here and takes any
                // member.
                problems.append({Problem::Kind::unknown, where, QStringLiteral("not in the description")});
            }
        }
    } else if (type == QStringLiteral("array")) {
        if (!value.isArray()) {
            problems.append({Problem::Kind::wrongType, pointer, QStringLiteral("not an array")});
            return;
        }
        const QJsonArray array = value.toArray();
        const QJsonObject items = schema.value(QStringLiteral("items")).toObject();
        // The index becomes part of the pointer, as in "/data/0/id". A null element is a problem
        // in both directions unless the items schema is nullable.
        for (qsizetype i = 0; i < array.size(); ++i)
            validate(array.at(i), items, pointer + QLatin1Char('/') + QString::number(i), problems, false, direction);
    } else if (type == QStringLiteral("string")) {
        if (!value.isString())
            problems.append({Problem::Kind::wrongType, pointer, QStringLiteral("not a string")});
    } else if (type == QStringLiteral("integer")) {
        // JSON has one number type, so 3 and 3.0 both pass as integers while 3.5 does not.
        if (!value.isDouble() || std::floor(value.toDouble()) != value.toDouble())
            problems.append({Problem::Kind::wrongType, pointer, QStringLiteral("not an integer")});
    } else if (type == QStringLiteral("number")) {
        if (!value.isDouble())
            problems.append({Problem::Kind::wrongType, pointer, QStringLiteral("not a number")});
    } else if (type == QStringLiteral("boolean")) {
        if (!value.isBool())
            problems.append({Problem::Kind::wrongType, pointer, QStringLiteral("not a boolean")});
    }
}

// Gives an empty object for a type without a schema, which the lookups below carry through as an
// empty result.
QJsonObject AppStoreConnectAPI::resourceSchema(const QString &type) const
{
    const auto name = m_schemaOfType.constFind(type);
    return name == m_schemaOfType.cend() ? QJsonObject() : schema(*name);
}

QStringList AppStoreConnectAPI::attributeNames(const QString &type) const
{
    const QJsonObject attributes = resolved(resourceSchema(type)
                                                .value(QStringLiteral("properties"))
                                                .toObject()
                                                .value(QStringLiteral("attributes"))
                                                .toObject());
    return attributes.value(QStringLiteral("properties")).toObject().keys();
}

// Resolves twice, as both the relationships block and the single relationship may be a $ref. The
// result is empty when the type or the relationship is unknown.
QJsonObject AppStoreConnectAPI::relationshipSchema(const QString &type, const QString &relationship) const
{
    const QJsonObject relationships = resolved(resourceSchema(type)
                                                   .value(QStringLiteral("properties"))
                                                   .toObject()
                                                   .value(QStringLiteral("relationships"))
                                                   .toObject());
    return resolved(relationships.value(QStringLiteral("properties")).toObject().value(relationship).toObject());
}

// Gives true for a list, false for a single resource, and nothing when the description settles
// neither.
std::optional<bool> AppStoreConnectAPI::isToMany(const QString &type, const QString &relationship) const
{
    // The related read says best: a list answer or a single resource.
    for (const QString &version : {QStringLiteral("v1"), QStringLiteral("v2"), QStringLiteral("v3")}) {
        // The x takes the place of an ID. Versions are tried in order, and the first whose answer
        // describes a data member decides.
        const auto related = operation("GET", QStringLiteral("/%1/%2/x/%3").arg(version, type, relationship));
        if (!related)
            continue;
        const QJsonObject response = successSchema(related->definition);
        const QJsonObject data = response.value(QStringLiteral("properties")).toObject().value(QStringLiteral("data")).toObject();
        if (data.value(QStringLiteral("type")) == QLatin1String("array"))
            return true;
        // A single resource given as a $ref has no type but is not empty, so it counts as to-one.
        if (!data.isEmpty())
            return false;
    }
    // No related read settled it, so the relationship as the resource's own schema declares it is
    // used.
    const QJsonObject link = relationshipSchema(type, relationship);
    if (link.isEmpty())
        return std::nullopt;
    const QJsonObject properties = link.value(QStringLiteral("properties")).toObject();
    if (properties.contains(QStringLiteral("data")))
        return properties.value(QStringLiteral("data")).toObject().value(QStringLiteral("type")) == QLatin1String("array");
    // With no data member to look at, a meta member is taken as the sign of a list.
    return properties.contains(QStringLiteral("meta"));
}
