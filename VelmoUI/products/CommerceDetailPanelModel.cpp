/*
 * Drives the detail panel of one App Store Connect product: it shows what was read, collects edits
 * and sends them after a confirmation. setItem starts load, whose result lands in m_detail and
 * decides much of the panel's text and which editors appear. An action is first put in m_confirm,
 * then confirmAction runs perform, which sends it, reads the detail again unless the product was
 * deleted, and has the project reimported. The offers editor is fed from stateChanged. Since the
 * panel or its product can change during a co_await, the coroutines hold guarded pointers and
 * copies.
 */
#include "products/CommerceDetailPanelModel.h"

#include "products/CommerceCall.h"
#include "products/ProductCountriesModel.h"
#include "products/ProductPricingModel.h"

#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "components/ScreenshotFit.h"
#include "connect/AppStoreConnectSite.h"

#include "ProjectRecord.h"
#include "StateWording.h"
#include "text/Text.h"

#include <QFile>

namespace {

const QString changeGoesNow = QStringLiteral("The change goes to App Store Connect now.");

// Turns a raw period into words: "ONE_MONTH" becomes "one month".
QString periodWords(const QString &period)
{
    return period.toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
}

} // namespace

CommerceDetailPanelModel::CommerceDetailPanelModel(QObject *parent)
    : QObject(parent), m_pricing(new ProductPricingModel(this)), m_countries(new ProductCountriesModel(this)),
      m_introOffers(new IntroOffersEditorModel(this)),
      m_offers(new SubscriptionOffersEditorModel(this))
{
    // Subscription offers: the editor follows the subscription whose detail the panel shows.
    connect(this, &CommerceDetailPanelModel::stateChanged, this, [this] {
        // Runs on every stateChanged, typing in a field included, so the offers editor is handed
        // the same application and subscription many times over.
        m_offers->setApp(m_app);
        // None when the panel shows no offers, so the editor does not stay on an earlier
        // subscription.
        m_offers->setSubscription(showsOffers() ? std::optional<QString>(m_item.id) : std::nullopt);
    });
    const QPointer<CommerceDetailPanelModel> self(this);
    // Gives the pricing editor a way to have the detail read again. The guarded pointer turns the
    // call into nothing once the panel is gone.
    m_pricing->setReload([self]() -> QCoro::Task<> {
        if (self)
            co_await self->load();
    });
    // What Apple still needs is read again once it holds the countries.
    connect(m_countries, &ProductCountriesModel::saved, this, [this] { load(); });
    connect(m_countries, &ProductCountriesModel::saved, m_introOffers, &IntroOffersEditorModel::countriesSaved);
}

CommerceDetailPanelModel::~CommerceDetailPanelModel() = default;

void CommerceDetailPanelModel::setApp(AppModel *app)
{
    m_app = app;
    m_pricing->setApp(app);
    m_countries->setApp(app);
    m_introOffers->setApp(app);
    // The old watch goes before the handle is overwritten; otherwise a former connection would
    // keep refreshing this panel and could no longer be disconnected through it.
    disconnect(m_connectionWatch);
    // Only a ConnectionModel can be watched. With any other connection, or none, the panel still
    // gets the one refresh below.
    if (auto *connection = app ? dynamic_cast<ConnectionModel *>(app->connection()) : nullptr)
        m_connectionWatch = connect(connection, &ConnectionModel::isConnectedChanged, this, &CommerceDetailPanelModel::stateChanged);
    // Also what hands the new application to the offers editor, which is not set directly above.
    Q_EMIT stateChanged();
}

void CommerceDetailPanelModel::setItem(const ImportedListing::CommerceItem &item, ProjectRecord *project)
{
    // Only the id decides whether this is another product. The same product with newer data keeps
    // the typed text, the open localization and the detail already read.
    const bool another = !m_hasItem || item.id != m_item.id;
    m_item = item;
    m_hasItem = true;
    m_project = project;
    m_introOffers->setItem(m_item);
    if (!another) {
        m_pricing->setProduct(m_item, m_detail);
        m_countries->setItem(m_item);
        Q_EMIT itemChanged();
        Q_EMIT stateChanged();
        return;
    }
    // The product task: the edits of the previous product go, its read too.
    ++m_productGeneration;
    // Reads of the previous product are dropped when they end and do not count themselves down, so
    // the count has to start again here.
    m_readsRunning = 0;
    // Starts equal to the product's name, so canSaveReference sees no change until the user types.
    m_editName = item.name;
    m_editNote.clear();
    m_editingLocID.reset();
    m_detail.reset();
    // The detail was just cleared, so the pricing editor is given none until load brings this
    // product's own.
    m_pricing->setProduct(m_item, m_detail);
    m_countries->setItem(m_item);
    Q_EMIT itemChanged();
    Q_EMIT stateChanged();
    // The task is not awaited: a QCoro task starts at once and runs on when the returned object is
    // dropped.
    load();
}

