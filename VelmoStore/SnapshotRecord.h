#pragma once

#include "RecordColumns.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

// The stored columns in schema order (see RecordColumns.h).
// A stored snapshot reads its payload from the store on first use.
#define VELMO_SNAPSHOT_COLUMNS(X) \
    X(value, QUuid, id, Id, uuid, "") \
    X(value, QDateTime, date, Date, date, "") \
    X(value, QString, label, Label, text, "") \
    X(value, QString, kind, Kind, text, "") \
    X(lazy, QByteArray, payload, Payload, bytes, "") \
    X(value, std::optional<qint64>, score, Score, optionalInteger, "") \
    X(owner, ProjectRecord *, project, Project, toOne, "")

// One saved copy of a project's whole listing (the JSON of a ListingSnapshot) with a label, a
// kind ("baseline", "applied", "checkpoint" or "live") and the score of that moment.
struct ListingSnapshot;

class SnapshotRecord : public ProjectMember
{
    Q_OBJECT
    VELMO_SNAPSHOT_COLUMNS(VELMO_RECORD_PROPERTY)

public:
    // A new snapshot dated now (or at the given time), not yet in any store.
    SnapshotRecord(const QString &label, const QString &kind, const QByteArray &payload, std::optional<qint64> score,
                   const QDateTime &now = QDateTime::currentDateTimeUtc(), QObject *parent = nullptr);
    // Materialised from stored data by the context.
    explicit SnapshotRecord(StoreKey) { }
    [[nodiscard]] RecordEntity entity() const override { return RecordEntity::snapshot; }

    VELMO_SNAPSHOT_COLUMNS(VELMO_RECORD_ACCESSORS)

    // The persisted properties in schema order.
    [[nodiscard]] static QList<PropertyDescription> schemaDescription();

    // The listing the payload holds, none when it does not decode. Decoded once per payload: the
    // baseline is read on every edit to count what is pending, and a large listing costs
    // milliseconds to parse.
    [[nodiscard]] std::shared_ptr<const ListingSnapshot> decodedListing() const;

Q_SIGNALS:
    VELMO_SNAPSHOT_COLUMNS(VELMO_RECORD_SIGNAL)

protected:
    void bindColumns(RowBinder &binder) const override;
    void adoptRow(const StoredRow &row) override;
    void adoptKeyColumns(const StoredRow &row) override;

private:
    VELMO_SNAPSHOT_COLUMNS(VELMO_RECORD_MEMBER)
    mutable QByteArray m_decodedFrom;
    mutable std::shared_ptr<const ListingSnapshot> m_decoded;
};
