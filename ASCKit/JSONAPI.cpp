#include "JSONAPI.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <cmath>
#include <optional>
#include <utility>

namespace {

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        return QStringLiteral("nothing");
    }
    return {};
}

// Where a value sits in the document, put into words only when an error names it: most documents
// decode without one, and writing the place of every resource and linkage took a third of the work.
struct Where {
    explicit Where(QLatin1StringView name) : suffix(name) {}
    Where(const Where &parent, QLatin1StringView suffix) : parent(&parent), suffix(suffix) {}
    // A member of an object, named after the suffix; its key is read only for an error.
    Where(const Where &parent, QLatin1StringView suffix, QJsonObject::const_iterator member)
        : parent(&parent), suffix(suffix), member(member), named(true)
    {
    }
    Where(const Where &parent, qsizetype index) : parent(&parent), index(index) {}

    const Where *parent = nullptr;
    QLatin1StringView suffix; // "data", ".attributes", ".relationships." …
    QJsonObject::const_iterator member;
    bool named = false;
    qsizetype index = -1; // an element of a list, as "[index]"

    [[nodiscard]] QString text() const
    {
        QString out = parent ? parent->text() : QString();
        out += suffix;
        if (named)
            out += member.key();
        if (index >= 0)
            out += QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
        return out;
    }
};

// Type names repeat in every resource of a document: each is kept once and shared.
class SharedTexts
{
public:
    [[nodiscard]] QString shared(QString text)
    {
        auto found = m_texts.constFind(text);
        if (found == m_texts.constEnd())
            found = m_texts.insert(std::move(text));
        return *found;
    }

private:
    QSet<QString> m_texts;
};

QString mismatch(const Where &where, const QString &expected, const QJsonValue &found)
{
    return QStringLiteral("Expected %1 at %2 but found %3.").arg(expected, where.text(), typeName(found));
}

// The error of an object whose "type" and "id" are not both strings, as a linkage or a resource.
std::optional<QString> identityError(const QJsonValue &type, const QJsonValue &id, const Where &where)
{
    const auto check = [&where](const QJsonValue &value, QLatin1StringView key, QLatin1StringView member) -> std::optional<QString> {
        if (value.isString())
            return std::nullopt;
        if (value.isUndefined())
            return QStringLiteral("No value for \"%1\" at %2.").arg(key, where.text());
        return mismatch(Where(where, member), QStringLiteral("a string"), value);
    };
    if (auto error = check(type, QLatin1StringView("type"), QLatin1StringView(".type")))
        return error;
    return check(id, QLatin1StringView("id"), QLatin1StringView(".id"));
}

std::optional<QString> linkageError(const QJsonValue &json, const Where &where)
{
    if (!json.isObject())
        return mismatch(where, QStringLiteral("an object"), json);
    const QJsonObject object = json.toObject();
    return identityError(object.value(QLatin1StringView("type")), object.value(QLatin1StringView("id")), where);
}

// A relationship's "data": a list of linkages first, then one linkage, whose error is the one reported.
std::optional<QString> relationshipDataError(const QJsonValue &json, const Where &where)
{
    if (json.isArray()) {
        const QJsonArray array = json.toArray();
        bool ok = true;
        for (qsizetype i = 0; ok && i < array.size(); ++i)
            ok = !linkageError(array.at(i), Where(where, i));
        if (ok)
            return std::nullopt;
    }
    return linkageError(json, where);
}

