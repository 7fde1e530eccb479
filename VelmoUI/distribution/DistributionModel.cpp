/*
 * Drives the page for an app's countries, price, content rights, export compliance and age rating.
 * load() reads the present values from App Store Connect one after another, then restoreStaged()
 * lays the answers saved on this computer over them, so the local ones win. Saving normally stages
 * a StagedWrite in the ProjectStore under a fixed id, which restoreStaged() later looks up; the
 * price is the exception and is sent to App Store Connect at once. load() and showFocus() can be
 * overtaken while they wait, so both compare a generation counter before touching the model again.
 */
#include "distribution/DistributionModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"

#include "Clock.h"
#include "ImportedSubmission.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "StagedWrite.h"
#include "VersionLocks.h"

#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// contentRightsAnswer() compares with this text exactly and reads any other stored value as No.
const QString usesThirdParty = QStringLiteral("USES_THIRD_PARTY_CONTENT");
const QString noThirdParty = QStringLiteral("DOES_NOT_USE_THIRD_PARTY_CONTENT");
// Stands in the "before" column of a staged write where the earlier value isn't spelled out.
const QString asInAppStoreConnect = QStringLiteral("As in App Store Connect");

// QString::number ignores the locale, so 1234 becomes "1234" without a group separator.
QString count(qsizetype n)
{
    return QString::number(n);
}

// Every word's first letter upper case, the rest lower case; the blanks between words stay.
QString capitalisedWords(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Starts true so that the very first letter counts as the start of a word.
    bool wordStart = true;
    for (const QChar c : text) {
        const bool blank = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
        // Only the four blanks above end a word. "VERY RARE" becomes "Very Rare", but "VERY_RARE"
        // becomes "Very_rare", because the underscore leaves wordStart false.
        out.append(blank ? c : (wordStart ? c.toUpper() : c.toLower()));
        wordStart = blank;
    }
    return out;
}

} // namespace

// Questions answered with a level. The keys are used to look up m_answers and m_edits and are
// written into the staged age rating, so changing one cuts it off from loaded and saved answers;
// the labels are just for display. The order here is the order of the rows. The list is built on
// the first call and lives until the program ends, so returning a reference is fine.
const QList<DistributionModel::Question> &DistributionModel::levelQuestions()
{
    static const QList<Question> questions{
        {QStringLiteral("violenceCartoonOrFantasy"), QStringLiteral("Cartoon or fantasy violence")},
        {QStringLiteral("violenceRealistic"), QStringLiteral("Realistic violence")},
        {QStringLiteral("violenceRealisticProlongedGraphicOrSadistic"),
         QStringLiteral("Prolonged, graphic or sadistic realistic violence")},
        {QStringLiteral("profanityOrCrudeHumor"), QStringLiteral("Profanity or crude humor")},
        {QStringLiteral("matureOrSuggestiveThemes"), QStringLiteral("Mature or suggestive themes")},
        {QStringLiteral("horrorOrFearThemes"), QStringLiteral("Horror or fear themes")},
        {QStringLiteral("medicalOrTreatmentInformation"), QStringLiteral("Medical or treatment information")},
        {QStringLiteral("alcoholTobaccoOrDrugUseOrReferences"), QStringLiteral("Alcohol, tobacco or drug use or references")},
        {QStringLiteral("gamblingSimulated"), QStringLiteral("Simulated gambling")},
        {QStringLiteral("sexualContentOrNudity"), QStringLiteral("Sexual content or nudity")},
        {QStringLiteral("sexualContentGraphicAndNudity"), QStringLiteral("Graphic sexual content and nudity")},
        {QStringLiteral("contests"), QStringLiteral("Contests")},
        {QStringLiteral("gunsOrOtherWeapons"), QStringLiteral("Guns or other weapons")},
    };
    return questions;
}

// Questions answered with a bool, which are staged as flags and not as strings. The table a
// question stands in therefore decides the type of its default: moving a key to the other table
// would make saveAgeRating() declare "NONE" in place of false, or the reverse.
const QList<DistributionModel::Question> &DistributionModel::yesNoQuestions()
{
    static const QList<Question> questions{
        {QStringLiteral("unrestrictedWebAccess"), QStringLiteral("Unrestricted web access (e.g. an in-app browser)")},
        {QStringLiteral("gambling"), QStringLiteral("Real-money gambling")},
        {QStringLiteral("lootBox"), QStringLiteral("Loot boxes")},
        {QStringLiteral("messagingAndChat"), QStringLiteral("Messaging or chat between users")},
        {QStringLiteral("userGeneratedContent"), QStringLiteral("User-generated content")},
        {QStringLiteral("socialMedia"), QStringLiteral("Social media features")},
        {QStringLiteral("advertising"), QStringLiteral("Advertising")},
        {QStringLiteral("parentalControls"), QStringLiteral("Parental controls")},
        {QStringLiteral("ageAssurance"), QStringLiteral("Age assurance (verifies users' age)")},
        {QStringLiteral("healthOrWellnessTopics"), QStringLiteral("Health or wellness topics")},
    };
    return questions;
}

// The levels offered for each level question. saveAgeRating() writes "NONE" as its own literal, so
// that value has to stay the same in both places. A loaded value that isn't listed here gets an
// extra option in levelRows().
const QList<DistributionModel::Level> &DistributionModel::levelOptions()
{
    static const QList<Level> levels{
        {QStringLiteral("NONE"), QStringLiteral("None")},
        {QStringLiteral("INFREQUENT_OR_MILD"), QStringLiteral("Infrequent/mild")},
        {QStringLiteral("FREQUENT_OR_INTENSE"), QStringLiteral("Frequent/intense")},
    };
    return levels;
}

