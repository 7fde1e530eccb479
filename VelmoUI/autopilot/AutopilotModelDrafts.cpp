// The launch's drafting steps (listing, product plan, screenshots) and the push's listing and
// product steps, run against the application.
#include "autopilot/AutopilotModel.h"

#include "ASCClient.h"
#include "CodeLink.h"
#include "Devices.h"
#include "ImportMapping.h"
#include "MediaVault.h"
#include "NobiClient.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ShotComposition.h"
#include "ShotDirection.h"
#include "Writer.h"
#include "app/AccountService.h"
#include "app/AppModel.h"
#include "app/AssistantLink.h"
#include "app/AuditPayload.h"
#include "app/ConnectionLink.h"
#include "autopilot/ProductCreation.h"
#include "listing/AppContext.h"
#include "preview/PreviewModel.h"
#include "products/CommerceCall.h"
#include "studio/CreateWithNobiFlowModel.h"
#include "text/Text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>

namespace {

using StepResult = AutopilotModel::StepResult;

using Autopilot::detail;
using Autopilot::failed;

// Shared by the bodies for every case where the application, launch or project has gone away,
// including while a reply was awaited.
const QString notOpen = QStringLiteral("The project is no longer open.");
const QString note = QStringLiteral("Launch with Nobi");

// The images as JPEG data URLs, in order; one that cannot be encoded is left out.
QStringList dataURLs(const QList<QImage> &images, qsizetype limit, double maxSide)
{
    // The limit is applied before unusable images are dropped: with a limit of 5 and 7 images, one
    // null among the first five gives 4 URLs, not a sixth image in its place. Taking the minimum
    // matters because first() must not be asked for more than the list holds.
    QStringList urls;
    for (const QImage &image : images.first(std::min(limit, images.size()))) {
        QByteArray png;
        QBuffer buffer(&png);
        if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            continue;
        if (const std::optional<QString> url = AuditPayload::jpegDataURL(png, maxSide, 0.6))
            urls.append(*url);
    }
    return urls;
}

QByteArray pngData(const QImage &image)
{
    // An empty array stands for no image, whether the image was null or could not be encoded.
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png;
}

// The launch's project while it is still in the store, with the store and the assistant.
struct Reach {
    // These are plain pointers, good only until the next co_await. A body that waits must call
    // reach() again before it uses the store or the project.
    ProjectStore *store = nullptr;
    ProjectRecord *project = nullptr;
    // Null when the application has no assistant; the drafting bodies then fail with the
    // missing-account sentence.
    NobiClient *nobi = nullptr;
};
std::optional<Reach> reach(const QPointer<AppModel> &app, const QPointer<AutopilotModel> &launch,
                           const QPointer<ProjectRecord> &project)
{
    // The guarded pointers catch destroyed objects. The store lookup also catches a record that
    // still exists but is no longer the one listed under the launch's id.
    if (!app || !launch || !project || !app->store() || app->store()->project(launch->projectID()) != project)
        return std::nullopt;
    AssistantLink *assistant = app->services().assistant;
    return Reach{app->store(), project, assistant ? &assistant->nobi() : nullptr};
}

// Tells the application about the error, if it is still there, and turns the same error into the
// step's failure sentence. The reply must hold an error.
template<typename Reply>
StepResult nobiFailed(const QPointer<AppModel> &app, const Reply &reply)
{
    if (app)
        app->handleNobiError(reply.error());
    return failed(Autopilot::nobiMessage(reply.error()));
}

} // namespace

void AutopilotModel::prefillInterview(AppModel &app)
{
    ProjectRecord *record = project();
    ProjectStore *store = app.store();
    if (!record || !store)
        return;
    // Works on a copy and hands it over once at the end, so views get a single interviewChanged
    // with all the gaps filled.
    Interview interview = m_interview;
    if (interview.story.isEmpty() && record->appStory())
        interview.story = *record->appStory();
    QMap<QString, QString> &answers = interview.answers;
    const QString description = store->value(record, ListingFieldKey::description, record->primaryLocale());
    // Answers are tested by key, not by text: a "what" that was stored as an empty string counts
    // as answered and stays empty. The story and the captures are tested by emptiness instead.
    if (!answers.contains(QStringLiteral("what")) && !description.isEmpty())
        answers.insert(QStringLiteral("what"), Text::prefix(description, 400));
    // The scan's facts become one answer: "Works offline" and "Has widgets" give "Works offline;
    // Has widgets".
    if (const std::optional<CodeScan> scan = codeScan(*record);
        scan && !scan->facts().isEmpty() && !answers.contains(QStringLiteral("features")))
        answers.insert(QStringLiteral("features"), scan->facts().join(QStringLiteral("; ")));
    if (!answers.contains(QStringLiteral("voice")))
        answers.insert(QStringLiteral("voice"), QStringLiteral("Friendly and clear"));
    // The screens the project already has, until the interview picks others.
    if (interview.captures.isEmpty() && app.project() == record)
        interview.captures = CreateWithNobiFlowModel::loadScreens(&app);
    setInterview(interview);
}

