/*
 * Backs the product pages screen by joining two sources: drafts stored in the open project's
 * record and pages fetched from App Store Connect. Getters derive rows and texts on demand from
 * the record and the loaded members, and a change signal makes the view read them again. Page
 * actions are coroutines that check after a wait that the model and its project are still the
 * same, then set a message or an error and reload. A busy marker blocks overlapping creates and
 * submissions from the screen, and a load counter discards outdated answers. Deletions and
 * submissions first pass through a pending question.
 */
#include "pages/ProductPagesModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "app/FollowApp.h"
#include "app/ImportMappings.h"

#include "ASCClient.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "Writer.h"

#include <QClipboard>
#include <QGuiApplication>

ProductPagesModel::ProductPagesModel(QObject *parent)
    : QObject(parent)
{
}

ProductPagesModel::~ProductPagesModel() = default;

void ProductPagesModel::setApp(AppModel *app)
{
    // Setting the same app again must not reconnect the signals or start another load.
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app)
        followApp(*m_app, this, &ProductPagesModel::followProject, &ProductPagesModel::stateChanged);
    // Remembered before anything else can change, because followProject() compares against it to
    // tell a real project switch from a mere state change.
    m_project = project();
    Q_EMIT appChanged();
    Q_EMIT stateChanged();
    load();
}

ProjectRecord *ProductPagesModel::project() const
{
    // A project counts as open only while the app also has a listing. A non-null result therefore
    // implies that m_app is set, which other methods rely on when they use m_app without a check
    // of its own.
    return m_app && m_app->listing() ? m_app->project() : nullptr;
}

std::unique_ptr<ASCClient> ProductPagesModel::client() const
{
    // Null when there is no app or no connection, so callers test the result before sending
    // anything. The caller owns the client and keeps it in its coroutine frame across the awaits.
    return m_app && m_app->connection() ? m_app->connection()->client() : nullptr;
}

// Another project: what was read for the previous one, its sheets and questions go, and a load
// still running for it is dropped when it answers.
void ProductPagesModel::followProject()
{
    ProjectRecord *now = project();
    // The followed signals can also arrive while the same project stays open. Then only the
    // derived values may differ, so loaded pages, open sheets and messages are kept.
    if (now == m_project) {
        Q_EMIT stateChanged();
        return;
    }
    m_project = now;
    // load() advances the counter too, but only when a project is open. Advancing it here as well
    // outdates a running load even when the switch leaves no project.
    ++m_loadGeneration;
    m_pages.clear();
    m_keywords.clear();
    m_liveVersionID.reset();
    m_loaded = false;
    // Actions still waiting for the earlier project return without touching the marker once they
    // see the project has changed, so it has to be cleared here or the new project would start out
    // busy.
    m_busy.reset();
    m_message.reset();
    m_error.reset();
    m_pending.reset();
    closeSheets();
    Q_EMIT stateChanged();
    load();
}

QString ProductPagesModel::caption() const
{
    ProjectRecord *open = project();
    return QStringLiteral("Product pages · ") + (open ? open->name() : QString());
}

bool ProductPagesModel::canCreatePage() const
{
    ProjectRecord *open = project();
    // All conditions must hold: an open project linked to an app, a live connection and a known
    // live version. The last is known only after load() has received it, so creation stays off
    // until then.
    return open && open->ascAppID() && m_app->connection() && m_app->connection()->isConnected() && m_liveVersionID;
}

QString ProductPagesModel::notice() const
{
    ProjectRecord *open = project();
    // These are the tests of canCreatePage() without the live version, so the two causes get
    // different sentences. The project is tested first because it guarantees m_app for the tests
    // after it.
    if (!open || !open->ascAppID() || !m_app->connection() || !m_app->connection()->isConnected())
        return QStringLiteral("You can plan pages here now. Creating them needs App Store Connect connected and the "
                              "app live on the App Store.");
    // Waits for m_loaded, since before that a missing live version only means that the answer has
    // not come yet.
    if (m_loaded && !m_liveVersionID)
        return QStringLiteral("Apple only allows product pages once a version of the app is live on the App Store. "
                              "Plan them as drafts until then.");
    return {};
}

