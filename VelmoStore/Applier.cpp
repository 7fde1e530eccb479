#include "Applier.h"

#include "Importer.h"
#include "LocaleRecord.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "StagedWrite.h"
#include "listing/FieldCatalog.h"
#include "text/Text.h"

#include "ASCCategory.h"

#include <QSet>

#include <algorithm>

// Every request's arguments are prepared in statements of their own before it is awaited (GCC 12
// mishandles some temporaries that live across a suspension).

namespace {

using Case = PendingChange::Kind::Case;
using State = Applier::Step::State;

const QString appliedLabel = QStringLiteral("Applied to App Store Connect");
constexpr int screenshotSetLimit = 10;

bool isField(const PendingChange &change, ListingFieldKey key)
{
    return change.kind.kindCase() == Case::field && change.kind.fieldKey() == key;
}

QString setKey(const ScreenshotRecord *shot)
{
    return shot->localeCode() + QLatin1Char('|') + shot->displayType();
}

ScreenshotRecord *findScreenshot(ProjectRecord *project, const QUuid &id)
{
    for (ScreenshotRecord *shot : project->screenshots()) {
        if (shot->id() == id)
            return shot;
    }
    return nullptr;
}

} // namespace

// The state one call of apply() shares between its phases.
struct Applier::Run {
    ProjectRecord *project = nullptr;
    QList<PendingChange> worked;
    QList<Step> steps;
    Progress progress;

    void setState(const QString &id, const State &state) { Applier::setState(steps, id, state, progress); }
    [[nodiscard]] State stateOf(const QString &id) const
    {
        for (const Step &step : steps) {
            if (Text::equal(step.id, id))
                return step.state;
        }
        return State::pending();
    }
};

bool Applier::Report::succeeded() const
{
    if (!mismatches.isEmpty())
        return false;
    return std::none_of(steps.cbegin(), steps.cend(), [](const Step &step) {
        const State::Case c = step.state.stateCase();
        return c == State::Case::failed || c == State::Case::pending || c == State::Case::running;
    });
}

Applier::Applier(ProjectStore &store, const ClientFactory &makeClient, std::optional<MediaVault> vault,
                 SecureStore &secrets, Sleeper *sleeper)
    : m_store(store), m_client(makeClient()), m_vault(std::move(vault)), m_secrets(secrets), m_sleeper(sleeper)
{
}

Applier::~Applier() = default;

Applier::ClientFactory Applier::clientFactory(const ASCCredentials &credentials, QNetworkAccessManager *session,
                                              const QUrl &base, const Clock *clock)
{
    return [credentials, session, base, clock] {
        auto client = std::make_unique<ASCClient>(credentials, session, base);
        client->setClock(clock);
        return client;
    };
}

Applier::Step Applier::makeStep(const PendingChange &change)
{
    Step step;
    step.id = change.id;
    step.label = change.locale ? *change.locale + QStringLiteral(" · ") + change.label : change.label;
    step.destination = change.destination;
    step.state = change.lockedReason ? State::skipped(*change.lockedReason) : State::pending();
    return step;
}

void Applier::setState(QList<Step> &steps, const QString &id, const Step::State &state, const Progress &progress)
{
    for (Step &step : steps) {
        if (Text::equal(step.id, id)) {
            step.state = state;
            break;
        }
    }
    if (progress)
        progress(steps);
}

QString Applier::failureText(const ASCError &error, const QString &fallback)
{
    const QString sentence = error.errorDescription();
    return sentence.isEmpty() ? fallback : sentence;
}

Applier::Step::State Applier::failure(const ASCError &error, const QString &fallback)
{
    const QString text = failureText(error, fallback);
    return error.code() == ASCError::Code::offline ? State::unreached(text) : State::failed(text);
}

QString Applier::attributeKey(ListingFieldKey key)
{
    switch (key) {
    case ListingFieldKey::supportURL:
        return QStringLiteral("supportUrl");
    case ListingFieldKey::privacyPolicyURL:
        return QStringLiteral("privacyPolicyUrl");
    case ListingFieldKey::marketingURL:
        return QStringLiteral("marketingUrl");
    case ListingFieldKey::name:
    case ListingFieldKey::subtitle:
    case ListingFieldKey::keywords:
    case ListingFieldKey::category:
    case ListingFieldKey::promotionalText:
    case ListingFieldKey::description:
    case ListingFieldKey::whatsNew:
    case ListingFieldKey::copyright:
        return rawValue(key);
    }
    return rawValue(key);
}

