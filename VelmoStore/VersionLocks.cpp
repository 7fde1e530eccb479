#include "VersionLocks.h"

#include "StateWording.h"
#include "text/Text.h"

#include <QSet>

namespace VersionLocks {

namespace {

QString onlyOnThisMac(const QString &version)
{
    return QStringLiteral("Version ") + version
        + QStringLiteral(" is only on this computer. Push it to App Store Connect to apply this.");
}

QString versionStateWords(const Facts &facts)
{
    return stateWords(facts.ascVersionState.value_or(QStringLiteral("live")));
}

} // namespace

bool isLiveAppInfoState(const QString &state)
{
    static const QSet<QString> liveAppInfoStates{
        QStringLiteral("READY_FOR_DISTRIBUTION"), QStringLiteral("ACCEPTED"),
        QStringLiteral("REPLACED_WITH_NEW_INFO"), QStringLiteral("IN_REVIEW"),
        QStringLiteral("WAITING_FOR_REVIEW"),     QStringLiteral("PENDING_RELEASE"),
    };
    return liveAppInfoStates.contains(state);
}

QString stateWords(const QString &constant)
{
    return Text::lowered(StateWording::stateTitle(constant));
}

bool isLockedUntilNextVersion(const Facts &facts)
{
    return facts.ascAppID.has_value() && !facts.ascVersionEditable && !facts.plannedVersion.has_value();
}

bool hasUnpushedVersion(const Facts &facts)
{
    return facts.ascAppID.has_value() && !facts.ascVersionEditable && facts.plannedVersion.has_value();
}

QString workingVersion(const Facts &facts)
{
    return facts.plannedVersion.value_or(facts.version);
}

std::optional<QString> lockReason(const Facts &facts, FieldFamily family)
{
    if (family == FieldFamily::promotionalText || !isLockedUntilNextVersion(facts))
        return std::nullopt;
    const QString subject = family == FieldFamily::appInfo ? QStringLiteral("App info") : QStringLiteral("This field");
    return subject + QStringLiteral(" is locked while ") + facts.version + QStringLiteral(" is ")
        + versionStateWords(facts) + QStringLiteral(". Create the next version to change it.");
}

FieldFamily family(ListingFieldKey field)
{
    switch (field) {
    case ListingFieldKey::promotionalText:
        return FieldFamily::promotionalText;
    case ListingFieldKey::name:
    case ListingFieldKey::subtitle:
    case ListingFieldKey::category:
    case ListingFieldKey::privacyPolicyURL:
        return FieldFamily::appInfo;
    case ListingFieldKey::keywords:
    case ListingFieldKey::description:
    case ListingFieldKey::whatsNew:
    case ListingFieldKey::supportURL:
    case ListingFieldKey::marketingURL:
    case ListingFieldKey::copyright:
        return FieldFamily::version;
    }
    return FieldFamily::version;
}

std::optional<QString> lockReason(const Facts &facts, ListingFieldKey field)
{
    return lockReason(facts, family(field));
}

std::optional<QString> versionLockReason(const Facts &facts)
{
    if (facts.ascVersionEditable)
        return std::nullopt;
    if (facts.plannedVersion)
        return onlyOnThisMac(*facts.plannedVersion);
    return QStringLiteral("Version ") + facts.version + QStringLiteral(" is ") + versionStateWords(facts)
        + QStringLiteral(". Create a new version to change this.");
}

std::optional<QString> appInfoLockReason(const Facts &facts)
{
    if (hasUnpushedVersion(facts))
        return onlyOnThisMac(workingVersion(facts));
    const QString state = facts.ascAppInfoState.value_or(QString());
    if (isLiveAppInfoState(state)) {
        if (facts.ascVersionEditable)
            return std::nullopt;
        return QStringLiteral("App info is locked while the app is ") + stateWords(state) + QStringLiteral(".");
    }
    return std::nullopt;
}

} // namespace VersionLocks

#include "ProjectRecord.h"

VersionLocks::Facts VersionLocks::facts(const ProjectRecord &project)
{
    return Facts{project.ascAppID(),      project.ascVersionEditable(), project.plannedVersion(),
                 project.version(),       project.ascVersionState(),    project.ascAppInfoState()};
}