QList<PageDraftRow> ProductPagesModel::draftRows() const
{
    QList<PageDraftRow> rows;
    // Any busy marker, whether for a draft or a submission, turns off creation on all draft cards
    // at once.
    const bool creatable = canCreatePage() && !m_busy;
    for (const CustomProductPageDraft &draft : drafts(project())) {
        PageDraftRow row;
        row.id = draft.idText();
        row.title = draft.name.isEmpty() ? QStringLiteral("Untitled") : draft.name;
        row.subtitle = draft.audience.isEmpty() ? QStringLiteral("Draft · this computer")
                                                : QStringLiteral("For ") + draft.audience
                                                      + QStringLiteral(" · draft on this computer");
        // The marker holds the id text of the draft being created, so just that card changes its
        // label. While a page is being submitted the marker is the word "submit", which equals no
        // draft id, and the cards keep the normal label.
        row.createTitle = m_busy == row.id ? QStringLiteral("Creating…") : QStringLiteral("Create in App Store Connect");
        // An unnamed draft is listed as "Untitled" but cannot be created, because the test looks
        // at the stored name and not at the title shown.
        row.canCreate = creatable && !draft.name.isEmpty();
        rows.append(row);
    }
    return rows;
}

QList<PageRow> ProductPagesModel::pageRows() const
{
    QList<PageRow> rows;
    for (const CustomProductPage &page : m_pages) {
        PageRow row;
        row.id = page.id;
        row.name = page.name;
        row.stateLabel = page.stateLabel();
        // A page without localizations leaves promo empty, whereas one whose first localization
        // has no text gets the placeholder sentence. Later localizations are not looked at.
        if (!page.localizations.isEmpty()) {
            const QString promo = page.localizations.first().promotionalText;
            row.promo = promo.isEmpty() ? QStringLiteral("No promotional text") : promo;
        }
        row.hasLink = page.url.has_value();
        row.shown = page.visible;
        // Visibility can be switched only in these two states; in others the card offers no
        // toggle.
        row.canToggle = page.state == QLatin1String("APPROVED") || page.state == QLatin1String("ACCEPTED");
        row.submittable = page.isEditable();
        row.canSubmit = !m_busy;
        rows.append(row);
    }
    return rows;
}

bool ProductPagesModel::showEmpty() const
{
    // Unreadable bytes also yield an empty draft list, so they are excluded explicitly; otherwise
    // the screen would claim there is nothing while stored data is being kept.
    return m_loaded && m_pages.isEmpty() && drafts(project()).isEmpty() && !draftsUnreadable();
}

bool ProductPagesModel::draftsUnreadable() const
{
    const ProjectRecord *open = project();
    return open && ProductPageDrafts::read(open->productPagesData()).unreadable();
}

std::optional<CustomProductPage> ProductPagesModel::page(const QString &id) const
{
    // Returns a copy, so a coroutine can go on using the page after a reload has replaced m_pages.
    for (const CustomProductPage &page : m_pages) {
        if (page.id == id)
            return page;
    }
    return std::nullopt;
}

// --- drafts ------------------------------------------------------------------------------------

QList<CustomProductPageDraft> ProductPagesModel::drafts(const ProjectRecord *project)
{
    // Decoded from the record on each call and not cached, so the rows follow whatever the record
    // holds now.
    return project ? ProductPageDrafts::read(project->productPagesData()).drafts() : QList<CustomProductPageDraft>();
}

void ProductPagesModel::storeDrafts(ProjectRecord *project, const std::function<void(ProductPageDrafts &)> &change)
{
    if (!project)
        return;
    // Reads, changes and writes back the whole list, so that elements which do not decode survive
    // an edit to another draft.
    ProductPageDrafts stored = ProductPageDrafts::read(project->productPagesData());
    // Unreadable bytes are neither changed nor saved again. The signal still goes out so that the
    // view shows the current state.
    if (stored.unreadable()) {
        Q_EMIT stateChanged();
        return;
    }
    change(stored);
    project->setProductPagesData(stored.encoded());
    if (m_app && m_app->store())
        m_app->store()->save();
    Q_EMIT stateChanged();
}

