#pragma once

#include "StoreApp.h"

#include <QList>
#include <QString>

// Words the competitors use that the app's own texts lack.
namespace KeywordGaps {

struct Gap
{
    QString term;
    qint64 apps = 0;
    qint64 inNames = 0;

    friend bool operator==(const Gap &, const Gap &) = default;
};

// At most `maxCount` gaps, in the order found. Finds none until the market research lands.
[[nodiscard]] QList<Gap> find(const QList<StoreApp> &competitors, const QString &ownText, const QString &appText,
                              qsizetype maxCount);

} // namespace KeywordGaps
