#include "products/NewProductSheetModel.h"

#include "products/CommerceCall.h"

#include "app/AppModel.h"
#include "components/ScreenshotFit.h"
#include "listing/ListingModel.h"

#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "text/Text.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Letters and numbers of any script stay; every other run becomes one dot, none at the ends.
QString namePart(const QString &name)
{
    QStringList pieces;
    QString piece;
    for (const char32_t c : Text::lowered(name).toUcs4()) {
        if (QChar::isLetterOrNumber(c)) {
            piece += QString::fromUcs4(&c, 1);
        } else if (!piece.isEmpty()) {
            pieces.append(piece);
            piece.clear();
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces.join(QLatin1Char('.'));
}

QString capitalised(const QString &word)
{
    if (word.isEmpty())
        return word;
    const QString first = Text::prefix(word, 1);
    return Text::uppered(first) + Text::lowered(QStringView(word).mid(first.size()));
}

} // namespace

const QList<NewProductSheetModel::Option> &NewProductSheetModel::periodOptions()
{
    static const QList<Option> rows{
        {QStringLiteral("ONE_WEEK"), QStringLiteral("Week"), QStringLiteral("weekly")},
        {QStringLiteral("ONE_MONTH"), QStringLiteral("Month"), QStringLiteral("monthly")},
        {QStringLiteral("TWO_MONTHS"), QStringLiteral("2 months"), QStringLiteral("bimonthly")},
        {QStringLiteral("THREE_MONTHS"), QStringLiteral("3 months"), QStringLiteral("quarterly")},
        {QStringLiteral("SIX_MONTHS"), QStringLiteral("6 months"), QStringLiteral("semiannual")},
        {QStringLiteral("ONE_YEAR"), QStringLiteral("Year"), QStringLiteral("yearly")}};
    return rows;
}

const QList<NewProductSheetModel::Option> &NewProductSheetModel::trialOptions()
{
    static const QList<Option> rows{{QStringLiteral("none"), QStringLiteral("No free trial"), {}},
                                    {QStringLiteral("THREE_DAYS"), QStringLiteral("3 days free"), {}},
                                    {QStringLiteral("ONE_WEEK"), QStringLiteral("1 week free"), {}},
                                    {QStringLiteral("TWO_WEEKS"), QStringLiteral("2 weeks free"), {}},
                                    {QStringLiteral("ONE_MONTH"), QStringLiteral("1 month free"), {}}};
    return rows;
}

QList<NewProductSheetModel::Tier> NewProductSheetModel::startingTiers()
{
    return {{1, QStringLiteral("Top tier (first in this group)")}};
}

QString NewProductSheetModel::inAppPurchaseType(Kind kind)
{
    switch (kind) {
    case Kind::subscription:
        return {};
    case Kind::consumable:
        return QStringLiteral("CONSUMABLE");
    case Kind::nonConsumable:
        return QStringLiteral("NON_CONSUMABLE");
    case Kind::nonRenewing:
        return QStringLiteral("NON_RENEWING_SUBSCRIPTION");
    }
    return {};
}

NewProductSheetModel::NewProductSheetModel(AppModel *app, Kind startAs, std::optional<PlanResult::Product> draft,
                                           QStringList excludedAtStart, QObject *parent)
    : QObject(parent), kind(startAs), m_app(app), m_draft(std::move(draft)), m_excludedAtStart(std::move(excludedAtStart))
{
    if (m_draft)
        prefill(*m_draft, m_excludedAtStart);
}

void NewProductSheetModel::prefill(const PlanResult::Product &draft, const QStringList &excludedAtStart)
{
    kind = NewProductText::kindFromType(draft.type);
    m_displayName = draft.displayName;
    desc = draft.description;
    m_reference = draft.referenceName;
    m_referenceEdited = true;
    m_productID = draft.productID;
    m_productIDEdited = true;
    if (std::any_of(periodOptions().cbegin(), periodOptions().cend(),
                    [&](const Option &option) { return option.code == draft.duration; }))
        m_period = draft.duration;
    price = NewProductText::priceFromText(draft.suggestedPrice).value_or(QString());
    trial = NewProductText::trialCodeFromText(draft.introOffer);
    if (!excludedAtStart.isEmpty())
        countryMode = QStringLiteral("except");
    if (draft.reviewNote)
        reviewNote = *draft.reviewNote;
}

ProjectRecord *NewProductSheetModel::project() const
{
    return m_app && m_app->listing() ? m_app->listing()->project() : nullptr;
}

QString NewProductSheetModel::platform() const
{
    const ProjectRecord *record = project();
    return record ? record->platform() : QStringLiteral("iOS");
}

void NewProductSheetModel::setDisplayName(const QString &text)
{
    m_displayName = text;
    deriveIDs();
    Q_EMIT changed();
}

void NewProductSheetModel::setPeriod(const QString &code)
{
    m_period = code;
    deriveIDs();
    Q_EMIT changed();
}

void NewProductSheetModel::setReference(const QString &text)
{
    m_reference = text;
    m_referenceEdited = true;
    Q_EMIT changed();
}

void NewProductSheetModel::setProductID(const QString &text)
{
    m_productID = text;
    m_productIDEdited = true;
    Q_EMIT changed();
}

void NewProductSheetModel::setGroupID(const QString &id)
{
    if (m_groupID == id)
        return;
    m_groupID = id;
    Q_EMIT changed();
    loadTiers();
}

void NewProductSheetModel::deriveIDs()
{
    QString word;
    for (const Option &option : periodOptions()) {
        if (option.code == m_period)
            word = option.word;
    }
    const bool subscription = kind == Kind::subscription;
    if (!m_referenceEdited)
        m_reference = subscription ? m_displayName + QLatin1Char(' ') + capitalised(word) : m_displayName;
    if (!m_productIDEdited) {
        const QString part = namePart(m_displayName);
        const ProjectRecord *record = project();
        const QString prefix = record && record->bundleID() && !record->bundleID()->isEmpty()
                                   ? *record->bundleID()
                                   : QStringLiteral("com.yourcompany.app");
        m_productID = part.isEmpty() ? QString()
                                     : prefix + QLatin1Char('.') + part + (subscription ? QLatin1Char('.') + word : QString());
    }
}

std::optional<QString> NewProductSheetModel::productIDProblem() const
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (m_productID.isEmpty() || allowed.match(m_productID).hasMatch())
        return std::nullopt;
    return QStringLiteral("Product IDs use letters, numbers, dots, hyphens and underscores.");
}

