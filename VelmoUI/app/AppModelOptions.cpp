// Assistant options written into the draft, and the way from a finding to where it is fixed.
#include "app/AppModel.h"

#include "app/ImportMappings.h"
#include "app/MarketLink.h"

#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "VersionLocks.h"
#include "listing/FieldCatalog.h"
#include "text/Text.h"

namespace {

// Used on its own by writeOption, and by startVersionForOption behind "Started 2.1 on this
// computer. ", so it must read as a whole sentence in both places.
const QString nothingToChangeSentence =
    QStringLiteral("Nothing to change: your draft already reads like this option.");

} // namespace

void AppModel::setOptionMessage(const std::optional<QString> &message)
{
    assign(m_optionMessage, message, &AppModel::optionMessageChanged);
}

// The outcome is dropped here: the user learns it from the option message, or from
// optionNeedingVersionChanged when the option is parked.
void AppModel::applyOption(const NobiOption &option)
{
    writeOption(option);
}

std::optional<QString> AppModel::startVersionForOption(const QString &version)
{
    // An empty result here is the same as on success, so it tells the caller only that there is no
    // problem to show, not that a version was started.
    if (!m_optionNeedingVersion || !m_store || !m_project)
        return std::nullopt;
    // Copied because the member is reset below, and writeOption needs the option after that.
    const NobiOption parked = *m_optionNeedingVersion;
    // A refused version number returns before the reset, so the option stays parked and another
    // number can be tried.
    if (std::optional<QString> problem = startVersion(version))
        return problem;
    m_optionNeedingVersion.reset();
    Q_EMIT optionNeedingVersionChanged();
    // The planned version lifts the locks, so the option is written now.
    const QString started = QStringLiteral("Started ") + version + QStringLiteral(" on this computer");
    // writeOption has already set a message of its own when it wrote the option or found nothing
    // to change. The one set here replaces it, so that the started version is mentioned too.
    if (writeOption(parked) == OptionOutcome::written)
        setOptionMessage(started + QStringLiteral(" and applied the change. Nothing is in App Store Connect yet: push ")
                         + version + QStringLiteral(" from Updates when you're ready."));
    else
        setOptionMessage(started + QStringLiteral(". ") + nothingToChangeSentence);
    return std::nullopt;
}

// Works in two passes over the changes: the first looks only for locks, the second writes. An
// option is therefore parked whole or goes on to be written, and is never left half applied
// because of a lock.
AppModel::OptionOutcome AppModel::writeOption(const NobiOption &option)
{
    if (!m_store || !m_project || !option.isApplicable())
        return OptionOutcome::ignored;
    ProjectRecord *project = m_project;

    // Field names must match exactly; anything else is not a listing field and is left out.
    QList<std::pair<ListingFieldKey, QString>> changes;
    for (const NobiOption::Change &change : option.changes) {
        if (const std::optional<ListingFieldKey> key = fromRaw<ListingFieldKey>(change.field))
            changes.append({*key, change.value});
    }
    // One locked field is enough: with three changes of which the last is locked, the first two
    // are not written either. If no field name was recognised the list is empty, nothing is
    // locked, and the option ends as unchanged.
    for (const auto &[key, value] : std::as_const(changes)) {
        if (VersionLocks::lockReason(*project, key)) {
            // The whole option is kept, replacing one parked earlier, until startVersionForOption
            // takes it up. No message is set on this path; the signal alone reports it.
            m_optionNeedingVersion = option;
            Q_EMIT optionNeedingVersionChanged();
            return OptionOutcome::parked;
        }
    }

    // Options go to the primary locale only. The listing is switched to it first, even if every
    // value then turns out to be equal.
    const QString locale = project->primaryLocale();
    setListingLocale(locale);
    bool wrote = false;
    for (const auto &[key, value] : std::as_const(changes)) {
        // An equal value makes no edit and does not count as written. With two changes of which
        // one is equal, there is one edit and the outcome is written.
        if (Text::equal(m_store->value(project, key, locale), value))
            continue;
        m_store->edit(value, key, project, locale, QStringLiteral("nobi"), QStringLiteral("Nobi option: ") + option.title);
        wrote = true;
        if (FieldCatalog::spec(key).isURL)
            Q_EMIT urlCheckRequested(value);
    }
    // An option that writes nothing is not reported as applied.
    if (!wrote) {
        setOptionMessage(nothingToChangeSentence);
        return OptionOutcome::unchanged;
    }
    // The set of applied options is changed in a copy and handed back through setThread rather
    // than altered in place. Without a thread the draft has still been written.
    if (m_thread) {
        NobiThread thread = *m_thread;
        thread.applied.insert(option.id());
        setThread(thread);
    }
    setOptionMessage(QStringLiteral("Applied to your draft. Review it in Preview & apply before it goes to Apple."));
    return OptionOutcome::written;
}

// Each kind of target selects what to show, such as locale, focus or tab, before it changes the
// screen. A finding without a target leads nowhere and changes nothing.
void AppModel::openFix(const Finding &finding, bool withAssistant)
{
    if (!finding.target)
        return;
    const EditTarget &target = *finding.target;
    switch (target.kind()) {
    case EditTarget::Kind::field: {
        const QString field = rawValue(target.fieldKey());
        if (m_project) {
            // Without a project the listing screen still opens at the field; only the locale
            // change and the fix request are left out. The assistant is asked for only when the
            // finding targets a text field.
            setListingLocale(m_project->primaryLocale());
            Q_EMIT fixRequested(field, finding, withAssistant && targetsTextField(finding));
        }
        setListingFocus(field);
        setScreen(Screen::listing);
        return;
    }
    case EditTarget::Kind::locale: {
        if (m_project) {
            for (LocaleRecord *locale : m_project->locales()) {
                if (locale->code() == target.localeCode()) {
                    setListingLocale(locale->code());
                    // The finding concerns the language as a whole, so a field focused earlier
                    // must not stay selected.
                    setListingFocus(QString());
                    setScreen(Screen::listing);
                    return;
                }
            }
        }
        // Reached when the project has no such locale, or when there is no project: the languages
        // screen opens instead.
        navigate(Screen::languages);
        return;
    }
    case EditTarget::Kind::screenshots:
        setScreen(Screen::screenshots);
        // The label is compared word for word, so rewording it where findings are made would stop
        // the flow from opening. While the project is locked until its next version, only the
        // screen is shown.
        if (finding.fixLabel == QStringLiteral("Design with Nobi")
            && !(m_project && VersionLocks::isLockedUntilNextVersion(*m_project)))
            setFlow(AssistantFlow::create);
        return;
    case EditTarget::Kind::keywordResearch: {
        // "D-gaps" opens tab 1 and every other keyword finding tab 0. The tab is chosen before
        // navigating, and left alone if it is already the right one.
        const int tab = finding.id == QLatin1String("D-gaps") ? 1 : 0;
        if (m_services.market && m_services.market->keywordsTab() != tab)
            m_services.market->setKeywordsTab(tab);
        navigate(Screen::keywords);
        return;
    }
    case EditTarget::Kind::code:
        navigate(Screen::code);
        return;
    }
}
