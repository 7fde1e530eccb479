/*
 * Holds the form for a new in-app purchase or subscription, saves it as a draft in the project's
 * commerce plan, or creates it step by step in App Store Connect. Setters change a field and emit
 * changed(), which announces every kind of update, including progress. loadCatalog() fills
 * countries, then groups, then tiers; the blocker functions decide which button is enabled and
 * what the line beside it says. create() checks the preconditions, lets runSteps() do the writes,
 * then reimports and drops the matching draft. The model can be destroyed during a wait or a
 * signal, so coroutines test a QPointer before touching members again.
 */
#include "products/NewProductSheetModel.h"

#include "products/CommerceCall.h"
#include "products/CountryPickerModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "components/ScreenshotFit.h"
#include "listing/ListingModel.h"

#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "text/Text.h"
#include "text/Phrase.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Letters and numbers of any script stay; every other run becomes one dot, none at the ends.
QString namePart(const QString &name)
{
    // Works on code points rather than UTF-16 units, so a letter outside the basic plane is tested
    // and kept whole. "Pro  Max!" gives the pieces "pro" and "max", hence "pro.max"; a name made
    // only of symbols gives an empty string, which deriveIDs() treats as no ID yet.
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
    // A name that ends in a letter or number leaves its last piece open when the loop finishes, so
    // it is added here.
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces.join(QLatin1Char('.'));
}

QString capitalised(const QString &word)
{
    if (word.isEmpty())
        return word;
    // The rest is cut at the size of the first character as stored, not at 1, because one
    // character may take several UTF-16 units.
    const QString first = Text::prefix(word, 1);
    return Text::uppered(first) + Text::lowered(QStringView(word).mid(first.size()));
}

} // namespace

// Each row holds the code that is stored and sent, the label the picker shows, and the word
// deriveIDs() puts in the reference name and product ID. Changing a word changes only IDs derived
// afterwards; changing a code also affects drafts, since prefill() accepts a saved duration only
// if it matches a code here.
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

// "none" is a marker used inside this model: runSteps() adds no trial step for it and saveDraft()
// writes an empty intro text. The word column is empty because trials play no part in the derived
// IDs.
const QList<NewProductSheetModel::Option> &NewProductSheetModel::trialOptions()
{
    static const QList<Option> rows{{QStringLiteral("none"), QStringLiteral("No free trial"), {}},
                                    {QStringLiteral("THREE_DAYS"), QStringLiteral("3 days free"), {}},
                                    {QStringLiteral("ONE_WEEK"), QStringLiteral("1 week free"), {}},
                                    {QStringLiteral("TWO_WEEKS"), QStringLiteral("2 weeks free"), {}},
                                    {QStringLiteral("ONE_MONTH"), QStringLiteral("1 month free"), {}}};
    return rows;
}

// Used when there are no existing levels to choose from: a new group, no connection, a failed read
// or an empty group. Level 1 is the top tier.
QList<NewProductSheetModel::Tier> NewProductSheetModel::startingTiers()
{
    return {{1, QStringLiteral("Top tier (first in this group)")}};
}

// A subscription has no in-app purchase type and gives an empty string. Callers therefore branch
// on the kind first: saveDraft() writes AUTO_RENEWABLE itself, and runSteps() creates
// subscriptions through another call.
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

// With a draft, prefill() replaces the kind from startAs with the draft's own. The excluded
// countries are also kept in a member, because they can be unticked only once loadCatalog() has
// the country list.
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
    // Both edited flags are set so that a later change of name or period does not overwrite the
    // reference name and product ID the draft was saved with.
    m_referenceEdited = true;
    m_productID = draft.productID;
    m_productIDEdited = true;
    // A duration that is not in the picker, such as the NONE that saveDraft() writes for products
    // that are not subscriptions, leaves the default period in place, so the picker still has a
    // selected row.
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

// Typing here ends the derivation of this field for good. Clearing it counts as an edit too, so an
// emptied reference name stays empty when the display name changes.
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
    // Returning early for the same group avoids a second read of its tiers, which would also put
    // the level back to the default one.
    if (m_groupID == id)
        return;
    m_groupID = id;
    Q_EMIT changed();
    loadTiers();
}

// Fills only the fields the user has not typed in. "Pro Max" with ONE_MONTH and no bundle ID gives
// the reference "Pro Max Monthly" and the product ID "com.yourcompany.app.pro.max.monthly"; a
// consumable of that name gives "Pro Max" and "com.yourcompany.app.pro.max". It emits nothing
// itself, so the calling setter must emit changed() afterwards.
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
        // Without a usable name part the ID is left empty rather than being just the prefix, so
        // saveDraftBlocker() asks for one.
        m_productID = part.isEmpty() ? QString()
                                     : prefix + QLatin1Char('.') + part + (subscription ? QLatin1Char('.') + word : QString());
    }
}

// An empty ID is no problem here, which keeps a fresh form free of a complaint; saveDraftBlocker()
// reports it separately. Derived IDs are tested like typed ones: "Café" derives an ID ending in
// "café", and the é does not match the allowed set.
std::optional<QString> NewProductSheetModel::productIDProblem() const
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (m_productID.isEmpty() || allowed.match(m_productID).hasMatch())
        return std::nullopt;
    return QStringLiteral("Product IDs use letters, numbers, dots, hyphens and underscores.");
}

bool NewProductSheetModel::canSaveDraft() const
{
    return !saveDraftBlocker();
}

