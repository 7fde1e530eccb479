#pragma once

#include <QDateTime>
#include <QString>

// One listing change that reached the store: when, and which fields (a short label).
struct StoreChange {
    QDateTime date;
    QString label;

    friend bool operator==(const StoreChange &, const StoreChange &) = default;
};