void ProductPagesModel::saveDraft(const CustomProductPageDraft &draft)
{
    storeDrafts(project(), [&](ProductPageDrafts &stored) { stored.save(draft); });
}

void ProductPagesModel::removeDraft(const QUuid &id)
{
    storeDrafts(project(), [&](ProductPageDrafts &stored) { stored.remove(id); });
}

void ProductPagesModel::finishDraft(const CustomProductPageDraft &draft, bool create)
{
    closeDraftSheet();
    // Saved before creation starts, so a failed request leaves the draft in the project to try
    // again. On success createPage() removes it by its id.
    saveDraft(draft);
    if (create)
        createPage(draft);
}

void ProductPagesModel::newPage()
{
    // A draft entered now could not be stored, so the sheet does not open at all until startOver()
    // has replaced the bytes.
    if (draftsUnreadable())
        return;
    openDraftSheet(CustomProductPageDraft{});
}

void ProductPagesModel::startOver()
{
    ProjectRecord *open = project();
    // Acts only on unreadable data, so a stray call cannot wipe drafts that still read.
    if (!open || !draftsUnreadable())
        return;
    // Writes the encoding of an empty list, which reads normally afterwards and accepts new
    // drafts.
    open->setProductPagesData(ProductPageDrafts().encoded());
    if (m_app && m_app->store())
        m_app->store()->save();
    Q_EMIT stateChanged();
}

void ProductPagesModel::editDraft(const QString &id)
{
    for (const CustomProductPageDraft &draft : drafts(project())) {
        if (draft.idText() == id) {
            openDraftSheet(draft);
            return;
        }
    }
}

void ProductPagesModel::openDraftSheet(const CustomProductPageDraft &draft)
{
    if (!project())
        return;
    // At most one draft sheet exists; an open one is closed before its pointer is overwritten.
    closeDraftSheet();
    const QPointer<ProductPagesModel> self(this);
    // The sheet reports back through the two callbacks, which hold a guarded pointer and do
    // nothing once this model is gone. Whether a page can be created is passed as a value, fixed
    // at the moment of opening.
    m_draftSheet = new ProductPageDraftSheetModel(
        m_app, draft, canCreatePage(),
        [self](CustomProductPageDraft edited, bool create) {
            if (self)
                self->finishDraft(edited, create);
        },
        [self] {
            if (self)
                self->closeDraftSheet();
        },
        this);
    Q_EMIT sheetsChanged();
}

void ProductPagesModel::createDraft(const QString &id)
{
    if (m_busy)
        return;
    for (const CustomProductPageDraft &draft : drafts(project())) {
        if (draft.idText() == id) {
            // The coroutine takes its draft by value, so it does not depend on this loop's
            // temporary list, which is gone while the request is still running.
            createPage(draft);
            return;
        }
    }
}

QCoro::Task<> ProductPagesModel::createPage(CustomProductPageDraft draft)
{
    const QPointer<ProjectRecord> open = project();
    if (!open || !open->ascAppID())
        co_return;
    const QPointer<ProductPagesModel> self(this);
    // Set before the first await, so a second createDraft() or submit() that comes in while this
    // one waits is turned away.
    m_busy = draft.idText();
    Q_EMIT stateChanged();
    // A slot connected to the signal may delete this model, so the guard is tested before members
    // are used again.
    if (!self)
        co_return;
    const QString done = QStringLiteral("Created “") + draft.name
                         + QStringLiteral("” in App Store Connect. Add keywords or screenshots, then submit it for review.");
    std::unique_ptr<ASCClient> ascClient = client();
    if (!ascClient) {
        m_busy.reset();
        Q_EMIT stateChanged();
        co_return;
    }
    m_error.reset();
    m_message.reset();
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    const QPointer<AppModel> app = m_app;
    const std::optional<QString> deepLink = draft.deepLink.isEmpty() ? std::nullopt : std::optional<QString>(draft.deepLink);
    // Without the wish for live screenshots no template is passed, even when a live version is
    // known.
    const std::optional<QString> templateID = draft.useLiveScreenshots ? m_liveVersionID : std::nullopt;
    Writer writer(*ascClient, m_app->services().sleeper);
    QString locale = open->primaryLocale();
    const ASCResult<QString> created = co_await writer.createCustomProductPage(
        *open->ascAppID(), draft.name, std::move(locale), draft.promotionalText, deepLink, templateID);
    // Runs before the checks on this model, because the page now exists remotely. If the developer
    // switched from project A to B during the request, the draft still leaves A. The guarded
    // pointer covers a record that was destroyed meanwhile.
    if (created && open) {
        // The draft goes from its own project, read afresh, whichever project is open now.
        ProductPageDrafts stored = ProductPageDrafts::read(open->productPagesData());
        stored.remove(draft.id);
        open->setProductPagesData(stored.encoded());
        if (app && app->store())
            app->store()->save();
    }
    // With another project open, followProject() has already cleared the marker and the messages,
    // and this outcome must not appear on the new project's screen.
    if (!self || project() != open)
        co_return;
    // The draft is still stored at this point; clearing the marker lets its card offer creation
    // again.
    if (!created) {
        m_error = created.error().errorDescription();
        m_busy.reset();
        Q_EMIT stateChanged();
        co_return;
    }
    m_message = done;
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    // The marker stays set until the reload ends, so the cards do not become active before the new
    // page can be in the list. load() leaves m_message alone, so the success text survives.
    co_await load();
    if (!self || project() != open)
        co_return;
    m_busy.reset();
    Q_EMIT stateChanged();
}

