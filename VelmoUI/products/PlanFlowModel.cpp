/*
 * Collects a product line-up and the countries to sell in, and turns them into the plan stored in
 * the open project. There are two routes: writeMyself() builds drafts from the line-up, asking
 * first if saved ones would be replaced, and storeLineup() merges them in; draft() sends the
 * line-up to Nobi and stores the reply. Both take a ticket from PlanRequests and write through
 * storePlan(), so a late reply cannot overwrite a newer plan. Changes are announced through
 * stateChanged, and closeRequested follows once a route is finished.
 */
#include "products/PlanFlowModel.h"

#include "products/CommerceCall.h"
#include "products/CountryPickerModel.h"
#include "products/NewProductText.h"
#include "products/PlanRequests.h"
#include "products/ProductLineupEditorModel.h"

#include "app/AppModel.h"
#include "app/AssistantLink.h"
#include "listing/ListingModel.h"

#include "ImportMapping.h"
#include "LocaleRecord.h"
#include "NobiClient.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "text/Text.h"

namespace {

// The project the app has open, if any.
ProjectRecord *openProject(const AppModel &app)
{
    return app.listing() ? app.listing()->project() : nullptr;
}

// The product identifiers the project's app has in App Store Connect, as last imported.
QSet<QString> importedProductIDs(const ProjectRecord &record)
{
    QSet<QString> ids;
    for (const ImportedListing::CommerceItem &item : importedCommerceItems(record))
        ids.insert(item.productID);
    return ids;
}

// The plan of the line-up as it stands; its new drafts keep clear of the app's products.
PlanResult lineupPlan(const PlanFlowModel &flow, const ProjectRecord &record)
{
    return ProductLineup::planResult(flow.products(), record.bundleID().value_or(QString()), flow.excludedIDs(),
                                     importedProductIDs(record));
}

// Keeps the plan in the project it was asked for, when that project is still the open one and
// no newer plan was asked for there since.
bool storePlan(AppModel &app, const QUuid &projectID, quint64 ticket, const PlanResult &plan)
{
    // The project is looked up again instead of being passed in, because another one may have been
    // opened while a reply was awaited. A false result means that nothing was written.
    ProjectRecord *record = openProject(app);
    ProjectStore *store = app.store();
    if (!record || !store || record->id() != projectID || !PlanRequests::of(app).isNewest(projectID, ticket))
        return false;
    record->setCommercePlan(plan);
    store->save();
    return true;
}

} // namespace

