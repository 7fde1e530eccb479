#include "AuditInputs.h"

#include "ChangeRecord.h"
#include "Clock.h"
#include "KeywordGaps.h"
#include "LocaleRecord.h"
#include "LowercasedWords.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "CodeFacts.h"
#include "Devices.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "text/Text.h"

#include <algorithm>

namespace {

AuditInput::Shot shotOf(const ScreenshotRecord *record, qint64 order)
{
    return AuditInput::Shot{record->localeCode(), record->displayType(), int(record->width()), int(record->height()),
                            int(order),           record->sha256(),      record->hasAlpha()};
}

std::optional<QList<DeviceFamily>> knownDevices(ProjectRecord &project)
{
    const ProjectDevices devices = projectDevices(project);
    if (devices.source == DeviceSource::unknown)
        return std::nullopt;
    return devices.families;
}

// " word word " for whole-word containment.
QString spacedWords(const QString &text)
{
    return QLatin1Char(' ') + lowercasedWords(text).join(QLatin1Char(' ')) + QLatin1Char(' ');
}

} // namespace

QSet<ListingFieldKey> changedSinceAssistantAudit(ProjectStore &store, ProjectRecord *project)
{
    const std::optional<StoredAIAudit> audit = project->aiAudit();
    if (!audit)
        return {};
    QSet<ListingFieldKey> named;
    for (const Finding &finding : audit->findings) {
        if (finding.target && finding.target->kind() == EditTarget::Kind::field)
            named.insert(finding.target->fieldKey());
    }
    if (named.isEmpty())
        return {};
    // The first change of a field since the audit holds the text the audit saw; a text changed
    // and then put back is not a change.
    const QString primary = project->primaryLocale();
    QHash<ListingFieldKey, ChangeRecord *> first;
    for (ChangeRecord *change : project->changes()) {
        if (change->date() < audit->date || (change->localeCode() && *change->localeCode() != primary))
            continue;
        const std::optional<ListingFieldKey> key = fromRaw<ListingFieldKey>(change->field());
        if (!key || !named.contains(*key))
            continue;
        ChangeRecord *&earliest = first[*key];
        if (!earliest || change->date() < earliest->date())
            earliest = change;
    }
    QSet<ListingFieldKey> changed;
    for (auto entry = first.cbegin(); entry != first.cend(); ++entry) {
        if (!Text::equal(entry.value()->before(), store.value(project, entry.key(), primary)))
            changed.insert(entry.key());
    }
    return changed;
}

AuditInput auditInput(ProjectStore &store, ProjectRecord *project, const QHash<QString, AuditInput::LinkHealth> &urlHealth)
{
    QHash<QString, ListingContext> locales;
    for (const LocaleRecord *locale : project->locales())
        locales.insert(locale->code(), store.listingContext(project, *locale));
    if (!locales.contains(project->primaryLocale()))
        locales.insert(project->primaryLocale(), store.listingContext(project, project->primaryLocale()));

    // Always a known list: a local project holds every screenshot it has, and a connected one had its
    // sets read on import. An unknown state would let an empty project skip every screenshot rule.
    QList<AuditInput::Shot> shots;
    for (const ScreenshotRecord *record : project->screenshots()) {
        if (!record->removeOnApply())
            shots.append(shotOf(record, record->order()));
    }

    AuditInput input(project->primaryLocale(), locales, project->platform(), shots, urlHealth,
                     marketInput(store, project), codeAuditInput(*project), store.clock().now());
    input.downloadShare = downloadShare(project);
    input.devices = knownDevices(*project);
    input.changedSinceAssistantAudit = changedSinceAssistantAudit(store, project);
    return input;
}

std::optional<AuditInput> baselineAuditInput(ProjectStore &store, ProjectRecord *project)
{
    const std::optional<ListingSnapshot> baseline = baselineSnapshot(project);
    if (!baseline)
        return std::nullopt;
    const QDateTime now = store.clock().now();

    QHash<QString, ListingContext> locales;
    for (auto locale = baseline->locales.begin(); locale != baseline->locales.end(); ++locale) {
        ListingContext context;
        for (auto entry = locale.value().begin(); entry != locale.value().end(); ++entry) {
            if (const auto key = fromRaw<ListingFieldKey>(entry.key()))
                context.values.insert(*key, entry.value());
        }
        context.values.insert(ListingFieldKey::category,
                              joinedCategories(baseline->primaryCategory, baseline->secondaryCategory));
        context.values.insert(ListingFieldKey::copyright, baseline->copyright);
        context.isFirstVersion = project->treatsAsFirstVersion();
        context.now = now;
        locales.insert(locale.key(), context);
    }

    QList<AuditInput::Shot> shots;
    for (const ScreenshotRecord *record : project->screenshots()) {
        if (record->ascID())
            shots.append(shotOf(record, record->appleOrder().value_or(record->order())));
    }

    AuditInput input(project->primaryLocale(), locales, project->platform(), shots, {}, marketInput(store, project),
                     codeAuditInput(*project), now);
    input.downloadShare = downloadShare(project);
    input.devices = knownDevices(*project);
    return input;
}

std::optional<AuditInput::Market> marketInput(ProjectStore &store, ProjectRecord *project)
{
    const MarketState market = project->market();
    if (market.keywordSignals.isEmpty() && market.competitors.isEmpty())
        return std::nullopt;
    const QList<StoreApp> competitors = market.visibleCompetitors();
    const QString primary = project->primaryLocale();
    const QString ownText = QStringList{store.value(project, ListingFieldKey::name, primary),
                                        store.value(project, ListingFieldKey::subtitle, primary),
                                        store.value(project, ListingFieldKey::keywords, primary)}
                                .join(QLatin1Char(' '));

    QStringList names;
    for (const StoreApp &app : competitors)
        names.append(spacedWords(app.name));

    AuditInput::Market out;
    out.storefront = market.storefront;
    for (const KeywordSignal &signal : market.keywordSignals) {
        const QString term = spacedWords(signal.term);
        const auto rivals = std::count_if(names.begin(), names.end(), [&term](const QString &name) { return Text::contains(name, term); });
        out.terms.append(AuditInput::Market::Term{
            signal.term, signal.demand ? std::optional<int>(int(*signal.demand)) : std::nullopt, int(signal.competition),
            signal.yourRank ? std::optional<int>(int(*signal.yourRank)) : std::nullopt, int(rivals)});
    }
    out.competitorCount = int(competitors.size());
    for (const StoreApp &app : competitors)
        out.competitorScreenshotCounts.append(int(app.screenshotURLs.size()));
    for (const KeywordGaps::Gap &gap : KeywordGaps::find(competitors, ownText, appDescriptionText(store, project), 25))
        out.gaps.append(gap.term);
    return out;
}

QString appDescriptionText(ProjectStore &store, ProjectRecord *project)
{
    const QString description = store.value(project, ListingFieldKey::description, project->primaryLocale());
    if (Text::characterCount(description) > 39)
        return Text::prefix(description, 1500);
    return project->appStory().value_or(description);
}

std::optional<QHash<QString, double>> downloadShare(ProjectRecord *project)
{
    const AnalyticsCache::DownloadTotals downloads = project->analyticsDownloadTotals(28);
    if (downloads.total < 50)
        return std::nullopt;
    QHash<QString, double> shares;
    for (auto it = downloads.byTerritory.begin(); it != downloads.byTerritory.end(); ++it)
        shares.insert(it.key(), double(it.value()) / double(downloads.total));
    return shares;
}
