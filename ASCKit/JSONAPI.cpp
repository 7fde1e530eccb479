#include "JSONAPI.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QStringList>

#include <cmath>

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

QString mismatch(const QString &where, const QString &expected, const QJsonValue &found)
{
    return QStringLiteral("Expected %1 at %2 but found %3.").arg(expected, where, typeName(found));
}

Expected<Resource::Linkage, QString> decodeLinkage(const QJsonValue &json, const QString &where)
{
    if (!json.isObject())
        return mismatch(where, QStringLiteral("an object"), json);
    const QJsonObject object = json.toObject();
    for (const char *key : {"type", "id"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isString()) {
            return value.isUndefined()
                       ? QStringLiteral("No value for \"%1\" at %2.").arg(QLatin1String(key), where)
                       : mismatch(where + QLatin1Char('.') + QLatin1String(key), QStringLiteral("a string"), value);
        }
    }
    return Resource::Linkage{object.value(QLatin1String("type")).toString(), object.value(QLatin1String("id")).toString()};
}

Expected<Resource::RelationshipData, QString> decodeRelationshipData(const QJsonValue &json, const QString &where)
{
    // A list first, then one linkage; the second attempt's error is the one reported.
    if (json.isArray()) {
        QList<Resource::Linkage> linkages;
        bool ok = true;
        const QJsonArray array = json.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            auto linkage = decodeLinkage(array.at(i), QStringLiteral("%1[%2]").arg(where).arg(i));
            if (!linkage) {
                ok = false;
                break;
            }
            linkages.append(*linkage);
        }
        if (ok)
            return Resource::RelationshipData::many(linkages);
    }
    auto linkage = decodeLinkage(json, where);
    if (!linkage)
        return linkage.error();
    return Resource::RelationshipData::one(*linkage);
}

Expected<Resource, QString> decodeResource(const QJsonValue &json, const QString &where)
{
    // A resource is identified as a linkage is: an object with the strings "type" and "id".
    const auto identity = decodeLinkage(json, where);
    if (!identity)
        return identity.error();
    const QJsonObject object = json.toObject();
    Resource resource;
    resource.type = identity->type;
    resource.id = identity->id;

    const QJsonValue attributes = object.value(QLatin1String("attributes"));
    if (!attributes.isUndefined() && !attributes.isNull()) {
        if (!attributes.isObject())
            return mismatch(where + QStringLiteral(".attributes"), QStringLiteral("an object"), attributes);
        QMap<QString, JSONValue> map;
        const QJsonObject attributeObject = attributes.toObject();
        for (auto it = attributeObject.begin(); it != attributeObject.end(); ++it)
            map.insert(it.key(), JSONValue(it.value()));
        resource.attributes = map;
    }

    const QJsonValue relationships = object.value(QLatin1String("relationships"));
    if (!relationships.isUndefined() && !relationships.isNull()) {
        if (!relationships.isObject())
            return mismatch(where + QStringLiteral(".relationships"), QStringLiteral("an object"), relationships);
        QMap<QString, Resource::Relationship> map;
        const QJsonObject relationshipObject = relationships.toObject();
        for (auto it = relationshipObject.begin(); it != relationshipObject.end(); ++it) {
            const QString path = where + QStringLiteral(".relationships.") + it.key();
            if (!it.value().isObject())
                return mismatch(path, QStringLiteral("an object"), it.value());
            Resource::Relationship relationship;
            const QJsonValue data = it.value().toObject().value(QLatin1String("data"));
            if (!data.isUndefined() && !data.isNull()) {
                auto decoded = decodeRelationshipData(data, path + QStringLiteral(".data"));
                if (!decoded)
                    return decoded.error();
                relationship.data = *decoded;
            }
            map.insert(it.key(), relationship);
        }
        resource.relationships = map;
    }
    return resource;
}

Expected<QList<Resource>, QString> decodeResourceList(const QJsonValue &json, const QString &where)
{
    if (!json.isArray())
        return mismatch(where, QStringLiteral("an array"), json);
    QList<Resource> list;
    const QJsonArray array = json.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto resource = decodeResource(array.at(i), QStringLiteral("%1[%2]").arg(where).arg(i));
        if (!resource)
            return resource.error();
        list.append(*resource);
    }
    return list;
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

QJsonValue Resource::RelationshipData::toJson() const
{
    if (kind == Kind::one && !linkages.isEmpty())
        return linkages.first().toJson();
    QJsonArray array;
    for (const Linkage &linkage : linkages)
        array.append(linkage.toJson());
    return array;
}

QJsonObject Resource::Relationship::toJson() const
{
    QJsonObject object;
    if (data)
        object.insert(QStringLiteral("data"), data->toJson());
    return object;
}

std::optional<JSONValue> Resource::attribute(const QString &key) const
{
    if (!attributes)
        return std::nullopt;
    const auto it = attributes->constFind(key);
    if (it == attributes->constEnd())
        return std::nullopt;
    return it.value();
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
    if (it == relationships->constEnd() || !it->data)
        return {};
    return it->data->linkages;
}

Expected<Resource, QString> Resource::fromJson(const QJsonValue &json)
{
    return decodeResource(json, QStringLiteral("resource"));
}

QJsonObject Resource::toJson() const
{
    QJsonObject object{{QStringLiteral("type"), type}, {QStringLiteral("id"), id}};
    if (attributes) {
        QJsonObject attributeObject;
        for (auto it = attributes->begin(); it != attributes->end(); ++it)
            attributeObject.insert(it.key(), it.value().toJson());
        object.insert(QStringLiteral("attributes"), attributeObject);
    }
    if (relationships) {
        QJsonObject relationshipObject;
        for (auto it = relationships->begin(); it != relationships->end(); ++it)
            relationshipObject.insert(it.key(), it.value().toJson());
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
    if (auto list = decodeResourceList(data, QStringLiteral("data"))) {
        document.data = std::move(list).value();
    } else {
        auto one = decodeResource(data, QStringLiteral("data"));
        if (!one)
            return one.error();
        document.data = {std::move(one).value()};
    }

    const QJsonValue included = object->value(QLatin1String("included"));
    if (auto list = decodeResourceList(included, QStringLiteral("included")))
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