DistributionModel::DistributionModel(QObject *parent)
    : QObject(parent)
{
}

// Switches to another app object and loads for it. The connection is reached as a QObject through
// a dynamic_cast and its signal is looked up by name first, so a connection without
// isConnectedChanged() is simply not followed.
void DistributionModel::setApp(AppModel *app)
{
    // Without this check, setting the same app again would start another load.
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app) {
        connect(m_app, &AppModel::projectChanged, this, &DistributionModel::followProject);
        // The listing counts as well, because project() gives null while the app has none.
        connect(m_app, &AppModel::listingChanged, this, &DistributionModel::followProject);
        // The connection model tells when a key is saved or removed.
        if (auto *connection = dynamic_cast<QObject *>(m_app->connection());
            connection && connection->metaObject()->indexOfSignal("isConnectedChanged()") >= 0)
            connect(connection, SIGNAL(isConnectedChanged()), this, SIGNAL(stateChanged()));
        connect(m_app, &AppModel::projectDataChanged, this, &DistributionModel::stateChanged);
        connect(m_app, &AppModel::screenFocusChanged, this, [this] { showFocus(); });
    }
    // Remembered now so that the next signal for the same project only refreshes the page;
    // followProject() would otherwise take it for a switch and reset everything.
    m_project = project();
    Q_EMIT appChanged();
    Q_EMIT stateChanged();
    // The task is dropped on purpose of its signature: the coroutine runs on by itself and reports
    // through stateChanged.
    load();
    showFocus();
}

ProjectRecord *DistributionModel::project() const
{
    return m_app && m_app->listing() ? m_app->project() : nullptr;
}

// Another project: nothing of the previous one may show or be saved against the new one.
void DistributionModel::followProject()
{
    ProjectRecord *now = project();
    // The same project again, for example after a listing change: keep the unsaved edits and just
    // repaint.
    if (now == m_project) {
        Q_EMIT stateChanged();
        return;
    }
    m_project = now;
    // Has to come before load(), which would otherwise fill in its answers beside what is left of
    // the previous project.
    reset();
    Q_EMIT stateChanged();
    load();
}

// Forgets everything that belongs to one project, without emitting a signal; the caller does that.
// Open sheets are closed without putting the old country choice back, since the sets it would go
// into are emptied here anyway.
void DistributionModel::reset()
{
    // Outdates a load that is still waiting: a run begun as generation 4 finds 5 when it wakes and
    // drops its answer.
    ++m_loadGeneration;
    m_territories.clear();
    m_available.clear();
    // A placeholder until the next load; m_availabilityKnown is false meanwhile, which keeps the
    // countries from being chosen on the strength of it.
    m_newTerritories = true;
    closePicker();
    closePriceSheet();
    m_editingCountries = false;
    m_editingPrice = false;
    m_ageID.reset();
    m_answers.clear();
    m_edits.clear();
    m_contentRights.reset();
    m_build.reset();
    // An outdated load returns without clearing this flag, so it has to be cleared here.
    m_loading = false;
    m_message.reset();
    m_error.reset();
    m_availabilityKnown = false;
    m_availabilityFailure.reset();
    m_confirmingAge = false;
}

bool DistributionModel::shown() const
{
    return project() != nullptr;
}

bool DistributionModel::linked() const
{
    const ProjectRecord *open = project();
    return open && open->ascAppID().has_value();
}

QString DistributionModel::caption() const
{
    const ProjectRecord *open = project();
    return QStringLiteral("Availability & rating · ") + (open ? open->name() : QString());
}

QString DistributionModel::ascAppIDOrEmpty() const
{
    const ProjectRecord *open = project();
    return open ? open->ascAppID().value_or(QString()) : QString();
}

// False as well when there is no app or no connection object, so callers need no null checks of
// their own.
bool DistributionModel::connected() const
{
    return m_app && m_app->connection() && m_app->connection()->isConnected();
}

void DistributionModel::setMessage(const QString &message)
{
    m_message = message;
    Q_EMIT stateChanged();
}

// --- countries and price ---------------------------------------------------------------------