void AutopilotModel::addDraftBodies(AppModel &app, AutopilotModel &model)
{
    // The bodies are stored inside the model and may resume after any of these objects has gone,
    // so they capture guarded pointers, not references. The captures live in the function object;
    // runStep() keeps its own copy of that object in its frame, which keeps them valid across each
    // co_await.
    QPointer<AppModel> appPointer(&app);
    QPointer<AutopilotModel> launch(&model);
    QPointer<ProjectRecord> project = model.m_project;
    QMap<QString, Body> &build = model.m_services.buildBodies;

    build.insert(QStringLiteral("listing"), [appPointer, launch, project]() -> QCoro::Task<StepResult> {
        std::optional<Reach> at = reach(appPointer, launch, project);
        if (!at)
            co_return failed(notOpen);
        if (!at->nobi)
            co_return failed(AccountService::missingSentence);
        // A copy, so changes made to the interview during the wait don't alter what this step
        // works from.
        const Interview interview = launch->interview();
        const QStringList screens = dataURLs(interview.captures, 5, 768);
        const QMap<QString, QString> answers =
            Autopilot::fillAnswers(interview.byQuestions, interview.answers, interview.story, launch->settings());
        // Kept before asking, so the next launch starts from the story even when this one fails.
        if (!interview.byQuestions && !interview.story.isEmpty()) {
            at->project->setAppStory(Text::trimmed(interview.story));
            at->store->save();
        }
        FillInput input{AppContext::build(*at->store, at->project, at->project->primaryLocale()), answers, screens};
        QString task = QStringLiteral("fill_with_nobi");
        QString idempotencyKey = NobiClient::newIdempotencyKey();
        const auto reply = co_await at->nobi->run<FillResult>(std::move(task), std::move(input), std::move(idempotencyKey),
                                                              launch->settings().sessionID);
        // A failed request leaves the listing fields and facts as they were; only the story saved
        // above remains.
        if (!reply)
            co_return nobiFailed(appPointer, reply);
        // The project may have been closed or deleted during the wait, so everything is fetched
        // again before the draft is written.
        at = reach(appPointer, launch, project);
        if (!at)
            co_return failed(notOpen);
        const FillResult &fill = reply->result;
        launch->setFill(fill);
        const QString locale = at->project->primaryLocale();
        // The first name option is the one used; the rest stay available through fill().
        const QList<std::pair<ListingFieldKey, QString>> fields{
            {ListingFieldKey::name, fill.nameOptions.isEmpty() ? QString() : fill.nameOptions.first().text},
            {ListingFieldKey::subtitle, fill.subtitle},
            {ListingFieldKey::keywords, fill.keywords},
            {ListingFieldKey::description, fill.description},
            {ListingFieldKey::promotionalText, fill.promotionalText}};
        for (const auto &[key, value] : fields) {
            // An empty draft value is passed over, so a reply without a subtitle leaves the
            // project's present subtitle in place.
            if (!value.isEmpty())
                at->store->edit(value, key, at->project, locale, QStringLiteral("nobi"), note);
        }
        QStringList facts = at->project->facts();
        qsizetype toConfirm = 0;
        // Claims that need confirmation are only counted, not stored as facts. Of 4 claims with 1
        // to confirm, 3 join the facts and toConfirm is 1.
        for (const FillResult::Claim &claim : fill.claims) {
            if (claim.needsConfirmation)
                ++toConfirm;
            else
                facts.append(claim.claim);
        }
        // Drafting again can bring back the same claims, so duplicates are removed before the list
        // is stored.
        facts.removeDuplicates();
        std::sort(facts.begin(), facts.end());
        at->project->setFacts(facts);
        at->store->save();
        co_return detail(Autopilot::listingDetail(
            fill.nameOptions.isEmpty() ? at->project->name() : fill.nameOptions.first().text, toConfirm));
    });

    build.insert(QStringLiteral("plan"), [appPointer, launch, project]() -> QCoro::Task<StepResult> {
        std::optional<Reach> at = reach(appPointer, launch, project);
        if (!at)
            co_return failed(notOpen);
        // Comes before the assistant check, so a launch without products is skipped instead of
        // failing for want of an account.
        if (!Autopilot::includesProducts(launch->settings()))
            co_return std::optional<QString>();
        if (!at->nobi)
            co_return failed(AccountService::missingSentence);
        // Tells the assistant what is already there: name "Pro", id "app.pro" and kind
        // "Subscription" become "Pro (app.pro, subscription)".
        QStringList existing;
        for (const ImportedListing::CommerceItem &item : importedCommerceItems(*at->project))
            existing.append(item.name + QStringLiteral(" (") + item.productID + QStringLiteral(", ") +
                            Text::lowered(item.kind) + QLatin1Char(')'));
        PlanInput input{AppContext::build(*at->store, at->project, at->project->primaryLocale()),
                        Autopilot::planAnswers(launch->settings(), launch->interview().answers),
                        at->project->bundleID().value_or(QString()),
                        {at->project->primaryLocale()},
                        existing};
        QString task = QStringLiteral("plan_with_nobi");
        QString idempotencyKey = NobiClient::newIdempotencyKey();
        const auto reply = co_await at->nobi->run<PlanResult>(std::move(task), std::move(input), std::move(idempotencyKey),
                                                              launch->settings().sessionID);
        if (!reply)
            co_return nobiFailed(appPointer, reply);
        at = reach(appPointer, launch, project);
        if (!at)
            co_return failed(notOpen);
        // The copy in the launch lives only as long as the model. The one stored in the project is
        // what the push's products step reads, so it also works after a restart.
        launch->setPlan(reply->result);
        at->project->setCommercePlanData(reply->result.stored());
        at->store->save();
        co_return detail(Autopilot::planDetail(reply->result));
    });

    build.insert(QStringLiteral("shots"), [appPointer, launch, project]() -> QCoro::Task<StepResult> {
        std::optional<Reach> at = reach(appPointer, launch, project);
        if (!at)
            co_return failed(notOpen);
        // Skipping is decided first, so a launch without screenshots needs neither captures nor an
        // assistant.
        if (launch->settings().skipScreenshots)
            co_return std::optional<QString>();
        const Interview interview = launch->interview();
        if (interview.captures.isEmpty())
            co_return failed(QStringLiteral("Add at least one simulator screenshot in the interview."));
        if (!at->nobi)
            co_return failed(AccountService::missingSentence);
        const NobiAppContext context = AppContext::build(*at->store, at->project, at->project->primaryLocale());
        // Up to ten captures are sent, but all the references, since their limit is the list's own
        // size. A null mascot is sent as no value at all.
        ShotPreviewsInput previews{context, dataURLs(interview.captures, 10, 768), interview.shotPrefs, QString(), {},
                                   interview.mascot.isNull()
                                       ? std::nullopt
                                       : CreateWithNobiFlowModel::pngDataURLUnderLimit(interview.mascot),
                                   dataURLs(interview.references, interview.references.size(), 768)};
        QString previewsTask = QStringLiteral("screenshot_previews");
        QString previewsKey = NobiClient::newIdempotencyKey();
        const auto designs = co_await at->nobi->run<ShotPreviewsResult>(std::move(previewsTask), std::move(previews),
                                                                        std::move(previewsKey),
                                                                        launch->settings().sessionID);
        if (!designs)
            co_return nobiFailed(appPointer, designs);
        const QList<ShotDirection> &directions = designs->result.directions;
        if (directions.isEmpty())
            co_return failed(QStringLiteral("No design came back."));
        const auto recommended = std::find_if(directions.cbegin(), directions.cend(),
                                              [](const ShotDirection &direction) { return direction.recommended; });
        // Falls back to the first design when none is recommended; the check above guarantees
        // there is one.
        const ShotDirection chosen = recommended != directions.cend() ? *recommended : directions.first();

        at = reach(appPointer, launch, project);
        if (!at)
            co_return failed(notOpen);
        // The first device family decides both the render size here and the display type the files
        // are added under, so the two must come from the same platform value. A project with no
        // families uses 0.
        const QList<DeviceFamily> families = projectDevices(*at->project).families;
        const int platform = families.isEmpty() ? 0 : int(families.first());
        const Autopilot::Platform size = Autopilot::platform(platform);
        // At most three screenshots are made: two captures give two, five give three. Each
        // composition gets the whole set and its own index in it.
        const QList<QImage> used = interview.captures.first(std::min<qsizetype>(3, interview.captures.size()));
        QList<QByteArray> renders;
        QStringList rendered;
        QList<ShotComposition> compositions;
        for (qsizetype i = 0; i < used.size(); ++i)
            compositions.append(ShotComposition(chosen, used, i, QSizeF(size.width, size.height), interview.mascot));
        // A failed render is dropped without failing the step. The full-size PNG is kept even when
        // its JPEG can't be made, so `renders`, which becomes the files, can be longer than
        // `rendered`, which goes to the visual check.
        for (const std::optional<RenderedPNG> &png : ShotComposition::renderSetPNG(compositions, size.width, size.height)) {
            if (!png || png->png.isEmpty() || png->image.isNull())
                continue;
            renders.append(png->png);
            if (const std::optional<QString> url = AuditPayload::jpegDataURL(png->png, 700, 0.6))
                rendered.append(*url);
        }
        ShotFinalInput final(context, rendered, at->project->facts());
        QString finalTask = QStringLiteral("screenshot_final");
        QString finalKey = NobiClient::newIdempotencyKey();
        const auto checked = co_await at->nobi->run<ShotFinalResult>(std::move(finalTask), std::move(final),
                                                                     std::move(finalKey), launch->settings().sessionID);

        // Nothing has been written or added to the project yet, so a failed check leaves its
        // screenshots untouched.
        if (!checked)
            co_return nobiFailed(appPointer, checked);
        at = reach(appPointer, launch, project);
        if (!at)
            co_return failed(notOpen);
        const MediaVault *vault = appPointer->vault();
        if (!vault)
            co_return failed(QStringLiteral("Couldn't open the media store."));
        // The random part of the name keeps two runs from writing into each other's folder.
        QDir folder(QDir::temp().filePath(QStringLiteral("velmo-pilot-") + QUuid::createUuid().toString(QUuid::WithoutBraces)));
        folder.mkpath(QStringLiteral("."));
        QStringList files;
        for (qsizetype i = 0; i < renders.size(); ++i) {
            const QString path = folder.filePath(QStringLiteral("launch-") + QString::number(i + 1) + QStringLiteral(".png"));
            QFile file(path);
            // A file that can't be opened or is written short is left out of the list. Each QFile
            // closes at the end of its pass, which flushes the data before the paths are handed to
            // the store.
            if (file.open(QIODevice::WriteOnly) && file.write(renders.at(i)) == renders.at(i).size())
                files.append(path);
        }
        const QList<LocalShotError> refused = at->store->addLocalScreenshots(
            files, at->project, at->project->primaryLocale(), Autopilot::shotDisplayType(platform), *vault);
        folder.removeRecursively();
        const auto passing = std::count_if(checked->result.checks.cbegin(), checked->result.checks.cend(),
                                           [](const ShotFinalResult::Check &check) { return check.passed(); });
        // The visual check is only reported and holds nothing back. With 3 files, 1 refused and 2
        // of 3 checks passed, the line ends "2 added · 2/3 pass the visual check".
        co_return detail(QStringLiteral("“") + chosen.name + QStringLiteral("” style · ") +
                         QString::number(files.size() - refused.size()) + QStringLiteral(" added · ") +
                         QString::number(passing) + QLatin1Char('/') + QString::number(checked->result.checks.size()) +
                         QStringLiteral(" pass the visual check"));
    });

    QMap<QString, Body> &push = model.m_services.pushBodies;

    push.insert(QStringLiteral("listing"), [appPointer, launch, project]() -> QCoro::Task<StepResult> {
        std::optional<Reach> at = reach(appPointer, launch, project);
        // The apply sends the open project's changes: never another project's.
        if (!at || appPointer->project() != at->project)
            co_return failed(notOpen);
        QSet<QString> ids;
        for (const PendingChange &change : pendingChanges(at->project)) {
            // Locked changes are left out of the set, and if only locked ones remain there is
            // nothing to apply.
            if (!change.lockedReason)
                ids.insert(change.id);
        }
        // Returns a text instead of an empty optional, so the row reads done, not skipped.
        if (ids.isEmpty())
            co_return detail(QStringLiteral("Nothing to apply."));
        // The outcome is read below from the application's one apply run, so this step must not
        // start while another apply is using it.
        if (appPointer->applyRun().isApplying())
            co_return failed(QStringLiteral("Another apply is under way. Try again when it has finished."));
        // Held in the coroutine's frame, so the preview stays alive until its apply has ended.
        PreviewModel preview(appPointer);
        co_await preview.apply(ids);
        // The application may have closed while the apply ran, and its run state is needed next.
        if (!appPointer)
            co_return failed(notOpen);
        const ApplyState state = appPointer->applyRun().state();
        const auto changes = [](qsizetype n) {
            return QString::number(n) + (n == 1 ? QStringLiteral(" change") : QStringLiteral(" changes"));
        };
        switch (state.kind) {
        case ApplyState::Kind::finished: {
            // A finished run can still contain failed steps, so they are counted before success is
            // claimed. One failure gives "1 change failed." and two give "2 changes failed."
            const auto failures = std::count_if(state.report.steps.cbegin(), state.report.steps.cend(), [](const Applier::Step &step) {
                return step.state.stateCase() == Applier::Step::State::Case::failed;
            });
            if (failures > 0)
                co_return failed(changes(failures) + QStringLiteral(" failed. See Preview & apply for details."));
            co_return detail(changes(ids.size()) + QStringLiteral(" applied and read back."));
        }
        case ApplyState::Kind::failed:
            co_return failed(state.message);
        // Neither state gives a result to report, so the step ends without detail and its row is
        // marked skipped.
        case ApplyState::Kind::running:
        case ApplyState::Kind::idle:
            break;
        }
        co_return std::optional<QString>();
    });

    push.insert(QStringLiteral("products"), [appPointer, launch, project]() -> QCoro::Task<StepResult> {
        std::optional<Reach> at = reach(appPointer, launch, project);
        if (!at)
            co_return failed(notOpen);
        // The plan comes from the project, not from the launch's plan(), which is empty when the
        // drafting step was passed over as done earlier. With nothing stored it stays empty.
        std::optional<PlanResult> plan;
        if (const std::optional<QByteArray> stored = at->project->commercePlanData())
            plan = PlanResult::fromStored(*stored);
        ProductCreation::Input input{
            .appID = at->project->ascAppID().value_or(QString()),
            .projectName = at->project->name(),
            .primaryLocale = at->project->primaryLocale(),
            .products = ProductCreation::toCreate(plan, Autopilot::includesProducts(launch->settings())),
            .existing = {},
            .launchTrial = launch->settings().trial,
            .reviewScreenshot = pngData(launch->interview().purchaseCapture)};
        // Checked before the connection, so a launch with nothing to create is skipped even when
        // App Store Connect isn't connected.
        if (input.products.isEmpty())
            co_return std::optional<QString>();
        // Gives the run the ids of the products already imported, next to the list of those to
        // create.
        for (const ImportedListing::CommerceItem &item : importedCommerceItems(*at->project))
            input.existing.insert(item.productID);
        std::optional<CommerceCall> call = CommerceCalls::call(appPointer);
        if (!call || input.appID.isEmpty())
            co_return failed(QStringLiteral("Connect App Store Connect and import the app first."));
        // The writer uses the client and sleeper held by `call`, so both locals have to last until
        // the run has been awaited.
        Writer writer(*call->client, call->sleeper);
        const ProductCreation::Outcome outcome = co_await ProductCreation::run(writer, std::move(input));
        // Done even when a product failed, since others may have been created. Waiting for it lets
        // a retry find those products in its `existing` set. The application and the project are
        // checked again because either may have gone during the run.
        if (ConnectionLink *connection = appPointer ? appPointer->connection() : nullptr; connection && project)
            co_await connection->reimportAndWait(project);
        const QString messages = outcome.messages.join(QStringLiteral(" · "));
        // A product that did not go through fails the step, so the push can be tried again.
        if (outcome.failed)
            co_return failed(messages);
        co_return detail(messages);
    });
}