Expected<Resource, QString> decodeResource(const QJsonValue &json, const Where &where, SharedTexts &texts)
{
    // A resource is identified as a linkage is: an object with the strings "type" and "id".
    if (!json.isObject())
        return mismatch(where, QStringLiteral("an object"), json);
    const QJsonObject object = json.toObject();
    const QJsonValue type = object.value(QLatin1StringView("type"));
    const QJsonValue id = object.value(QLatin1StringView("id"));
    if (auto error = identityError(type, id, where))
        return *error;
    Resource resource;
    resource.type = texts.shared(type.toString());
    resource.id = id.toString();

    // Attributes are kept as sent and read on access; relationships are checked here, so that
    // reading a linkage later cannot meet a malformed one.
    const QJsonValue attributes = object.value(QLatin1StringView("attributes"));
    if (!attributes.isUndefined() && !attributes.isNull()) {
        if (!attributes.isObject())
            return mismatch(Where(where, QLatin1StringView(".attributes")), QStringLiteral("an object"), attributes);
        resource.attributes = attributes.toObject();
    }

    const QJsonValue relationships = object.value(QLatin1StringView("relationships"));
    if (!relationships.isUndefined() && !relationships.isNull()) {
        if (!relationships.isObject())
            return mismatch(Where(where, QLatin1StringView(".relationships")), QStringLiteral("an object"), relationships);
        const QJsonObject relationshipObject = relationships.toObject();
        for (auto it = relationshipObject.constBegin(); it != relationshipObject.constEnd(); ++it) {
            const Where path(where, QLatin1StringView(".relationships."), it);
            const QJsonValue value = it.value();
            if (!value.isObject())
                return mismatch(path, QStringLiteral("an object"), value);
            const QJsonValue data = value.toObject().value(QLatin1StringView("data"));
            if (data.isUndefined() || data.isNull())
                continue;
            if (auto error = relationshipDataError(data, Where(path, QLatin1StringView(".data"))))
                return *error;
        }
        resource.relationships = relationshipObject;
    }
    return resource;
}

Expected<QList<Resource>, QString> decodeResourceList(const QJsonValue &json, const Where &where, SharedTexts &texts)
{
    if (!json.isArray())
        return mismatch(where, QStringLiteral("an array"), json);
    QList<Resource> list;
    const QJsonArray array = json.toArray();
    list.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto resource = decodeResource(array.at(i), Where(where, i), texts);
        if (!resource)
            return resource.error();
        list.append(std::move(resource).value());
    }
    return list;
}

// A relationship's data as decoding accepts it: one linkage or a list of them. Nothing when the
// relationship carries no data, or (in a resource not built by decoding) malformed data.
struct RelationshipData {
    bool toOne = false;
    QList<Resource::Linkage> linkages;
    bool operator==(const RelationshipData &) const = default;
};

std::optional<Resource::Linkage> readLinkage(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const QJsonValue type = object.value(QLatin1StringView("type"));
    const QJsonValue id = object.value(QLatin1StringView("id"));
    if (!type.isString() || !id.isString())
        return std::nullopt;
    return Resource::Linkage{type.toString(), id.toString()};
}

std::optional<RelationshipData> readRelationshipData(const QJsonValue &relationship)
{
    const QJsonValue data = relationship.toObject().value(QLatin1StringView("data"));
    if (data.isArray()) {
        RelationshipData out;
        const QJsonArray array = data.toArray();
        out.linkages.reserve(array.size());
        for (const QJsonValue &element : array) {
            auto linkage = readLinkage(element);
            if (!linkage)
                return std::nullopt;
            out.linkages.append(std::move(*linkage));
        }
        return out;
    }
    if (auto linkage = readLinkage(data))
        return RelationshipData{true, {std::move(*linkage)}};
    return std::nullopt;
}

Expected<QJsonObject, QString> parseObject(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return QStringLiteral("The data isn't valid JSON: %1 at offset %2.")
            .arg(parseError.errorString())
            .arg(parseError.offset);
    }
    if (!json.isObject())
        return QStringLiteral("Expected an object at the top level but found an array.");
    return json.object();
}

