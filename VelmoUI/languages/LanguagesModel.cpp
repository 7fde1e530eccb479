#include "languages/LanguagesModel.h"

#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "languages/LocaleCardList.h"
#include "languages/LocaleGeneration.h"
#include "listing/ListingModel.h"

#include "LocaleLinks.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "listing/FieldCatalog.h"
#include "listing/ListingReadiness.h"
#include "listing/ListingRules.h"
#include "text/Text.h"
#include "text/Phrase.h"

#include <algorithm>

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension. After a wait only the application model
// and a guarded `this` are used: the page may be gone.

namespace {

// The fields the readiness counts on this screen.
const QList<ListingFieldKey> readinessFields = {
    ListingFieldKey::name,        ListingFieldKey::subtitle,        ListingFieldKey::keywords,
    ListingFieldKey::description, ListingFieldKey::promotionalText, ListingFieldKey::supportURL,
    ListingFieldKey::privacyPolicyURL,
};

const QList<ListingFieldKey> requiredTexts = {ListingFieldKey::name, ListingFieldKey::subtitle,
                                              ListingFieldKey::keywords, ListingFieldKey::description};

// Below this percentage a locale other than the primary one is incomplete.
constexpr int completeFrom = 80;

// "a", "a and b", "a, b and c".
QString listInWords(const QStringList &items)
{
    if (items.size() <= 1)
        return items.value(0);
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ")
        + items.last();
}

QStringList loweredLabels(const QStringList &labels)
{
    QStringList out;
    for (const QString &label : labels)
        out.append(Text::lowered(label));
    return out;
}


} // namespace

const QStringList &LanguagesModel::storeLocales()
{
    static const QStringList codes = {
        QStringLiteral("ar-SA"), QStringLiteral("ca"),      QStringLiteral("cs"),      QStringLiteral("da"),
        QStringLiteral("de-DE"), QStringLiteral("el"),      QStringLiteral("en-AU"),   QStringLiteral("en-CA"),
        QStringLiteral("en-GB"), QStringLiteral("en-US"),   QStringLiteral("es-ES"),   QStringLiteral("es-MX"),
        QStringLiteral("fi"),    QStringLiteral("fr-CA"),   QStringLiteral("fr-FR"),   QStringLiteral("he"),
        QStringLiteral("hi"),    QStringLiteral("hr"),      QStringLiteral("hu"),      QStringLiteral("id"),
        QStringLiteral("it"),    QStringLiteral("ja"),      QStringLiteral("ko"),      QStringLiteral("ms"),
        QStringLiteral("nl-NL"), QStringLiteral("no"),      QStringLiteral("pl"),      QStringLiteral("pt-BR"),
        QStringLiteral("pt-PT"), QStringLiteral("ro"),      QStringLiteral("ru"),      QStringLiteral("sk"),
        QStringLiteral("sv"),    QStringLiteral("th"),      QStringLiteral("tr"),      QStringLiteral("uk"),
        QStringLiteral("vi"),    QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"),
    };
    return codes;
}

LanguagesModel::LanguagesModel(QObject *parent) : QObject(parent), m_cardList(new LocaleCardList(this))
{
    connect(this, &LanguagesModel::contentChanged, this, [this] { m_cardList->setCards(cards()); });
}

LanguagesModel::LanguagesModel(AppModel *app, QObject *parent) : LanguagesModel(parent)
{
    setApp(app);
}

void LanguagesModel::setFirstCards(int cards)
{
    cards = std::max(cards, -1);
    if (m_allCardsAsked || cards == m_firstCards)
        return;
    const bool wasAll = allCardsShown();
    m_firstCards = cards;
    m_cardList->showFirst(cards);
    Q_EMIT firstCardsChanged();
    if (allCardsShown() != wasAll)
        Q_EMIT allCardsShownChanged();
}

