#pragma once

#include "Expected.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The JSON:API documents App Store Connect answers with, lenient where its documents vary
// (one resource or a list, optional "included" and "links") and strict where a resource is malformed.

// One attribute value: string, number, bool, object, array or null.
class JSONValue
{
public:
    enum class Kind { string, number, boolean, object, array, null };

    JSONValue() = default; // null
    explicit JSONValue(QJsonValue value);
    [[nodiscard]] static JSONValue string(const QString &text) { return JSONValue(QJsonValue(text)); }
    [[nodiscard]] static JSONValue number(double value) { return JSONValue(QJsonValue(value)); }
    [[nodiscard]] static JSONValue boolean(bool value) { return JSONValue(QJsonValue(value)); }

    [[nodiscard]] Kind kind() const;
    [[nodiscard]] bool isNull() const { return kind() == Kind::null; }

    [[nodiscard]] std::optional<QString> stringValue() const;
    // Numbers only, as doubles truncated toward zero; nothing outside the 64-bit range.
    [[nodiscard]] std::optional<qint64> intValue() const;
    [[nodiscard]] std::optional<double> numberValue() const;
    [[nodiscard]] std::optional<bool> boolValue() const;
    // The member of an object; nothing for every other kind.
    [[nodiscard]] std::optional<JSONValue> member(const QString &key) const;
    [[nodiscard]] QList<JSONValue> arrayValue() const;
    // One line of text: a string as itself, a number as a floating-point value ("3.0"), "true" or
    // "false", an object's values joined by a blank, an array's elements by "; ", null as nothing.
    [[nodiscard]] QString plainText() const;

    [[nodiscard]] const QJsonValue &toJson() const { return m_value; }

    // Same kind and equal payload; the number 1 and true differ.
    friend bool operator==(const JSONValue &a, const JSONValue &b);

private:
    QJsonValue m_value = QJsonValue(QJsonValue::Null);
};

// One resource, keeping its attributes and relationships as the document sent them: a page holds
// hundreds of resources whose values are mostly never read, so each is read when asked for.
class Resource
{
public:
    struct Linkage {
        QString type;
        QString id;
        bool operator==(const Linkage &) const = default;
        [[nodiscard]] QJsonObject toJson() const;
    };

    QString type;
    QString id;
    // Absent when the document has none (or null); read through the accessors below.
    std::optional<QJsonObject> attributes;
    // Each relationship's "data", when present, is one linkage or a list of them (checked when decoded).
    std::optional<QJsonObject> relationships;

    // Same type, id, attributes and linkages; a relationship's links do not count.
    friend bool operator==(const Resource &a, const Resource &b);

    [[nodiscard]] std::optional<JSONValue> attribute(const QString &key) const;
    [[nodiscard]] std::optional<QString> string(const QString &key) const;
    [[nodiscard]] std::optional<qint64> integer(const QString &key) const;
    [[nodiscard]] std::optional<bool> boolean(const QString &key) const;
    // The relationship's linkages; empty when it has no data or does not exist.
    [[nodiscard]] QList<Linkage> linkages(const QString &relationship) const;

    // Strict decoding; the error is a short description of what is wrong.
    [[nodiscard]] static Expected<Resource, QString> fromJson(const QJsonValue &json);
    // Type, id, attributes, and each relationship's data without its links.
    [[nodiscard]] QJsonObject toJson() const;
};

class Document
{
public:
    QList<Resource> data;
    QList<Resource> included;
    std::optional<QUrl> next;

    // The included resources a relationship links to, in linkage order; missing ones skipped.
    [[nodiscard]] QList<Resource> related(const Resource &resource, const QString &relationship) const;

    // Fails when "data" is neither a resource nor a list of well-formed resources.
    [[nodiscard]] static Expected<Document, QString> decode(const QByteArray &body);
};

class ErrorDocument
{
public:
    struct Item {
        struct Source {
            std::optional<QString> pointer;
        };
        std::optional<QString> status;
        std::optional<QString> code;
        std::optional<QString> title;
        std::optional<QString> detail;
        std::optional<Source> source;

        // A short sentence for the user, naming the field when the error points at one.
        [[nodiscard]] QString friendlyText() const;
    };

    QList<Item> errors;

    // Every error's friendly text, joined with " · ".
    [[nodiscard]] QString summary() const;

    [[nodiscard]] static std::optional<ErrorDocument> decode(const QByteArray &body);
};
