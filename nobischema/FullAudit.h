#pragma once

#include "NobiAppContext.h"
#include "NobiJSON.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Input of "full_audit"; its builder limits the products and screenshots, the record cuts nothing.
struct FullAuditInput {
    // What one further locale lacks: raw names of its empty fields.
    struct LocaleGap {
        QString code;
        QStringList missing;

        [[nodiscard]] QJsonObject toJson() const;
    };

    NobiAppContext context;
    QMap<QString, QString> fields;
    QList<LocaleGap> locales;
    QStringList pricing;
    QStringList screenshots; // JPEG data URLs
    QStringList ruleFindings;

    [[nodiscard]] QJsonObject toJson() const;
};

// Result of "full_audit"; every key required. Also written back with the same keys.
struct FullAuditResult {
    struct Finding {
        QString key;
        QString type;
        QString category;
        QString area;
        QString field;
        QString title;
        QString detail;
        QStringList evidence;
        QString why;
        qint64 points = 0;
        QString confidence;
        QString fixLabel;
        QString wouldAccept;

        [[nodiscard]] static NobiJSON::Decoded<Finding> fromJson(const QJsonValue &value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Finding &) const = default;
    };

    struct ScreenshotStory {
        qint64 reviewed = 0;
        bool firstThreeClear = false;
        QStringList notes;

        [[nodiscard]] static NobiJSON::Decoded<ScreenshotStory> fromJson(const QJsonValue &value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const ScreenshotStory &) const = default;
    };

    QString summary;
    QList<Finding> findings;
    ScreenshotStory screenshotStory;

    [[nodiscard]] static NobiJSON::Decoded<FullAuditResult> fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const FullAuditResult &) const = default;
};