PlanFlowModel::PlanFlowModel(AppModel *app, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_lineup(new ProductLineupEditorModel(defaultLineup(), this))
{
    // Edits inside the line-up count as changes of this model, since canPlan() and priceProblem()
    // are worked out from its products.
    connect(m_lineup, &ProductLineupEditorModel::lineupChanged, this, &PlanFlowModel::stateChanged);
}

QList<PlannedProduct> PlanFlowModel::defaultLineup()
{
    // Prices are plain text without a currency sign, the form canPlan() asks for.
    const auto subscription = [](const QString &period, const QString &name, const QString &price) {
        PlannedProduct product;
        product.kind = PlannedProduct::Kind::subscription;
        product.period = period;
        product.name = name;
        product.price = price;
        product.trial = QStringLiteral("ONE_WEEK");
        return product;
    };
    return {subscription(QStringLiteral("ONE_MONTH"), QStringLiteral("Monthly"), QStringLiteral("4.99")),
            subscription(QStringLiteral("ONE_YEAR"), QStringLiteral("Yearly"), QStringLiteral("29.99"))};
}

QStringList PlanFlowModel::steps()
{
    return {QStringLiteral("What you sell"), QStringLiteral("Nobi drafts"), QStringLiteral("Review")};
}

QStringList PlanFlowModel::guardrails()
{
    return {QStringLiteral("Nothing goes to Apple until you confirm"), QStringLiteral("Every draft stays editable"),
            QStringLiteral("Agreements, tax and banking stay manual")};
}

QString PlanFlowModel::mood() const
{
    return m_running ? QStringLiteral("scan") : QStringLiteral("clip");
}

QList<PlannedProduct> PlanFlowModel::products() const
{
    return m_lineup->products();
}

void PlanFlowModel::setPaid(const QString &paid)
{
    // An unchanged value emits nothing, which keeps a two-way binding from going round in circles.
    if (paid == m_paid)
        return;
    m_paid = paid;
    Q_EMIT stateChanged();
}

void PlanFlowModel::setEverywhere(bool everywhere)
{
    if (everywhere == m_everywhere)
        return;
    // Leaves m_included alone, so switching to all countries and back brings the earlier selection
    // back.
    m_everywhere = everywhere;
    Q_EMIT stateChanged();
}

QStringList PlanFlowModel::whereLabels()
{
    return {QStringLiteral("All countries"), QStringLiteral("All except some…")};
}

void PlanFlowModel::setIncluded(const QSet<QString> &included)
{
    if (included == m_included)
        return;
    m_included = included;
    Q_EMIT stateChanged();
}

QStringList PlanFlowModel::excludedIDs() const
{
    QStringList ids;
    if (m_everywhere)
        return ids;
    // The choice is kept as the included countries and turned round here, in the order of
    // m_territories. Until the territories are loaded the result is empty, even when some
    // countries are meant to be left out.
    for (const Territory &territory : m_territories) {
        if (!m_included.contains(territory.id))
            ids.append(territory.id);
    }
    return ids;
}

QString PlanFlowModel::excludedSummary() const
{
    const QStringList ids = excludedIDs();
    QStringList names;
    // At most six names are written out: with eight countries excluded, the line ends in "and 2
    // more".
    for (const QString &id : ids.mid(0, 6))
        names.append(Territory::englishName(id));
    QString summary = names.join(QStringLiteral(", "));
    if (ids.size() > 6)
        summary += QStringLiteral(" and ") + QString::number(ids.size() - 6) + QStringLiteral(" more");
    return summary;
}

QString PlanFlowModel::exclusionLine() const
{
    if (m_everywhere)
        return {};
    if (excludedIDs().isEmpty())
        return QStringLiteral("No countries excluded yet.");
    return QStringLiteral("Not sold in: ") + excludedSummary();
}

QString PlanFlowModel::paidHint()
{
    return QStringLiteral("One line, e.g. \"unlimited scans and Apple Health sync\". Nobi uses it for the names and "
                          "descriptions customers see.");
}

QString PlanFlowModel::actionCaption()
{
    return QStringLiteral("Nobi writes the product IDs, names, descriptions and translations, or you write them. "
                          "Either way you check each one, then create it with its price, trial and countries.");
}

QString PlanFlowModel::writeTip()
{
    return QStringLiteral("Makes the drafts from this list without Nobi. You write each name and description.");
}

QString PlanFlowModel::draftTitle() const
{
    return m_running ? QStringLiteral("Drafting…") : QStringLiteral("Draft with Nobi");
}

namespace {

// Two price rules cover the three kinds: a consumable is checked with the non-consumable one.
NewProductText::Kind textKind(const PlannedProduct &product)
{
    return product.kind == PlannedProduct::Kind::subscription ? NewProductText::Kind::subscription
                                                              : NewProductText::Kind::nonConsumable;
}

} // namespace

bool PlanFlowModel::canPlan() const
{
    const QList<PlannedProduct> &lineup = m_lineup->products();
    if (lineup.isEmpty())
        return false;
    for (const PlannedProduct &product : lineup) {
        // A currency sign is not a price here; what remains must be a price the product can sell
        // at: "nan", "inf" or a negative number would pick the lowest price point, and the launch
        // reads the price back with the same rule.
        if (product.price.contains(QLatin1Char('$')) || !NewProductText::typedPrice(product.price, textKind(product)))
            return false;
        // priceProblem() speaks only about prices. A missing quantity, like an empty line-up,
        // makes the plan impossible without giving a sentence there.
        if (product.kind == PlannedProduct::Kind::consumable && product.quantity.isEmpty())
            return false;
    }
    return true;
}

QString PlanFlowModel::priceProblem() const
{
    // Reports the first problem in line-up order and tests the currency sign first, as canPlan()
    // does, so the user fixes one product at a time.
    for (const PlannedProduct &product : m_lineup->products()) {
        const QString name = product.name.isEmpty() ? product.fallbackName() : product.name;
        if (product.price.contains(QLatin1Char('$')))
            return name + QStringLiteral(": type the price without “$”, like 4.99.");
        if (const std::optional<QString> problem = NewProductText::typedPriceProblem(product.price, textKind(product)))
            return name + QStringLiteral(": ") + *problem;
    }
    return {};
}

Confirmation PlanFlowModel::confirmation() const
{
    // Comes first because a plan that can't be read has no draft names to list. When neither case
    // applies, the empty value returned below means there is nothing to ask.
    if (m_replacingUnreadable)
        return {.title = QStringLiteral("Replace the saved plan?"),
                .message = QStringLiteral("The product plan saved for this app can't be read. Writing this line-up "
                                          "replaces it."),
                .confirmTitle = QStringLiteral("Replace"),
                .destructive = true};
    if (m_replacing.isEmpty())
        return {};
    const QString names = QStringLiteral("“") + m_replacing.join(QStringLiteral("”, “")) + QStringLiteral("”");
    // One draft is named in the title; three give "Replace 3 saved drafts?". The message lists the
    // names in either case.
    return {.title = m_replacing.size() == 1 ? QStringLiteral("Replace “") + m_replacing.first() + QStringLiteral("”?")
                                             : QStringLiteral("Replace ") + QString::number(m_replacing.size()) +
                                                   QStringLiteral(" saved drafts?"),
            .message = QStringLiteral("This line-up has the product IDs of drafts saved on this computer: ") + names +
                       QStringLiteral(". Writing it replaces them; your other drafts stay."),
            .confirmTitle = QStringLiteral("Replace"),
            .destructive = true};
}

QCoro::Task<> PlanFlowModel::loadTerritories()
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call)
        co_return;
    const QPointer<PlanFlowModel> self(this);
    Writer writer(*call->client, call->sleeper);
    const ASCResult<QList<Territory>> read = co_await writer.territories();
    if (!self)
        co_return;
    // A failed read leaves the list empty, and chooseCountries() then does not open a picker.
    m_territories = read ? read.value() : QList<Territory>();
    // Every load starts again with all territories included, so nothing is excluded until the user
    // takes a country out.
    m_included.clear();
    // std::as_const keeps the loop from detaching the list, which may share its data with the
    // reply.
    for (const Territory &territory : std::as_const(m_territories))
        m_included.insert(territory.id);
    Q_EMIT stateChanged();
}