// --- loading -----------------------------------------------------------------------------------

QCoro::Task<> ProductPagesModel::load()
{
    const QPointer<ProjectRecord> open = project();
    if (!open)
        co_return;
    // The newest load wins. If one load holds 5 and another starts and takes 6, the first finds 5
    // unequal to 6 at its next check and stops without storing anything.
    const quint64 generation = ++m_loadGeneration;
    std::unique_ptr<ASCClient> ascClient = client();
    if (!open->ascAppID() || !ascClient) {
        // Nothing can be fetched, yet the load counts as finished, so that the empty state can
        // show and drafts can be planned offline.
        m_loaded = true;
        Q_EMIT stateChanged();
        co_return;
    }
    const QPointer<ProductPagesModel> self(this);
    // The order matters: the guarded pointer is tested first, so m_loadGeneration is not read from
    // a deleted model. Called after each await, before any result is stored.
    const auto current = [&] { return self && generation == m_loadGeneration && open && project() == open; };
    const QString appID = *open->ascAppID();
    const QString platform = ascPlatform(open->platform());
    const QString locale = open->primaryLocale();
    Writer writer(*ascClient, m_app->services().sleeper);

    const ASCResult<std::optional<QString>> live = co_await writer.liveVersionID(appID, platform);
    if (!current())
        co_return;
    // A failed lookup is stored as no live version, which keeps page creation off.
    m_liveVersionID = live ? *live : std::nullopt;
    QLocale collation;
    const ASCResult<QList<CustomProductPage>> pages = co_await writer.customProductPages(appID, std::move(collation));
    if (!current())
        co_return;
    // On failure the list from the previous load stays on screen next to the error.
    if (pages)
        m_pages = *pages;
    else
        m_error = pages.error().errorDescription();
    // Pages are announced before the keywords are requested, so the cards need not wait for them.
    // m_loaded follows only after the last answer.
    Q_EMIT stateChanged();
    const ASCResult<QStringList> keywords = co_await writer.appSearchKeywords(appID, locale, platform);
    if (!current())
        co_return;
    // A failed keyword search raises no error; the list is just empty.
    m_keywords = keywords ? *keywords : QStringList();
    m_loaded = true;
    Q_EMIT stateChanged();
}

// --- page actions ------------------------------------------------------------------------------

void ProductPagesModel::copyLink(const QString &pageID)
{
    const std::optional<CustomProductPage> found = page(pageID);
    // A page may have no link, and the clipboard is left untouched then.
    if (!found || !found->url)
        return;
    QGuiApplication::clipboard()->setText(*found->url);
    m_message = QStringLiteral("Link copied.");
    Q_EMIT stateChanged();
}