QStringList DistributionModel::availableIDs() const
{
    // A QSet has no fixed order; sorting makes the same selection give the same staged list.
    QStringList ids(m_available.cbegin(), m_available.cend());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Turns imported facts into display text: no facts or no price gives "Not set", a price of "0" or
// "0.0" gives "Free", and "4.99" with currency "USD" gives "4.99 USD". The price stays text
// throughout and is never parsed as a number.
QString DistributionModel::priceText(const std::optional<ImportedListing::Submission> &facts)
{
    if (!facts || !facts->basePrice)
        return QStringLiteral("Not set");
    if (*facts->basePrice == QLatin1String("0.0") || *facts->basePrice == QLatin1String("0"))
        return QStringLiteral("Free");
    return *facts->basePrice + QLatin1Char(' ') + facts->baseCurrency.value_or(QString());
}

QString DistributionModel::priceText() const
{
    const ProjectRecord *open = project();
    if (!open || !m_app || !m_app->store())
        return priceText(std::nullopt);
    return priceText(importedSubmission(*open));
}

QString DistributionModel::countText() const
{
    // Both numbers must be known. After a failed read an empty m_available would otherwise show as
    // "0 of 175", as if the app were sold nowhere.
    if (m_territories.isEmpty() || !m_availabilityKnown)
        return QStringLiteral("\u2026");
    return count(m_available.size()) + QStringLiteral(" of ") + count(m_territories.size());
}

QString DistributionModel::newTerritoriesNote() const
{
    return m_newTerritories ? QStringLiteral("New App Store countries are added automatically.")
                            : QStringLiteral("New App Store countries aren't added automatically.");
}

// Needs a known availability because saving stages the whole selection: a picker opened on an
// unread, empty set would stage "no countries".
bool DistributionModel::canChooseCountries() const
{
    return !m_territories.isEmpty() && m_availabilityKnown && connected();
}

QString DistributionModel::countriesTitle() const
{
    const ProjectRecord *open = project();
    return QStringLiteral("Countries for ") + (open ? open->name() : QString());
}

QString DistributionModel::priceTitle() const
{
    const ProjectRecord *open = project();
    return QStringLiteral("Price for ") + (open ? open->name() : QString());
}

// Opens the picker over the current selection. Ticks flow into m_available straight away, and the
// snapshot taken first is what makes Cancel possible. A second call while a picker is open does
// nothing.
void DistributionModel::chooseCountries()
{
    if (!canChooseCountries() || m_picker)
        return;
    // What cancelCountries() puts back.
    m_pickerAvailable = m_available;
    m_pickerNewTerritories = m_newTerritories;
    m_editingCountries = true;
    // The handler below belongs to the picker and may run when this model has gone, so it holds a
    // QPointer and not a bare this.
    const QPointer<DistributionModel> self(this);
    m_picker = new CountryPickerModel(
        countriesTitle(), m_territories, m_available, m_newTerritories,
        [self](QSet<QString> selected, bool newTerritories) -> QCoro::Task<std::optional<QString>> {
            if (self) {
                self->m_available = std::move(selected);
                self->m_newTerritories = newTerritories;
                // This closes the very picker that is running the handler, which works because
                // closePicker() queues the deletion for a later turn of the event loop.
                self->saveCountries();
            }
            co_return std::nullopt;
        },
        this);
    // The card behind the sheet follows every tick.
    connect(m_picker, &CountryPickerModel::stateChanged, this, [this] {
        // Picker changes that leave the selection as it was end here and cause no repaint of the
        // card.
        if (!m_picker || (m_available == m_picker->selected() && m_newTerritories == m_picker->newTerritories()))
            return;
        m_available = m_picker->selected();
        m_newTerritories = m_picker->newTerritories();
        Q_EMIT stateChanged();
    });
    // A save closes the picker before it asks to close, so what arrives here is Cancel.
    connect(m_picker, &CountryPickerModel::closeRequested, this, &DistributionModel::cancelCountries);
    Q_EMIT stateChanged();
}

void DistributionModel::closePicker()
{
    if (!m_picker)
        return;
    CountryPickerModel *picker = m_picker;
    // Cleared before anything else, so a second close finds nothing to do and chooseCountries()
    // may open a new picker right away.
    m_picker = nullptr;
    disconnect(picker, nullptr, this, nullptr);
    // Later, once the page has let go of its sheet: the picker may be inside its own save.
    QTimer::singleShot(0, picker, &QObject::deleteLater);
}

// Changes the selection in memory; it takes saveCountries() to stage it. Ticking a country that is
// already in the set changes nothing.
void DistributionModel::setCountry(const QString &territoryID, bool on)
{
    if (on)
        m_available.insert(territoryID);
    else
        m_available.remove(territoryID);
    Q_EMIT stateChanged();
}

void DistributionModel::setNewTerritories(bool on)
{
    m_newTerritories = on;
    Q_EMIT stateChanged();
}

// Stages the selection and closes the picker. Nothing is staged without a project, a store, a
// known availability and a territory list, because the record would then describe a choice nobody
// could see.
QString DistributionModel::saveCountries()
{
    ProjectRecord *open = project();
    ProjectStore *store = m_app ? m_app->store() : nullptr;
    if (open && store && m_availabilityKnown && !m_territories.isEmpty()) {
        const QString counts = count(m_available.size()) + QStringLiteral(" of ") + count(m_territories.size());
        // The complete list goes beside the chosen one, so the record alone tells which countries
        // are left out: with all = A, B, C and available = A, C, that is B.
        QStringList all;
        for (const Territory &territory : std::as_const(m_territories))
            all.append(territory.id);
        StagedWrite write;
        // restoreStaged() finds the record by this id; the two texts must stay equal.
        write.id = QStringLiteral("availability");
        write.kind = StagedWrite::Kind::availability;
        write.label = QStringLiteral("Countries");
        write.before = asInAppStoreConnect;
        write.after = counts + QStringLiteral(" countries");
        write.flags = {{QStringLiteral("newTerritories"), m_newTerritories}};
        write.lists = {{QStringLiteral("available"), availableIDs()}, {QStringLiteral("all"), all}};
        // The services' clock comes first and the system's UTC time is the fallback when there is
        // none.
        write.savedAt = m_app->services().clock ? m_app->services().clock->now() : QDateTime::currentDateTimeUtc();
        store->stage(write, open);
        m_message = QStringLiteral("Countries saved on this computer: ") + counts + QLatin1Char('.');
    }
    closePicker();
    m_editingCountries = false;
    Q_EMIT stateChanged();
    return {};
}

void DistributionModel::cancelCountries()
{
    // Cuts the picker's signals before the snapshot goes back, so a late tick can't write over it.
    closePicker();
    // After a save the flag is already false, and the saved choice must not be replaced by the
    // snapshot.
    if (!m_editingCountries)
        return;
    m_available = m_pickerAvailable;
    m_newTerritories = m_pickerNewTerritories;
    m_editingCountries = false;
    Q_EMIT stateChanged();
}

// Opens the price sheet and gives it three coroutines that call back into this model. Each of them
// checks the QPointer first and answers with a sentence when the model has gone. Unlike the
// countries, a price isn't staged: the save callback ends in saveAppPrice(), which writes it
// directly.
void DistributionModel::changePrice()
{
    if (!connected() || m_priceSheet)
        return;
    const QPointer<DistributionModel> self(this);
    PriceSheetModel::Source source;
    // A lambda's captures live in the lambda object and not in the coroutine's frame. self is
    // therefore read only before the wait, and the parameter is taken by value.
    source.loadPoints = [self](QString territoryID) -> QCoro::Task<Expected<QList<PricePoint>, QString>> {
        if (!self)
            co_return AppModel::connectFirstSentence;
        co_return co_await self->loadPricePoints(std::move(territoryID));
    };
    source.loadEqualizations = [self](PricePoint point) -> QCoro::Task<Expected<QList<TerritoryPrice>, QString>> {
        if (!self)
            co_return AppModel::connectFirstSentence;
        co_return co_await self->loadEqualizations(point.id);
    };
    // The territory prices, the bool and the progress callback are left unnamed because an app
    // price is set from the base territory and one price point alone.
    source.save = [self](QString baseTerritoryID, PricePoint point, QList<TerritoryPrice>, bool,
                         PriceSheetModel::Progress) -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return AppModel::connectFirstSentence;
        co_return co_await self->saveAppPrice(point.id, std::move(baseTerritoryID));
    };
    m_priceSheet = new PriceSheetModel(priceTitle(), std::nullopt, false, std::move(source), this);
    connect(m_priceSheet, &PriceSheetModel::closeRequested, this, &DistributionModel::closePrice);
    m_editingPrice = true;
    Q_EMIT stateChanged();
    // Comes last, so that closeRequested is already connected and the page has heard of the sheet
    // before it opens.
    m_priceSheet->open();
}