Writer::CommerceKind CommerceDetailPanelModel::kind() const
{
    return CommerceCalls::kind(m_item);
}

bool CommerceDetailPanelModel::connected() const
{
    return CommerceCalls::connected(m_app);
}

// A count, not a flag: each call with true needs exactly one with false, or the buttons that ask
// working() stay disabled.
void CommerceDetailPanelModel::setWorking(bool on)
{
    m_working += on ? 1 : -1;
    Q_EMIT stateChanged();
}

QString CommerceDetailPanelModel::stateTitle() const
{
    return StateWording::stateTitle(m_item.state);
}

// Reads "pro.monthly · one month" for a subscription, and the product ID alone without a period.
QString CommerceDetailPanelModel::idLine() const
{
    if (!m_item.period)
        return m_item.productID;
    return m_item.productID + QStringLiteral(" · ") + periodWords(*m_item.period);
}

const QStringList &CommerceDetailPanelModel::submittableStates()
{
    static const QStringList states{QStringLiteral("READY_TO_SUBMIT"), QStringLiteral("DEVELOPER_ACTION_NEEDED"),
                                    QStringLiteral("REJECTED")};
    return states;
}

// The note shown before deleting says that no customer has the product. That rests on this list,
// so a state in which customers can hold the product must not be added.
const QStringList &CommerceDetailPanelModel::deletableStates()
{
    static const QStringList states{QStringLiteral("MISSING_METADATA"), QStringLiteral("READY_TO_SUBMIT"),
                                    QStringLiteral("DEVELOPER_ACTION_NEEDED"), QStringLiteral("REJECTED"),
                                    QStringLiteral("WAITING_FOR_UPLOAD")};
    return states;
}

// Empty both when nothing is missing and while no detail has been read, so callers cannot tell the
// two apart from this alone.
QStringList CommerceDetailPanelModel::missing() const
{
    return m_detail ? m_detail->missingForReview() : QStringList();
}

QString CommerceDetailPanelModel::cardKind() const
{
    // Missing pieces come first: a product in a submittable state still gets the "missing" card
    // while its detail lists something.
    if (!missing().isEmpty())
        return QStringLiteral("missing");
    if (submittableStates().contains(m_item.state))
        return QStringLiteral("ready");
    return QStringLiteral("status");
}

QString CommerceDetailPanelModel::statusText() const
{
    // These states get wording of their own here; the others use the general state title.
    if (m_item.state == QLatin1String("APPROVED"))
        return QStringLiteral("Approved and live.");
    if (m_item.state == QLatin1String("WAITING_FOR_REVIEW") || m_item.state == QLatin1String("IN_REVIEW"))
        return QStringLiteral("With App Review.");
    return StateWording::stateTitle(m_item.state);
}

QString CommerceDetailPanelModel::submitTitle() const
{
    return working() ? QStringLiteral("Submitting…") : QStringLiteral("Submit for review");
}

bool CommerceDetailPanelModel::canSubmit() const
{
    return connected() && !working();
}

QString CommerceDetailPanelModel::submitNote() const
{
    if (m_project && m_project->ascVersionEditable())
        return QStringLiteral("Or submit it together with ") + m_project->version() +
               QStringLiteral(": Apple reviews them together.");
    return QStringLiteral("Apple reviews an app's first purchases together with an app version. If this is the first "
                          "one, submit it with your next version.");
}

// Waits for the detail, then looks for "trial" in the name or the product ID, whatever its case: a
// one-time purchase called "Pro Trial" gets the notice, a subscription of that name does not.
QString CommerceDetailPanelModel::trialNotice() const
{
    if (!m_detail || kind() == Writer::CommerceKind::subscription)
        return {};
    const QString trial = QStringLiteral("trial");
    if (!m_item.name.contains(trial, Qt::CaseInsensitive) && !m_item.productID.contains(trial, Qt::CaseInsensitive))
        return {};
    return QStringLiteral("Heads-up: this is a one-time purchase named “trial”. If you meant a free trial before a "
                          "subscription starts, Apple does that with an introductory offer on the subscription itself "
                          "(Subscriptions → a plan → Introductory offer), not a separate product.");
}

