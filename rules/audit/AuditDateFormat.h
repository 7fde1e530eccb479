#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// How audit texts write dates in the user's locale. One value is handed to the run, so tests
// can pin the wording; system() follows the user's locale.
struct AuditDateFormat
{
    // An abbreviated date without time, such as "Sep 26, 2026".
    std::function<QString(const QDateTime &)> abbreviatedDate;
    // An abbreviated date with a shortened time, such as "Sep 26, 2026, 2:02 PM".
    std::function<QString(const QDateTime &)> abbreviatedDateTime;

    [[nodiscard]] static const AuditDateFormat &system();
};