// Lets go of the sheet at once but deletes it later. The model forgets it immediately, so
// changePrice() can open another while an old one is still finishing its save.
void DistributionModel::closePriceSheet()
{
    if (!m_priceSheet)
        return;
    // A save under way keeps the sheet's model until it ends.
    PriceSheetModel *sheet = m_priceSheet;
    m_priceSheet = nullptr;
    // Cuts only the links to this model. The connection made below has the sheet as its receiver,
    // so it stays and ends with the sheet.
    disconnect(sheet, nullptr, this, nullptr);
    // Once the page has let go of the sheet.
    if (sheet->isSaving())
        connect(sheet, &PriceSheetModel::stateChanged, sheet, [sheet] {
            // The signal may also come while the save is still running; deletion is queued only
            // once isSaving() has turned false.
            if (!sheet->isSaving())
                QTimer::singleShot(0, sheet, &QObject::deleteLater);
        });
    else
        QTimer::singleShot(0, sheet, &QObject::deleteLater);
}

// The way out when the sheet asks to close. reset() calls closePriceSheet() itself, since it
// clears the flag and leaves the signal to its caller.
void DistributionModel::closePrice()
{
    closePriceSheet();
    m_editingPrice = false;
    Q_EMIT stateChanged();
}

// Reads the price points of one territory, or gives the sentence to show in their place. The id is
// taken by value because a coroutine's reference parameter could dangle once the caller has moved
// on during the wait.
QCoro::Task<Expected<QList<PricePoint>, QString>> DistributionModel::loadPricePoints(QString territoryID)
{
    // Owned by the coroutine's frame for the whole request. It is declared before the writer built
    // on it, so it is also destroyed after it.
    std::unique_ptr<ASCClient> client = m_app && m_app->connection() ? m_app->connection()->client() : nullptr;
    if (!client)
        co_return AppModel::connectFirstSentence;
    Writer writer(*client, m_app->services().sleeper);
    QString appID = ascAppIDOrEmpty();
    const ASCResult<QList<PricePoint>> points = co_await writer.appPricePoints(std::move(appID), territoryID);
    if (!points)
        co_return failureSentence(points.error(), QStringLiteral("App Store Connect refused the request."));
    co_return points.value();
}

// Works like loadPricePoints(), but needs no app id: the price point's id is enough for the
// request.
QCoro::Task<Expected<QList<TerritoryPrice>, QString>> DistributionModel::loadEqualizations(QString pricePointID)
{
    std::unique_ptr<ASCClient> client = m_app && m_app->connection() ? m_app->connection()->client() : nullptr;
    if (!client)
        co_return AppModel::connectFirstSentence;
    Writer writer(*client, m_app->services().sleeper);
    const ASCResult<QList<TerritoryPrice>> prices = co_await writer.appPriceEqualizations(pricePointID);
    if (!prices)
        co_return failureSentence(prices.error(), QStringLiteral("App Store Connect refused the request."));
    co_return prices.value();
}

// Sends the price to App Store Connect and then imports the project again. An empty result means
// success, a string is the failure to show.
QCoro::Task<std::optional<QString>> DistributionModel::saveAppPrice(QString pricePointID, QString baseTerritoryID)
{
    const QPointer<AppModel> app = m_app;
    // The project is pinned before the wait. If the user switches meanwhile, the price and the new
    // import still belong to the project the sheet was opened for.
    const QPointer<ProjectRecord> open = project();
    std::unique_ptr<ASCClient> client = app && app->connection() ? app->connection()->client() : nullptr;
    if (!client || !open)
        co_return AppModel::connectFirstSentence;
    const QString appID = open->ascAppID().value_or(QString());
    Writer writer(*client, app->services().sleeper);
    const ASCResult<void> saved = co_await writer.setAppPrice(appID, pricePointID, baseTerritoryID);
    if (!saved)
        co_return failureSentence(saved.error(), QStringLiteral("App Store Connect refused the request."));
    // The refreshed facts show the new price.
    if (app && open && app->connection())
        co_await app->connection()->reimportAndWait(open);
    // Also reached when the app, the project or the connection went away and the import was
    // skipped: the price has been set by then, so this is no failure.
    co_return std::nullopt;
}

// --- content rights and export compliance -----------------------------------------------------

