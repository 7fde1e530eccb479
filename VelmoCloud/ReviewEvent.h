#pragma once

#include "Expected.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One row of the backend's "asc_events" feed of App Store Connect webhook events. Fields carry the
// row's column names.
struct ReviewEvent {
    qint64 id = 0;
    QString app_id;
    QString app_name;
    QString event_type;
    std::optional<QString> old_value;
    std::optional<QString> new_value;
    std::optional<QDateTime> occurred_at;
    QDateTime created_at;

    // A missing or null required column, a wrong type or a bad date refuses the row; the text says which.
    [[nodiscard]] static Expected<ReviewEvent, QString> fromJson(const QJsonObject &row);

    // The one-line text of what happened, read from the type and the new value; never empty.
    [[nodiscard]] QString displayTitle() const;

    bool operator==(const ReviewEvent &) const = default;
};

// One read of the feed: the rows that decoded, in ascending id order, and the highest id read,
// rows that did not decode included (the caller's last seen id when nothing came).
struct ReviewEventPage {
    QList<ReviewEvent> events;
    qint64 lastSeenID = 0;
    // Rows the read returned, readable or not: a page as long as the limit may have more behind it.
    qsizetype rows = 0;

    // Rows in ascending id order, decoded one by one; a bad row is logged and skipped, never the page.
    [[nodiscard]] static ReviewEventPage fromRows(const QJsonArray &rows, qint64 previousID);

    bool operator==(const ReviewEventPage &) const = default;
};