QList<ProductLocalizationRow> CommerceDetailPanelModel::localizations() const
{
    QList<ProductLocalizationRow> rows;
    if (!m_detail)
        return rows;
    for (const CommerceDetail::Localization &localization : m_detail->localizations)
        rows.append({localization.id, localization.locale + QStringLiteral(" · ") + localization.name, localization.description});
    return rows;
}

bool CommerceDetailPanelModel::showsEdit() const
{
    return !m_editingLocID && connected();
}

// Open without a click when the detail was read and has no localization yet, otherwise only while
// one is being edited. Before the first read, an empty list is not assumed.
bool CommerceDetailPanelModel::editorShown() const
{
    return (m_detail && m_detail->localizations.isEmpty()) || m_editingLocID;
}

void CommerceDetailPanelModel::setLocName(const QString &text)
{
    if (m_locName == text)
        return;
    m_locName = text;
    Q_EMIT stateChanged();
}

void CommerceDetailPanelModel::setLocDescription(const QString &text)
{
    if (m_locDescription == text)
        return;
    m_locDescription = text;
    Q_EMIT stateChanged();
}

// Reads like "12/30 · 40/45". The limits are written out here, while counterOver compares with
// nameLimit and descriptionLimit, so they have to be changed together.
QString CommerceDetailPanelModel::counter() const
{
    return QString::number(Text::characterCount(m_locName)) + QStringLiteral("/30 · ") +
           QString::number(Text::characterCount(m_locDescription)) + QStringLiteral("/45");
}

bool CommerceDetailPanelModel::counterOver() const
{
    // Exactly at the limit still passes; only going beyond it blocks sending.
    return Text::characterCount(m_locName) > nameLimit || Text::characterCount(m_locDescription) > descriptionLimit;
}

QString CommerceDetailPanelModel::localizationButtonTitle() const
{
    if (m_editingLocID)
        return QStringLiteral("Save changes");
    return QStringLiteral("Add ") + (m_project ? m_project->primaryLocale() : QString());
}

bool CommerceDetailPanelModel::canSendLocalization() const
{
    // A description may be left empty; a name may not.
    return connected() && !working() && !m_locName.isEmpty() && !counterOver();
}

QUrl CommerceDetailPanelModel::shotURL() const
{
    // hasShot() guards the dereferences here and in the methods below, so it may be true only when
    // both the detail and its review screenshot are present.
    return hasShot() ? m_detail->reviewScreenshot->imageURL.value_or(QUrl()) : QUrl();
}

QString CommerceDetailPanelModel::shotPlaceholder() const
{
    if (!hasShot())
        return {};
    // "COMPLETE" means that Apple is done with the picture, so only an ellipsis is shown; any
    // other state reads as still processing.
    return m_detail->reviewScreenshot->state == QStringLiteral("COMPLETE") ? QStringLiteral("…") : QStringLiteral("Processing");
}

QString CommerceDetailPanelModel::sizeBadge() const
{
    // Both sizes are optional in the detail, and the badge is left out unless both are known.
    if (!hasShot() || !m_detail->reviewScreenshot->width || !m_detail->reviewScreenshot->height)
        return {};
    return QString::number(*m_detail->reviewScreenshot->width) + QStringLiteral("×") +
           QString::number(*m_detail->reviewScreenshot->height);
}

QString CommerceDetailPanelModel::shotNote() const
{
    return hasShot() ? QStringLiteral("Only App Review sees this. Replace it if the purchase screen changed.")
                     : QStringLiteral("Missing. Apple's reviewer needs a screenshot of this purchase inside your app "
                                      "(not shown to customers).");
}

QString CommerceDetailPanelModel::uploadTitle() const
{
    return hasShot() ? QStringLiteral("Replace…") : QStringLiteral("Upload screenshot…");
}

bool CommerceDetailPanelModel::canUpload() const
{
    return connected() && !working();
}

QString CommerceDetailPanelModel::platform() const
{
    return m_project ? m_project->platform() : QString();
}

QString CommerceDetailPanelModel::shotHint() const
{
    return QStringLiteral("PNG or JPEG at an App Store screenshot size, e.g. ") + ScreenshotFit::fitTargetExamples(platform()) +
           QStringLiteral(". Any other size: Velmo helps you crop or fit it.");
}