int DistributionModel::contentRightsAnswer() const
{
    // No answer is -1, which keeps "not answered" apart from No, which is 0.
    if (!m_contentRights)
        return -1;
    return *m_contentRights == usesThirdParty ? 1 : 0;
}

// Gives -1 both when no build is attached and when the build has no answer. The star applies after
// the arrow, so the second return reads the bool inside the build's optional and not the build
// itself.
int DistributionModel::exportAnswer() const
{
    if (!m_build || !m_build->usesNonExemptEncryption)
        return -1;
    return *m_build->usesNonExemptEncryption ? 1 : 0;
}

// The build number comes from the imported facts, because m_build is known here by its id. Without
// facts the number stays empty.
QString DistributionModel::exportQuestion() const
{
    const ProjectRecord *open = project();
    QString number;
    if (open && m_app && m_app->store()) {
        if (const auto facts = importedSubmission(*open))
            number = facts->buildNumber.value_or(QString());
    }
    return QStringLiteral("Does build ") + number
           + QStringLiteral(" use encryption beyond Apple's exempt kinds (HTTPS, standard OS crypto)?");
}

// Stages the answer, then shows it as if it had been loaded. Without a project or store it does
// nothing and leaves the old answer in place.
void DistributionModel::saveContentRights(bool uses)
{
    ProjectRecord *open = project();
    ProjectStore *store = m_app ? m_app->store() : nullptr;
    if (!open || !store)
        return;
    StagedWrite write;
    write.id = QStringLiteral("content-rights");
    write.kind = StagedWrite::Kind::contentRights;
    write.label = QStringLiteral("Content rights");
    // Has to be worked out before m_contentRights is overwritten below. With a stored No and a new
    // Yes, the record reads "No" before and "Uses third-party content" after.
    write.before = !m_contentRights                  ? QStringLiteral("Not answered")
                   : *m_contentRights == usesThirdParty ? QStringLiteral("Yes")
                                                        : QStringLiteral("No");
    write.after = uses ? QStringLiteral("Uses third-party content") : QStringLiteral("No third-party content");
    write.strings = {{QStringLiteral("appID"), open->ascAppID().value_or(QString())}};
    write.flags = {{QStringLiteral("usesThirdPartyContent"), uses}};
    write.savedAt = m_app->services().clock ? m_app->services().clock->now() : QDateTime::currentDateTimeUtc();
    store->stage(write, open);
    // Kept in the same form load() stores, so contentRightsAnswer() needn't know whether the value
    // was loaded or just given.
    m_contentRights = uses ? usesThirdParty : noThirdParty;
    // Also emits stateChanged for the field set above, so it has to follow that assignment.
    setMessage(QStringLiteral("Content rights saved on this computer."));
}

// Stages the answer for one build. The record's id is the same for whichever build is attached, so
// the build's own id is stored inside it and restoreStaged() can tell whether the answer still
// applies.
void DistributionModel::saveExportCompliance(bool uses, const QString &buildID, std::optional<bool> previous)
{
    ProjectRecord *open = project();
    ProjectStore *store = m_app ? m_app->store() : nullptr;
    if (!open || !store)
        return;
    StagedWrite write;
    write.id = QStringLiteral("export-compliance");
    write.kind = StagedWrite::Kind::exportCompliance;
    write.label = QStringLiteral("Export compliance");
    write.before = !previous  ? QStringLiteral("Not answered")
                   : *previous ? QStringLiteral("Uses non-exempt encryption")
                               : QStringLiteral("Exempt");
    write.after = uses ? QStringLiteral("Uses non-exempt encryption") : QStringLiteral("Exempt (standard encryption only)");
    write.strings = {{QStringLiteral("buildID"), buildID}};
    write.flags = {{QStringLiteral("usesNonExemptEncryption"), uses}};
    write.savedAt = m_app->services().clock ? m_app->services().clock->now() : QDateTime::currentDateTimeUtc();
    store->stage(write, open);
    // The caller passes m_build->id, a reference into the value replaced here. The temporary
    // copies the text first, so the assignment doesn't read from what it overwrites.
    m_build = Writer::AttachedBuild{buildID, uses};
    setMessage(QStringLiteral("Export compliance saved on this computer."));
}

// A picker's value: 1 is Yes, 0 is No, and a negative one means nothing was picked and changes
// nothing.
void DistributionModel::answerContentRights(int value)
{
    if (value < 0 || !connected())
        return;
    saveContentRights(value == 1);
}

// Also needs an attached build, since the answer is stored against a build's id.
void DistributionModel::answerExportCompliance(int value)
{
    if (value < 0 || !m_build || !connected())
        return;
    saveExportCompliance(value == 1, m_build->id, m_build->usesNonExemptEncryption);
}

// --- age rating --------------------------------------------------------------------------------

QString DistributionModel::ageHeader() const
{
    ProjectRecord *open = project();
    if (open && VersionLocks::isLockedUntilNextVersion(*open))
        return QStringLiteral("Changes need a new version (Apple locks the rating while ") + open->version()
               + QStringLiteral(" is live). You can review answers here.");
    return QStringLiteral("Answer for what the app contains. Apple calculates the rating in each country from these answers.");
}

// Gives the answer to show: an edit first, then the loaded one. An empty result means the key is
// in neither map, while a JSON null means App Store Connect listed the question without an answer.
std::optional<JSONValue> DistributionModel::ageAnswer(const QString &key) const
{
    const auto edit = m_edits.constFind(key);
    if (edit != m_edits.cend()) {
        // An edit holds text for a level question and a bool for a yes/no one. The bool is fetched
        // only when the text test fails, so std::get finds the right type.
        if (const QString *text = std::get_if<QString>(&*edit))
            return JSONValue::string(*text);
        return JSONValue::boolean(std::get<bool>(*edit));
    }
    const auto answer = m_answers.constFind(key);
    if (answer != m_answers.cend())
        return *answer;
    return std::nullopt;
}