bool NewProductSheetModel::canCreate() const
{
    return !createBlocker();
}

bool NewProductSheetModel::isLinkedAndConnected() const
{
    const ProjectRecord *record = project();
    return record && record->ascAppID() && CommerceCalls::connected(m_app);
}

// Names the unticked countries in the order of the loaded list, at most six of them: with eight
// left out, six names are followed by "and 2 more". It is empty in the other two country modes.
QString NewProductSheetModel::exclusionLine() const
{
    if (countryMode != QLatin1String("except"))
        return {};
    QStringList names;
    for (const Territory &territory : allTerritories) {
        if (!included.contains(territory.id))
            names.append(Territory::englishName(territory.id));
    }
    // The country list comes from App Store Connect: without it there is nothing to untick.
    if (names.isEmpty() && allTerritories.isEmpty() && !isLinkedAndConnected())
        return QStringLiteral("Choosing countries needs App Store Connect, where the country list comes from. "
                              "Connect this project to choose; until then it sells in every country.");
    if (names.isEmpty())
        return QStringLiteral("Untick the countries to leave out.");
    QString line = QStringLiteral("Not sold in: ") + names.mid(0, 6).join(QStringLiteral(", "));
    if (names.size() > 6)
        line += QStringLiteral(" and ") + QString::number(names.size() - 6) + QStringLiteral(" more");
    return line;
}

QString NewProductSheetModel::caption() const
{
    return isLinkedAndConnected() ? QStringLiteral("Creates it in App Store Connect")
                                  : QStringLiteral("Saves a draft on this computer until the project is connected");
}

// No value and an empty list are different results: "all" gives no value, while "except" with
// every country ticked gives an empty list. With USA, FRA and DEU loaded, "us" gives FRA and DEU.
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

// Reads in two stages. The country list needs only a connection; the groups also need the
// project's App Store Connect app ID, so a project that is not yet linked still gets its
// countries. A failed country read leaves an empty list, which chooseCountries() refuses to open
// and runSteps() reads again.
QCoro::Task<> NewProductSheetModel::loadCatalog()
{
    const QPointer<NewProductSheetModel> self(this);
    if (std::optional<CommerceCall> call = CommerceCalls::call(m_app)) {
        Writer writer(*call->client, call->sleeper);
        const ASCResult<QList<Territory>> territories = co_await writer.territories();
        if (!self)
            co_return;
        allTerritories = territories ? territories.value() : QList<Territory>();
        // Ticks are rebuilt from the new list: every country is included except those the draft
        // left out, so an excluded code that is not in the list has no effect.
        included.clear();
        for (const Territory &territory : std::as_const(allTerritories)) {
            if (!m_excludedAtStart.contains(territory.id))
                included.insert(territory.id);
        }
        Q_EMIT changed();
        if (!self)
            co_return;
    }
    const ProjectRecord *record = project();
    // The call is obtained again instead of reusing the one above, since the connection may have
    // changed while the country list was being read.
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
    if (!self)
        co_return;
    // The first group is set directly in the member, not through setGroupID(), because that would
    // start its own loadTiers() next to the one awaited below. When the read fails or finds no
    // groups, the group stays as it was.
    if (read && !groups.isEmpty())
        m_groupID = groups.first().id;
    Q_EMIT changed();
    if (!self)
        co_return;
    co_await loadTiers();
}

// Builds the tier picker for the current group and selects a level. Each call takes a new
// generation number, also when it ends without a read. If group A is chosen (generation 1) and
// then group B (generation 2), A's late answer finds 2 in the member and is dropped; choosing
// "new" discards a pending answer in the same way.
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
    // The map gathers subscriptions that share a level and sorts the levels in ascending order.
    // Pro Monthly and Pro Yearly on level 1 and Basic on level 2 give one row for 1, one for 2 and
    // a new lowest row for 3.
    QMap<qint64, QStringList> byLevel;
    for (const Writer::GroupSubscription &subscription : read.value())
        byLevel[subscription.groupLevel].append(subscription.name);
    QList<Tier> list;
    for (auto it = byLevel.cbegin(); it != byLevel.cend(); ++it)
        list.append({it.key(), QStringLiteral("Same tier as ") + it.value().join(QStringLiteral(", ")) + QStringLiteral(" (level ") +
                                   QString::number(it.key()) + QStringLiteral("): monthly/yearly of that plan")});
    // lastKey() needs a map that is not empty, which the check for an empty answer above
    // guarantees.
    const qint64 below = byLevel.lastKey() + 1;
    list.append({below, QStringLiteral("New tier below everything (level ") + QString::number(below) +
                            QStringLiteral("): a cheaper plan")});
    tiers = list;
    // The new lowest tier is preselected, so a product shares a level with an existing plan only
    // when the user picks that.
    level = below;
    Q_EMIT changed();
}

// An image already at an accepted size becomes the review screenshot at once. Any other size waits
// in fitting, and the screenshot chosen earlier, if there is one, stays until fitDone() delivers
// the fitted image.
void NewProductSheetModel::takeScreenshot(const QByteArray &bytes, const QString &fileName)
{
    if (ScreenshotFit::exactScreenshotTarget(bytes, platform()))
        screenshot = Screenshot{bytes, fileName};
    else
        fitting = bytes;
    Q_EMIT changed();
}

// The stored name is fixed, because the bytes are now a newly made PNG and the picked file's name
// may carry another extension.
void NewProductSheetModel::fitDone(const QByteArray &png)
{
    fitting.reset();
    screenshot = Screenshot{png, QStringLiteral("review-screenshot.png")};
    Q_EMIT changed();
}

