#include "CreativePlacement.h"

#include <cmath>
#include <cstdio>

namespace CreativePlacements {

namespace {

// Exactly 3:2, from 1920×1280 up to 3840×2560.
bool fitsSearchResults(qint64 width, qint64 height)
{
    return 2 * width == 3 * height && width >= 1920 && width <= 3840;
}

bool fitsSize(CreativePlacement placement, int width, int height)
{
    switch (placement) {
    case CreativePlacement::header:
        return width == 3840 && height == 1646;
    case CreativePlacement::searchResults:
        return fitsSearchResults(width, height);
    }
    return false;
}

// printf-style, as C rounds (ties to even on exact binary halves).
QString formatted(const char *format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromUtf8(buffer);
}

} // namespace

QList<CreativePlacement> allCases()
{
    return {CreativePlacement::header, CreativePlacement::searchResults};
}

QString rawValue(CreativePlacement placement)
{
    switch (placement) {
    case CreativePlacement::header:
        return QStringLiteral("PRODUCT_PAGE_HEADER_ASSET");
    case CreativePlacement::searchResults:
        return QStringLiteral("APP_STORE_SEARCH_RESULTS_ASSET");
    }
    return {};
}

std::optional<CreativePlacement> fromRaw(const QString &text)
{
    for (CreativePlacement placement : allCases()) {
        if (rawValue(placement) == text)
            return placement;
    }
    return std::nullopt;
}

QString title(CreativePlacement placement)
{
    switch (placement) {
    case CreativePlacement::header:
        return QStringLiteral("Product page header");
    case CreativePlacement::searchResults:
        return QStringLiteral("Search results");
    }
    return {};
}

QSize pixelSize(CreativePlacement placement)
{
    switch (placement) {
    case CreativePlacement::header:
        return {3840, 1646};
    case CreativePlacement::searchResults:
        return {3840, 2560};
    }
    return {};
}

QString sizeText(CreativePlacement placement)
{
    switch (placement) {
    case CreativePlacement::header:
        return QStringLiteral("3840×1646");
    case CreativePlacement::searchResults:
        return QStringLiteral("3:2 from 1920×1280 to 3840×2560");
    }
    return {};
}

QString imageRequirement(CreativePlacement placement)
{
    switch (placement) {
    case CreativePlacement::header:
        return QStringLiteral("3840×1646 (21:9), or 5244×2950 PNG to use it in both places");
    case CreativePlacement::searchResults:
        return QStringLiteral("3:2 from 1920×1280 to 3840×2560, or 5244×2950 PNG to use it in both places");
    }
    return {};
}

bool accepts(CreativePlacement placement, int width, int height, bool isPNG)
{
    // One PNG of this size serves both places; no other rule is asked about it.
    if (width == 5244 && height == 2950)
        return isPNG;
    return fitsSize(placement, width, height);
}

QStringList videoProblems(CreativePlacement placement, int width, int height, double seconds, double framesPerSecond)
{
    QStringList problems;
    if (!fitsSize(placement, width, height))
        problems.append(QStringLiteral("%1×%2; %3 video needs %4.")
                            .arg(width)
                            .arg(height)
                            .arg(title(placement).toLower(), sizeText(placement)));
    if (seconds < 5.0 || seconds > 30.0)
        problems.append(formatted("%.1f seconds; it must be 5\u201330 seconds.", seconds));
    // 29.4 to 30.6 and 59.4 to 60.6 pass with their ends: 60.6 - 60 is 0.6000000000000014 in doubles.
    constexpr double slack = 0.6 + 1e-9;
    if (std::fabs(framesPerSecond - 30.0) > slack && std::fabs(framesPerSecond - 60.0) > slack)
        problems.append(formatted("%.0f fps; Apple accepts 30 or 60 fps.", framesPerSecond));
    return problems;
}

} // namespace CreativePlacements