void LanguagesModel::showAllCards()
{
    m_allCardsAsked = true;
    if (m_firstCards < 0)
        return;
    // The rows first: a view counts what it builds for them before it hears that none are left.
    m_cardList->showFirst(-1);
    m_firstCards = -1;
    Q_EMIT firstCardsChanged();
    Q_EMIT allCardsShownChanged();
}

void LanguagesModel::setActive(bool active)
{
    m_shown.setActive(active, [this] { Q_EMIT activeChanged(); }, [this] { projectChanged(); });
}

void LanguagesModel::projectChanged()
{
    if (m_shown.follows())
        Q_EMIT contentChanged();
}

void LanguagesModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app)
        connect(m_app, &AppModel::listingChanged, this, &LanguagesModel::projectChanged);
    followStore();
    Q_EMIT appChanged();
    Q_EMIT contentChanged();
}

void LanguagesModel::followStore()
{
    disconnect(m_storeLink);
    if (ProjectStore *s = store())
        m_storeLink = connect(s, &ProjectStore::revisionChanged, this, &LanguagesModel::projectChanged);
}

ProjectRecord *LanguagesModel::project() const
{
    if (!m_app || !m_app->store())
        return nullptr;
    ListingModel *listing = m_app->listing();
    return listing ? listing->project() : nullptr;
}

ProjectStore *LanguagesModel::store() const
{
    return m_app ? m_app->store() : nullptr;
}

bool LanguagesModel::isAvailable() const
{
    return project() != nullptr;
}

QString LanguagesModel::primaryLocale() const
{
    ProjectRecord *p = project();
    return p ? p->primaryLocale() : QString();
}

QString LanguagesModel::eyebrow() const
{
    ProjectRecord *p = project();
    return QStringLiteral("Languages · ") + Phrase::counted(p ? p->locales().size() : 0, QStringLiteral("locale"));
}

bool LanguagesModel::everInAppStoreConnect(const LocaleRecord &locale)
{
    return locale.versionLocalizationID().has_value() || locale.infoLocalizationID().has_value();
}

bool LanguagesModel::holdsImportedText(const LocaleRecord &locale)
{
    if (!everInAppStoreConnect(locale))
        return false;
    const TextMap values = locale.values();
    return std::any_of(ProjectRecord::generationBaseFields().begin(), ProjectRecord::generationBaseFields().end(),
                       [&](ListingFieldKey key) { return !values.value(rawValue(key)).isEmpty(); });
}

QList<LanguagesModel::Row> LanguagesModel::rows() const
{
    ProjectRecord *p = project();
    if (!p)
        return {};
    // The page reads them for every card and for the bulk run's title, note and switch.
    return m_rows.value(store(), p, [this, p] { return buildRows(p); });
}

QList<LanguagesModel::Row> LanguagesModel::buildRows(ProjectRecord *p) const
{
    QList<LocaleRecord *> locales = p->locales();
    std::stable_sort(locales.begin(), locales.end(), [](const LocaleRecord *a, const LocaleRecord *b) {
        if (a->isPrimary() != b->isPrimary())
            return a->isPrimary();
        return !a->isPrimary() && a->code() < b->code();
    });
    QList<Row> out;
    for (LocaleRecord *locale : std::as_const(locales)) {
        const ListingReadiness ready = readiness(*store(), p, locale->code());
        out.append(Row{locale, ready.percent(), ready.fraction()});
    }
    return out;
}

ListingReadiness LanguagesModel::readiness(ProjectStore &store, ProjectRecord *project, const QString &code)
{
    const ListingContext context = store.listingContext(project, code);
    ListingReadiness readiness;
    for (ListingFieldKey key : readinessFields)
        readiness.statuses.append(ListingRules::check(key, context).status);
    return readiness;
}

LocaleRecord *LanguagesModel::localeWithCode(const QString &code) const
{
    ProjectRecord *p = project();
    return p ? store()->locale(p, code) : nullptr;
}

