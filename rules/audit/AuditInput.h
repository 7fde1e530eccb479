#pragma once

#include "listing/DeviceFamily.h"
#include "listing/ListingContext.h"
#include "listing/ListingFieldKey.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Everything one audit reads: the listing text of every locale, the screenshots, market
// research, code-scan facts, download shares, device families and link checks.
struct AuditInput
{
    // One screenshot as the audit sees it.
    struct Shot
    {
        QString locale;
        QString displayType;
        int width = 0;
        int height = 0;
        int order = 0;
        std::optional<QString> sha256;
        bool hasAlpha = false;

        bool operator==(const Shot &) const = default;
    };

    // Public App Store research for one storefront.
    struct Market
    {
        struct Term
        {
            QString term;
            std::optional<int> demand;
            int competition = 0;
            std::optional<int> rank;
            int rivals = 0;
        };

        QString storefront;
        QList<Term> terms;
        int competitorCount = 0;
        QList<int> competitorScreenshotCounts;
        QStringList gaps;
    };

    // Facts from the scan of the Xcode project; default-constructed means no problems found.
    struct Code
    {
        struct LabelledEvidence
        {
            QString label;
            QString evidence;
        };
        struct LabelledText
        {
            QString label;
            QString text;
        };
        struct VersionMismatch
        {
            QString code;
            QString store;
        };

        QStringList deviceFamilies;
        std::optional<QString> displayName;
        QList<LabelledEvidence> missingPurpose;
        QList<LabelledText> vaguePurpose;
        QList<LabelledEvidence> undeclaredReasonAPIs;
        bool hasPrivacyManifest = false;
        QStringList trackingSDKsWithoutATT;
        bool iconHasAlpha = false;
        QStringList languagesMissingFromStore;
        std::optional<VersionMismatch> versionMismatch;
        QStringList storeKitMissingInASC;
        QStringList signInWithoutDemo;
        bool encryptionUndeclared = false;
    };

    // The latest check of one listing link.
    struct LinkHealth
    {
        bool healthy = false;
        QString summary;  // URLHealth::summary()
    };

    QString primaryLocale;
    QHash<QString, ListingContext> locales;
    std::optional<Market> market;
    std::optional<Code> code;
    std::optional<QHash<QString, double>> downloadShare;
    std::optional<QList<DeviceFamily>> devices;
    QString platform;
    std::optional<QList<Shot>> screenshots;
    // Keyed by the link exactly as written in its field.
    QHash<QString, LinkHealth> urlHealth;
    QDateTime auditedAt;
    // The fields whose primary-locale text changed after the stored assistant audit was made: the
    // assistant's findings on them are out of date.
    QSet<ListingFieldKey> changedSinceAssistantAudit;

    AuditInput() = default;
    AuditInput(QString primaryLocale, QHash<QString, ListingContext> locales, QString platform,
               std::optional<QList<Shot>> screenshots, QHash<QString, LinkHealth> urlHealth,
               std::optional<Market> market, std::optional<Code> code, QDateTime auditedAt)
        : primaryLocale(std::move(primaryLocale))
        , locales(std::move(locales))
        , market(std::move(market))
        , code(std::move(code))
        , platform(std::move(platform))
        , screenshots(std::move(screenshots))
        , urlHealth(std::move(urlHealth))
        , auditedAt(std::move(auditedAt))
    {
    }
};

[[nodiscard]] size_t qHash(const AuditInput::Shot &shot, size_t seed = 0);
