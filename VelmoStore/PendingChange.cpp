#include "PendingChange.h"

PendingChange::Kind PendingChange::Kind::field(ListingFieldKey key)
{
    Kind kind;
    kind.m_case = Case::field;
    kind.m_field = key;
    return kind;
}

PendingChange::Kind PendingChange::Kind::newLocale()
{
    return Kind{};
}

PendingChange::Kind PendingChange::Kind::uploadScreenshot(const QUuid &screenshotID)
{
    return withScreenshot(Case::uploadScreenshot, screenshotID);
}

PendingChange::Kind PendingChange::Kind::reorderScreenshots(const QString &setID)
{
    return withText(Case::reorderScreenshots, setID);
}

PendingChange::Kind PendingChange::Kind::deleteScreenshot(const QUuid &screenshotID)
{
    return withScreenshot(Case::deleteScreenshot, screenshotID);
}

PendingChange::Kind PendingChange::Kind::staged(const QString &stagedWriteID)
{
    return withText(Case::staged, stagedWriteID);
}

PendingChange::Kind PendingChange::Kind::withScreenshot(Case kindCase, const QUuid &screenshotID)
{
    Kind kind;
    kind.m_case = kindCase;
    kind.m_screenshotID = screenshotID;
    return kind;
}

PendingChange::Kind PendingChange::Kind::withText(Case kindCase, const QString &text)
{
    Kind kind;
    kind.m_case = kindCase;
    kind.m_text = text;
    return kind;
}

bool operator==(const PendingChange::Kind &a, const PendingChange::Kind &b)
{
    using Case = PendingChange::Kind::Case;
    if (a.m_case != b.m_case)
        return false;
    switch (a.m_case) {
    case Case::field: return a.m_field == b.m_field;
    case Case::newLocale: return true;
    case Case::uploadScreenshot:
    case Case::deleteScreenshot: return a.m_screenshotID == b.m_screenshotID;
    case Case::reorderScreenshots:
    case Case::staged: return a.m_text == b.m_text;
    }
    return false;
}

size_t qHash(const PendingChange::Kind &kind, size_t seed) noexcept
{
    using Case = PendingChange::Kind::Case;
    // The case's position, then its payload.
    seed = qHash(int(kind.kindCase()), seed);
    switch (kind.kindCase()) {
    case Case::field: return qHash(rawValue(kind.fieldKey()), seed);
    case Case::newLocale: return seed;
    case Case::uploadScreenshot:
    case Case::deleteScreenshot: return qHash(kind.screenshotID(), seed);
    case Case::reorderScreenshots: return qHash(kind.setID(), seed);
    case Case::staged: return qHash(kind.stagedWriteID(), seed);
    }
    return seed;
}

size_t qHash(const PendingChange &change, size_t seed) noexcept
{
    return qHashMulti(seed, change.id, change.kind, change.locale.value_or(QString()), change.locale.has_value(),
                      change.label, change.before, change.after, change.lockedReason.value_or(QString()),
                      change.lockedReason.has_value(), change.destination);
}
