/*
 * Turns the open project's imported products and its stored purchase plan into the rows, texts and
 * sheets of the products screen. Nothing read from the project is cached: items() and plan()
 * decode it again for every getter, so the state held here is the selection, the open sheets, the
 * panel and the watched connections. Changes in the app, project or store lead to refresh(), which
 * hands the shown product to the panel and then emits changed(). Sheets follow their own path: an
 * opener records which sheet it is, builds the sheet's model and emits sheetsChanged(), and
 * closeSheets() undoes this.
 */
#include "products/CommerceScreenModel.h"

#include "products/CommerceDetailPanelModel.h"
#include "products/NewProductSheetModel.h"

#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "listing/ListingModel.h"

#include "ImportMapping.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "StateWording.h"
#include "text/Phrase.h"

#include <QHash>

#include <algorithm>

// The panel is a child of this object and lives as long as it does, unlike the sheet models, which
// are created for each opening.
CommerceScreenModel::CommerceScreenModel(QObject *parent)
    : QObject(parent), m_panel(new CommerceDetailPanelModel(this))
{
}

CommerceScreenModel::~CommerceScreenModel() = default;

// Moves the model to another app, or to none. The order matters: old watches go first, the panel
// learns of the app next, and refresh() runs last because it passes the panel a product.
void CommerceScreenModel::setApp(AppModel *app)
{
    // Setting the same app again stops here, so no signal is connected twice and one change
    // doesn't refresh repeatedly.
    if (m_app == app)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_watches))
        disconnect(c);
    m_watches.clear();
    m_app = app;
    m_panel->setApp(app);
    if (app) {
        m_watches << connect(app, &AppModel::listingChanged, this, &CommerceScreenModel::refresh);
        m_watches << connect(app, &AppModel::projectChanged, this, &CommerceScreenModel::refresh);
        m_watches << connect(app, &AppModel::projectDataChanged, this, &CommerceScreenModel::refresh);
        if (ProjectStore *store = app->store())
            m_watches << connect(store, &ProjectStore::revisionChanged, this, &CommerceScreenModel::refresh);
        // Only this connection type has the signal watched here, hence the cast; with another type
        // nothing is connected. It is wired to changed() alone, since the product list and
        // selection don't depend on being connected, while the drafts' button title does.
        if (auto *connection = dynamic_cast<ConnectionModel *>(app->connection()))
            m_watches << connect(connection, &ConnectionModel::isConnectedChanged, this, &CommerceScreenModel::changed);
    }
    Q_EMIT appChanged();
    refresh();
}

void CommerceScreenModel::refresh()
{
    // The panel follows the shown product; it keeps its state while the product stays.
    if (const std::optional<ImportedListing::CommerceItem> item = shownItem())
        m_panel->setItem(*item, project());
    // Emitted after the panel was updated, so a view that reads again on this signal finds list
    // and panel on the same product.
    Q_EMIT changed();
}

bool CommerceScreenModel::available() const
{
    return m_app && m_app->listing() && m_app->store();
}

// Null without an app or an open listing; every caller has to check for it.
ProjectRecord *CommerceScreenModel::project() const
{
    return m_app && m_app->listing() ? m_app->listing()->project() : nullptr;
}

QList<ImportedListing::CommerceItem> CommerceScreenModel::items() const
{
    const ProjectRecord *record = project();
    return record ? importedCommerceItems(*record) : QList<ImportedListing::CommerceItem>();
}

std::optional<PlanResult> CommerceScreenModel::plan() const
{
    const ProjectRecord *record = project();
    if (!record || !record->commercePlanData())
        return std::nullopt;
    return PlanResult::fromStored(*record->commercePlanData());
}