// Lists the questions whose loaded answer is null. A key missing from the loaded answers isn't
// listed, so a save declares nothing for a question the service didn't send. With gambling = null
// and contests = "NONE" the result is gambling alone. Edits aren't looked at here; callers that
// care test m_edits as well.
QStringList DistributionModel::unansweredAgeKeys() const
{
    QStringList keys;
    for (const QList<Question> *table : {&levelQuestions(), &yesNoQuestions()}) {
        for (const Question &question : *table) {
            const auto answer = m_answers.constFind(question.key);
            if (answer != m_answers.cend() && answer->isNull())
                keys.append(question.key);
        }
    }
    return keys;
}

// Joins the parts that apply. One edit and no open question gives "1 answer changed", two edits
// give "2 answers changed", and zero for both gives an empty text.
QString DistributionModel::ageSummary(qsizetype edits, qsizetype unanswered)
{
    QStringList parts;
    if (edits >= 1)
        parts.append(count(edits) + (edits == 1 ? QStringLiteral(" answer") : QStringLiteral(" answers")) + QStringLiteral(" changed"));
    if (unanswered > 0)
        parts.append(count(unanswered) + QStringLiteral(" not answered in App Store Connect yet; saving keeps them as shown"));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString DistributionModel::ageSummaryText() const
{
    return ageSummary(m_edits.size(), unansweredAgeKeys().size());
}

// Builds one row for each level question, with options and values as parallel lists: the index
// picked in one is valid in the other.
QList<AgeLevelRow> DistributionModel::levelRows() const
{
    const QStringList unanswered = unansweredAgeKeys();
    QList<AgeLevelRow> rows;
    for (const Question &question : levelQuestions()) {
        AgeLevelRow row;
        row.key = question.key;
        row.label = question.label;
        for (const Level &level : levelOptions()) {
            row.options.append(level.label);
            row.values.append(level.value);
        }
        const std::optional<JSONValue> answer = ageAnswer(question.key);
        const std::optional<QString> text = answer ? answer->stringValue() : std::nullopt;
        // Without a text answer the row keeps its default index.
        if (text) {
            qsizetype index = row.values.indexOf(*text);
            // A level that levelOptions() doesn't know gets an option of its own, so the row shows
            // the real value and doesn't pass for another. "RARE" isn't found, so "Rare" is added
            // as the fourth option and the index becomes 3.
            if (index < 0) {
                row.options.append(capitalisedWords(*text));
                row.values.append(*text);
                index = row.values.size() - 1;
            }
            row.index = int(index);
        }
        // An edit answers the question, so the mark goes away as soon as one exists.
        row.unanswered = unanswered.contains(question.key) && !m_edits.contains(question.key);
        rows.append(row);
    }
    return rows;
}

QList<AgeToggleRow> DistributionModel::toggleRows() const
{
    const QStringList unanswered = unansweredAgeKeys();
    QList<AgeToggleRow> rows;
    for (const Question &question : yesNoQuestions()) {
        const std::optional<JSONValue> answer = ageAnswer(question.key);
        // A missing or null answer shows as off. For a null one the unanswered mark tells it apart
        // from a real No.
        rows.append(AgeToggleRow{.key = question.key,
                                 .label = question.label,
                                 .on = answer && answer->boolValue() == true,
                                 .unanswered = unanswered.contains(question.key) && !m_edits.contains(question.key)});
    }
    return rows;
}

// Open questions alone are enough to save, because saving declares the defaults for them. Without
// the declaration's id there is nothing the answers could be saved to.
bool DistributionModel::canSaveAge() const
{
    return m_ageID && (!m_edits.isEmpty() || !unansweredAgeKeys().isEmpty());
}

// Keeps the choice as an edit over the loaded answer. It isn't compared with that answer, so
// picking the loaded value again still counts as a change.
void DistributionModel::setLevel(const QString &key, const QString &value)
{
    m_edits.insert(key, value);
    Q_EMIT stateChanged();
}

void DistributionModel::setYesNo(const QString &key, bool on)
{
    m_edits.insert(key, on);
    Q_EMIT stateChanged();
}

// The answers a save would declare for questions nobody answered: "None" for a level, "No" for a
// yes/no question, by label.
QList<std::pair<QString, QString>> DistributionModel::declaredForUnanswered() const
{
    const QStringList unanswered = unansweredAgeKeys();
    // The texts must match the defaults saveAgeRating() fills in, since the user agrees to exactly
    // this list.
    QList<std::pair<QString, QString>> declared;
    for (const Question &question : levelQuestions()) {
        if (unanswered.contains(question.key) && !m_edits.contains(question.key))
            declared.append({question.label, QStringLiteral("None")});
    }
    for (const Question &question : yesNoQuestions()) {
        if (unanswered.contains(question.key) && !m_edits.contains(question.key))
            declared.append({question.label, QStringLiteral("No")});
    }
    return declared;
}

// Lists the declared defaults in the question. With real-money gambling as the single open
// question, the title is "Declare 1 unanswered question?" and the message ends with "Real-money
// gambling: No".
Confirmation DistributionModel::ageConfirmation() const
{
    const QList<std::pair<QString, QString>> declared = declaredForUnanswered();
    QStringList lines;
    for (const auto &[label, answer] : declared)
        lines.append(label + QStringLiteral(": ") + answer);
    return Confirmation{.title = declared.size() == 1 ? QStringLiteral("Declare 1 unanswered question?")
                                                      : QStringLiteral("Declare ") + count(declared.size())
                                                            + QStringLiteral(" unanswered questions?"),
                        .message = QStringLiteral("Apple gets these answers with the next apply:\n") + lines.join(QLatin1Char('\n')),
                        .confirmTitle = QStringLiteral("Save")};
}

// Saves at once when the user has answered everything that was open; otherwise it only raises the
// question and leaves the save to confirmAge().
void DistributionModel::saveAge()
{
    if (!canSaveAge())
        return;
    if (!declaredForUnanswered().isEmpty()) {
        m_confirmingAge = true;
        Q_EMIT stateChanged();
        return;
    }
    saveAgeRating();
}

void DistributionModel::confirmAge()
{
    // A second confirmation, or one that comes after a cancel or a project switch, finds the flag
    // down and saves nothing.
    if (!m_confirmingAge)
        return;
    // Lowered before the save, whose stateChanged then also tells the page that the question is
    // gone.
    m_confirmingAge = false;
    saveAgeRating();
}

void DistributionModel::cancelAge()
{
    m_confirmingAge = false;
    Q_EMIT stateChanged();
}

// Stages one record with the edits and a default for each question still open. Loaded answers the
// user didn't touch aren't included. saveAge() and confirmAge() call it once the user has agreed
// to the defaults, so it doesn't ask again.
void DistributionModel::saveAgeRating()
{
    ProjectRecord *open = project();
    ProjectStore *store = m_app ? m_app->store() : nullptr;
    if (!m_ageID || !open || !store)
        return;
    const QStringList unanswered = unansweredAgeKeys();
    QMap<QString, QString> strings;
    QMap<QString, bool> flags;
    // Splits the edits by the type they hold, because a staged write keeps texts and bools in
    // separate maps.
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        if (const QString *text = std::get_if<QString>(&it.value()))
            strings.insert(it.key(), *text);
        else
            flags.insert(it.key(), std::get<bool>(it.value()));
    }
    // Decides the type of the default: "NONE" for a level question, false for a yes/no one.
    const auto isLevel = [](const QString &key) {
        return std::any_of(levelQuestions().cbegin(), levelQuestions().cend(),
                           [&](const Question &question) { return question.key == key; });
    };
    for (const QString &key : unanswered) {
        // The user's own answer is already in the maps and must not be replaced by a default.
        if (m_edits.contains(key))
            continue;
        if (isLevel(key))
            strings.insert(key, QStringLiteral("NONE"));
        else
            flags.insert(key, false);
    }
    // The declaration's id travels among the strings, though it is no answer; the count below and
    // restoreStaged() both leave it out.
    strings.insert(QStringLiteral("id"), *m_ageID);
    // Takes off the id. Two edited levels, one level left open and one edited yes/no question make
    // 4 strings with the id and 1 flag, so 4 + 1 - 1 = 4 answers.
    const qsizetype answers = strings.size() + flags.size() - 1;
    StagedWrite write;
    write.id = QStringLiteral("age-rating");
    write.kind = StagedWrite::Kind::ageRating;
    write.label = QStringLiteral("Age rating");
    write.before = unanswered.isEmpty() ? asInAppStoreConnect : count(unanswered.size()) + QStringLiteral(" not answered");
    write.after = count(answers) + (answers == 1 ? QStringLiteral(" answer") : QStringLiteral(" answers")) + QStringLiteral(" updated");
    write.strings = strings;
    write.flags = flags;
    write.savedAt = m_app->services().clock ? m_app->services().clock->now() : QDateTime::currentDateTimeUtc();
    store->stage(write, open);
    // The edits stay in m_edits, so the page goes on showing them over the loaded answers.
    setMessage(QStringLiteral("Age rating saved on this computer."));
}

