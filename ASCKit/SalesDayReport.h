#pragma once

#include "analytics/AnalyticsDay.h"

#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

// One app's figures in one day's Sales and Trends summary.
struct SalesDayReport {
    QString date; // as passed to the request
    qint64 downloads = 0;
    qint64 redownloads = 0;
    qint64 updates = 0;
    qint64 iapUnits = 0;
    QMap<QString, qint64> countries{}; // country code → first-time downloads
    QMap<QString, double> proceeds{};  // currency of proceeds → developer proceeds
    // In-app lines that could not be given to any app for want of a SKU (or of the parent
    // identifier column): their units may be missing from `iapUnits`, so the day is not final.
    qint64 uncountedInAppLines = 0;

    bool operator==(const SalesDayReport &) const = default;

    enum class ProductGroup { firstTimeDownload, redownload, update, inAppPurchase, other };
    // The group of an upper-cased product type identifier.
    [[nodiscard]] static ProductGroup group(QStringView type);

    // Never fails: a file without "product type identifier" or "units" gives the date and zeros.
    // Without a SKU, the SKU is learned from the app's own line.
    [[nodiscard]] static SalesDayReport parse(QStringView text, const QString &date, QStringView appID,
                                              const std::optional<QString> &sku);

    [[nodiscard]] SalesDay salesDay() const;
};