Writer::Attributes Applier::versionLocalizationAttributes(const QMap<QString, QString> &values)
{
    Writer::Attributes attributes;
    for (ListingFieldKey key : {ListingFieldKey::description, ListingFieldKey::keywords, ListingFieldKey::promotionalText,
                                ListingFieldKey::whatsNew, ListingFieldKey::supportURL, ListingFieldKey::marketingURL}) {
        const QString text = values.value(rawValue(key));
        if (!text.isEmpty())
            attributes.insert(attributeKey(key), text);
    }
    return attributes;
}

Writer::Attributes Applier::infoLocalizationAttributes(const QMap<QString, QString> &values, const QString &fallbackName)
{
    Writer::Attributes attributes;
    const QString name = values.value(rawValue(ListingFieldKey::name));
    attributes.insert(attributeKey(ListingFieldKey::name), name.isEmpty() ? fallbackName : name);
    for (ListingFieldKey key : {ListingFieldKey::subtitle, ListingFieldKey::privacyPolicyURL}) {
        const QString text = values.value(rawValue(key));
        if (!text.isEmpty())
            attributes.insert(attributeKey(key), text);
    }
    return attributes;
}

QString Applier::waitingForLocale(const QString &code)
{
    return QStringLiteral("Waiting for ") + code + QStringLiteral(" to be added to App Store Connect (see “Add ") + code
        + QStringLiteral("”)");
}

QCoro::Task<Applier::Report> Applier::apply(QList<PendingChange> changes, ProjectRecord *project, Progress progress)
{
    Run run;
    run.project = project;
    run.progress = std::move(progress);
    for (const PendingChange &change : changes) {
        run.steps.append(makeStep(change));
        if (!change.lockedReason)
            run.worked.append(change);
    }
    if (run.progress)
        run.progress(run.steps);
    if (!project)
        co_return Report{run.steps, {}};

    Writer writer(*m_client, m_sleeper);
    co_await refreshAppInfo(run, writer);
    co_await addNewLocales(run, writer);
    co_await writeLocalizedFields(run, writer);
    co_await writeProjectFields(run, writer);
    co_await sendStagedWrites(run, writer);
    co_await sendScreenshots(run, writer);
    co_await reorderScreenshots(run, writer);

    // Whatever the phases could not work ends with a reason rather than as if still to come.
    for (const PendingChange &change : std::as_const(run.worked)) {
        if (run.stateOf(change.id).stateCase() == State::Case::pending)
            run.setState(change.id, State::skipped(QStringLiteral("Nothing could be sent for this change")));
    }

    Report report;
    report.mismatches = co_await readBack(run);
    report.steps = run.steps;
    co_return report;
}

QCoro::Task<> Applier::refreshAppInfo(Run &run, Writer &writer)
{
    const std::optional<QString> appID = run.project->ascAppID();
    if (!appID)
        co_return;
    const QString id = *appID;
    const std::optional<QString> editable = co_await writer.editableAppInfoID(id);
    if (editable && editable != run.project->ascAppInfoID()) {
        run.project->setAscAppInfoID(editable);
        m_store.save();
    }
}