QList<LocaleCard> LanguagesModel::cards() const
{
    ProjectRecord *p = project();
    if (!p)
        return {};
    const QString primary = p->primaryLocale();
    QHash<QString, qsizetype> shots;
    for (ScreenshotRecord *shot : p->screenshots())
        ++shots[shot->localeCode()];

    QList<LocaleCard> out;
    for (const Row &row : rows()) {
        LocaleRecord &locale = *row.locale;
        const QString code = locale.code();
        const QString name = LocaleNames::displayName(code);
        const TextMap values = locale.values();
        QStringList missing;
        for (ListingFieldKey key : requiredTexts) {
            if (values.value(rawValue(key)).isEmpty())
                missing.append(Text::lowered(FieldCatalog::spec(key).label));
        }
        LocaleCard card;
        card.code = code;
        card.name = name == code ? QString() : name;
        card.primary = locale.isPrimary();
        card.percent = row.percent;
        card.percentLabel = QString::number(row.percent) + QStringLiteral(" % of text fields");
        card.fraction = row.fraction;
        card.barTone = row.percent >= 90   ? QStringLiteral("success")
                       : row.percent >= 60 ? QStringLiteral("warning")
                                           : QStringLiteral("danger");
        // A locale App Store Connect holds on either side is not new, whichever side it lacks.
        card.notSent = !everInAppStoreConnect(locale) && p->ascAppID() && !locale.isPrimary();
        if (!missing.isEmpty())
            card.missingLine = QStringLiteral("Missing: ") + missing.join(QStringLiteral(", "));
        card.needsReview = locale.needsReview();
        if (const std::optional<QStringList> labels = p->staleFieldLabels(&locale)) {
            if (!labels->isEmpty()) {
                card.driftSentence = primary + u' ' + listInWords(loweredLabels(*labels))
                    + QStringLiteral(" changed since this was translated.");
                card.updateShown = true;
                card.updateTitle = QStringLiteral("↻ Update ")
                    + (labels->size() == 1 ? QStringLiteral("it") : QStringLiteral("these ") + QString::number(labels->size()));
                card.updateHelp = QStringLiteral("Translates only the changed fields again and replaces them in ") + code
                    + QStringLiteral(". Everything else stays as it is.");
            }
        } else {
            card.driftSentence =
                QStringLiteral("The ") + primary + QStringLiteral(" listing changed since this was translated.");
        }
        const qsizetype n = shots.value(code);
        card.screenshotsLine = n > 0               ? Phrase::counted(n, QStringLiteral("localized screenshot"))
                               : locale.isPrimary() ? QStringLiteral("No screenshots yet")
                                                    : QStringLiteral("Uses ") + primary + QStringLiteral(" screenshots");
        if (!locale.isPrimary()) {
            card.translateTitle = locale.needsReview() ? QStringLiteral("Mark reviewed") : QStringLiteral("✦ Translate");
            card.removable = !everInAppStoreConnect(locale);
        }
        out.append(card);
    }
    return out;
}

// --- bulk translation ------------------------------------------------------------------------------

QStringList LanguagesModel::incomplete() const
{
    QStringList codes;
    for (const Row &row : rows()) {
        if (!row.locale->isPrimary() && row.percent < completeFrom)
            codes.append(row.locale->code());
    }
    return codes;
}

QStringList LanguagesModel::heldBack() const
{
    QStringList codes;
    for (const Row &row : rows()) {
        if (!row.locale->isPrimary() && row.percent < completeFrom && holdsImportedText(*row.locale))
            codes.append(row.locale->code());
    }
    return codes;
}

QStringList LanguagesModel::bulkCodes() const
{
    QStringList codes = incomplete();
    if (!m_includeHeldBack) {
        for (const QString &held : heldBack())
            codes.removeAll(held);
    }
    return codes;
}