void CommerceDetailPanelModel::setChoosingShot(bool choosing)
{
    if (m_choosingShot == choosing)
        return;
    m_choosingShot = choosing;
    Q_EMIT stateChanged();
}

void CommerceDetailPanelModel::setEditName(const QString &text)
{
    if (m_editName == text)
        return;
    m_editName = text;
    Q_EMIT stateChanged();
}

void CommerceDetailPanelModel::setEditNote(const QString &text)
{
    if (m_editNote == text)
        return;
    m_editNote = text;
    Q_EMIT stateChanged();
}

// The saved note appears only as the placeholder, never as text in the field. That is why an empty
// field can mean "unchanged".
QString CommerceDetailPanelModel::notePlaceholder() const
{
    if (m_detail && m_detail->reviewNote)
        return *m_detail->reviewNote;
    return QStringLiteral("How to reach and test this purchase");
}

bool CommerceDetailPanelModel::canSaveReference() const
{
    // The name counts as edited when it differs from the product's; the note counts as soon as
    // anything is typed.
    return connected() && (m_editName != m_item.name || !m_editNote.isEmpty());
}

bool CommerceDetailPanelModel::showsDelete() const
{
    return deletableStates().contains(m_item.state);
}

bool CommerceDetailPanelModel::canDelete() const
{
    return connected() && !working();
}

QUrl CommerceDetailPanelModel::websiteURL() const
{
    const QString appID = m_project && m_project->ascAppID() ? *m_project->ascAppID() : QString();
    return AppStoreConnectSite::page(QStringLiteral("/apps/") + appID + QStringLiteral("/distribution/") +
                                     (kind() == Writer::CommerceKind::subscription ? QStringLiteral("subscriptions")
                                                                                   : QStringLiteral("iaps")));
}

QString CommerceDetailPanelModel::confirmTitle(Action action) const
{
    const QString quoted = QStringLiteral("“") + m_item.name + QStringLiteral("”");
    if (action == Action::deleteProduct)
        return QStringLiteral("Delete ") + quoted + QStringLiteral(" from App Store Connect?");
    return QStringLiteral("Update ") + quoted + QStringLiteral(" in App Store Connect?");
}

QString CommerceDetailPanelModel::actionTitle(Action action) const
{
    switch (action) {
    case Action::save:
        return QStringLiteral("Update ") + m_item.productID;
    case Action::localization:
        // The same test decides in perform between updating and creating, so the button names what
        // will be sent.
        if (m_editingLocID)
            return QStringLiteral("Save changes");
        return QStringLiteral("Add ") + (m_project ? m_project->primaryLocale() : QString()) + QStringLiteral(" localization");
    case Action::screenshot:
        return QStringLiteral("Upload review screenshot");
    case Action::submit:
        return QStringLiteral("Submit ") + m_item.productID + QStringLiteral(" for review");
    case Action::deleteProduct:
        return QStringLiteral("Delete ") + m_item.productID;
    }
    return {};
}

QString CommerceDetailPanelModel::actionNote(Action action)
{
    switch (action) {
    case Action::save:
    case Action::localization:
        return changeGoesNow;
    case Action::screenshot:
        return QStringLiteral("Only App Review sees this screenshot.");
    case Action::submit:
        return QStringLiteral("Apple reviews the product. You can't edit it while it's in review.");
    case Action::deleteProduct:
        return QStringLiteral("It hasn't been approved, so no customer has it. Apple never lets this product ID be used "
                              "again, so a replacement needs a new ID.");
    }
    return {};
}

Confirmation CommerceDetailPanelModel::confirmation() const
{
    // With nothing to confirm, an empty confirmation is returned.
    if (!m_confirm)
        return {};
    return {.title = confirmTitle(*m_confirm),
            .message = actionNote(*m_confirm),
            .confirmTitle = actionTitle(*m_confirm),
            .destructive = *m_confirm == Action::deleteProduct};
}

// Only puts up the confirmation; nothing is sent before confirmAction.
void CommerceDetailPanelModel::raise(Action action)
{
    m_confirm = action;
    Q_EMIT stateChanged();
}

void CommerceDetailPanelModel::confirmAction()
{
    if (!m_confirm)
        return;
    // m_confirm is left set here, and perform clears it when it finishes. The action goes by
    // value, so that clearing does not touch the running one.
    perform(*m_confirm);
}

void CommerceDetailPanelModel::cancelConfirmation()
{
    m_confirm.reset();
    Q_EMIT stateChanged();
}

