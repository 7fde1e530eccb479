#pragma once

#include "analytics/AnalyticsFormat.h"
#include "analytics/AnalyticsSummary.h"
#include "listing/RawValue.h"

#include <QString>
#include <QStringList>

#include <optional>

// A concrete next step derived from a summary, most with a button that opens where to act.
struct AnalyticsTip {
    enum class Destination {
        screenshots,
        keywords,
        listing,
        languages,
        productPages,
        purchases,
        history,
    };

    QString title;
    QString detail;
    QString kind; // "problem", "opportunity", "win" or "watch"
    std::optional<Destination> destination;
    std::optional<QString> button; // absent exactly when there is no destination

    friend bool operator==(const AnalyticsTip &, const AnalyticsTip &) = default;

    // The tips of the summary in rule order, from none to seven. `localeCodes` are the listing's
    // locales ("en-US"), in any order.
    [[nodiscard]] static QList<AnalyticsTip> tips(const AnalyticsSummary &summary, const QStringList &localeCodes,
                                                  const AnalyticsLocaleFormat &locale = AnalyticsLocaleFormat::system());
};

[[nodiscard]] QString rawValue(AnalyticsTip::Destination destination);

template<>
[[nodiscard]] std::optional<AnalyticsTip::Destination> fromRaw<AnalyticsTip::Destination>(QStringView raw);

template<>
[[nodiscard]] const QList<AnalyticsTip::Destination> &allCases<AnalyticsTip::Destination>();

inline size_t qHash(AnalyticsTip::Destination destination, size_t seed = 0) noexcept
{
    return qHash(static_cast<int>(destination), seed);
}

namespace AnalyticsMath {

// A paragraph that says in plain words what happened in the summary's window. An empty app name
// reads "your app".
[[nodiscard]] QString inShortText(const AnalyticsSummary &summary, const QString &appName,
                                  const AnalyticsLocaleFormat &locale = AnalyticsLocaleFormat::system());

} // namespace AnalyticsMath
