#pragma once

#include <QString>

// One App Store territory: its App Store Connect id ("USA") and currency ("USD", empty when unknown).
struct Territory {
    QString id;
    QString currency;
    bool operator==(const Territory &) const = default;
};