// Writes the form into the project's commerce plan and asks for the sheet to close. It returns
// false, with nothing written and the sheet still open, when there is no project or no store.
bool NewProductSheetModel::saveDraft()
{
    ProjectRecord *record = project();
    ProjectStore *store = m_app ? m_app->store() : nullptr;
    if (!record || !store)
        return false;
    // This is a copy of the plan, or a fresh one when the project has none. The changes below
    // count only once setCommercePlan() hands it back, and they reach the store with save().
    PlanResult plan = record->commercePlan().value_or(PlanResult());
    QString intro;
    if (kind == Kind::subscription) {
        // The draft keeps the trial as its label, for example "1 week free" for ONE_WEEK.
        // prefill() turns that text back into a code, so a new label must also be understood by
        // NewProductText::trialCodeFromText().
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
    // Two entries may have to go: one with the same product ID, and the one this sheet was opened
    // from. Without the second test, changing a draft's ID from "a.pro" to "a.plus" would leave
    // both in the plan.
    plan.products.removeIf([&](const PlanResult::Product &existing) {
        return existing.productID == product.productID || (m_draft && existing.productID == m_draft->productID);
    });
    plan.products.append(product);
    record->setCommercePlan(plan);
    store->save();
    Q_EMIT closeRequested();
    return true;
}

// --- view ---------------------------------------------------------------------------------------

namespace {

QStringList optionLabels(const QList<NewProductSheetModel::Option> &options)
{
    QStringList labels;
    for (const NewProductSheetModel::Option &option : options)
        labels.append(option.label);
    return labels;
}

// The option's position in the picker, -1 when none has that code.
int optionIndex(const QList<NewProductSheetModel::Option> &options, const QString &code)
{
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options.at(i).code == code)
            return int(i);
    }
    return -1;
}

// Texts for one kind of product: the picker title, the line that explains it, and the examples in
// the name and description placeholders.
struct KindRow {
    QString title;
    QString line;
    QString nameExample;
    QString descExample;
};

// The enum value is used as the row number, so the rows must stay in the order of
// NewProductText::Kind: subscription, consumable, non-consumable, non-renewing. kindLabels() and
// setKindIndex() rely on the same order.
const KindRow &kindRow(NewProductText::Kind kind)
{
    static const QList<KindRow> rows{
        {QStringLiteral("Subscription"), QStringLiteral("Renews automatically until cancelled, e.g. Pro Monthly."),
         QStringLiteral("Pro"), QStringLiteral("Unlimited projects and AI tools")},
        {QStringLiteral("Consumable"), QStringLiteral("Used up and bought again, e.g. credits, coins, extra scans."),
         QStringLiteral("1,000 Credits"), QStringLiteral("Credits that never expire")},
        {QStringLiteral("Non-consumable"), QStringLiteral("Bought once, kept forever, e.g. a lifetime unlock or a pack."),
         QStringLiteral("1,000 Credits"), QStringLiteral("Credits that never expire")},
        {QStringLiteral("Non-renewing"), QStringLiteral("Access for a fixed time that doesn't renew, e.g. a season pass."),
         QStringLiteral("1,000 Credits"), QStringLiteral("Credits that never expire")}};
    return rows.at(int(kind));
}

// The position in this list is the picker's index, so the order must match countryModeLabels().
// The codes are also compared as literals in exclusionLine(), excludedTerritories() and
// runSteps().
const QStringList &countryModes()
{
    static const QStringList modes{QStringLiteral("all"), QStringLiteral("except"), QStringLiteral("us")};
    return modes;
}

// The count is not capped, so a name of 34 characters shows "34/30" and the user sees how much to
// cut.
QString counted(const QString &text, int limit)
{
    return QString::number(Text::characterCount(text)) + QLatin1Char('/') + QString::number(limit);
}

QString trialLabel(const QString &code)
{
    for (const NewProductSheetModel::Option &option : NewProductSheetModel::trialOptions()) {
        if (option.code == code)
            return option.label;
    }
    return code;
}

} // namespace

QStringList NewProductSheetModel::kindLabels()
{
    QStringList labels;
    for (const Kind kind : {Kind::subscription, Kind::consumable, Kind::nonConsumable, Kind::nonRenewing})
        labels.append(kindRow(kind).title);
    return labels;
}

void NewProductSheetModel::setKindIndex(int index)
{
    // The upper bound 3 is the last kind; a fifth kind needs this bound, kindRow() and
    // kindLabels() extended together.
    if (index < 0 || index > 3 || index == int(kind))
        return;
    // The kind alone does not derive the IDs again: they follow the next name or period change.
    kind = Kind(index);
    Q_EMIT changed();
}

QString NewProductSheetModel::kindLine() const
{
    return kindRow(kind).line;
}

QString NewProductSheetModel::namePlaceholder() const
{
    return QStringLiteral("Display name, e.g. ") + kindRow(kind).nameExample;
}

QString NewProductSheetModel::nameCount() const
{
    return counted(m_displayName, 30);
}

bool NewProductSheetModel::nameTooLong() const
{
    // The limit of 30 also stands in nameCount(), saveDraftBlocker() and the check on the draft's
    // further languages in runSteps(); change them together. The description's 45 is repeated in
    // the same way.
    return Text::characterCount(m_displayName) > 30;
}

