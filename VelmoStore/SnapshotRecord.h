#pragma once

#include "PersistentRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One saved copy of a project's whole listing (the JSON of a ListingSnapshot) with a label, a
// kind ("baseline", "applied", "checkpoint" or "live") and the score of that moment.
class SnapshotRecord : public ProjectMember
{
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QByteArray payload READ payload WRITE setPayload NOTIFY payloadChanged)
    Q_PROPERTY(std::optional<qint64> score READ score WRITE setScore NOTIFY scoreChanged)

public:
    // A new snapshot dated now (or at the given time), not yet in any store.
    SnapshotRecord(const QString &label, const QString &kind, const QByteArray &payload, std::optional<qint64> score,
                   const QDateTime &now = QDateTime::currentDateTimeUtc(), QObject *parent = nullptr);
    [[nodiscard]] RecordEntity entity() const override { return RecordEntity::snapshot; }

    [[nodiscard]] QUuid id() const { return m_id; }
    void setId(const QUuid &value);
    [[nodiscard]] QDateTime date() const { return m_date; }
    void setDate(const QDateTime &value);
    [[nodiscard]] QString label() const { return m_label; }
    void setLabel(const QString &value);
    [[nodiscard]] QString kind() const { return m_kind; }
    void setKind(const QString &value);
    // A stored snapshot reads its payload from the store on first use.
    [[nodiscard]] QByteArray payload() const;
    void setPayload(const QByteArray &value);
    [[nodiscard]] std::optional<qint64> score() const { return m_score; }
    void setScore(std::optional<qint64> value);

    // The persisted properties in schema order.
    [[nodiscard]] static QList<PropertyDescription> schemaDescription();

Q_SIGNALS:
    void idChanged();
    void dateChanged();
    void labelChanged();
    void kindChanged();
    void payloadChanged();
    void scoreChanged();

protected:
    void bindColumns(QSqlQuery &query) const override;
    void adoptRow(const StoredRow &row) override;

private:
    friend class ModelContext;
    // Materialised from stored data by the context.
    SnapshotRecord() = default;

    QUuid m_id;
    QDateTime m_date;
    QString m_label;
    QString m_kind;
    mutable QByteArray m_payload;
    mutable bool m_payloadPending = false;
    std::optional<qint64> m_score;
};