QCoro::Task<> Applier::addNewLocales(Run &run, Writer &writer)
{
    for (const PendingChange &change : std::as_const(run.worked)) {
        if (change.kind.kindCase() != Case::newLocale)
            continue;
        LocaleRecord *locale = change.locale ? m_store.locale(run.project, *change.locale) : nullptr;
        if (!locale) {
            run.setState(change.id, State::skipped(QStringLiteral("This locale is no longer in the project")));
            continue;
        }
        const std::optional<QString> versionID = run.project->ascVersionID();
        const std::optional<QString> appInfoID = run.project->ascAppInfoID();
        // A side the locale already has needs no parent.
        if (!versionID && !locale->versionLocalizationID()) {
            run.setState(change.id, State::skipped(QStringLiteral("No App Store version to add the locale to")));
            continue;
        }
        if (!appInfoID && !locale->infoLocalizationID()) {
            run.setState(change.id, State::skipped(QStringLiteral("No app information to add the locale to")));
            continue;
        }
        run.setState(change.id, State::running());
        const QString code = locale->code();
        const QString noID = QStringLiteral("App Store Connect returned no localization id");

        if (!locale->versionLocalizationID()) {
            const QString parent = versionID.value_or(QString());
            // Each call in these loops is started in a statement of its own and then awaited: GCC 12
            // at -O2 mishandles a call's by-value arguments awaited inside a loop.
            auto finding = writer.versionLocalizations(parent, code);
            const std::optional<QString> found = co_await finding;
            locale->setVersionLocalizationID(found);
        }
        if (!locale->versionLocalizationID()) {
            const QString parent = versionID.value_or(QString());
            const Writer::Attributes attributes = versionLocalizationAttributes(locale->values());
            auto creating = writer.createVersionLocalization(parent, code, attributes);
            const auto created = co_await creating;
            if (created && created.value())
                locale->setVersionLocalizationID(created.value());
            if (!created || !created.value()) {
                m_store.save();
                run.setState(change.id, created ? State::failed(noID) : failure(created.error(), QStringLiteral("Failed")));
                continue;
            }
        }

        if (!locale->infoLocalizationID()) {
            const QString parent = appInfoID.value_or(QString());
            auto finding = writer.infoLocalizations(parent, code);
            const std::optional<QString> found = co_await finding;
            locale->setInfoLocalizationID(found);
        }
        if (!locale->infoLocalizationID()) {
            const QString parent = appInfoID.value_or(QString());
            const Writer::Attributes attributes = infoLocalizationAttributes(locale->values(), run.project->name());
            auto creating = writer.createInfoLocalization(parent, code, attributes);
            const auto created = co_await creating;
            if (created && created.value())
                locale->setInfoLocalizationID(created.value());
            if (!created || !created.value()) {
                m_store.save();
                run.setState(change.id, created ? State::failed(noID) : failure(created.error(), QStringLiteral("Failed")));
                continue;
            }
        }
        m_store.save();
        run.setState(change.id, State::done());
    }
}

QCoro::Task<> Applier::writeLocalizedFields(Run &run, Writer &writer)
{
    QStringList codes;
    for (const PendingChange &change : std::as_const(run.worked)) {
        if (change.kind.kindCase() == Case::field && change.locale && !codes.contains(*change.locale))
            codes.append(*change.locale);
    }
    std::sort(codes.begin(), codes.end(),
              [](const QString &a, const QString &b) { return Text::compareCodePoints(a, b) < 0; });

    for (const QString &code : std::as_const(codes)) {
        QList<PendingChange> ofLocale;
        for (const PendingChange &change : std::as_const(run.worked)) {
            if (change.kind.kindCase() == Case::field && change.locale == code)
                ofLocale.append(change);
        }
        LocaleRecord *locale = m_store.locale(run.project, code);
        if (!locale) {
            for (const PendingChange &change : std::as_const(ofLocale))
                run.setState(change.id, State::skipped(QStringLiteral("This locale is no longer in the project")));
            continue;
        }
        for (const FieldResource resource : {FieldResource::versionLocalization, FieldResource::appInfoLocalization}) {
            QList<PendingChange> group;
            Writer::Attributes attributes;
            for (const PendingChange &change : std::as_const(ofLocale)) {
                if (FieldCatalog::spec(change.kind.fieldKey()).resource != resource)
                    continue;
                group.append(change);
                attributes.insert(attributeKey(change.kind.fieldKey()), change.after);
            }
            if (group.isEmpty())
                continue;
            for (const PendingChange &change : std::as_const(group))
                run.setState(change.id, State::running());

            const bool version = resource == FieldResource::versionLocalization;
            const std::optional<QString> localizationID =
                version ? locale->versionLocalizationID() : locale->infoLocalizationID();
            State outcome = State::done();
            if (!localizationID) {
                outcome = State::skipped(waitingForLocale(code));
            } else {
                // Started before it is awaited: GCC 12 frees a conditional's co_await result too early.
                const QString id = *localizationID;
                auto sending = version ? writer.updateVersionLocalization(id, attributes)
                                       : writer.updateInfoLocalization(id, attributes);
                const ASCResult<void> sent = co_await sending;
                if (!sent)
                    outcome = failure(sent.error(), QStringLiteral("Failed"));
            }
            for (const PendingChange &change : std::as_const(group))
                run.setState(change.id, outcome);
        }
        // Category and copyright carry no locale; a change that names one with a locale has no
        // localization to go to.
        for (const PendingChange &change : std::as_const(ofLocale)) {
            const FieldResource resource = FieldCatalog::spec(change.kind.fieldKey()).resource;
            if (resource != FieldResource::versionLocalization && resource != FieldResource::appInfoLocalization)
                run.setState(change.id, State::skipped(QStringLiteral("This field isn't kept per locale")));
        }
    }
}