void PlanFlowModel::chooseCountries()
{
    // One picker at a time, and none without territories to show.
    if (m_countryPicker || m_territories.isEmpty())
        return;
    // The picker's saving has nothing to send: the choice is followed as it is made.
    CountryPickerModel::Save save = [](QSet<QString>, bool) -> QCoro::Task<std::optional<QString>> {
        co_return std::nullopt;
    };
    m_countryPicker = new CountryPickerModel(QStringLiteral("Countries to sell in"), m_territories, m_included,
                                             m_newTerritories, std::move(save), this);
    CountryPickerModel *picker = m_countryPicker;
    connect(picker, &CountryPickerModel::stateChanged, this, [this, picker] {
        // Stored before setIncluded(), which may emit stateChanged; listeners then see both values
        // up to date.
        m_newTerritories = picker->newTerritories();
        setIncluded(picker->selected());
    });
    // Queued, so the picker has returned from its own signal before it is taken down.
    connect(picker, &CountryPickerModel::closeRequested, this, &PlanFlowModel::closeCountryPicker,
            Qt::QueuedConnection);
    Q_EMIT stateChanged();
}

void PlanFlowModel::closeCountryPicker()
{
    // A second close request may already be queued when the first one is handled; it finds no
    // picker and does nothing.
    if (!m_countryPicker)
        return;
    // deleteLater() puts the deletion off until the event loop runs again. The pointer is cleared
    // before the signal, so listeners no longer see the old picker.
    m_countryPicker->deleteLater();
    m_countryPicker = nullptr;
    Q_EMIT stateChanged();
}

void PlanFlowModel::writeMyself()
{
    if (!m_app || !m_app->store() || !canPlan())
        return;
    ProjectRecord *record = openProject(*m_app);
    if (!record)
        return;
    const PlanResult lineup = lineupPlan(*this, *record);
    const std::optional<PlanResult> stored = record->commercePlan();
    // No plan although bytes are stored means that the saved data could not be read. With no bytes
    // there was no plan, and nothing needs confirming.
    m_replacingUnreadable = !stored && record->commercePlanData().value_or(QByteArray()).size() > 0;
    m_replacing.clear();
    // Collects the names of the saved drafts this line-up would replace, for the question to list.
    // A draft without a display name appears under its reference name.
    for (const PlanResult::Product &product : ProductLineup::replacedProducts(stored, lineup))
        m_replacing.append(product.displayName.isEmpty() ? product.referenceName : product.displayName);
    // Nothing is stored yet: the line-up waits for confirm(), and cancelConfirmation() drops the
    // question.
    if (confirming()) {
        Q_EMIT stateChanged();
        return;
    }
    storeLineup();
}

void PlanFlowModel::confirm()
{
    if (!confirming())
        return;
    // The question is cleared before storing, so it is gone even if storeLineup() finds no open
    // project and returns early.
    m_replacing.clear();
    m_replacingUnreadable = false;
    Q_EMIT stateChanged();
    storeLineup();
}