void NewProductSheetModel::setDesc(const QString &text)
{
    desc = text;
    Q_EMIT changed();
}

QString NewProductSheetModel::descPlaceholder() const
{
    return QStringLiteral("Description, e.g. ") + kindRow(kind).descExample;
}

QString NewProductSheetModel::descCount() const
{
    return counted(desc, 45);
}

bool NewProductSheetModel::descTooLong() const
{
    return Text::characterCount(desc) > 45;
}

QStringList NewProductSheetModel::groupLabels() const
{
    QStringList labels{QStringLiteral("New group…")};
    for (const Group &group : groups)
        labels.append(group.name);
    return labels;
}

// Row 0 is "New group…", so the group at position i is row i + 1. An ID that is not among the
// loaded groups, "new" included, falls back to row 0.
int NewProductSheetModel::groupIndex() const
{
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (groups.at(i).id == m_groupID)
            return int(i) + 1;
    }
    return 0;
}

// Undoes the shift made by groupIndex(). An index that is negative or past the last group is
// ignored.
void NewProductSheetModel::setGroupIndex(int index)
{
    if (index == 0)
        setGroupID(QStringLiteral("new"));
    else if (index > 0 && index <= groups.size())
        setGroupID(groups.at(index - 1).id);
}

QString NewProductSheetModel::groupDisplayPlaceholder() const
{
    const ProjectRecord *record = project();
    return QStringLiteral("Group name customers see, e.g. ") + (record ? record->name() : QStringLiteral("App")) +
           QStringLiteral(" Pro");
}

void NewProductSheetModel::setGroupDisplay(const QString &text)
{
    groupDisplay = text;
    Q_EMIT changed();
}

void NewProductSheetModel::setGroupName(const QString &text)
{
    groupName = text;
    Q_EMIT changed();
}

QStringList NewProductSheetModel::periodLabels()
{
    return optionLabels(periodOptions());
}

int NewProductSheetModel::periodIndex() const
{
    return optionIndex(periodOptions(), m_period);
}

void NewProductSheetModel::setPeriodIndex(int index)
{
    // Goes through setPeriod() rather than writing the member, because the period's word is part
    // of the derived reference name and product ID.
    if (index >= 0 && index < periodOptions().size() && periodOptions().at(index).code != m_period)
        setPeriod(periodOptions().at(index).code);
}

QStringList NewProductSheetModel::tierLabels() const
{
    QStringList labels;
    for (const Tier &tier : tiers)
        labels.append(tier.label);
    return labels;
}

int NewProductSheetModel::tierIndex() const
{
    for (qsizetype i = 0; i < tiers.size(); ++i) {
        if (tiers.at(i).level == level)
            return int(i);
    }
    return -1;
}

void NewProductSheetModel::setTierIndex(int index)
{
    if (index < 0 || index >= tiers.size() || tiers.at(index).level == level)
        return;
    level = tiers.at(index).level;
    Q_EMIT changed();
}

QStringList NewProductSheetModel::trialLabels()
{
    return optionLabels(trialOptions());
}

int NewProductSheetModel::trialIndex() const
{
    return optionIndex(trialOptions(), trial);
}

void NewProductSheetModel::setTrialIndex(int index)
{
    if (index < 0 || index >= trialOptions().size() || trialOptions().at(index).code == trial)
        return;
    trial = trialOptions().at(index).code;
    Q_EMIT changed();
}

void NewProductSheetModel::setPrice(const QString &text)
{
    price = text;
    Q_EMIT changed();
}

QStringList NewProductSheetModel::countryModeLabels()
{
    return {QStringLiteral("All countries and regions, including new ones"), QStringLiteral("All except some…"),
            QStringLiteral("United States only")};
}

int NewProductSheetModel::countryModeIndex() const
{
    return int(countryModes().indexOf(countryMode));
}

void NewProductSheetModel::setCountryModeIndex(int index)
{
    if (index < 0 || index >= countryModes().size() || countryModes().at(index) == countryMode)
        return;
    countryMode = countryModes().at(index);
    Q_EMIT changed();
}

void NewProductSheetModel::setReviewNote(const QString &text)
{
    reviewNote = text;
    Q_EMIT changed();
}

QString NewProductSheetModel::shotTitle() const
{
    return screenshot ? QStringLiteral("Screenshot ✓ · replace") : QStringLiteral("Add review screenshot…");
}

QString NewProductSheetModel::shotHint() const
{
    return QStringLiteral("A screenshot of the purchase screen, at an App Store size like ") +
           ScreenshotFit::fitTargetExamples(platform()) +
           QStringLiteral(". Other sizes: Velmo helps you crop or fit it. Required before Apple reviews it; you can add it later.");
}

// Returns the first thing that keeps the draft from being saved, or no value when it can be saved.
// The order of the tests decides which message shows, and canSaveDraft() asks the same function,
// so the button and its explanation cannot disagree.
std::optional<QString> NewProductSheetModel::saveDraftBlocker() const
{
    const qsizetype name = Text::characterCount(m_displayName);
    if (name == 0)
        return QStringLiteral("Give it a display name to save it.");
    if (name > 30)
        return QStringLiteral("Shorten the display name to 30 characters to save it.");
    if (Text::characterCount(desc) > 45)
        return QStringLiteral("Shorten the description to 45 characters to save it.");
    if (m_productID.isEmpty())
        return QStringLiteral("Give it a product ID to save it.");
    if (productIDProblem())
        return QStringLiteral("Fix the product ID to save it.");
    if (!typedPrice())
        return QStringLiteral("Type a price to save it.");
    return std::nullopt;
}

