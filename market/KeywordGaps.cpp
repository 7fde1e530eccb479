#include "KeywordGaps.h"

QList<KeywordGaps::Gap> KeywordGaps::find(const QList<StoreApp> &, const QString &, const QString &, qsizetype)
{
    return {};
}