QCoro::Task<> ProductPagesModel::setShown(QString pageID, bool shown)
{
    const std::optional<CustomProductPage> found = page(pageID);
    const QPointer<ProjectRecord> open = project();
    if (!found || !open)
        co_return;
    const QString done = shown ? QStringLiteral("“") + found->name + QStringLiteral("” is now shown on the App Store.")
                               : QStringLiteral("“") + found->name + QStringLiteral("” is hidden.");
    const QPointer<ProductPagesModel> self(this);
    // Without a client nothing is sent and no outcome is reported, but the reload below still
    // runs.
    if (std::unique_ptr<ASCClient> ascClient = client()) {
        m_error.reset();
        m_message.reset();
        Q_EMIT stateChanged();
        if (!self)
            co_return;
        Writer writer(*ascClient, m_app->services().sleeper);
        // Left empty, so that the update carries the new visibility and no new name.
        std::optional<QString> name;
        const ASCResult<void> changed = co_await writer.updateCustomProductPage(pageID, std::move(name), shown);
        if (!self || project() != open)
            co_return;
        if (changed)
            m_message = done;
        else
            m_error = changed.error().errorDescription();
        Q_EMIT stateChanged();
        if (!self)
            co_return;
    }
    // Reloads after a failure too, so the toggle returns to the state that App Store Connect
    // reports. The message or error set above is kept unless loading the pages fails and puts its
    // own error in place.
    co_await load();
}

QCoro::Task<> ProductPagesModel::submit(QString pageID)
{
    const std::optional<CustomProductPage> found = page(pageID);
    const QPointer<ProjectRecord> open = project();
    // The busy test is repeated here although askSubmit() makes it, since another action may have
    // started while the question was open.
    if (!found || !open || !open->ascAppID() || !found->versionID || m_busy)
        co_return;
    const QPointer<ProductPagesModel> self(this);
    // A fixed word instead of an id: it disables submitting on all page cards and creating on all
    // draft cards, without marking one of them.
    m_busy = QStringLiteral("submit");
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    const QString done = QStringLiteral("Sent “") + found->name + QStringLiteral("” to App Review.");
    if (std::unique_ptr<ASCClient> ascClient = client()) {
        m_error.reset();
        m_message.reset();
        Q_EMIT stateChanged();
        if (!self)
            co_return;
        Writer writer(*ascClient, m_app->services().sleeper);
        QString platform = ascPlatform(open->platform());
        const ASCResult<Writer::SubmitResult> sent
            = co_await writer.submitCustomProductPage(*open->ascAppID(), std::move(platform), *found->versionID);
        if (!self || project() != open)
            co_return;
        if (sent)
            m_message = done;
        else
            m_error = sent.error().errorDescription();
        Q_EMIT stateChanged();
        if (!self)
            co_return;
    }
    co_await load();
    if (!self || project() != open)
        co_return;
    // Reached with or without a client, so the marker does not outlast a submission that could not
    // be sent.
    m_busy.reset();
    Q_EMIT stateChanged();
}

QCoro::Task<> ProductPagesModel::deletePage(QString pageID)
{
    const std::optional<CustomProductPage> found = page(pageID);
    const QPointer<ProjectRecord> open = project();
    if (!found || !open)
        co_return;
    const QString done = QStringLiteral("Deleted “") + found->name + QStringLiteral("”.");
    const QPointer<ProductPagesModel> self(this);
    if (std::unique_ptr<ASCClient> ascClient = client()) {
        m_error.reset();
        m_message.reset();
        Q_EMIT stateChanged();
        if (!self)
            co_return;
        Writer writer(*ascClient, m_app->services().sleeper);
        const ASCResult<void> deleted = co_await writer.deleteCustomProductPage(pageID);
        // A deletion that succeeded for the earlier project stays done; only its report is
        // dropped.
        if (!self || project() != open)
            co_return;
        if (deleted)
            m_message = done;
        else
            m_error = deleted.error().errorDescription();
        Q_EMIT stateChanged();
        if (!self)
            co_return;
    }
    co_await load();
}

// --- confirmations -----------------------------------------------------------------------------

void ProductPagesModel::askDeleteDraft(const QString &id)
{
    for (const CustomProductPageDraft &draft : drafts(project())) {
        if (draft.idText() == id) {
            // Keeps the id and the title as asked about, so the question's wording does not depend
            // on later changes to the draft.
            m_pending = Pending{Ask::deleteDraft, id, draft.name.isEmpty() ? QStringLiteral("Untitled") : draft.name};
            Q_EMIT stateChanged();
            return;
        }
    }
}

