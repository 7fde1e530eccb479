#pragma once

#include "NobiAppContext.h"
#include "NobiJSON.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Input of "ask_nobi": the finding under discussion, the latest turns, the listing and market lines,
// every text cut to its size when the input is built.
struct AskNobiInput {
    struct Finding {
        Finding() = default;
        Finding(const QString &title, const QString &detail, const QStringList &evidence, const QString &why,
                qint64 points, const QString &confidence, const QString &wouldAccept);

        QString title;
        QString detail;
        QStringList evidence;
        QString why;
        qint64 points = 0;
        QString confidence;
        QString wouldAccept;

        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Finding &) const = default;
    };

    struct Message {
        Message() = default;
        Message(const QString &role, const QString &text);

        QString role; // "user" or "nobi"
        QString text;

        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Message &) const = default;
    };

    AskNobiInput(Finding finding, const QList<Message> &messages, const QMap<QString, QString> &listing,
                 std::optional<NobiAppContext> context, const QStringList &market);

    Finding finding;
    QList<Message> messages;
    QMap<QString, QString> listing;
    std::optional<NobiAppContext> context;
    QStringList market;

    [[nodiscard]] QJsonObject toJson() const;
};

// One proposal of listing-field changes.
struct NobiOption {
    struct Change {
        QString field;
        QString value;
        qint64 length = 0;
        qint64 limit = 0;
        bool overLimit = false;

        [[nodiscard]] static NobiJSON::Decoded<Change> fromJson(const QJsonValue &value);
        bool operator==(const Change &) const = default;
    };

    QString title;
    QString why;
    QList<Change> changes;

    // The title followed by every change's value, no separator.
    [[nodiscard]] QString id() const;
    // Not when it changes nothing, nor when any change is over its limit.
    [[nodiscard]] bool isApplicable() const;

    [[nodiscard]] static NobiJSON::Decoded<NobiOption> fromJson(const QJsonValue &value);
    bool operator==(const NobiOption &) const = default;
};

size_t qHash(const NobiOption::Change &change, size_t seed = 0);

// Result of "ask_nobi".
struct NobiReply {
    QString reply;
    bool concede = false;
    qint64 remainingPoints = 0;
    QString scoreLogReason;
    QString confidence = QStringLiteral("Medium");
    QList<NobiOption> options;

    [[nodiscard]] static NobiJSON::Decoded<NobiReply> fromJson(const QJsonValue &value);
    bool operator==(const NobiReply &) const = default;
};