// Starts from the draft's rules, so whatever can be created can also be saved, and adds what only
// a create needs. The two group names matter only for a subscription whose group is new. The
// connection is not tested here; buttonLine() looks at that itself.
std::optional<QString> NewProductSheetModel::createBlocker() const
{
    if (const std::optional<QString> draft = saveDraftBlocker())
        return draft;
    if (Text::characterCount(desc) == 0)
        return QStringLiteral("Write a description to create it in App Store Connect.");
    if (m_reference.isEmpty())
        return QStringLiteral("Give it a reference name to create it in App Store Connect.");
    if (kind == Kind::subscription && m_groupID == QLatin1String("new") && (groupName.isEmpty() || groupDisplay.isEmpty()))
        return QStringLiteral("Name the new subscription group to create it in App Store Connect.");
    return std::nullopt;
}

// What blocks a draft comes first, as it blocks both actions. What blocks only a create is
// mentioned only when the project is linked and connected; otherwise the line asks for the
// connection, which has to come first.
QString NewProductSheetModel::buttonLine() const
{
    // While a button is off, the line says what it waits for.
    if (const std::optional<QString> draft = saveDraftBlocker())
        return *draft;
    if (const std::optional<QString> create = createBlocker(); create && isLinkedAndConnected())
        return *create;
    return isLinkedAndConnected()
               ? QStringLiteral("Save as draft keeps it on this computer; nothing goes to Apple until you create it.")
               : QStringLiteral("Connect App Store Connect (and import the app) to create it there. Save it as a draft for now.");
}

void NewProductSheetModel::setChoosingShot(bool on)
{
    if (m_choosingShot == on)
        return;
    m_choosingShot = on;
    Q_EMIT changed();
}

void NewProductSheetModel::shotChosen(const QUrl &file)
{
    // Cleared before the file is opened, so both the failure path and takeScreenshot() announce
    // the closed chooser with their own changed().
    m_choosingShot = false;
    QFile picked(file.toLocalFile());
    // A file that cannot be read changes nothing.
    if (!file.isLocalFile() || !picked.open(QIODevice::ReadOnly)) {
        Q_EMIT changed();
        return;
    }
    takeScreenshot(picked.readAll(), QFileInfo(picked.fileName()).fileName());
}

void NewProductSheetModel::chooseCountries()
{
    if (m_countryPicker || allTerritories.isEmpty())
        return;
    const QPointer<NewProductSheetModel> self(this);
    // The callback holds a QPointer, so a save that arrives after this model is gone does nothing.
    // The choice is kept only in the form here; it reaches App Store Connect when runSteps() sets
    // the availability.
    CountryPickerModel::Save save = [self](QSet<QString> selected, bool newTerritories) -> QCoro::Task<std::optional<QString>> {
        if (self) {
            self->included = std::move(selected);
            self->newTerritoriesFlag = newTerritories;
            Q_EMIT self->changed();
        }
        co_return std::nullopt;
    };
    m_countryPicker = new CountryPickerModel(QStringLiteral("Countries to sell in"), allTerritories, included,
                                             newTerritoriesFlag, std::move(save), this);
    // The queued connection lets the picker finish the code that emitted closeRequested before
    // closeCountryPicker() runs. Together with deleteLater() there, this keeps the picker from
    // being destroyed inside its own call.
    connect(m_countryPicker, &CountryPickerModel::closeRequested, this, &NewProductSheetModel::closeCountryPicker,
            Qt::QueuedConnection);
    Q_EMIT changed();
}

void NewProductSheetModel::closeCountryPicker()
{
    // Two close requests may already be queued; the second finds no picker and returns.
    if (!m_countryPicker)
        return;
    m_countryPicker->deleteLater();
    m_countryPicker = nullptr;
    Q_EMIT changed();
}

QList<NewProductStepRow> NewProductSheetModel::stepRows() const
{
    QList<NewProductStepRow> rows;
    for (const Step &step : m_steps) {
        // Indexed by the step state's enum value, so the names must follow the order of
        // StepState::Case.
        static const QStringList names{QStringLiteral("waiting"), QStringLiteral("running"), QStringLiteral("done"),
                                       QStringLiteral("failed"), QStringLiteral("left")};
        rows.append({step.title, names.at(int(step.state.state)), step.state.detail.value_or(QString())});
    }
    return rows;
}

// --- run ----------------------------------------------------------------------------------------

void NewProductSheetModel::setStep(qsizetype index, const StepState &state)
{
    // An index without a row is ignored. The signal at the end may lead to the model's
    // destruction, so code that goes on using members after this call must test its QPointer
    // first.
    if (index < 0 || index >= m_steps.size())
        return;
    m_steps[index].state = state;
    Q_EMIT changed();
}

// Only marks the row as failed; it does not end the run. The caller must return false straight
// afterwards, and the rows after this one stay as waiting.
void NewProductSheetModel::stopAt(qsizetype index, const QString &message)
{
    setStep(index, StepState::failed(message));
}

