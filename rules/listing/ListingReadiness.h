#pragma once

#include "listing/FieldCheck.h"

#include <QList>
#include <QString>

// One readiness figure and sentence over the statuses of a listing's rows.
struct ListingReadiness {
    QList<FieldStatus> statuses;

    [[nodiscard]] double fraction() const;
    [[nodiscard]] int percent() const;
    [[nodiscard]] qsizetype count(FieldStatus status) const;
    [[nodiscard]] qsizetype remaining() const;
    [[nodiscard]] QString summary() const;

    friend bool operator==(const ListingReadiness &, const ListingReadiness &) = default;
};