bool optionalString(const QJsonObject &object, const char *key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

const QMap<QString, QString> &fieldLabels()
{
    static const QMap<QString, QString> labels{
        {QStringLiteral("name"), QStringLiteral("Name")},
        {QStringLiteral("subtitle"), QStringLiteral("Subtitle")},
        {QStringLiteral("privacyPolicyUrl"), QStringLiteral("Privacy policy URL")},
        {QStringLiteral("privacyPolicyText"), QStringLiteral("Privacy policy text")},
        {QStringLiteral("keywords"), QStringLiteral("Keywords")},
        {QStringLiteral("description"), QStringLiteral("Description")},
        {QStringLiteral("supportUrl"), QStringLiteral("Support URL")},
        {QStringLiteral("marketingUrl"), QStringLiteral("Marketing URL")},
        {QStringLiteral("promotionalText"), QStringLiteral("Promotional text")},
        {QStringLiteral("whatsNew"), QStringLiteral("What's New")},
        {QStringLiteral("locale"), QStringLiteral("Language")},
    };
    return labels;
}

bool sameJson(const QJsonValue &a, const QJsonValue &b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return true;
    case QJsonValue::Bool:
        return a.toBool() == b.toBool();
    case QJsonValue::Double:
        return a.toDouble() == b.toDouble();
    case QJsonValue::String:
        return a.toString() == b.toString();
    case QJsonValue::Array: {
        const QJsonArray x = a.toArray();
        const QJsonArray y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!sameJson(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject x = a.toObject();
        const QJsonObject y = b.toObject();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.begin(); it != x.end(); ++it) {
            if (!sameJson(it.value(), y.value(it.key())))
                return false;
        }
        return true;
    }
    }
    return false;
}

} // namespace

// --- JSONValue

JSONValue::JSONValue(QJsonValue value) : m_value(value.isUndefined() ? QJsonValue(QJsonValue::Null) : std::move(value))
{
}

JSONValue::Kind JSONValue::kind() const
{
    switch (m_value.type()) {
    case QJsonValue::String:
        return Kind::string;
    case QJsonValue::Double:
        return Kind::number;
    case QJsonValue::Bool:
        return Kind::boolean;
    case QJsonValue::Object:
        return Kind::object;
    case QJsonValue::Array:
        return Kind::array;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return Kind::null;
    }
    return Kind::null;
}

std::optional<QString> JSONValue::stringValue() const
{
    if (!m_value.isString())
        return std::nullopt;
    return m_value.toString();
}

std::optional<double> JSONValue::numberValue() const
{
    if (!m_value.isDouble())
        return std::nullopt;
    return m_value.toDouble();
}

std::optional<qint64> JSONValue::intValue() const
{
    if (!m_value.isDouble())
        return std::nullopt;
    // Every number is a double, whole ones too, so digits beyond 2^53 are not kept.
    const double number = std::trunc(m_value.toDouble());
    if (!std::isfinite(number) || number < -9223372036854775808.0 || number >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(number);
}

std::optional<bool> JSONValue::boolValue() const
{
    if (!m_value.isBool())
        return std::nullopt;
    return m_value.toBool();
}

std::optional<JSONValue> JSONValue::member(const QString &key) const
{
    if (!m_value.isObject())
        return std::nullopt;
    const QJsonObject object = m_value.toObject();
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return std::nullopt;
    return JSONValue(it.value());
}

QList<JSONValue> JSONValue::arrayValue() const
{
    QList<JSONValue> out;
    if (!m_value.isArray())
        return out;
    const QJsonArray array = m_value.toArray();
    for (const QJsonValue &element : array)
        out.append(JSONValue(element));
    return out;
}

QString JSONValue::plainText() const
{
    switch (kind()) {
    case Kind::string:
        return m_value.toString();
    case Kind::number: {
        const double value = m_value.toDouble();
        // Whole numbers keep a ".0" as a floating-point description has it, up to 2^53.
        if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9007199254740992.0)
            return (std::signbit(value) && value == 0 ? QStringLiteral("-0") : QString::number(qint64(value)))
                   + QStringLiteral(".0");
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    }
    case Kind::boolean:
        return m_value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::object: {
        QStringList parts;
        const QJsonObject object = m_value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            parts.append(JSONValue(it.value()).plainText());
        return parts.join(QLatin1Char(' '));
    }
    case Kind::array: {
        QStringList parts;
        for (const JSONValue &element : arrayValue())
            parts.append(element.plainText());
        return parts.join(QStringLiteral("; "));
    }
    case Kind::null:
        return {};
    }
    return {};
}

