#include "StoreError.h"

QString StoreError::message() const
{
    switch (code) {
    case Code::cannotOpen:
        return QStringLiteral("The project store could not be opened.");
    case Code::newerSchema:
        return QStringLiteral("The project store was written by a newer version of Velmo.");
    case Code::damaged:
        return QStringLiteral("The project store is damaged and could not be opened.");
    case Code::migrationFailed:
        return QStringLiteral("The project store could not be updated to this version of Velmo.");
    case Code::saveFailed:
        return QStringLiteral("The project store could not save the changes.");
    }
    return {};
}