QCoro::Task<> Applier::writeProjectFields(Run &run, Writer &writer)
{
    for (const PendingChange &change : std::as_const(run.worked)) {
        if (change.kind.kindCase() != Case::field || change.locale)
            continue;
        ProjectRecord *project = run.project;
        if (isField(change, ListingFieldKey::category)) {
            const std::optional<QString> appInfoID = project->ascAppInfoID();
            if (!appInfoID) {
                run.setState(change.id, State::skipped(QStringLiteral("No app information on App Store Connect to hold the categories")));
                continue;
            }
            run.setState(change.id, State::running());
            const QString id = *appInfoID;
            const std::optional<QString> primary =
                project->primaryCategory() ? std::optional(ASCCategory::id(*project->primaryCategory())) : std::nullopt;
            const std::optional<QString> secondary =
                project->secondaryCategory() ? std::optional(ASCCategory::id(*project->secondaryCategory())) : std::nullopt;
            auto sending = writer.updateCategories(id, primary, secondary);
            const ASCResult<void> sent = co_await sending;
            run.setState(change.id, sent ? State::done() : failure(sent.error(), QStringLiteral("Failed")));
        } else if (isField(change, ListingFieldKey::copyright)) {
            const std::optional<QString> versionID = project->ascVersionID();
            if (!versionID) {
                run.setState(change.id, State::skipped(QStringLiteral("No App Store version on App Store Connect to hold the copyright")));
                continue;
            }
            run.setState(change.id, State::running());
            const QString id = *versionID;
            const QString copyright = project->copyright();
            auto sending = writer.updateCopyright(id, copyright);
            const ASCResult<void> sent = co_await sending;
            run.setState(change.id, sent ? State::done() : failure(sent.error(), QStringLiteral("Failed")));
        } else {
            run.setState(change.id, State::skipped(QStringLiteral("This field belongs to a locale")));
        }
    }
}

QCoro::Task<> Applier::sendStagedWrites(Run &run, Writer &writer)
{
    for (const PendingChange &change : std::as_const(run.worked)) {
        if (change.kind.kindCase() != Case::staged)
            continue;
        const QString writeID = change.kind.stagedWriteID();
        const std::optional<StagedWrite> write = StagedWrite::find(*run.project, writeID);
        if (!write) {
            run.setState(change.id, State::failed(QStringLiteral("No longer saved on this computer")));
            continue;
        }
        run.setState(change.id, State::running());
        const StagedWrite found = *write;
        auto applying = StagedWrite::apply(found, writer, *run.project, m_secrets);
        const ASCResult<void> sent = co_await applying;
        if (sent) {
            m_store.removeStagedWrite(writeID, run.project);
            run.setState(change.id, State::done());
        } else {
            run.setState(change.id, failure(sent.error(), QStringLiteral("Failed")));
        }
    }
}

