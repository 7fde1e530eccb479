#pragma once

#include "products/ProductLineup.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The stored choices and progress of one guided launch, kept as JSON in the project record so a
// launch can be left and resumed at any point.
struct AutopilotSettings {
    std::optional<QString> sessionID;
    QString sessionKey = freshSessionKey();
    QString monetization = QStringLiteral("free"); // free, paid, subscription, unlock, consumables
    QString price;                                 // the app's price in USD as typed
    QString trial = QStringLiteral("none");
    QList<PlannedProduct> products;
    QString paidFeatures;
    QString freeFeatures;
    QMap<QString, QString> ageLevels; // questionnaire item → "NONE", "INFREQUENT_OR_MILD"…
    QMap<QString, bool> ageFlags;
    bool thirdPartyContent = false;
    bool allCountries = true;
    QString releaseType = QStringLiteral("AFTER_APPROVAL");
    bool built = false;
    bool pushed = false;
    bool skipProducts = false;
    bool skipScreenshots = false;
    QStringList doneSteps; // build steps finished, in order; repeats are kept

    bool operator==(const AutopilotSettings &) const = default;

    // "pilot-" and the first 12 characters of a new upper-case UUID text: the session start's
    // idempotency key, fixed for the whole launch so a repeated start reaches the backend as one.
    [[nodiscard]] static QString freshSessionKey();

    // Compact JSON; nothing only when a value cannot be written.
    [[nodiscard]] std::optional<QByteArray> toJson() const;
    // Missing keys and nulls take the defaults; a value of the wrong type, or one product that
    // is not complete, fails the whole read.
    [[nodiscard]] static std::optional<AutopilotSettings> fromJson(const QByteArray &bytes);
};

namespace AutopilotProducts {

[[nodiscard]] QJsonObject toJson(const PlannedProduct &product);
// All eight keys present and not null, "id" a UUID text, "kind" a known kind.
[[nodiscard]] std::optional<PlannedProduct> fromJson(const QJsonValue &value);

[[nodiscard]] QString rawValue(PlannedProduct::Kind kind);
[[nodiscard]] std::optional<PlannedProduct::Kind> kindFromRaw(const QString &raw);

// The products the interview drafts for a monetization choice: "subscription", "unlock" or
// "consumables" (a kind's raw value "consumable" drafts nothing).
[[nodiscard]] QList<PlannedProduct> starterProducts(const QString &monetization);

} // namespace AutopilotProducts
