#include "listing/FieldCheck.h"

QString rawValue(FieldStatus status)
{
    switch (status) {
    case FieldStatus::ok: return QStringLiteral("ok");
    case FieldStatus::needsWork: return QStringLiteral("needsWork");
    case FieldStatus::missing: return QStringLiteral("missing");
    case FieldStatus::blocking: return QStringLiteral("blocking");
    }
    return {};
}

template<>
const QList<FieldStatus> &allCases<FieldStatus>()
{
    static const QList<FieldStatus> cases{FieldStatus::ok, FieldStatus::needsWork, FieldStatus::missing,
                                          FieldStatus::blocking};
    return cases;
}

template<>
std::optional<FieldStatus> fromRaw<FieldStatus>(QStringView raw)
{
    return caseWithRawValue<FieldStatus>(raw);
}

int rank(FieldStatus status)
{
    switch (status) {
    case FieldStatus::ok: return 0;
    case FieldStatus::needsWork: return 1;
    case FieldStatus::missing: return 2;
    case FieldStatus::blocking: return 3;
    }
    return 0;
}

QString title(FieldStatus status)
{
    switch (status) {
    case FieldStatus::ok: return QStringLiteral("Ready");
    case FieldStatus::needsWork: return QStringLiteral("Needs work");
    case FieldStatus::missing: return QStringLiteral("Missing");
    case FieldStatus::blocking: return QStringLiteral("Blocking");
    }
    return {};
}

double weight(FieldStatus status)
{
    switch (status) {
    case FieldStatus::ok: return 1.0;
    case FieldStatus::needsWork: return 0.6;
    case FieldStatus::missing: return 0.0;
    case FieldStatus::blocking: return 0.0;
    }
    return 0.0;
}