QString LanguagesModel::bulkTitle() const
{
    if (m_bulkRunning)
        return QStringLiteral("Translating…");
    return QStringLiteral("✦ Translate ") + QString::number(bulkCodes().size()) + QStringLiteral(" incomplete");
}

QString LanguagesModel::heldBackNote() const
{
    const QStringList held = heldBack();
    if (held.isEmpty())
        return {};
    return listInWords(held)
        + (held.size() == 1 ? QStringLiteral(" keeps its text from App Store Connect.")
                            : QStringLiteral(" keep their text from App Store Connect."));
}

QString LanguagesModel::includeHeldBackTitle() const
{
    return heldBack().size() == 1 ? QStringLiteral("Translate it too") : QStringLiteral("Translate them too");
}

void LanguagesModel::setIncludeHeldBack(bool include)
{
    if (m_includeHeldBack == include)
        return;
    m_includeHeldBack = include;
    Q_EMIT contentChanged();
}

QCoro::Task<> LanguagesModel::bulkTranslate()
{
    if (m_bulkRunning || !m_app)
        co_return;
    const QStringList codes = bulkCodes();
    const QPointer<ProjectRecord> started = project();
    if (codes.isEmpty() || !started)
        co_return;
    const QPointer<LanguagesModel> self(this);
    const QPointer<AppModel> app = m_app;
    m_bulkRunning = true;
    m_bulkError.reset();
    Q_EMIT runsChanged();
    // The runs go on without the model: they write into the project.
    if (self)
        Q_EMIT contentChanged();
    for (const QString &code : codes) {
        // Each run writes into the open project: once another one is open the rest are left alone.
        if (!app || !started || app->project() != started.data())
            break;
        QCoro::Task<std::optional<QString>> run =
            runLocaleGeneration(app, code, LocaleGeneration::adaptTask, LocaleGeneration::adaptMode, {}, std::nullopt);
        const std::optional<QString> failure = co_await run;
        if (failure) {
            if (self)
                self->m_bulkError = failure;
            break;
        }
    }
    if (!self)
        co_return;
    m_bulkRunning = false;
    Q_EMIT runsChanged();
    if (self)
        Q_EMIT contentChanged();
}

// --- drift -------------------------------------------------------------------------------------------

QString LanguagesModel::shownUpdateError() const
{
    return m_updating ? QString() : m_updateError.value_or(QString());
}

QCoro::Task<> LanguagesModel::updateDrift(QString code)
{
    ProjectRecord *p = project();
    LocaleRecord *locale = localeWithCode(code);
    if (m_updating || !p || !locale)
        co_return;
    const std::optional<QList<ListingFieldKey>> stale = p->staleFields(locale);
    if (!stale || stale->isEmpty())
        co_return;
    const QSet<ListingFieldKey> only(stale->begin(), stale->end());
    const QPointer<LanguagesModel> self(this);
    m_updating = code;
    Q_EMIT runsChanged();
    if (!self)
        co_return;
    QCoro::Task<std::optional<QString>> run =
        runLocaleGeneration(m_app, code, LocaleGeneration::adaptTask, LocaleGeneration::adaptMode, {}, only);
    const std::optional<QString> failure = co_await run;
    if (!self)
        co_return;
    m_updateError = failure;
    m_updating.reset();
    Q_EMIT runsChanged();
}

void LanguagesModel::acceptDrift(const QString &code)
{
    ProjectRecord *p = project();
    LocaleRecord *locale = localeWithCode(code);
    if (!p || !locale)
        return;
    p->recordGenerationBase(locale);
    store()->save();
}

// --- cards' actions ----------------------------------------------------------------------------------

void LanguagesModel::openListing(const QString &code)
{
    if (!m_app)
        return;
    if (ListingModel *listing = m_app->listing())
        listing->setLocaleCode(code);
    m_app->navigate(Screen::listing);
}