QCoro::Task<> Applier::sendScreenshots(Run &run, Writer &writer)
{
    const QString failed = QStringLiteral("Failed");
    ProjectRecord *project = run.project;

    // The screenshots to upload, and the first deletion change of each screenshot.
    QList<ScreenshotRecord *> uploads;
    QMap<QUuid, QString> deletionChange;
    for (const PendingChange &change : std::as_const(run.worked)) {
        if (change.kind.kindCase() == Case::uploadScreenshot) {
            if (ScreenshotRecord *shot = findScreenshot(project, change.kind.screenshotID()))
                uploads.append(shot);
        } else if (change.kind.kindCase() == Case::deleteScreenshot && !deletionChange.contains(change.kind.screenshotID())) {
            deletionChange.insert(change.kind.screenshotID(), change.id);
        }
    }

    // Deletions that make room in a set the uploads would take past its limit.
    QSet<QUuid> roomMade;
    QStringList keys;
    for (const ScreenshotRecord *shot : std::as_const(uploads)) {
        if (!keys.contains(setKey(shot)))
            keys.append(setKey(shot));
    }
    for (const QString &key : std::as_const(keys)) {
        QList<ScreenshotRecord *> existing;
        for (ScreenshotRecord *shot : project->screenshots()) {
            if (setKey(shot) == key && shot->ascID())
                existing.append(shot);
        }
        if (existing.isEmpty())
            continue;
        const auto incoming = std::count_if(uploads.cbegin(), uploads.cend(),
                                            [&](const ScreenshotRecord *shot) { return setKey(shot) == key; });
        qsizetype excess = incoming + existing.size() - screenshotSetLimit;
        for (ScreenshotRecord *shot : std::as_const(existing)) {
            if (excess < 1 || !shot->removeOnApply() || !deletionChange.contains(shot->id()) || !shot->ascID())
                continue;
            const QString changeID = deletionChange.value(shot->id());
            run.setState(changeID, State::running());
            const QString ascID = *shot->ascID();
            auto deleting = writer.deleteScreenshot(ascID);
            const ASCResult<void> deleted = co_await deleting;
            if (deleted) {
                run.setState(changeID, State::done());
                roomMade.insert(shot->id());
                --excess;
            } else {
                run.setState(changeID, failure(deleted.error(), failed));
            }
        }
    }

    // Uploads from the vault, in change order.
    for (const PendingChange &change : std::as_const(run.worked)) {
        if (change.kind.kindCase() != Case::uploadScreenshot)
            continue;
        ScreenshotRecord *shot = findScreenshot(project, change.kind.screenshotID());
        LocaleRecord *locale = shot ? m_store.locale(project, shot->localeCode()) : nullptr;
        const std::optional<QString> owner = locale ? locale->versionLocalizationID() : std::nullopt;
        const std::optional<QString> path = shot ? shot->originalPath() : std::nullopt;
        std::optional<QByteArray> bytes;
        if (owner && path && m_vault) {
            if (auto read = m_vault->read(*path))
                bytes = std::move(read).value();
        }
        if (!bytes) {
            run.setState(change.id, State::failed(QStringLiteral("Missing localization or file")));
            continue;
        }
        run.setState(change.id, State::running());
        std::optional<QString> existingSetID;
        for (const ScreenshotRecord *other : project->screenshots()) {
            if (other->ascID() && setKey(other) == setKey(shot)) {
                existingSetID = other->setID();
                break;
            }
        }
        const QString ownerID = *owner;
        const QString displayType = shot->displayType();
        auto ensuring = writer.ensureScreenshotSet(ownerID, displayType, existingSetID,
                                                   QStringLiteral("appStoreVersionLocalization"),
                                                   QStringLiteral("appStoreVersionLocalizations"));
        const auto set = co_await ensuring;
        if (!set) {
            run.setState(change.id, failure(set.error(), QStringLiteral("Upload failed")));
            continue;
        }
        const QString setID = set.value();
        const QString fileName = shot->fileName().value_or(QStringLiteral("screenshot.png"));
        const AssetFile file(std::move(*bytes));
        bytes.reset();
        auto uploading = writer.uploadScreenshot(file, fileName, setID, [](Writer::UploadStage) {});
        const auto uploaded = co_await uploading;
        if (!uploaded) {
            run.setState(change.id, failure(uploaded.error(), QStringLiteral("Upload failed")));
            continue;
        }
        shot->setAscID(uploaded.value());
        shot->setSetID(setID);
        m_store.save();
        run.setState(change.id, State::done());
    }

    // The remaining deletions; a set whose new screenshot did not upload keeps its old ones.
    for (const PendingChange &change : std::as_const(run.worked)) {
        if (change.kind.kindCase() != Case::deleteScreenshot || roomMade.contains(change.kind.screenshotID()))
            continue;
        ScreenshotRecord *shot = findScreenshot(project, change.kind.screenshotID());
        if (!shot) {
            run.setState(change.id, State::skipped(QStringLiteral("This screenshot is no longer in the project")));
            continue;
        }
        if (!shot->ascID()) {
            run.setState(change.id, State::skipped(QStringLiteral("This screenshot isn't on App Store Connect")));
            continue;
        }
        bool heldBack = false;
        for (const PendingChange &upload : std::as_const(run.worked)) {
            if (upload.kind.kindCase() != Case::uploadScreenshot)
                continue;
            const ScreenshotRecord *newShot = findScreenshot(project, upload.kind.screenshotID());
            if (newShot && setKey(newShot) == setKey(shot)
                && run.stateOf(upload.id).stateCase() == State::Case::failed) {
                heldBack = true;
                break;
            }
        }
        if (heldBack) {
            run.setState(change.id, State::failed(QStringLiteral("Kept: a new screenshot for this set didn't upload")));
            continue;
        }
        run.setState(change.id, State::running());
        const QString ascID = *shot->ascID();
        auto deleting = writer.deleteScreenshot(ascID);
        const ASCResult<void> deleted = co_await deleting;
        run.setState(change.id, deleted ? State::done() : failure(deleted.error(), failed));
    }
}