bool operator==(const JSONValue &a, const JSONValue &b)
{
    return sameJson(a.m_value, b.m_value);
}

// --- Resource

QJsonObject Resource::Linkage::toJson() const
{
    return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("id"), id}};
}

bool operator==(const Resource &a, const Resource &b)
{
    if (a.type != b.type || a.id != b.id || a.attributes.has_value() != b.attributes.has_value()
        || a.relationships.has_value() != b.relationships.has_value())
        return false;
    if (a.attributes && !sameJson(*a.attributes, *b.attributes))
        return false;
    if (!a.relationships)
        return true;
    if (a.relationships->keys() != b.relationships->keys())
        return false;
    for (auto it = a.relationships->constBegin(); it != a.relationships->constEnd(); ++it) {
        if (readRelationshipData(it.value()) != readRelationshipData(b.relationships->value(it.key())))
            return false;
    }
    return true;
}

std::optional<JSONValue> Resource::attribute(const QString &key) const
{
    if (!attributes)
        return std::nullopt;
    const auto it = attributes->constFind(key);
    if (it == attributes->constEnd())
        return std::nullopt;
    return JSONValue(it.value());
}

std::optional<QString> Resource::string(const QString &key) const
{
    const auto value = attribute(key);
    return value ? value->stringValue() : std::nullopt;
}

std::optional<qint64> Resource::integer(const QString &key) const
{
    const auto value = attribute(key);
    return value ? value->intValue() : std::nullopt;
}

std::optional<bool> Resource::boolean(const QString &key) const
{
    const auto value = attribute(key);
    return value ? value->boolValue() : std::nullopt;
}

QList<Resource::Linkage> Resource::linkages(const QString &relationship) const
{
    if (!relationships)
        return {};
    const auto it = relationships->constFind(relationship);
    if (it == relationships->constEnd())
        return {};
    auto data = readRelationshipData(it.value());
    return data ? std::move(data->linkages) : QList<Linkage>();
}

Expected<Resource, QString> Resource::fromJson(const QJsonValue &json)
{
    SharedTexts texts;
    return decodeResource(json, Where(QLatin1StringView("resource")), texts);
}

QJsonObject Resource::toJson() const
{
    QJsonObject object{{QStringLiteral("type"), type}, {QStringLiteral("id"), id}};
    if (attributes)
        object.insert(QStringLiteral("attributes"), *attributes);
    if (relationships) {
        QJsonObject relationshipObject;
        for (auto it = relationships->constBegin(); it != relationships->constEnd(); ++it) {
            QJsonObject relationship;
            if (const auto data = readRelationshipData(it.value())) {
                QJsonArray linkages;
                for (const Linkage &linkage : data->linkages)
                    linkages.append(linkage.toJson());
                relationship.insert(QStringLiteral("data"), data->toOne ? linkages.at(0) : QJsonValue(linkages));
            }
            relationshipObject.insert(it.key(), relationship);
        }
        object.insert(QStringLiteral("relationships"), relationshipObject);
    }
    return object;
}

// --- Document

QList<Resource> Document::related(const Resource &resource, const QString &relationship) const
{
    QList<Resource> out;
    const QList<Resource::Linkage> links = resource.linkages(relationship);
    for (const Resource::Linkage &linkage : links) {
        for (const Resource &candidate : included) {
            if (candidate.type == linkage.type && candidate.id == linkage.id) {
                out.append(candidate);
                break;
            }
        }
    }
    return out;
}

