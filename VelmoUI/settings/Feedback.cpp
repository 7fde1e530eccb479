/*
 * Builds the link to the contact page, with the kind of message, the app version and the system
 * version in its query, and the line of text about the app. The overloads with fewer arguments
 * fill in the running build and system and hand over to the full ones, which work from their
 * arguments alone.
 */
#include "settings/Feedback.h"

#include "BundleInfo.h"

#include <QStringList>

#include <algorithm>
#include <QSysInfo>

namespace {

const QString makerName = QStringLiteral("Velmo Labs");

} // namespace

namespace Feedback {

QString rawValue(Kind kind)
{
    switch (kind) {
    case Kind::bug:
        return QStringLiteral("bug");
    case Kind::feature:
        return QStringLiteral("feature");
    case Kind::question:
        return QStringLiteral("question");
    }
    return {};
}

std::optional<Kind> kindFromRaw(QStringView raw)
{
    // Searches through rawValue instead of a second table, so the two directions cannot disagree.
    // A new Kind has to be added to this list as well, or its text is not recognised.
    for (const Kind kind : {Kind::bug, Kind::feature, Kind::question}) {
        if (raw == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

QString systemVersion(const QString &productVersion)
{
    const QStringList parts = productVersion.split(QLatin1Char('.'));
    if (parts.size() > 3)
        return QStringLiteral("0.0.0");
    QStringList numbers;
    for (const QString &part : parts) {
        // Digits only: toInt alone would take " 5" or "+5".
        const bool digits = !part.isEmpty() && part.size() <= 9
                            && std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        // The limit of nine digits keeps the number within an int (999999999 fits), so toInt
        // cannot overflow. An empty input splits into one empty part and ends here too.
        if (!digits)
            return QStringLiteral("0.0.0");
        // The trip through int drops leading zeros: "14.05" becomes "14.5.0".
        numbers.append(QString::number(part.toInt()));
    }
    while (numbers.size() < 3)
        numbers.append(QStringLiteral("0"));
    return numbers.join(QLatin1Char('.'));
}

QString appVersion(const BundleInfo &info)
{
    QString text = info.value(BundleInfo::shortVersionKey).value_or(QString());
    const QString build = info.value(BundleInfo::bundleVersionKey).value_or(QString());
    if (!build.isEmpty())
        text += QStringLiteral(" (") + build + QLatin1Char(')');
    return text;
}

QUrl url(Kind kind, const BundleInfo &info, const QString &productVersion)
{
    // Every value fully percent-encoded: QUrlQuery would leave "+" where servers read a space.
    const auto item = [](const char *name, const QString &value) {
        // Parentheses are left as they are, so "1.2 (34)" becomes "1.2%20(34)".
        return QString::fromLatin1(name) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value, "()"));
    };
    const QString query = item("type", rawValue(kind)) + QLatin1Char('&') + item("app", appVersion(info))
                          + QLatin1Char('&') + item("macos", systemVersion(productVersion));
    QUrl address(QStringLiteral(VELMO_WEBSITE_URL "/contact"));
    // StrictMode takes the query as already encoded, which holds because each value went through
    // item.
    address.setQuery(query, QUrl::StrictMode);
    return address;
}

QUrl url(Kind kind)
{
    return url(kind, BundleInfo::fromBuild(), QSysInfo::productVersion());
}

QString aboutText(const BundleInfo &info)
{
    return QStringLiteral("Velmo ") + info.value(BundleInfo::shortVersionKey).value_or(QString())
           + QStringLiteral(" · Made by ") + makerName;
}

QString aboutText()
{
    return aboutText(BundleInfo::fromBuild());
}

} // namespace Feedback
