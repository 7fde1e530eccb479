#pragma once

#include "listing/ListingFieldKey.h"

#include <QDateTime>
#include <QHash>
#include <QString>

// The field values of one locale as the rules see them.
struct ListingContext {
    // A missing key and an empty text mean the same to every rule. The category
    // text is the primary category, then " · " and the secondary when there is one.
    QHash<ListingFieldKey, QString> values;
    bool isFirstVersion = false;
    // The present as the rules see it (the copyright year).
    QDateTime now;

    // The stored text (untrimmed), or the empty text.
    [[nodiscard]] QString value(ListingFieldKey key) const { return values.value(key); }
};
