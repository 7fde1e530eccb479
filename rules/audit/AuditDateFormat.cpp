#include "audit/AuditDateFormat.h"

#include <QLocale>

namespace {

// The locale's long date without the weekday and with short month names.
QString abbreviatedPattern(const QLocale &locale)
{
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    for (const QString &weekday : {QStringLiteral("dddd, "), QStringLiteral("dddd "), QStringLiteral(", dddd"),
                                   QStringLiteral("dddd")})
        pattern.remove(weekday);
    return pattern.trimmed();
}

} // namespace

const AuditDateFormat &AuditDateFormat::system()
{
    static const AuditDateFormat format{
        [](const QDateTime &date) {
            const QLocale locale = QLocale::system();
            return locale.toString(date.toLocalTime().date(), abbreviatedPattern(locale));
        },
        [](const QDateTime &date) {
            const QLocale locale = QLocale::system();
            const QDateTime local = date.toLocalTime();
            return locale.toString(local.date(), abbreviatedPattern(locale)) + QStringLiteral(", ")
                + locale.toString(local.time(), QLocale::ShortFormat);
        }};
    return format;
}
