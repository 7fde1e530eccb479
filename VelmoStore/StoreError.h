#pragma once

#include <QString>

// A failure of the record store, with the database's own words beside the fixed sentence.
struct StoreError {
    enum class Code {
        cannotOpen,
        newerSchema,
        damaged,
        migrationFailed,
        saveFailed,
    };

    Code code = Code::cannotOpen;
    QString detail;

    [[nodiscard]] QString message() const;

    friend bool operator==(const StoreError &, const StoreError &) = default;
};