// Runs the whole creation and then tidies up. Without a linked project, a connection or a readable
// price it returns before any state changes. Otherwise it ends with m_finished set, also when the
// run stopped part-way, and the step rows tell how far it came.
QCoro::Task<> NewProductSheetModel::create()
{
    ProjectRecord *record = project();
    if (!record || !record->ascAppID() || !CommerceCalls::call(m_app))
        co_return;
    // The form's check and the run read the typed price the same way.
    const std::optional<double> target = typedPrice();
    if (!target)
        co_return;
    const QPointer<NewProductSheetModel> self(this);
    m_working = true;
    // runSteps() writes this by reference. That works because this coroutine's frame, and the
    // variable in it, stays alive while it waits for the result.
    bool created = false;
    const bool through = co_await runSteps(*target, created);
    if (!self)
        co_return;
    // Whatever was created shows on the products screen, also after a stop part-way.
    if ((through || created) && m_app && m_app->connection() && (record = project()))
        co_await m_app->connection()->reimportAndWait(record);
    if (!self)
        co_return;
    // The draft leaves the plan only after a run that reached its end, so a stopped run keeps it.
    // The project is fetched again because the reimport was awaited in between, and the store is
    // saved only if an entry was really removed.
    if (through && (record = project())) {
        if (std::optional<PlanResult> plan = record->commercePlan()) {
            const qsizetype before = plan->products.size();
            plan->products.removeIf([&](const PlanResult::Product &product) { return product.productID == m_productID; });
            if (plan->products.size() != before) {
                record->setCommercePlan(plan);
                if (ProjectStore *store = m_app ? m_app->store() : nullptr)
                    store->save();
            }
        }
    }
    m_working = false;
    m_finished = true;
    Q_EMIT changed();
}