// --- load and focus ----------------------------------------------------------------------------

QCoro::Task<> DistributionModel::load()
{
    const QPointer<ProjectRecord> open = project();
    // Leaves before the generation is raised, so a call that can't load doesn't outdate a run that
    // can.
    if (!open || !open->ascAppID() || !m_app || !m_app->connection())
        co_return;
    std::unique_ptr<ASCClient> client = m_app->connection()->client();
    if (!client)
        co_return;
    // Outdates an earlier run that is still waiting, so two runs can't mix their answers.
    const quint64 generation = ++m_loadGeneration;
    const QPointer<DistributionModel> self(this);
    // A late answer for another project, or for an earlier run, is dropped.
    const auto current = [&] { return self && generation == m_loadGeneration && open && project() == open; };
    // The three ids are copied before the first wait, so one run asks about the same app, info and
    // version throughout.
    const QString appID = *open->ascAppID();
    const std::optional<QString> infoID = open->ascAppInfoID();
    const std::optional<QString> versionID = open->ascVersionID();
    m_loading = true;
    Q_EMIT stateChanged();
    // A slot connected to the signal may have deleted this model, and the next lines use its
    // members.
    if (!self)
        co_return;
    Writer writer(*client, m_app->services().sleeper);

    const ASCResult<QList<Territory>> territories = co_await writer.territories();
    if (!current())
        co_return;
    // A failed read leaves the list empty, which keeps the count at an ellipsis and the picker
    // closed to the user.
    m_territories = territories ? *territories : QList<Territory>();
    Q_EMIT stateChanged();

    const ASCResult<Writer::AppAvailability> availability = co_await writer.appAvailability(appID);
    if (!current())
        co_return;
    if (availability) {
        m_available = availability->available;
        m_newTerritories = availability->availableInNewTerritories;
        m_availabilityKnown = true;
        m_availabilityFailure.reset();
    } else {
        // Not "sold nowhere": the count stays unknown and the choice cannot be saved.
        m_availabilityFailure = QStringLiteral("Couldn't read the countries: ")
                                + failureSentence(availability.error(), QStringLiteral("App Store Connect didn't answer."));
    }
    Q_EMIT stateChanged();

    // Without an app info id no declaration is read; m_ageID then stays unset and canSaveAge()
    // stays false.
    if (infoID) {
        const ASCResult<std::optional<Writer::AgeRatingDeclaration>> age = co_await writer.ageRatingDeclaration(*infoID);
        if (!current())
            co_return;
        // Two tests: the request succeeded, and there was a declaration in the reply.
        if (age && *age) {
            m_ageID = (*age)->id;
            m_answers = (*age)->attributes;
            Q_EMIT stateChanged();
        }
    }

    const ASCResult<std::optional<QString>> rights = co_await writer.contentRights(appID);
    if (!current())
        co_return;
    // A failed request and a missing answer both end up as "not answered".
    m_contentRights = rights ? *rights : std::nullopt;
    Q_EMIT stateChanged();

    // The build hangs on the version, so without a version id there is no build to ask about.
    if (versionID) {
        const ASCResult<std::optional<Writer::AttachedBuild>> build = co_await writer.versionBuild(*versionID);
        if (!current())
            co_return;
        m_build = build ? *build : std::nullopt;
        Q_EMIT stateChanged();
    }
    if (!self)
        co_return;

    // Runs after the last read, because each read overwrites its field, and because the export
    // answer can be matched only once m_build is known.
    restoreStaged();
    if (!self)
        co_return;
    // Only a run that is still current gets this far; an outdated one leaves the flag to the newer
    // run or to reset().
    m_loading = false;
    Q_EMIT stateChanged();
}

