#pragma once

#include "audit/Finding.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A finding the assistant conceded when the user argued it.
struct StoredConcession {
    QString findingID;
    qint64 remainingPoints = 0;
    QString reason;
    QDateTime date;

    friend bool operator==(const StoredConcession &, const StoredConcession &) = default;

    [[nodiscard]] QJsonObject toJson() const;
    // Strict: every key is required.
    [[nodiscard]] static StoredJSON::Decoded<StoredConcession> fromJson(const QJsonValue &value);
};

// The assistant's last full audit of the listing.
struct StoredAIAudit {
    QDateTime date;
    QString summary;
    QList<Finding> findings;
    QStringList screenshotNotes;
    bool firstThreeClear = false;
    qint64 screenshotsReviewed = 0;

    friend bool operator==(const StoredAIAudit &, const StoredAIAudit &) = default;

    [[nodiscard]] QJsonObject toJson() const;
    // Strict: every key is required, and every finding must decode.
    [[nodiscard]] static StoredJSON::Decoded<StoredAIAudit> fromJson(const QJsonValue &value);
};
