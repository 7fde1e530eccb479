#include "CategoryCheck.h"

#include <QHash>
#include <QStringList>

namespace CategoryCheck {

std::optional<Recommendation> recommend(const std::optional<QString> &current, const QList<StoreApp> &similarApps)
{
    if (!current || similarApps.size() < 6)
        return std::nullopt;
    QHash<QString, qsizetype> counts;
    QStringList order;
    for (const StoreApp &app : similarApps) {
        if (!counts.contains(app.genre))
            order.append(app.genre);
        ++counts[app.genre];
    }
    // On a tie the genre seen first wins.
    QString top = order.first();
    for (const QString &genre : std::as_const(order)) {
        if (counts.value(genre) > counts.value(top))
            top = genre;
    }
    if (top == *current || top.isEmpty())
        return std::nullopt;

    const qsizetype m = similarApps.size();
    const qsizetype n = counts.value(top);
    const qsizetype k = counts.value(*current);
    // Compared in whole counts so that the inclusive limits are exact: n/m ≥ 0.5 and n/m ≥ 2k/m.
    if (2 * n < m || n < 2 * k)
        return std::nullopt;
    return Recommendation{
        .current = *current,
        .recommended = top,
        .share = double(n) / double(m),
        // One pass, so a genre holding "%4" stays as it is.
        .evidence = QStringLiteral("%1 of %2 similar apps are in %3; %4 are in %5.")
                        .arg(QString::number(n), QString::number(m), top, QString::number(k), *current),
    };
}

} // namespace CategoryCheck