void CommerceDetailPanelModel::editLocalization(const QString &localizationID)
{
    if (!m_detail)
        return;
    // Copies the saved texts into the editor's fields. An id that is not in the detail changes
    // nothing and sends no signal.
    for (const CommerceDetail::Localization &localization : m_detail->localizations) {
        if (localization.id != localizationID)
            continue;
        m_editingLocID = localization.id;
        m_locName = localization.name;
        m_locDescription = localization.description;
        Q_EMIT stateChanged();
        return;
    }
}

void CommerceDetailPanelModel::cancelLocalizationEdit()
{
    m_editingLocID.reset();
    Q_EMIT stateChanged();
}

void CommerceDetailPanelModel::shotChosen(const QUrl &file)
{
    // Cleared before the file is tried, so the chooser state also ends when reading fails.
    m_choosingShot = false;
    QFile picked(file.toLocalFile());
    // A remote address is refused before open is tried, since it has no local path.
    if (!file.isLocalFile() || !picked.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Couldn't read that file.");
        Q_EMIT stateChanged();
        return;
    }
    takeShot(picked.readAll());
}

void CommerceDetailPanelModel::takeShot(const QByteArray &bytes)
{
    m_choosingShot = false;
    // Bytes already at an accepted size for the platform go straight to the confirmation. Others
    // wait in m_fitting until fitDone or fitCancelled, so at this point nothing has been uploaded
    // either way.
    if (ScreenshotFit::exactScreenshotTarget(bytes, platform())) {
        m_pendingShot = bytes;
        m_confirm = Action::screenshot;
    } else {
        m_fitting = bytes;
    }
    Q_EMIT stateChanged();
}

void CommerceDetailPanelModel::fitDone(const QByteArray &png)
{
    m_fitting.reset();
    // The fitted picture takes the same path as an exact one: kept as pending, then confirmed. Its
    // size is not checked again here.
    m_pendingShot = png;
    m_confirm = Action::screenshot;
    Q_EMIT stateChanged();
}

void CommerceDetailPanelModel::fitCancelled()
{
    m_fitting.reset();
    Q_EMIT stateChanged();
}

void CommerceDetailPanelModel::openWebsite()
{
    if (m_app)
        m_app->openExternalURL(websiteURL());
}

QCoro::Task<> CommerceDetailPanelModel::load()
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    // Without a connection, a saved key or a product, the read is skipped silently; no error is
    // set.
    if (!call || !m_hasItem)
        co_return;
    // Taken before the wait, because setItem may replace m_item while the read is under way.
    const quint64 generation = m_productGeneration;
    const QString productID = m_item.id;
    const Writer::CommerceKind kind = this->kind();
    const QPointer<CommerceDetailPanelModel> self(this);
    // A count, because reads can overlap: the pricing editor, saved countries and a finished
    // action each start one.
    ++m_readsRunning;
    Q_EMIT stateChanged();
    Writer writer(*call->client, call->sleeper);
    const ASCResult<CommerceDetail> read = co_await writer.commerceDetail(productID, kind);
    // A read of a product no longer shown would drive this product's actions: drop it.
    if (!self || generation != m_productGeneration)
        co_return;
    // A dropped read must not reach this line. With product A being read, switching to B resets
    // the count to 0 and B's read makes it 1; if A's read then counted down, B would seem finished
    // too early.
    --m_readsRunning;
    if (read) {
        m_detail = read.value();
        m_pricing->setProduct(m_item, m_detail);
    } else {
        // A failed read leaves the earlier detail in place, so the panel keeps showing what it
        // had.
        m_error = read.error().errorDescription();
    }
    Q_EMIT stateChanged();
}

