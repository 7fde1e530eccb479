#pragma once

#include "Expected.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct RecordedRequest;

// The App Store Connect API as its OpenAPI description states it, read once per process from the
// shared test data: the paths and methods that exist, the query parameters each operation takes,
// and the schemas of the documents sent and answered. The fake peer routes every request through
// it and refuses, as Apple does, what the description does not allow.
class AppStoreConnectAPI
{
public:
    // Why App Store Connect refuses a request, in the terms of its error document.
    struct Refusal {
        int status = 400;
        QString code{};
        QString title{};
        QString detail{};
        QString parameter{}; // "source": {"parameter": …}
        QString pointer{};   // "source": {"pointer": …}
        bool operator==(const Refusal &) const = default;
    };

    // The operation a method and path name.
    struct Operation {
        QString pathTemplate; // "/v1/apps/{id}/appInfos"
        QByteArray method;    // "GET"
        QJsonObject definition;
        QList<QJsonObject> parameters; // the operation's own and its path's
    };

    // One place where a document departs from its schema.
    struct Problem {
        enum class Kind { missing, unknown, wrongType, notAllowed };
        Kind kind = Kind::wrongType;
        QString pointer; // "/data/0/attributes/name"
        QString detail;
    };

    [[nodiscard]] static const AppStoreConnectAPI &shared();

    [[nodiscard]] bool isLoaded() const { return !m_schemas.isEmpty(); }
    [[nodiscard]] QString version() const { return m_version; }

    // The operation for method and path, or Apple's answer to an address it does not serve.
    [[nodiscard]] Expected<Operation, Refusal> operation(const QByteArray &method, const QString &path) const;
    // Apple's refusal of the request's query parameters; "cursor" is left to the caller.
    [[nodiscard]] std::optional<Refusal> checkQuery(const Operation &operation, const RecordedRequest &request) const;
    // Apple's refusal of a write's body.
    [[nodiscard]] std::optional<Refusal> checkBody(const Operation &operation, const QByteArray &body) const;
    // Where an answer departs from the schema the operation documents for its status.
    [[nodiscard]] QStringList checkAnswer(const Operation &operation, int status, const QByteArray &body) const;
    // Whether the operation reads pages (it takes "limit", so its next links carry a cursor).
    [[nodiscard]] static bool isPaged(const Operation &operation);
    // Whether the description marks the operation deprecated.
    [[nodiscard]] static bool isDeprecated(const Operation &operation)
    {
        return operation.definition.value(QStringLiteral("deprecated")).toBool();
    }

    // Where a document departs from a schema. Answers may hold null for any optional value, as
    // Apple's do; a request may send null only where the description says "nullable".
    enum class Direction { answer, request };
    [[nodiscard]] QList<Problem> validate(const QJsonValue &value, const QJsonObject &schema,
                                          Direction direction = Direction::answer) const;
    [[nodiscard]] QJsonObject schema(const QString &name) const { return m_schemas.value(name).toObject(); }

    // The schema of resources of a type ("apps" → App); empty for a type the API does not have.
    [[nodiscard]] QJsonObject resourceSchema(const QString &type) const;
    // The attribute names a resource of the type carries (sorted).
    [[nodiscard]] QStringList attributeNames(const QString &type) const;
    // The schema of one relationship of a type ({links, meta, data}); empty when the type has none of that name.
    [[nodiscard]] QJsonObject relationshipSchema(const QString &type, const QString &relationship) const;
    [[nodiscard]] std::optional<bool> isToMany(const QString &type, const QString &relationship) const;

private:
    struct PathTemplate {
        QString text;
        QStringList segments; // "{id}" for a parameter
        QJsonObject item;
    };

    AppStoreConnectAPI();
    // Operations of a newer published description that the app reads, with their parameters.
    void addNewerOperations();
    [[nodiscard]] QJsonObject resolved(const QJsonObject &schema) const;
    // The resolved JSON schema of an operation's 200 answer.
    [[nodiscard]] QJsonObject successSchema(const QJsonObject &operation) const;
    void validate(const QJsonValue &value, const QJsonObject &schema, const QString &pointer, QList<Problem> &problems,
                  bool mayBeNull, Direction direction) const;

    QString m_version;
    QJsonObject m_schemas;
    QHash<QString, QList<PathTemplate>> m_paths; // by "v1/apps#4" (version, first name, segment count)
    QHash<QString, QString> m_schemaOfType;
};
