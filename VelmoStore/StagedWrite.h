#pragma once

#include "ASCError.h"
#include "json/StoredJSON.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

class ProjectRecord;
class SecureStore;
class Writer;

// One App Store Connect setting that Apple reviews, saved on this computer until the next apply.
struct StagedWrite
{
    enum class Kind { reviewInfo, ageRating, releaseType, availability, contentRights, exportCompliance };

    QString id;
    Kind kind = Kind::reviewInfo;
    QString label;
    QString before;
    QString after;
    QMap<QString, QString> strings;
    QMap<QString, bool> flags;
    QMap<QString, QStringList> lists;
    QDateTime savedAt;

    bool operator==(const StagedWrite &) const = default;

    [[nodiscard]] static QString rawValue(Kind kind);
    [[nodiscard]] static std::optional<Kind> kindFromRaw(const QString &raw);

    // The project's first staged write with that id, read afresh from its stored data.
    [[nodiscard]] static std::optional<StagedWrite> find(const ProjectRecord &project, const QString &id);

    // The keychain service under which the App Review demo account's password is kept.
    [[nodiscard]] static QString demoAccountService();

    // Sends the write to App Store Connect. Missing data fails as `decoding` before anything is
    // sent; the demo account's password is read from `secrets` only now and lives only in the
    // request. The project is read before the first request; the write is never changed.
    [[nodiscard]] static QCoro::Task<ASCResult<void>> apply(StagedWrite write, Writer writer, const ProjectRecord &project,
                                                            SecureStore &secrets);

    // Where the write lands in App Store Connect, as the waiting-changes list shows it.
    [[nodiscard]] QString destination() const;

    [[nodiscard]] QJsonObject toJson() const;
    // Strict: all nine keys required with their JSON types, kind from the fixed list.
    [[nodiscard]] static StoredJSON::Decoded<StagedWrite> fromJson(const QJsonValue &value);
};

// The JSON array kept in ProjectRecord.stagedData. Elements are decoded one by one: an element
// that does not decode is kept as it was read, so it neither hides the other writes nor is lost
// when the array is written back.
class StagedWriteList
{
public:
    using Element = std::variant<StagedWrite, QJsonValue>;

    StagedWriteList() = default;
    // Absent or non-array data gives an empty list.
    [[nodiscard]] static StagedWriteList decode(const std::optional<QByteArray> &data);

    [[nodiscard]] QList<StagedWrite> writes() const;
    [[nodiscard]] std::optional<StagedWrite> find(const QString &id) const;
    [[nodiscard]] qsizetype undecodableCount() const;
    [[nodiscard]] bool isEmpty() const { return m_elements.isEmpty(); }

    // Drops every write with the id (undecodable elements stay where they are).
    void remove(const QString &id);
    void append(const StagedWrite &write) { m_elements.append(write); }

    // Absent when no element is left: a project without staged writes has no data at all.
    [[nodiscard]] std::optional<QByteArray> encode() const;

private:
    QList<Element> m_elements;
};

// The project's staged writes that decode, in stored order.
[[nodiscard]] QList<StagedWrite> stagedWrites(const ProjectRecord *project);