// Does the writes in a fixed order, since each later one needs the product's ID. False means the
// run stopped; true means it reached the last row, even if prices or trials failed in some
// countries, because those failures mark their row without ending the run.
QCoro::Task<bool> NewProductSheetModel::runSteps(double target, bool &created)
{
    const QPointer<NewProductSheetModel> self(this);
    const bool subscription = kind == Kind::subscription;
    const bool withTrial = subscription && trial != QLatin1String("none");
    m_steps.clear();
    if (subscription) {
        for (const char *title : {"Create the subscription", "Name and description", "Countries", "Price in every country"})
            m_steps.append({QString::fromUtf8(title), StepState::waiting()});
        if (withTrial)
            m_steps.append({QStringLiteral("Free trial"), StepState::waiting()});
        m_steps.append({QStringLiteral("Review note and screenshot"), StepState::waiting()});
    } else {
        for (const char *title : {"Create the in-app purchase", "Name and description", "Countries", "Price", "Review screenshot"})
            m_steps.append({QString::fromUtf8(title), StepState::waiting()});
    }
    // The note row is the last one, at index 5 for a subscription with a trial and 4 otherwise.
    // The steps before it use fixed indexes: 0 to 3 are the same for every kind, and 4 is the
    // trial when there is one.
    const qsizetype noteStep = m_steps.size() - 1;
    setStep(0, StepState::running());
    if (!self)
        co_return false;

    ProjectRecord *record = project();
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!record || !call)
        co_return false; // cannot happen: both were checked before the run began
    // The app ID and locale are copied before the first wait, so nothing further down needs the
    // record, which might not outlive a wait.
    const QString appID = *record->ascAppID();
    const QString primaryLocale = record->primaryLocale();
    Writer writer(*call->client, call->sleeper);
    const Writer::CommerceKind commerceKind = subscription ? Writer::CommerceKind::subscription
                                                            : Writer::CommerceKind::inAppPurchase;

    // Territories to sell in.
    QList<Territory> territories = allTerritories;
    // The list is read here only when loadCatalog() did not supply it. "us" does not use its
    // contents, but the read still has to succeed before the run goes on.
    if (territories.isEmpty()) {
        const ASCResult<QList<Territory>> read = co_await writer.territories();
        if (!self)
            co_return false;
        if (!read) {
            stopAt(0, read.error().errorDescription());
            co_return false;
        }
        territories = read.value();
    }
    QStringList ids;
    if (countryMode == QLatin1String("us")) {
        ids = {QStringLiteral("USA")};
    } else {
        for (const Territory &territory : std::as_const(territories)) {
            if (countryMode == QLatin1String("all") || included.contains(territory.id))
                ids.append(territory.id);
        }
    }
    // This stop comes before the first write, so created is still false and create() does not
    // reimport.
    if (ids.isEmpty()) {
        stopAt(0, ASCError::decoding(QStringLiteral("no countries selected")).errorDescription());
        co_return false;
    }
    const bool everywhere = countryMode == QLatin1String("all");
    // New App Store countries: always for "all", never for the United States alone, and as the
    // picker's switch says for a chosen list.
    const bool newTerritories = everywhere || (countryMode == QLatin1String("except") && newTerritoriesFlag);

    // The product.
    std::optional<QString> productAscID;
    if (subscription) {
        QString group = m_groupID;
        if (group == QLatin1String("new")) {
            const ASCResult<QString> made = co_await writer.createSubscriptionGroup(appID, groupName, groupDisplay, primaryLocale);
            if (!self)
                co_return false;
            if (!made) {
                stopAt(0, made.error().errorDescription());
                co_return false;
            }
            // Set as soon as the group exists, so a subscription that fails next still leads to a
            // reimport that brings in the new group.
            created = true;
            group = made.value();
        }
        const ASCResult<std::optional<QString>> made = co_await writer.createSubscription(group, m_reference, m_productID,
                                                                                          m_period, level);
        if (!self)
            co_return false;
        if (!made) {
            stopAt(0, made.error().errorDescription());
            co_return false;
        }
        productAscID = made.value();
    } else {
        QString type = inAppPurchaseType(kind);
        // An in-app purchase takes its review note in the create call itself. A subscription gets
        // its note in a separate update at the last step.
        std::optional<QString> note = reviewNote.isEmpty() ? std::nullopt : std::optional<QString>(reviewNote);
        const ASCResult<std::optional<QString>> made = co_await writer.createInAppPurchase(
            appID, m_reference, m_productID, std::move(type), std::move(note));
        if (!self)
            co_return false;
        if (!made) {
            stopAt(0, made.error().errorDescription());
            co_return false;
        }
        productAscID = made.value();
    }
    // The localization, availability, price and screenshot calls all address the product by this
    // ID, so the run cannot go on without it.
    if (!productAscID) {
        stopAt(0, ASCError::decoding(QStringLiteral("no id")).errorDescription());
        co_return false;
    }
    created = true;
    const QString product = *productAscID;
    setStep(0, StepState::done(m_productID));
    if (!self)
        co_return false;
    setStep(1, StepState::running());
    if (!self)
        co_return false;

    // Name and description, then the draft's further languages that fit.
    {
        const ASCResult<void> made = co_await writer.createProductLocalization(product, commerceKind, primaryLocale,
                                                                               m_displayName, desc);
        if (!self)
            co_return false;
        if (!made) {
            stopAt(1, made.error().errorDescription());
            co_return false;
        }
    }
    // The main language must succeed, or the run stops above. Further languages are extras: one
    // that is too long or is refused is left out, and the finished row lists only those that were
    // written.
    QStringList locales{primaryLocale};
    if (m_draft) {
        for (const PlanResult::Localization &localization : std::as_const(m_draft->localizations)) {
            if (localization.locale == primaryLocale || Text::characterCount(localization.displayName) > 30 ||
                Text::characterCount(localization.description) > 45)
                continue;
            const ASCResult<void> made = co_await writer.createProductLocalization(
                product, commerceKind, localization.locale, localization.displayName, localization.description);
            if (!self)
                co_return false;
            if (made)
                locales.append(localization.locale);
        }
    }
    setStep(1, StepState::done(m_displayName + QStringLiteral(" · ") + locales.join(QStringLiteral(", "))));
    if (!self)
        co_return false;
    setStep(2, StepState::running());
    if (!self)
        co_return false;

    // Countries.
    {
        const QSet<QString> set(ids.cbegin(), ids.cend());
        // One co_await per statement: GCC 12 mishandles two in a conditional expression.
        ASCResult<void> made;
        if (subscription)
            made = co_await writer.setSubscriptionAvailability(product, set, newTerritories);
        else
            made = co_await writer.setInAppPurchaseAvailability(product, set, newTerritories);
        if (!self)
            co_return false;
        if (!made) {
            stopAt(2, made.error().errorDescription());
            co_return false;
        }
    }
    // The wording goes by the resulting IDs and not only by the mode, so a chosen list that comes
    // down to the United States alone reads like the "us" mode.
    const QString countries = everywhere ? Phrase::counted(ids.size(), u"country or region", u"countries and regions") + QStringLiteral(", plus new ones")
                              : ids == QStringList{QStringLiteral("USA")} ? QStringLiteral("United States")
                                                                          : Phrase::counted(ids.size(), u"country or region", u"countries and regions");
    setStep(2, StepState::done(countries));
    if (!self)
        co_return false;
    setStep(3, StepState::running());
    if (!self)
        co_return false;

    // Price: the United States point closest to the typed price, the lower one of two equally close.
    QList<PricePoint> points;
    if (subscription) {
        QString territory = QStringLiteral("USA");
        const ASCResult<QList<PricePoint>> read = co_await writer.subscriptionPricePoints(product, std::move(territory));
        if (!self)
            co_return false;
        if (!read) {
            stopAt(3, read.error().errorDescription());
            co_return false;
        }
        points = read.value();
    } else {
        QString territory = QStringLiteral("USA");
        const ASCResult<QList<PricePair>> read = co_await writer.inAppPurchasePricePoints(product, std::move(territory));
        if (!self)
            co_return false;
        if (!read) {
            stopAt(3, read.error().errorDescription());
            co_return false;
        }
        // Converted to plain price points so that both kinds share the search for the closest
        // price below.
        for (const PricePair &pair : read.value())
            points.append(pair.pricePoint());
    }
    if (points.isEmpty()) {
        stopAt(3, ASCError::decoding(QStringLiteral("no price points")).errorDescription());
        co_return false;
    }
    // For a typed 5.00, a point of 4.99 is 0.01 away and one of 5.49 is 0.49 away, so 4.99 is
    // chosen. A price that cannot be parsed counts as 0.0 and so competes as if it were free.
    const auto distance = [target](const PricePoint &point) {
        return std::abs(Text::parseDouble(point.customerPrice).value_or(0.0) - target);
    };
    PricePoint chosen = points.first();
    for (const PricePoint &point : std::as_const(points)) {
        // Strictly less keeps the earlier point on a tie, so the lower price wins as long as the
        // points are listed in ascending order.
        if (distance(point) < distance(chosen))
            chosen = point;
    }
    // Makes the progress callback for one row. It changes nothing directly but queues the update
    // to the model's event loop, so setStep() runs on the model's thread. The pointer is tested on
    // both sides of the queue because the model may go in between.
    const auto progressTo = [self](qsizetype row) {
        return [self, row](int done, int total) {
            if (!self)
                return;
            QMetaObject::invokeMethod(self.data(), [self, row, done, total] {
                // A report that arrives after its row has ended changes nothing.
                if (self && self->m_working && row < self->m_steps.size() &&
                    self->m_steps.at(row).state.state == StepState::Case::running)
                    self->setStep(row, StepState::running(QString::number(done) + QStringLiteral(" of ") +
                                                          Phrase::counted(total, u"country", u"countries")));
            }, Qt::QueuedConnection);
        };
    };
    if (subscription) {
        // The United States comes first, from the chosen point itself. The entry is there even
        // when the product is not sold in that country, as the other prices are derived from it.
        QList<TerritoryPrice> prices{{QStringLiteral("USA"), QStringLiteral("USD"), chosen.customerPrice, chosen.proceeds, chosen.id}};
        // Priced wherever it is sold: a single territory other than the United States gets its own
        // price too, not only the United States one.
        const bool elsewhere = std::any_of(ids.cbegin(), ids.cend(), [](const QString &id) { return id != QLatin1String("USA"); });
        if (elsewhere) {
            const ASCResult<QList<TerritoryPrice>> read = co_await writer.subscriptionPriceEqualizations(chosen.id);
            if (!self)
                co_return false;
            if (!read) {
                stopAt(3, read.error().errorDescription());
                co_return false;
            }
            for (const TerritoryPrice &price : read.value()) {
                // Skipping USA avoids a second entry for it, and countries outside the selection
                // are left out. With USA and FRA selected, only FRA is added, which makes two
                // prices.
                if (price.territory != QLatin1String("USA") && ids.contains(price.territory))
                    prices.append(price);
            }
        }
        Writer::Progress progress = progressTo(3);
        const QStringList failures = co_await writer.setSubscriptionPricesPaced(product, prices, false, std::move(progress));
        if (!self)
            co_return false;
        // Countries that fail do not stop the run: the product and its other prices exist by now,
        // so the row names one example and the trial and review steps still follow.
        if (!failures.isEmpty())
            setStep(3, StepState::failed(Phrase::counted(failures.size(), u"country", u"countries") + QStringLiteral(" failed, e.g. ") +
                                         failures.first() + QStringLiteral(". Retry from the product's Price section.")));
        else
            setStep(3, StepState::done(QLatin1Char('$') + chosen.customerPrice + QStringLiteral(" in the US, matched in ") +
                                       Phrase::counted(prices.size(), u"country", u"countries")));
    } else {
        // Only the base price is set for an in-app purchase, so there is no list of failures: an
        // error here means no price at all and ends the run.
        QString baseTerritory = QStringLiteral("USA");
        const ASCResult<void> made = co_await writer.setInAppPurchasePrice(product, chosen.id, std::move(baseTerritory));
        if (!self)
            co_return false;
        if (!made) {
            stopAt(3, made.error().errorDescription());
            co_return false;
        }
        setStep(3, StepState::done(QLatin1Char('$') + chosen.customerPrice +
                                   QStringLiteral(" in the US; Apple sets the matching price everywhere else")));
    }
    if (!self)
        co_return false;
    // Row 4 is the free trial when there is one and the review row otherwise; with a trial, the
    // review row is started later as row 5.
    setStep(4, StepState::running());
    if (!self)
        co_return false;

    // Free trial.
    if (withTrial) {
        Writer::Progress progress = progressTo(4);
        const QStringList failures = co_await writer.createFreeTrialsPaced(product, trial, ids, std::move(progress));
        if (!self)
            co_return false;
        // As with the prices, a country without its trial marks this row and lets the run continue
        // to the note and screenshot.
        if (!failures.isEmpty())
            setStep(4, StepState::failed(Phrase::counted(failures.size(), u"country", u"countries") + QStringLiteral(" failed, e.g. ") +
                                         failures.first()));
        else
            setStep(4, StepState::done(trialLabel(trial)));
        if (!self)
            co_return false;
        setStep(5, StepState::running());
        if (!self)
            co_return false;
    }

    // Review note and screenshot.
    const bool note = subscription && !reviewNote.isEmpty();
    // True only for subscriptions, because an in-app purchase already sent its note when it was
    // created. The flag also picks the wording of the last row.
    if (note) {
        std::optional<QString> name;
        std::optional<QString> noteText = reviewNote;
        const ASCResult<void> made = co_await writer.updateSubscription(product, std::move(name), std::move(noteText));
        if (!self)
            co_return false;
        if (!made) {
            stopAt(noteStep, made.error().errorDescription());
            co_return false;
        }
    }
    if (screenshot) {
        std::optional<QString> replacing;
        const Expected<void, Writer::ReviewScreenshotFailure> sent =
            co_await writer.uploadReviewScreenshot(product, commerceKind, screenshot->data, screenshot->name, std::move(replacing));
        if (!self)
            co_return false;
        if (!sent) {
            stopAt(noteStep, sent.error().error.errorDescription());
            co_return false;
        }
        setStep(noteStep, StepState::done(note ? QStringLiteral("Note and screenshot added") : QStringLiteral("Screenshot added")));
    } else {
        // Not ticked: the screenshot is still to be added.
        setStep(noteStep, StepState::left(note ? QStringLiteral("Note added · add the screenshot before review")
                                               : QStringLiteral("Add the review screenshot before review")));
    }
    // A missing screenshot still counts as a run that went through: its row shows what is left to
    // add, and create() removes the draft because the product now exists.
    co_return true;
}