bool NewProductSheetModel::canSaveDraft() const
{
    const qsizetype name = Text::characterCount(m_displayName);
    return name > 0 && name <= 30 && Text::characterCount(desc) <= 45 && !m_productID.isEmpty() && !productIDProblem() &&
           typedPrice();
}

bool NewProductSheetModel::canCreate() const
{
    const qsizetype name = Text::characterCount(m_displayName);
    const qsizetype description = Text::characterCount(desc);
    if (name < 1 || name > 30 || description < 1 || description > 45 || m_reference.isEmpty() || m_productID.isEmpty() ||
        productIDProblem() || !typedPrice())
        return false;
    if (kind == Kind::subscription && m_groupID == QLatin1String("new"))
        return !groupName.isEmpty() && !groupDisplay.isEmpty();
    return true;
}

bool NewProductSheetModel::isLinkedAndConnected() const
{
    const ProjectRecord *record = project();
    return record && record->ascAppID() && CommerceCalls::connected(m_app);
}

QString NewProductSheetModel::exclusionLine() const
{
    if (countryMode != QLatin1String("except"))
        return {};
    QStringList names;
    for (const Territory &territory : allTerritories) {
        if (!included.contains(territory.id))
            names.append(Territory::englishName(territory.id));
    }
    if (names.isEmpty())
        return QStringLiteral("Untick the countries to leave out.");
    QString line = QStringLiteral("Not sold in: ") + names.mid(0, 6).join(QStringLiteral(", "));
    if (names.size() > 6)
        line += QStringLiteral(" and ") + QString::number(names.size() - 6) + QStringLiteral(" more");
    return line;
}

std::optional<QStringList> NewProductSheetModel::excludedTerritories() const
{
    QStringList ids;
    if (countryMode == QLatin1String("except")) {
        for (const Territory &territory : allTerritories) {
            if (!included.contains(territory.id))
                ids.append(territory.id);
        }
        return ids;
    }
    if (countryMode == QLatin1String("us") && !allTerritories.isEmpty()) {
        for (const Territory &territory : allTerritories) {
            if (territory.id != QLatin1String("USA"))
                ids.append(territory.id);
        }
        return ids;
    }
    return std::nullopt;
}