Expected<Document, QString> Document::decode(const QByteArray &body)
{
    const auto object = parseObject(body);
    if (!object)
        return object.error();

    Document document;
    const QJsonValue data = object->value(QLatin1String("data"));
    if (data.isUndefined())
        return QStringLiteral("No value for \"data\".");
    // A list first; when that fails, one resource, whose error is the one reported.
    SharedTexts texts;
    const Where dataWhere(QLatin1StringView("data"));
    if (auto list = decodeResourceList(data, dataWhere, texts)) {
        document.data = std::move(list).value();
    } else {
        auto one = decodeResource(data, dataWhere, texts);
        if (!one)
            return one.error();
        document.data = {std::move(one).value()};
    }

    const QJsonValue included = object->value(QLatin1String("included"));
    if (auto list = decodeResourceList(included, Where(QLatin1StringView("included")), texts))
        document.included = std::move(list).value();

    const QJsonValue links = object->value(QLatin1String("links"));
    if (links.isObject()) {
        const QJsonValue next = links.toObject().value(QLatin1String("next"));
        if (next.isString()) {
            const QUrl url(next.toString(), QUrl::StrictMode);
            if (url.isValid() && !url.isEmpty())
                document.next = url;
        }
    }
    return document;
}

// --- ErrorDocument

QString ErrorDocument::Item::friendlyText() const
{
    std::optional<QString> field;
    if (source && source->pointer) {
        const QStringList parts = source->pointer->split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            field = parts.last();
    }
    std::optional<QString> label;
    if (field)
        label = fieldLabels().value(*field, *field);

    QStringList messageParts;
    if (title)
        messageParts.append(*title);
    if (detail)
        messageParts.append(*detail);
    const QString message = messageParts.join(QStringLiteral(": "));

    const bool duplicate = code.value_or(QString()).contains(QLatin1String("DUPLICATE"))
                           || detail.value_or(QString()).contains(QLatin1String("already been used"));
    if (duplicate) {
        if (field == QLatin1String("name"))
            return QStringLiteral("Another app on the App Store already uses this name in this language. App names "
                                  "must be unique; change the name for this language.");
        if (field == QLatin1String("locale"))
            return QStringLiteral("App Store Connect already has this language for the app. Refresh app data and "
                                  "apply again.");
        QString text = QStringLiteral("This value is already used");
        if (label)
            text += QStringLiteral(" (") + *label + QLatin1Char(')');
        return text + QStringLiteral(". Change it and try again.");
    }
    if (label)
        return *label + QStringLiteral(": ") + message;
    return message;
}

QString ErrorDocument::summary() const
{
    QStringList texts;
    for (const Item &item : errors)
        texts.append(item.friendlyText());
    return texts.join(QStringLiteral(" · "));
}

std::optional<ErrorDocument> ErrorDocument::decode(const QByteArray &body)
{
    const auto object = parseObject(body);
    if (!object)
        return std::nullopt;
    const QJsonValue errors = object->value(QLatin1String("errors"));
    if (!errors.isArray())
        return std::nullopt;
    ErrorDocument document;
    const QJsonArray array = errors.toArray();
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject itemObject = value.toObject();
        Item item;
        if (!optionalString(itemObject, "status", item.status) || !optionalString(itemObject, "code", item.code)
            || !optionalString(itemObject, "title", item.title) || !optionalString(itemObject, "detail", item.detail))
            return std::nullopt;
        const QJsonValue source = itemObject.value(QLatin1String("source"));
        if (!source.isUndefined() && !source.isNull()) {
            if (!source.isObject())
                return std::nullopt;
            Item::Source decoded;
            if (!optionalString(source.toObject(), "pointer", decoded.pointer))
                return std::nullopt;
            item.source = decoded;
        }
        document.errors.append(item);
    }
    return document;
}
