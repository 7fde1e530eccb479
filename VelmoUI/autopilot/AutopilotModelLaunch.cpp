// The step bodies of a launch run against the application: its account and assistant, the
// market research, the full audit and the version planning.
#include "autopilot/AutopilotModel.h"

#include "ASCClient.h"
#include "Devices.h"
#include "NobiClient.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "VersionLocks.h"
#include "Writer.h"
#include "app/AccountService.h"
#include "app/AppModel.h"
#include "app/AssistantLink.h"
#include "app/ConnectionLink.h"
#include "audit/Scorecard.h"
#include "drawer/AssistantModel.h"
#include "listing/VersionNumber.h"
#include "market/MarketModel.h"
#include "release/UpdatesModel.h"
#include "text/Phrase.h"

namespace {

using StepResult = AutopilotModel::StepResult;

using Autopilot::detail;
using Autopilot::failed;

// Gathers the project state that the launch's step titles depend on. planHasNewProducts is not set
// here, because it comes from the launch's own plan; forApp adds it once the model exists.
Autopilot::TitleFacts titleFacts(ProjectRecord *project)
{
    // Callers pass a QPointer that turns null when the project is destroyed, so a late call gets
    // default facts instead of a dangling read.
    if (!project)
        return {};
    const QList<DeviceFamily> families = projectDevices(*project).families;
    // The first device family decides the platform, and a project with no families falls back to
    // index 0. AutopilotReviewModel::screenshotsTitle picks its platform by the same rule.
    return {.lockedUntilNextVersion = VersionLocks::isLockedUntilNextVersion(*project),
            .hasUnpushedVersion = VersionLocks::hasUnpushedVersion(*project),
            .workingVersion = VersionLocks::workingVersion(*project),
            .platformIndex = families.isEmpty() ? 0 : int(families.first()),
            .hasStoredCommercePlan = project->commercePlanData().has_value()};
}

// The age step reports this text as a finished step's detail, not as a failure, both when the
// project has no app info ID and when the declaration comes back empty.
const QString noQuestionnaire = QStringLiteral("No questionnaire found; answer it in Availability & rating.");

// A body that writes to App Store Connect at once: the connection's client and a writer over it,
// or the failure that stands in for them.
template<typename Write>
AutopilotModel::Body writerBody(QPointer<AppModel> app, QPointer<ProjectRecord> project, Write write)
{
    // Everything is looked up when the step runs, not when the launch is set up, so a connection
    // made in between is picked up. The captures live in this lambda object and not in the
    // coroutine frame, so the stored Body has to outlive its run.
    return [app, project, write]() -> QCoro::Task<StepResult> {
        ConnectionLink *connection = app ? app->connection() : nullptr;
        std::unique_ptr<ASCClient> client = connection ? connection->client() : nullptr;
        // This check lets the write callbacks dereference ascAppID() at their start without
        // testing it again. A callback receives the project as a raw pointer, which no longer
        // turns null if the record goes away during a later wait.
        if (!client || !project || !project->ascAppID())
            co_return failed(QStringLiteral("Connect App Store Connect and import the app first."));
        // The writer works on a reference to the client, and both are locals of this coroutine.
        // Awaiting the write here, rather than handing its task back to the caller, keeps them
        // alive until the last request has finished.
        Writer writer(*client);
        StepResult result = co_await write(writer, project);
        co_return result;
    };
}

// Turns an App Store Connect error into a failed step carrying the error's own description.
StepResult writeFailed(const ASCError &error) { return failed(error.errorDescription()); }

} // namespace