QCoro::Task<> NewProductSheetModel::loadCatalog()
{
    const QPointer<NewProductSheetModel> self(this);
    if (std::optional<CommerceCall> call = CommerceCalls::call(m_app)) {
        Writer writer(*call->client, call->sleeper);
        const ASCResult<QList<Territory>> territories = co_await writer.territories();
        if (!self)
            co_return;
        allTerritories = territories ? territories.value() : QList<Territory>();
        included.clear();
        for (const Territory &territory : std::as_const(allTerritories)) {
            if (!m_excludedAtStart.contains(territory.id))
                included.insert(territory.id);
        }
        Q_EMIT changed();
    }
    const ProjectRecord *record = project();
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!record || !record->ascAppID() || !call)
        co_return;
    Writer writer(*call->client, call->sleeper);
    const ASCResult<QList<Writer::SubscriptionGroup>> read = co_await writer.subscriptionGroups(*record->ascAppID());
    if (!self)
        co_return;
    groups.clear();
    if (read) {
        for (const Writer::SubscriptionGroup &group : read.value())
            groups.append({group.id, group.referenceName});
    }
    Q_EMIT changed();
    if (read && !groups.isEmpty())
        m_groupID = groups.first().id;
    Q_EMIT changed();
    co_await loadTiers();
}

QCoro::Task<> NewProductSheetModel::loadTiers()
{
    const quint64 generation = ++m_tierGeneration;
    const QString groupID = m_groupID;
    const QPointer<NewProductSheetModel> self(this);
    const auto starting = [this] {
        tiers = startingTiers();
        level = 1;
        Q_EMIT changed();
    };
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (groupID == QLatin1String("new") || !call) {
        starting();
        co_return;
    }
    Writer writer(*call->client, call->sleeper);
    const ASCResult<QList<Writer::GroupSubscription>> read = co_await writer.subscriptionsInGroup(groupID);
    // Tiers of a group chosen earlier never replace those of the group chosen since.
    if (!self || generation != m_tierGeneration)
        co_return;
    if (!read || read.value().isEmpty()) {
        starting();
        co_return;
    }
    QMap<qint64, QStringList> byLevel;
    for (const Writer::GroupSubscription &subscription : read.value())
        byLevel[subscription.groupLevel].append(subscription.name);
    QList<Tier> list;
    for (auto it = byLevel.cbegin(); it != byLevel.cend(); ++it)
        list.append({it.key(), QStringLiteral("Same tier as ") + it.value().join(QStringLiteral(", ")) + QStringLiteral(" (level ") +
                                   QString::number(it.key()) + QStringLiteral("): monthly/yearly of that plan")});
    const qint64 below = byLevel.lastKey() + 1;
    list.append({below, QStringLiteral("New tier below everything (level ") + QString::number(below) +
                            QStringLiteral("): a cheaper plan")});
    tiers = list;
    level = below;
    Q_EMIT changed();
}

void NewProductSheetModel::takeScreenshot(const QByteArray &bytes, const QString &fileName)
{
    if (ScreenshotFit::exactScreenshotTarget(bytes, platform()))
        screenshot = Screenshot{bytes, fileName};
    else
        fitting = bytes;
    Q_EMIT changed();
}

void NewProductSheetModel::fitDone(const QByteArray &png)
{
    fitting.reset();
    screenshot = Screenshot{png, QStringLiteral("review-screenshot.png")};
    Q_EMIT changed();
}

bool NewProductSheetModel::saveDraft()
{
    ProjectRecord *record = project();
    ProjectStore *store = m_app ? m_app->store() : nullptr;
    if (!record || !store)
        return false;
    PlanResult plan = record->commercePlan().value_or(PlanResult());
    QString intro;
    if (kind == Kind::subscription) {
        for (const Option &option : trialOptions()) {
            if (option.code == trial && option.code != QLatin1String("none"))
                intro = option.label;
        }
    }
    PlanResult::Product product(m_reference, m_productID,
                                kind == Kind::subscription ? QStringLiteral("AUTO_RENEWABLE") : inAppPurchaseType(kind),
                                m_displayName, desc, kind == Kind::subscription ? m_period : QStringLiteral("NONE"),
                                QLatin1Char('$') + Text::trimmedWhitespace(price), intro, false,
                                m_draft ? m_draft->localizations : QList<PlanResult::Localization>(), {});
    if (!reviewNote.isEmpty())
        product.reviewNote = reviewNote;
    product.excludedTerritories = excludedTerritories();
    plan.products.removeIf([&](const PlanResult::Product &existing) {
        return existing.productID == product.productID || (m_draft && existing.productID == m_draft->productID);
    });
    plan.products.append(product);
    record->setCommercePlan(plan);
    store->save();
    Q_EMIT closeRequested();
    return true;
}
