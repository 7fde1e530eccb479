#pragma once

#include <QString>

// Why a strict JSON value failed to decode: a required key is absent, a required value is null,
// a value has the wrong JSON kind, or a value of the right kind is unusable (an unknown raw value).
struct DecodingError
{
    enum class Kind { keyNotFound, valueNotFound, typeMismatch, dataCorrupted };

    Kind kind = Kind::dataCorrupted;
    QString key;          // the key concerned, when there is one
    QString description;  // a short English explanation

    bool operator==(const DecodingError &) const = default;
};