// Builds a launch bound to the project that is open now: the pointer is taken once, so switching
// projects in the application later does not redirect this launch. The callbacks hold QPointers
// because they can run after the application model or the project is gone, and each tests its
// pointers before use. The step bodies are added after construction, since several need a pointer
// to the model itself.
std::unique_ptr<AutopilotModel> AutopilotModel::forApp(AppModel &app)
{
    QPointer<AppModel> appPointer(&app);
    QPointer<ProjectRecord> project = app.project();
    Services services;
    services.store = app.store();
    services.signedIn = [appPointer] {
        return appPointer && appPointer->services().assistant && appPointer->services().assistant->hasSession();
    };
    services.showSignIn = [appPointer] {
        if (appPointer)
            appPointer->setShowSignIn(true);
    };
    services.titleFacts = [project] { return titleFacts(project); };
    // An empty optional means nothing blocks the push. The client is created only to learn whether
    // one can be had and is dropped at once; writerBody tests the same conditions again for its
    // steps, as the connection may change after this answer.
    services.pushBlocker = [appPointer, project]() -> std::optional<QString> {
        ConnectionLink *connection = appPointer ? appPointer->connection() : nullptr;
        if (!connection || !connection->client() || !project || !project->ascAppID())
            return QStringLiteral("Connect App Store Connect and import the app first.");
        return std::nullopt;
    };
    // Without a connection or a project this finishes quietly, with no error for the caller to
    // handle.
    services.reimport = [appPointer, project]() -> QCoro::Task<> {
        if (ConnectionLink *connection = appPointer ? appPointer->connection() : nullptr; connection && project)
            co_await connection->reimportAndWait(project);
    };
    auto model = std::make_unique<AutopilotModel>(services, project);
    // A weak pointer, because the lambdas that capture it are stored inside the model itself. An
    // owning pointer there would form a cycle and the model would never be destroyed.
    QPointer<AutopilotModel> launch = model.get();
    // Replaces the callback given to the constructor, which could not know the model yet. This one
    // adds whether the plan holds at least one product that is not kept from before: a plan of two
    // kept products gives false, and one further new product makes it true.
    model->m_services.titleFacts = [project, launch] {
        Autopilot::TitleFacts facts = titleFacts(project);
        if (launch && launch->plan()) {
            const QList<PlanResult::Product> &products = launch->plan()->products;
            facts.planHasNewProducts = std::any_of(products.cbegin(), products.cend(),
                                                   [](const PlanResult::Product &product) { return !product.keepExisting; });
        }
        return facts;
    };
    QMap<QString, Body> &bodies = model->m_services.buildBodies;

    // Prepares the version locally, with three outcomes. A locked project gets a patch bump, an
    // unlocked one with an App Store Connect app keeps its version, and one without such an app is
    // treated as a first version. Either refusal, from the bump or from startVersion, ends the
    // step as failed with the refusal's text.
    bodies.insert(QStringLiteral("version"), [appPointer, project]() -> QCoro::Task<StepResult> {
        if (!appPointer || !project)
            co_return failed(QStringLiteral("The project is no longer open."));
        if (VersionLocks::isLockedUntilNextVersion(*project)) {
            const VersionNumber::Bump next = VersionNumber::bump(project->version(), VersionNumber::Kind::patch);
            if (next.refusal)
                co_return failed(*next.refusal);
            if (const std::optional<QString> refusal = UpdatesModel::startVersion(*appPointer, next.version))
                co_return failed(*refusal);
            // The working version is read only after startVersion has succeeded, so the text names
            // the version now stored in the project rather than the one that was asked for.
            co_return detail(QStringLiteral("Started ") + VersionLocks::workingVersion(*project) +
                             QStringLiteral(" on this computer (patch). Nothing is in App Store Connect yet."));
        }
        if (project->ascAppID())
            co_return detail(project->version() + QStringLiteral(" is already being prepared."));
        co_return detail(QStringLiteral("A new app: the listing is drafted for its first version."));
    });

    // Opens the assistant session that later steps, such as the audit, pass along by its ID.
    bodies.insert(QStringLiteral("session"), [appPointer, launch]() -> QCoro::Task<StepResult> {
        if (!appPointer || !launch)
            co_return failed(QStringLiteral("The project is no longer open."));
        const AutopilotSettings start = launch->settings();
        // A launch that already has a session keeps it, so running the step again starts no second
        // one.
        if (start.sessionID)
            co_return detail(Autopilot::coverText(start));
        AssistantLink *assistant = appPointer->services().assistant;
        if (!assistant)
            co_return failed(AccountService::missingSentence);
        QString scope = Autopilot::scopeKind(start);
        const auto started = co_await assistant->nobi().startAutopilot(start.sessionKey, std::move(scope));
        // The model may have been destroyed while the request was under way, so the pointer is
        // tested again before anything is stored through it.
        if (!launch)
            co_return failed(QStringLiteral("The project is no longer open."));
        if (!started) {
            // The error goes two ways: the application model handles it as a whole, and the step
            // still fails with its message.
            if (appPointer)
                appPointer->handleNobiError(started.error());
            co_return failed(Autopilot::nobiMessage(started.error()));
        }
        // The settings are read afresh instead of reusing the copy taken before the request.
        // Writing that older copy back would undo whatever was changed while the request ran.
        AutopilotSettings settings = launch->settings();
        settings.sessionID = started->result.sessionID;
        launch->setSettings(settings);
        launch->saveSettings();
        co_return detail(Autopilot::coverText(settings));
    });

    // A missing market model gives a zero count and not a failure, so this research does not fail
    // the launch for lack of one.
    bodies.insert(QStringLiteral("keywords"), [appPointer]() -> QCoro::Task<StepResult> {
        QPointer<MarketModel> market = appPointer ? appPointer->market() : nullptr;
        if (!market)
            co_return detail(QStringLiteral("0 terms checked · 0 similar apps"));
        // The similar-app search starts only after the keyword research has finished. The counts
        // are then read from one copy of the state, so both belong to the same moment.
        QStringList terms = market->seedTerms();
        co_await market->researchKeywords(std::move(terms));
        if (market.isNull())
            co_return detail(QStringLiteral("0 terms checked · 0 similar apps"));
        co_await market->findSimilar();
        const MarketState state = market->state();
        co_return detail(Phrase::counted(state.keywordSignals.size(), u"term") + QStringLiteral(" checked · ") +
                         Phrase::counted(state.competitors.size(), u"similar app"));
    });

    bodies.insert(QStringLiteral("audit"), [appPointer, launch, project]() -> QCoro::Task<StepResult> {
        if (!appPointer || !launch || !project)
            co_return failed(QStringLiteral("The project is no longer open."));
        // The assistant model is a local of the coroutine, so it lives exactly as long as this
        // step. Its outcome is not returned by the awaited call but read from fullAuditError()
        // afterwards.
        AssistantModel assistant(appPointer);
        co_await assistant.runFullAudit(launch->settings().sessionID, false);
        if (const std::optional<QString> error = assistant.fullAuditError())
            co_return failed(*error);
        // The audit suspends this step, so the application and project are tested again before the
        // score is taken.
        if (!appPointer || !project)
            co_return failed(QStringLiteral("The project is no longer open."));
        // Computed after the audit so that the line reflects the project as it stands then.
        // AutopilotReviewModel::scoreLine builds the same text from the same scorecard call.
        const Scorecard card = appPointer->scorecard(project);
        co_return detail(QStringLiteral("Score ") + QString::number(card.score()) + QStringLiteral(" · ") +
                         QString::number(card.blockers().size()) + QStringLiteral(" blocking"));
    });

    // Only what the launch answered is sent: the developer's other answers in App Store Connect
    // stay as they are.
    QMap<QString, Body> &push = model->m_services.pushBodies;
    // Pushes the planned version only if there is one that is not in App Store Connect yet;
    // otherwise the step goes straight to its report. A repeat after a successful push therefore
    // does not have to create the version again.
    push.insert(QStringLiteral("version"), [appPointer, project]() -> QCoro::Task<StepResult> {
        if (!appPointer || !project)
            co_return failed(QStringLiteral("The project is no longer open."));
        if (VersionLocks::hasUnpushedVersion(*project)) {
            UpdatesModel updates(appPointer);
            if (const std::optional<QString> refusal = co_await updates.pushPlannedVersion())
                co_return failed(*refusal);
        }
        // Needed after the push above, which can outlast the project; the report reads the version
        // from it.
        if (!project)
            co_return failed(QStringLiteral("The project is no longer open."));
        co_return detail(project->version() + QStringLiteral(" is in App Store Connect (Prepare for Submission)."));
    });
    // Reads the declaration first, because the update is addressed by the declaration's ID and not
    // by the app info ID.
    push.insert(QStringLiteral("age"), writerBody(appPointer, project,
        [launch](Writer &writer, ProjectRecord *record) -> QCoro::Task<StepResult> {
            const std::optional<QString> appInfoID = record->ascAppInfoID();
            if (!appInfoID)
                co_return detail(noQuestionnaire);
            if (!launch)
                co_return failed(QStringLiteral("The project is no longer open."));
            const AutopilotSettings settings = launch->settings();
            // With no levels and no flags answered there is nothing to send. The step ends without
            // a detail text and makes no request.
            if (settings.ageLevels.isEmpty() && settings.ageFlags.isEmpty())
                co_return std::optional<QString>();
            const auto declaration = co_await writer.ageRatingDeclaration(*appInfoID);
            if (!declaration)
                co_return writeFailed(declaration.error());
            if (!declaration.value() || declaration.value()->id.isEmpty())
                co_return detail(noQuestionnaire);
            const auto updated =
                co_await writer.updateAgeRating(declaration.value()->id, settings.ageLevels, settings.ageFlags);
            if (!updated)
                co_return writeFailed(updated.error());
            co_return detail(QStringLiteral("Saved. Review it any time in Availability & rating."));
        }));
    push.insert(QStringLiteral("rights"), writerBody(appPointer, project,
        [launch](Writer &writer, ProjectRecord *record) -> QCoro::Task<StepResult> {
            if (!launch)
                co_return failed(QStringLiteral("The project is no longer open."));
            // Copied before the wait, so the report below neither needs the launch to be alive nor
            // differs from the value that was sent.
            const bool thirdParty = launch->settings().thirdPartyContent;
            const auto saved = co_await writer.setContentRights(*record->ascAppID(), thirdParty);
            if (!saved)
                co_return writeFailed(saved.error());
            co_return detail(thirdParty ? QStringLiteral("Uses third-party content (you have the rights).")
                                        : QStringLiteral("No third-party content."));
        }));
    push.insert(QStringLiteral("countries"), writerBody(appPointer, project,
        [launch](Writer &writer, ProjectRecord *record) -> QCoro::Task<StepResult> {
            // If the launch was not told to use all countries, the existing availability is left
            // alone and the step ends without a detail text.
            if (!launch || !launch->settings().allCountries)
                co_return std::optional<QString>();
            const auto territories = co_await writer.territories();
            if (!territories)
                co_return writeFailed(territories.error());
            // Every territory that was returned is selected, so the set holds all their IDs. If
            // the list held 175 entries, the report would read "175 countries, and new ones
            // automatically."
            QSet<QString> ids;
            for (const Territory &territory : territories.value())
                ids.insert(territory.id);
            const auto saved = co_await writer.setAppAvailability(*record->ascAppID(), territories.value(), ids, true);
            if (!saved)
                co_return writeFailed(saved.error());
            co_return detail(QString::number(territories.value().size()) +
                             QStringLiteral(" countries, and new ones automatically."));
        }));
    push.insert(QStringLiteral("release"), writerBody(appPointer, project,
        [launch](Writer &writer, ProjectRecord *record) -> QCoro::Task<StepResult> {
            const std::optional<QString> versionID = record->ascVersionID();
            // With no version in App Store Connect there is nothing to attach a release type to,
            // so the step ends without a detail text or an error.
            if (!versionID || !launch)
                co_return std::optional<QString>();
            const QString type = launch->settings().releaseType;
            // Any text other than the two named here, an empty one included, falls back to release
            // after approval.
            const Writer::ReleaseType release = type == QLatin1String("MANUAL")      ? Writer::ReleaseType::manual
                                                : type == QLatin1String("SCHEDULED") ? Writer::ReleaseType::scheduled
                                                                                     : Writer::ReleaseType::afterApproval;
            std::optional<QDateTime> earliest;
            const auto saved = co_await writer.setReleaseType(*versionID, release, std::move(earliest));
            if (!saved)
                co_return writeFailed(saved.error());
            co_return detail(QStringLiteral("Saved."));
        }));
    addDraftBodies(app, *model);
    model->prefillInterview(app);
    return model;
}