QCoro::Task<> CommerceDetailPanelModel::perform(Action action)
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call)
        co_return;
    // Taken before the first signal and the first wait. The copies keep the request and its
    // messages on the product the action began with, even if the panel moves to another.
    const QPointer<CommerceDetailPanelModel> self(this);
    const QPointer<AppModel> app = m_app;
    const QPointer<ProjectRecord> project = m_project;
    const ImportedListing::CommerceItem item = m_item;
    const Writer::CommerceKind kind = this->kind();
    const QString locale = m_project ? m_project->primaryLocale() : QString();
    setWorking(true);
    // setWorking emits stateChanged, and a slot may delete the panel, so it is checked again
    // before any member is touched; the same holds after the next signal.
    if (!self)
        co_return;
    m_error.reset();
    Q_EMIT stateChanged();
    if (!self)
        co_return;

    // The counterpart of setWorking(true) above. Each exit below with the panel still there has to
    // call it, or the working count never comes down and the confirmation stays up.
    const auto finish = [self] {
        if (!self)
            return;
        self->m_confirm.reset();
        // Comes after the reset because it emits stateChanged, which announces both changes at
        // once.
        self->setWorking(false);
    };
    Writer writer(*call->client, call->sleeper);
    std::optional<QString> failure;
    std::optional<QString> success;
    switch (action) {
    case Action::save: {
        // Only what was edited is passed on: a name equal to the product's and an empty note both
        // go as none.
        const std::optional<QString> name = m_editName != item.name ? std::optional(m_editName) : std::nullopt;
        const std::optional<QString> note = m_editNote.isEmpty() ? std::nullopt : std::optional(m_editNote);
        ASCResult<void> sent;
        if (kind == Writer::CommerceKind::subscription)
            sent = co_await writer.updateSubscription(item.id, name, note);
        else
            sent = co_await writer.updateInAppPurchase(item.id, name, note);
        if (!sent)
            failure = sent.error().errorDescription();
        else
            success = QStringLiteral("Updated ") + item.productID + QLatin1Char('.');
        break;
    }
    case Action::localization: {
        // The id is copied so that it can be compared after the wait.
        if (const std::optional<QString> editing = m_editingLocID) {
            const ASCResult<void> sent = co_await writer.updateProductLocalization(*editing, kind, m_locName, m_locDescription);
            if (!sent) {
                failure = sent.error().errorDescription();
            } else {
                success = QStringLiteral("Saved. If this product was approved, submit it again so App Review sees the change.");
                // Closes the editor only if it still holds the localization just saved; one opened
                // during the wait stays open.
                if (self && m_editingLocID == editing)
                    m_editingLocID.reset();
            }
        } else {
            const ASCResult<void> sent =
                co_await writer.createProductLocalization(item.id, kind, locale, m_locName, m_locDescription);
            if (!sent)
                failure = sent.error().errorDescription();
            else
                success = QStringLiteral("Added the ") + locale + QStringLiteral(" localization.");
        }
        break;
    }
    case Action::screenshot: {
        // With no picture pending there is nothing to send, but the working count was already
        // raised, so finish has to run before leaving.
        if (!m_pendingShot) {
            finish();
            co_return;
        }
        // The id of the screenshot Apple holds now, if any, goes along so that the writer knows
        // which one is being replaced.
        std::optional<QString> replacing;
        if (m_detail && m_detail->reviewScreenshot)
            replacing = m_detail->reviewScreenshot->id;
        QString fileName = QStringLiteral("review-screenshot.png");
        const Expected<void, Writer::ReviewScreenshotFailure> sent = co_await writer.uploadReviewScreenshot(
            item.id, kind, *m_pendingShot, std::move(fileName), replacing);
        // This failure wraps the request's error, hence the second error in the chain.
        if (!sent)
            failure = sent.error().error.errorDescription();
        else
            success = QStringLiteral("Review screenshot uploaded. Apple processes it in a minute or two.");
        break;
    }
    case Action::submit: {
        const ASCResult<void> sent = co_await writer.submitProduct(item.id, kind);
        if (!sent)
            failure = sent.error().errorDescription();
        else
            success = QStringLiteral("Submitted ") + item.productID + QStringLiteral(" for review.");
        break;
    }
    case Action::deleteProduct: {
        const ASCResult<void> sent = co_await writer.deleteProduct(item.id, kind);
        // No success text is set for a delete, and none is shown below.
        if (!sent)
            failure = sent.error().errorDescription();
        break;
    }
    }
    if (!self)
        co_return;
    if (failure) {
        // After a failure nothing is reread or reimported, and the typed texts stay for another
        // try.
        m_error = failure;
        finish();
        co_return;
    }
    // A deleted product has no detail left to read, so it goes straight to the reimport.
    if (action != Action::deleteProduct) {
        m_message = success;
        Q_EMIT stateChanged();
        // The reimport below goes on without the panel.
        if (self)
            co_await load();
    }
    // Uses the guarded copies and not the members, since the panel may have gone during the read
    // above.
    if (app && app->connection() && project)
        co_await app->connection()->reimportAndWait(project);
    // Runs last, so the buttons stay disabled and the confirmation stays set until the reimport
    // has ended. It does nothing if the panel is gone by then.
    finish();
}
