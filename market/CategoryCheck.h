#pragma once

#include "StoreApp.h"

#include <QList>
#include <QString>

#include <optional>

// Proposes another primary category when most similar apps sit in one genre that clearly
// outweighs the current one.
namespace CategoryCheck {

struct Recommendation {
    QString current;
    QString recommended;
    double share = 0;
    QString evidence;

    friend bool operator==(const Recommendation &, const Recommendation &) = default;
};

// Genres compare as exact, case-sensitive texts.
[[nodiscard]] std::optional<Recommendation> recommend(const std::optional<QString> &current,
                                                      const QList<StoreApp> &similarApps);

} // namespace CategoryCheck