// The product for the panel: the selected one, else the first, else none. With "b" selected and a
// re-import that leaves "a" and "c", "a" is shown; m_selected still holds "b", so "b" is shown
// again if a later import brings it back.
std::optional<ImportedListing::CommerceItem> CommerceScreenModel::shownItem() const
{
    const QList<ImportedListing::CommerceItem> all = items();
    for (const ImportedListing::CommerceItem &item : all) {
        if (item.id == m_selected)
            return item;
    }
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

QString CommerceScreenModel::eyebrow() const
{
    const qsizetype count = items().size();
    return QStringLiteral("In-app purchases · ") + Phrase::counted(count, u"product");
}

QString CommerceScreenModel::title() const
{
    return hasItems() ? QStringLiteral("Every product, and what it still needs.") : QStringLiteral("Decide how the app earns.");
}

QString CommerceScreenModel::planButtonTitle() const
{
    return plan() ? QStringLiteral("Change my line-up →") : QStringLiteral("Set up my purchases →");
}

QString CommerceScreenModel::planTooltip()
{
    return QStringLiteral("List what you sell (subscriptions, one-time purchases, credits). Write the names yourself, or "
                          "let Nobi draft them.");
}

QString CommerceScreenModel::summary() const
{
    const std::optional<PlanResult> stored = plan();
    return stored ? stored->summary : QString();
}

// An imported app without products and a project that has no App Store Connect app yet are both
// empty lists; the app ID tells them apart.
QString CommerceScreenModel::emptyNote() const
{
    if (hasItems())
        return {};
    const ProjectRecord *record = project();
    return record && record->ascAppID() ? QStringLiteral("No in-app purchases or subscriptions yet.")
                                        : QStringLiteral("Products appear here after you import the app from App Store Connect.");
}

// Gives the chip's text and the name of its tone. A state not named here keeps its worded title
// and falls to "mute", so a new state needs no change to be displayed.
std::pair<QString, QString> CommerceScreenModel::statusChip(const QString &state)
{
    if (state == QLatin1String("APPROVED"))
        return {QStringLiteral("Approved"), QStringLiteral("success")};
    if (state == QLatin1String("READY_TO_SUBMIT"))
        return {QStringLiteral("Ready to Submit"), QStringLiteral("accent")};
    if (state == QLatin1String("WAITING_FOR_REVIEW") || state == QLatin1String("IN_REVIEW"))
        return {StateWording::stateTitle(state), QStringLiteral("warning")};
    if (state == QLatin1String("MISSING_METADATA") || state == QLatin1String("DEVELOPER_ACTION_NEEDED") ||
        state == QLatin1String("REJECTED"))
        return {StateWording::stateTitle(state), QStringLiteral("danger")};
    return {StateWording::stateTitle(state), QStringLiteral("mute")};
}

ProductRow CommerceScreenModel::row(const ImportedListing::CommerceItem &item) const
{
    const auto [chip, tone] = statusChip(item.state);
    QString detail = item.productID;
    if (item.period)
        detail += QStringLiteral(" · ") + StateWording::stateTitle(*item.period).toLower();
    const QString icon = item.kind == QLatin1String("AUTO_RENEWABLE") ? QStringLiteral("↻")
                         : item.kind == QLatin1String("CONSUMABLE")   ? QStringLiteral("●")
                                                                      : QStringLiteral("◆");
    // The panel falls back to the first product when nothing is selected, but no row is marked
    // then; the empty check also keeps an item with an empty id from matching.
    return {.id = item.id, .name = item.name, .detail = detail, .icon = icon, .chip = chip, .chipTone = tone,
            .selected = !m_selected.isEmpty() && item.id == m_selected};
}

QList<ProductRow> CommerceScreenModel::subscriptionRows() const
{
    QList<ProductRow> rows;
    for (const ImportedListing::CommerceItem &item : items()) {
        if (item.kind == QLatin1String("AUTO_RENEWABLE"))
            rows.append(row(item));
    }
    return rows;
}

// Takes whatever subscriptionRows() leaves out, so a product of an unfamiliar kind still appears
// in exactly one of the two lists.
QList<ProductRow> CommerceScreenModel::oneTimeRows() const
{
    QList<ProductRow> rows;
    for (const ImportedListing::CommerceItem &item : items()) {
        if (item.kind != QLatin1String("AUTO_RENEWABLE"))
            rows.append(row(item));
    }
    return rows;
}

// A stored plan with no products left shows no drafts, though planButtonTitle() still offers to
// change the line-up.
bool CommerceScreenModel::showsDrafts() const
{
    const std::optional<PlanResult> stored = plan();
    return stored && !stored->products.isEmpty();
}

QString CommerceScreenModel::draftsTitle() const
{
    const std::optional<PlanResult> stored = plan();
    // The rationale decides the wording: a plan without one, or no plan at all, counts as the
    // user's own.
    return stored && !stored->rationale.isEmpty() ? QStringLiteral("Nobi's drafts") : QStringLiteral("Your drafts");
}

QStringList CommerceScreenModel::rationale() const
{
    QStringList lines;
    if (const std::optional<PlanResult> stored = plan()) {
        for (const QString &line : stored->rationale)
            lines.append(QStringLiteral("· ") + line);
    }
    return lines;
}

bool CommerceScreenModel::canSetUpInAppStoreConnect() const
{
    const ProjectRecord *record = project();
    return record && record->ascAppID() && m_app && m_app->connection() && m_app->connection()->isConnected();
}

// Builds one row per planned product, comparing each with the imported products by product ID.
QList<DraftRow> CommerceScreenModel::drafts() const
{
    QList<DraftRow> rows;
    const std::optional<PlanResult> stored = plan();
    if (!stored)
        return rows;
    QHash<QString, QString> existing; // names by product id
    for (const ImportedListing::CommerceItem &item : items())
        existing.insert(item.productID, item.name);
    const QString setUpTitle = canSetUpInAppStoreConnect() ? QStringLiteral("Set up in App Store Connect…")
                                                           : QStringLiteral("Edit draft…");
    for (const PlanResult::Product &product : stored->products) {
        // The type is copied because replace() edits in place and the plan is const here;
        // "NON_CONSUMABLE" becomes "non consumable".
        QString title = product.displayName + QStringLiteral(" · ") +
                        QString(product.type).replace(QLatin1Char('_'), QLatin1Char(' ')).toLower();
        if (product.keepExisting)
            title += QStringLiteral(" · keep");
        QString priceLine = product.suggestedPrice + QStringLiteral(" · you can change it");
        if (!product.introOffer.isEmpty())
            priceLine += QStringLiteral(" · intro: ") + product.introOffer;
        QStringList problems;
        for (const QString &problem : product.problems)
            problems.append(QStringLiteral("! ") + problem);
        // A draft is never a created product: one whose id is taken says so and stays a draft.
        const auto taken = existing.constFind(product.productID);
        // A product marked to be kept is expected to share its ID with an imported one, so only
        // the other drafts get this warning.
        if (!product.keepExisting && taken != existing.cend())
            problems.append(QStringLiteral("! App Store Connect already has “") + *taken +
                            QStringLiteral("” with this product ID. Give the draft another ID when you set it up, or "
                                           "delete it."));
        const QString trailing = product.keepExisting ? QStringLiteral("none") : QStringLiteral("open");
        rows.append({.productID = product.productID, .title = title, .description = product.description,
                     .priceLine = priceLine, .problems = problems, .trailing = trailing, .setUpTitle = setUpTitle});
    }
    return rows;
}

QString CommerceScreenModel::note()
{
    return QStringLiteral("Agreements, tax and banking stay in App Store Connect: Business → Agreements. Velmo never "
                          "automates them.");
}

// The id isn't checked here; shownItem() covers one that matches no product.
void CommerceScreenModel::select(const QString &itemID)
{
    m_selected = itemID;
    refresh();
}

void CommerceScreenModel::startPlanning()
{
    if (m_planFlow)
        m_planFlow->deleteLater();
    m_planning = true;
    // Each opening starts afresh: the default line-up, nothing unlocked, every country.
    m_planFlow = new PlanFlowModel(m_app, this);
    // Queued, so closeSheets() runs from the event loop after the sheet model has finished the
    // call that asked to close.
    connect(m_planFlow, &PlanFlowModel::closeRequested, this, &CommerceScreenModel::closeSheets, Qt::QueuedConnection);
    // Announced before loading starts, so the sheet can appear while the territories are still
    // being fetched.
    Q_EMIT sheetsChanged();
    m_planFlow->loadTerritories();
}

void CommerceScreenModel::startNewSubscription()
{
    m_newProduct = QStringLiteral("subscription");
    openProductSheet(NewProductText::Kind::subscription, std::nullopt, {});
}

void CommerceScreenModel::startNewInAppPurchase()
{
    m_newProduct = QStringLiteral("consumable");
    openProductSheet(NewProductText::Kind::consumable, std::nullopt, {});
}

// Opens the sheet filled from one draft; an unknown ID does nothing. An exclusion list that is
// present but empty still wins over the plan's: a draft with an empty list excludes nothing even
// if the plan excludes "FRA", while a draft without a list takes "FRA".
void CommerceScreenModel::setUpDraft(const QString &productID)
{
    const std::optional<PlanResult> stored = plan();
    if (!stored)
        return;
    const auto found = std::find_if(stored->products.cbegin(), stored->products.cend(),
                                    [&](const PlanResult::Product &product) { return product.productID == productID; });
    if (found == stored->products.cend())
        return;
    m_settingUp = productID;
    // The draft's own exclusions, else the plan's, else none.
    const QStringList excluded = found->excludedTerritories.value_or(stored->excludedTerritories.value_or(QStringList()));
    openProductSheet(NewProductText::Kind::subscription, *found, excluded);
}

// Callers set m_newProduct or m_settingUp first, because sheetsChanged() is emitted in here. The
// draft arrives by value, as the decoded plan it came from ends with the caller.
void CommerceScreenModel::openProductSheet(NewProductText::Kind kind, std::optional<PlanResult::Product> draft,
                                           QStringList excluded)
{
    if (m_productSheet)
        m_productSheet->deleteLater();
    m_productSheet = new NewProductSheetModel(m_app, kind, std::move(draft), std::move(excluded), this);
    connect(m_productSheet, &NewProductSheetModel::closeRequested, this, &CommerceScreenModel::closeSheets,
            Qt::QueuedConnection);
    Q_EMIT sheetsChanged();
    m_productSheet->loadCatalog();
}

// Closes whichever sheet is open and may run with none. The pointers are cleared before the signal
// so views let go of the models, which deleteLater() keeps alive until control is back in the
// event loop.
void CommerceScreenModel::closeSheets()
{
    m_planning = false;
    m_newProduct.clear();
    m_settingUp.clear();
    if (m_productSheet)
        m_productSheet->deleteLater();
    m_productSheet = nullptr;
    if (m_planFlow)
        m_planFlow->deleteLater();
    m_planFlow = nullptr;
    Q_EMIT sheetsChanged();
}

void CommerceScreenModel::deleteDraft(const QString &productID)
{
    ProjectRecord *record = project();
    std::optional<PlanResult> stored = plan();
    if (!record || !stored)
        return;
    // This edits a decoded copy; the project changes only when setCommercePlan() writes it back,
    // which must come before save(). Every draft with this ID goes, not just the first.
    stored->products.removeIf([&](const PlanResult::Product &product) { return product.productID == productID; });
    record->setCommercePlan(stored);
    if (ProjectStore *store = m_app ? m_app->store() : nullptr)
        store->save();
    refresh();
}