void LanguagesModel::translateOrMarkReviewed(const QString &code)
{
    LocaleRecord *locale = localeWithCode(code);
    if (!locale)
        return;
    if (locale->needsReview()) {
        locale->setNeedsReview(false);
        store()->save();
        return;
    }
    setTranslating(code);
}

void LanguagesModel::setTranslating(const QString &code)
{
    const std::optional<QString> value = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    if (m_translating == value)
        return;
    m_translating = value;
    Q_EMIT translatingChanged();
}

// --- adding and removing -----------------------------------------------------------------------------

QString LanguagesModel::adding() const
{
    if (!localeWithCode(m_adding))
        return m_adding;
    const QList<LocaleChoice> choices = addChoices();
    const QStringList order = storeLocales();
    const qsizetype at = order.indexOf(m_adding);
    const auto next = std::find_if(choices.begin(), choices.end(),
                                   [&](const LocaleChoice &choice) { return order.indexOf(choice.code) > at; });
    if (next != choices.end())
        return next->code;
    return choices.isEmpty() ? m_adding : choices.last().code;
}

void LanguagesModel::setAdding(const QString &code)
{
    if (m_adding == code)
        return;
    m_adding = code;
    Q_EMIT contentChanged();
}

QList<LocaleChoice> LanguagesModel::addChoices() const
{
    ProjectRecord *p = project();
    if (!p)
        return {};
    QSet<QString> present;
    for (LocaleRecord *locale : p->locales())
        present.insert(locale->code());
    QList<LocaleChoice> out;
    for (const QString &code : storeLocales()) {
        if (!present.contains(code))
            out.append(LocaleChoice{code, code + QStringLiteral(" · ") + LocaleNames::displayName(code)});
    }
    return out;
}

int LanguagesModel::addingIndex() const
{
    const QList<LocaleChoice> choices = addChoices();
    const QString code = adding();
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices[i].code == code)
            return int(i);
    }
    return -1;
}

QString LanguagesModel::addNote() const
{
    return QStringLiteral("New locales use ") + primaryLocale()
        + QStringLiteral(" screenshots until you add localized ones. They're created in App Store Connect when you apply.");
}

void LanguagesModel::addLocale()
{
    ProjectRecord *p = project();
    const QString added = adding();
    if (!p || localeWithCode(added))
        return;
    ProjectStore &s = *store();
    s.asOneSave([&] {
        p->appendLocale(new LocaleRecord(added, false, {}));
        copyLinksFromPrimary(s, p, added);
        s.save();
    });
    // The picker moves on to the next code still offered (see `adding`), so that "Add" adds again.
    if (localeWithCode(added))
        setAdding(adding());
}

void LanguagesModel::askToRemove(const QString &code)
{
    LocaleRecord *locale = localeWithCode(code);
    if (!locale || locale->isPrimary() || everInAppStoreConnect(*locale))
        return;
    m_removing = code;
    Q_EMIT removingChanged();
}

Confirmation LanguagesModel::removeConfirmation() const
{
    const QString code = m_removing.value_or(QString());
    return Confirmation{
        .title = QStringLiteral("Remove “") + code + QStringLiteral("”?"),
        .message = QStringLiteral("Its texts on this computer are deleted with it. Its screenshots and the change "
                                  "history stay."),
        .confirmTitle = QStringLiteral("Remove"),
        .destructive = true,
    };
}

void LanguagesModel::confirmRemove()
{
    const std::optional<QString> code = std::exchange(m_removing, std::nullopt);
    Q_EMIT removingChanged();
    ProjectRecord *p = project();
    if (!code || !p)
        return;
    ProjectStore &s = *store();
    for (LocaleRecord *locale : p->locales()) {
        if (locale->code() == *code && !locale->isPrimary() && !everInAppStoreConnect(*locale))
            s.context()->deleteRecord(locale);
    }
    s.save();
}

void LanguagesModel::cancelRemove()
{
    if (!m_removing)
        return;
    m_removing.reset();
    Q_EMIT removingChanged();
}