QCoro::Task<> Applier::reorderScreenshots(Run &run, Writer &writer)
{
    for (const PendingChange &change : std::as_const(run.worked)) {
        if (change.kind.kindCase() != Case::reorderScreenshots)
            continue;
        run.setState(change.id, State::running());
        const QString setID = change.kind.setID();
        QList<ScreenshotRecord *> kept;
        for (ScreenshotRecord *shot : run.project->screenshots()) {
            if (shot->setID() == setID && shot->ascID() && !shot->removeOnApply())
                kept.append(shot);
        }
        std::stable_sort(kept.begin(), kept.end(),
                         [](const ScreenshotRecord *a, const ScreenshotRecord *b) { return a->order() < b->order(); });
        QStringList ids;
        for (const ScreenshotRecord *shot : std::as_const(kept))
            ids.append(*shot->ascID());
        auto sending = writer.reorderScreenshots(setID, ids);
        const ASCResult<void> sent = co_await sending;
        run.setState(change.id, sent ? State::done() : failure(sent.error(), QStringLiteral("Failed")));
    }
}

QCoro::Task<QStringList> Applier::readBack(Run &run)
{
    const std::optional<QString> appID = run.project->ascAppID();
    if (!appID)
        co_return QStringList();
    Importer importer(*m_client, &m_store.clock());
    const QString id = *appID;
    Importer::Progress ignored = [](Importer::Stage) {};
    const ASCResult<ImportedListing> listing = co_await importer.run(id, std::move(ignored));
    if (!listing)
        co_return QStringList{QStringLiteral("Couldn't read App Store Connect back: ") + listing.error().errorDescription()};

    // Into the project that was applied, even when another project holds the same app.
    m_store.applyImport(listing.value(), appliedLabel, QStringLiteral("applied"), run.project);
    const std::optional<ListingSnapshot> readBack = baselineSnapshot(run.project);

    QStringList mismatches;
    for (const PendingChange &change : std::as_const(run.worked)) {
        if (change.kind.kindCase() != Case::field || !change.locale)
            continue;
        if (run.stateOf(change.id).stateCase() != State::Case::done)
            continue;
        const QString held =
            readBack ? readBack->locales.value(*change.locale).value(rawValue(change.kind.fieldKey())) : QString();
        if (!Text::equal(held, change.after))
            mismatches.append(*change.locale + QLatin1Char(' ') + change.label + QStringLiteral(": Apple has “") + held
                              + QStringLiteral("”"));
    }
    co_return mismatches;
}