void ProductPagesModel::askSubmit(const QString &pageID)
{
    if (const std::optional<CustomProductPage> found = page(pageID); found && !m_busy) {
        m_pending = Pending{Ask::submitPage, pageID, found->name};
        Q_EMIT stateChanged();
    }
}

void ProductPagesModel::askDeletePage(const QString &pageID)
{
    if (const std::optional<CustomProductPage> found = page(pageID)) {
        m_pending = Pending{Ask::deletePage, pageID, found->name};
        Q_EMIT stateChanged();
    }
}

Confirmation ProductPagesModel::confirmation() const
{
    Confirmation asked;
    // The default value is returned when nothing is asked; the confirming property tells the view
    // whether to show it.
    if (!m_pending)
        return asked;
    switch (m_pending->ask) {
    case Ask::deleteDraft:
        asked.title = QStringLiteral("Delete the draft “") + m_pending->name + QStringLiteral("”?");
        asked.message = QStringLiteral("It is only on this computer; nothing in App Store Connect changes.");
        asked.confirmTitle = QStringLiteral("Delete draft");
        asked.destructive = true;
        break;
    case Ask::submitPage:
        asked.title = QStringLiteral("Submit “") + m_pending->name + QStringLiteral("” for App Review?");
        asked.message = QStringLiteral("Sends this product page (not your app version) to App Review. You can show or "
                                       "hide it once it's approved.");
        asked.confirmTitle = QStringLiteral("Submit for review");
        // destructive keeps its default here, unlike in the two deletions.
        break;
    case Ask::deletePage:
        asked.title = QStringLiteral("Delete “") + m_pending->name + QStringLiteral("” from App Store Connect?");
        asked.message = QStringLiteral("Its link stops working. Your app's main product page isn't affected.");
        asked.confirmTitle = QStringLiteral("Delete page");
        asked.destructive = true;
        break;
    }
    return asked;
}

void ProductPagesModel::confirm()
{
    if (!m_pending)
        return;
    // Copied and cleared before acting, so the question closes at once and a second confirm()
    // finds nothing to run again.
    const Pending pending = *m_pending;
    m_pending.reset();
    Q_EMIT stateChanged();
    switch (pending.ask) {
    case Ask::deleteDraft:
        removeDraft(QUuid::fromString(pending.id));
        break;
    case Ask::submitPage:
        submit(pending.id);
        break;
    case Ask::deletePage:
        deletePage(pending.id);
        break;
    }
}

void ProductPagesModel::cancelConfirmation()
{
    m_pending.reset();
    Q_EMIT stateChanged();
}

// --- sheets ------------------------------------------------------------------------------------

void ProductPagesModel::openPage(const QString &pageID)
{
    const std::optional<CustomProductPage> found = page(pageID);
    if (!found)
        return;
    // Closes the earlier detail first, since m_detail tracks a single sheet.
    closeDetail();
    const QPointer<ProductPagesModel> self(this);
    m_detail = new ProductPageDetailModel(
        m_app, *found, m_keywords,
        [self] {
            if (!self)
                return;
            // The sheet has finished and may have changed the page, so the list is fetched again
            // after it closes.
            self->closeDetail();
            self->load();
        },
        this);
    m_detail->load();
    Q_EMIT sheetsChanged();
}

void ProductPagesModel::closeDraftSheet()
{
    if (!m_draftSheet)
        return;
    // Deleted later and not at once, because the call may come from the sheet's own callback, with
    // its code still on the stack. The pointer is cleared right away, so the view lets go of the
    // sheet on the signal.
    m_draftSheet->deleteLater();
    m_draftSheet = nullptr;
    Q_EMIT sheetsChanged();
}

void ProductPagesModel::closeDetail()
{
    if (!m_detail)
        return;
    m_detail->deleteLater();
    m_detail = nullptr;
    Q_EMIT sheetsChanged();
}

void ProductPagesModel::closeSheets()
{
    closeDraftSheet();
    closeDetail();
}