// Lays the answers staged for this project over the loaded ones. It looks for the same four ids
// the save methods write, and a record that isn't there leaves the loaded value alone.
void DistributionModel::restoreStaged()
{
    ProjectRecord *open = project();
    if (!m_app || !m_app->store() || !open)
        return;
    if (const auto availability = StagedWrite::find(*open, QStringLiteral("availability"))) {
        const QStringList ids = availability->lists.value(QStringLiteral("available"));
        m_available = QSet<QString>(ids.cbegin(), ids.cend());
        // The test matters because value() returns false for a missing flag, which would switch
        // the option off.
        if (availability->flags.contains(QStringLiteral("newTerritories")))
            m_newTerritories = availability->flags.value(QStringLiteral("newTerritories"));
        // A staged choice counts as known even when the read failed, so the count can show it.
        m_availabilityKnown = true;
    }
    if (const auto rights = StagedWrite::find(*open, QStringLiteral("content-rights"))) {
        // A record without the flag must not be read as "no third-party content", which is what
        // the default false would make of it.
        if (rights->flags.contains(QStringLiteral("usesThirdPartyContent")))
            m_contentRights = rights->flags.value(QStringLiteral("usesThirdPartyContent")) ? usesThirdParty : noThirdParty;
    }
    if (const auto compliance = StagedWrite::find(*open, QStringLiteral("export-compliance"))) {
        // An answer given for another build says nothing about the one attached now.
        if (m_build && compliance->strings.value(QStringLiteral("buildID")) == m_build->id
            && compliance->flags.contains(QStringLiteral("usesNonExemptEncryption")))
            m_build->usesNonExemptEncryption = compliance->flags.value(QStringLiteral("usesNonExemptEncryption"));
    }
    if (const auto age = StagedWrite::find(*open, QStringLiteral("age-rating"))) {
        // Staged answers come back as edits, so they show over the loaded ones, count as changed
        // and go into the next save as well. The id is skipped because it isn't a question.
        for (auto it = age->strings.cbegin(); it != age->strings.cend(); ++it) {
            if (it.key() != QLatin1String("id"))
                m_edits.insert(it.key(), it.value());
        }
        for (auto it = age->flags.cbegin(); it != age->flags.cend(); ++it)
            m_edits.insert(it.key(), it.value());
    }
    Q_EMIT stateChanged();
}

// Marks the part of the page another screen asked for: it sets the focus, waits 0.45 seconds, asks
// the page to scroll there, and clears the focus after 3.5 seconds more. It needs a linked app and
// a non-empty key.
QCoro::Task<> DistributionModel::showFocus()
{
    if (!m_app || !linked())
        co_return;
    const QString key = m_app->screenFocus();
    if (key.isEmpty())
        co_return;
    // Separate from the load counter, so a load doesn't cut the mark short and a new focus doesn't
    // drop a load.
    const quint64 generation = ++m_focusGeneration;
    const QPointer<DistributionModel> self(this);
    // Without a sleeper both waits are skipped and the steps run straight through.
    Sleeper *sleeper = m_app->services().sleeper;
    m_focus = key;
    Q_EMIT focusChanged();
    // A newer run owns the ring from here on.
    if (sleeper)
        co_await sleeper->sleep(0.45);
    if (!self || generation != m_focusGeneration)
        co_return;
    // Both questions sit in one section, so "contentRights" scrolls to "compliance", while other
    // keys are passed on unchanged. m_focus keeps the exact key.
    const bool compliance = key == QLatin1String("exportCompliance") || key == QLatin1String("contentRights");
    Q_EMIT scrollRequested(compliance ? QStringLiteral("compliance") : key);
    if (sleeper)
        co_await sleeper->sleep(3.5);
    // If a second focus arrives two seconds into this wait, the counter has moved on, and this run
    // must not clear the mark that now belongs to the newer one.
    if (!self || generation != m_focusGeneration)
        co_return;
    m_focus.reset();
    Q_EMIT focusChanged();
    // Clears the request in the app too, so the same focus isn't shown again later. Should the
    // change signal start showFocus() once more, the empty key ends that run before it raises the
    // counter.
    if (self && m_app)
        m_app->setScreenFocus(QString());
}