void PlanFlowModel::cancelConfirmation()
{
    if (!confirming())
        return;
    m_replacing.clear();
    m_replacingUnreadable = false;
    Q_EMIT stateChanged();
}

void PlanFlowModel::storeLineup()
{
    ProjectRecord *record = m_app ? openProject(*m_app) : nullptr;
    if (!record || !m_app->store())
        return;
    // Worked out afresh instead of being kept from writeMyself(), so it matches the line-up, the
    // countries and the open project as they are after the question.
    const PlanResult lineup = lineupPlan(*this, *record);
    const PlanResult plan = ProductLineup::mergedPlan(record->commercePlan(), lineup);
    // A plan made now is newer than any draft still on its way.
    const quint64 ticket = PlanRequests::of(*m_app).issue(record->id());
    if (storePlan(*m_app, record->id(), ticket, plan))
        Q_EMIT closeRequested();
}

QCoro::Task<> PlanFlowModel::draft()
{
    // One draft at a time per sheet; a second press while one is running is ignored.
    if (!m_app || m_running)
        co_return;
    AssistantLink *assistant = m_app->services().assistant;
    if (!assistant || !assistant->hasSession()) {
        // Without a session the sign-in is shown and this attempt ends. It is not resumed
        // afterwards, so the user has to ask for the draft again.
        m_app->setShowSignIn(true);
        co_return;
    }
    ProjectRecord *record = openProject(*m_app);
    if (!m_app->store() || !record)
        co_return;
    const QPointer<PlanFlowModel> self(this);
    m_running = true;
    m_error.reset();
    Q_EMIT stateChanged();
    // A slot connected to stateChanged may have closed and deleted the sheet, and its members are
    // read below.
    if (!self)
        co_return;

    PlanInput input;
    input.context = m_app->listing()->nobiContext();
    // An empty answer about what is paid for is replaced by everythingAnswer(), so the request
    // does not carry a blank.
    input.answers = ProductLineup::planAnswers(products(), m_paid.isEmpty() ? everythingAnswer() : m_paid, QString());
    input.bundleID = record->bundleID().value_or(QString());
    for (LocaleRecord *locale : record->locales())
        input.locales.append(locale->code());
    for (const ImportedListing::CommerceItem &item : importedCommerceItems(*record))
        input.existing.append(item.name + QStringLiteral(" (") + item.productID + QStringLiteral(", ") +
                              Text::lowered(item.kind) + QLatin1Char(')'));

    // The ID is kept for use after the wait, not the record pointer: the project may be closed by
    // then, and storePlan() finds it again by ID.
    const QUuid projectID = record->id();
    const quint64 ticket = PlanRequests::of(*m_app).issue(projectID);
    // What is excluded when the sheet is gone before the reply.
    const QStringList excludedAtRequest = excludedIDs();
    // Watched apart from the sheet, because the reply is stored even when the sheet has been
    // closed; without the app there is nowhere to put it.
    const QPointer<AppModel> app = m_app;
    QCoro::Task<Expected<NobiResponse<PlanResult>, NobiError>> call =
        assistant->nobi().run<PlanResult>(QStringLiteral("plan_with_nobi"), std::move(input), NobiClient::newIdempotencyKey());
    const Expected<NobiResponse<PlanResult>, NobiError> reply = co_await call;
    if (!app)
        co_return;
    // Checked before the error, so the failure of an outdated request is not shown over a newer
    // plan.
    if (!PlanRequests::of(*app).isNewest(projectID, ticket)) {
        // A newer plan was asked for: this answer, success or failure, is no longer wanted.
        if (self) {
            self->m_running = false;
            Q_EMIT self->stateChanged();
        }
        co_return;
    }
    if (!reply) {
        // The app is told of the failure even when the sheet is gone; the sentence is kept only
        // where a sheet is left to show it.
        app->handleNobiError(reply.error());
        if (self) {
            self->m_error = reply.error().sentence();
            self->m_running = false;
            Q_EMIT self->stateChanged();
        }
        co_return;
    }
    PlanResult plan = reply->result;
    // The exclusions are set here, whatever the reply holds. An open sheet gives its current
    // choice, including changes made during the wait.
    plan.excludedTerritories = self ? self->excludedIDs() : excludedAtRequest;
    // Writes nothing if another project has been opened in the meantime.
    storePlan(*app, projectID, ticket, plan);
    if (!self)
        co_return;
    self->m_running = false;
    Q_EMIT self->stateChanged();
    // The signal before this may have led to the sheet's deletion, so it is checked once more
    // before it is asked to close.
    if (self)
        Q_EMIT self->closeRequested();
}
