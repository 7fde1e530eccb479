#pragma once

#include "app/FollowWhileShown.h"
#include "app/SavedRevisionCache.h"
#include "components/Confirmation.h"

#include "listing/ListingFieldKey.h"
#include "listing/ListingReadiness.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class LocaleRecord;
class ListingModel;
class LocaleCardList;
class ProjectRecord;
class ProjectStore;

// One locale card of the languages screen.
struct LocaleCard {
    Q_GADGET
    QML_VALUE_TYPE(localeCard)
    Q_PROPERTY(QString code MEMBER code CONSTANT)
    // The code's name in the user's language; empty when none is known.
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool primary MEMBER primary CONSTANT)
    Q_PROPERTY(int percent MEMBER percent CONSTANT)
    // "74 % of text fields": the card measures the locale's text fields only, not the whole listing.
    Q_PROPERTY(QString percentLabel MEMBER percentLabel CONSTANT)
    // The unrounded share the bar is filled to, 0 to 1.
    Q_PROPERTY(double fraction MEMBER fraction CONSTANT)
    // The bar's theme role: "success", "warning" or "danger".
    Q_PROPERTY(QString barTone MEMBER barTone CONSTANT)
    Q_PROPERTY(bool notSent MEMBER notSent CONSTANT)
    // Empty when nothing is missing.
    Q_PROPERTY(QString missingLine MEMBER missingLine CONSTANT)
    Q_PROPERTY(bool needsReview MEMBER needsReview CONSTANT)
    // Empty when the locale did not drift.
    Q_PROPERTY(QString driftSentence MEMBER driftSentence CONSTANT)
    // Set when the drifted fields are known; the update button's title then.
    Q_PROPERTY(bool updateShown MEMBER updateShown CONSTANT)
    Q_PROPERTY(QString updateTitle MEMBER updateTitle CONSTANT)
    Q_PROPERTY(QString updateHelp MEMBER updateHelp CONSTANT)
    Q_PROPERTY(QString screenshotsLine MEMBER screenshotsLine CONSTANT)
    // "Mark reviewed", "✦ Translate", or empty on the primary locale's card.
    Q_PROPERTY(QString translateTitle MEMBER translateTitle CONSTANT)
    Q_PROPERTY(bool removable MEMBER removable CONSTANT)

public:
    QString code;
    QString name;
    bool primary = false;
    int percent = 0;
    QString percentLabel;
    double fraction = 0;
    QString barTone;
    bool notSent = false;
    QString missingLine;
    bool needsReview = false;
    QString driftSentence;
    bool updateShown = false;
    QString updateTitle;
    QString updateHelp;
    QString screenshotsLine;
    QString translateTitle;
    bool removable = false;

    friend bool operator==(const LocaleCard &, const LocaleCard &) = default;
};

// One entry of the add-language picker.
struct LocaleChoice {
    Q_GADGET
    QML_VALUE_TYPE(localeChoice)
    Q_PROPERTY(QString code MEMBER code CONSTANT)
    // "de-DE · German (Germany)"
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    QString code;
    QString label;

    friend bool operator==(const LocaleChoice &, const LocaleChoice &) = default;
};

// The languages screen: a card per locale of the open project with its readiness, missing texts,
// assistant draft and drift since it was adapted; adding and removing locales; the assistant's
// bulk translation of incomplete locales and the update of drifted fields. Every change is a local
// edit of the project. Reads the store afresh on every read; keeps only the view state.
//
// A run keeps the project it started with: a bulk run stops when another project is opened, and
// locales whose text came from App Store Connect stay out of it unless the user includes them.
class LanguagesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("languages/LocaleCardList.h")

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool available READ isAvailable NOTIFY contentChanged)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY contentChanged)
    Q_PROPERTY(QList<LocaleCard> cards READ cards NOTIFY contentChanged)
    // The same cards as rows, refreshed on every change: a view of them redraws only what changed.
    Q_PROPERTY(LocaleCardList *cardList READ cardList CONSTANT)
    // The cards past this many stay out of cardList until showAllCards(), so that a page builds
    // its first screenful of cards with itself and the rest after; -1 (the default) holds none back.
    Q_PROPERTY(int firstCards READ firstCards WRITE setFirstCards NOTIFY firstCardsChanged)
    Q_PROPERTY(bool allCardsShown READ allCardsShown NOTIFY allCardsShownChanged)
    // False while the page is hidden: changes to the project are then taken in once it is shown
    // again, not on every save.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString primaryLocale READ primaryLocale NOTIFY contentChanged)

    // --- bulk translation ---
    Q_PROPERTY(bool bulkShown READ bulkShown NOTIFY contentChanged)
    Q_PROPERTY(QString bulkTitle READ bulkTitle NOTIFY contentChanged)
    Q_PROPERTY(bool canBulkTranslate READ canBulkTranslate NOTIFY contentChanged)
    Q_PROPERTY(bool bulkRunning READ bulkRunning NOTIFY runsChanged)
    Q_PROPERTY(QString bulkError READ bulkError NOTIFY runsChanged)
    // Incomplete locales holding text from App Store Connect, left out unless included.
    Q_PROPERTY(QString heldBackNote READ heldBackNote NOTIFY contentChanged)
    Q_PROPERTY(QString includeHeldBackTitle READ includeHeldBackTitle NOTIFY contentChanged)
    Q_PROPERTY(bool includeHeldBack READ includeHeldBack WRITE setIncludeHeldBack NOTIFY contentChanged)

    // --- drift updates ---
    // The locale being updated; empty while none is.
    Q_PROPERTY(QString updating READ updating NOTIFY runsChanged)
    // The last failed update's sentence while no update runs; empty otherwise.
    Q_PROPERTY(QString updateError READ shownUpdateError NOTIFY runsChanged)

    // --- adding and removing ---
    Q_PROPERTY(QString adding READ adding WRITE setAdding NOTIFY contentChanged)
    Q_PROPERTY(QList<LocaleChoice> addChoices READ addChoices NOTIFY contentChanged)
    Q_PROPERTY(int addingIndex READ addingIndex NOTIFY contentChanged)
    Q_PROPERTY(QString addNote READ addNote NOTIFY contentChanged)
    Q_PROPERTY(bool removing READ removing NOTIFY removingChanged)
    Q_PROPERTY(Confirmation removeConfirmation READ removeConfirmation NOTIFY removingChanged)

    // --- the translation sheet ---
    // The locale whose translation sheet is open; empty while none is.
    Q_PROPERTY(QString translating READ translating WRITE setTranslating NOTIFY translatingChanged)

public:
    // The App Store locales the picker offers, in its order.
    static const QStringList &storeLocales();
    static inline const QString startingChoice = QStringLiteral("de-DE");
    // How ready a locale's listing is, by the fields this page counts. The rules keep their recent
    // checks, so the page finds those of a locale checked ahead of it ready.
    [[nodiscard]] static ListingReadiness readiness(ProjectStore &store, ProjectRecord *project, const QString &code);

    explicit LanguagesModel(QObject *parent = nullptr);
    explicit LanguagesModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] bool isAvailable() const;
    [[nodiscard]] QString eyebrow() const;
    [[nodiscard]] QList<LocaleCard> cards() const;
    [[nodiscard]] LocaleCardList *cardList() const { return m_cardList; }
    [[nodiscard]] int firstCards() const { return m_firstCards; }
    void setFirstCards(int cards);
    [[nodiscard]] bool allCardsShown() const { return m_firstCards < 0; }
    Q_INVOKABLE void showAllCards();
    [[nodiscard]] bool active() const { return m_shown.active(); }
    void setActive(bool active);
    [[nodiscard]] QString primaryLocale() const;

    // The codes of the non-primary locales below 80 %, in card order.
    [[nodiscard]] QStringList incomplete() const;
    // Of those, the ones whose text came from App Store Connect.
    [[nodiscard]] QStringList heldBack() const;
    // What the bulk button translates: the incomplete ones, less the held-back unless included.
    [[nodiscard]] QStringList bulkCodes() const;
    // Shown while there is something to translate: with every incomplete locale held back, the
    // held-back note and its switch say what the button would do.
    [[nodiscard]] bool bulkShown() const { return m_bulkRunning || !bulkCodes().isEmpty(); }
    [[nodiscard]] QString bulkTitle() const;
    [[nodiscard]] bool canBulkTranslate() const { return !m_bulkRunning && !bulkCodes().isEmpty(); }
    [[nodiscard]] bool bulkRunning() const { return m_bulkRunning; }
    [[nodiscard]] QString bulkError() const { return m_bulkError.value_or(QString()); }
    [[nodiscard]] QString heldBackNote() const;
    [[nodiscard]] QString includeHeldBackTitle() const;
    [[nodiscard]] bool includeHeldBack() const { return m_includeHeldBack; }
    void setIncludeHeldBack(bool include);

    [[nodiscard]] QString updating() const { return m_updating.value_or(QString()); }
    [[nodiscard]] QString shownUpdateError() const;

    // The picked code, or, once the project holds it (added here or by an import), the next code
    // still offered.
    [[nodiscard]] QString adding() const;
    void setAdding(const QString &code);
    [[nodiscard]] QList<LocaleChoice> addChoices() const;
    [[nodiscard]] int addingIndex() const;
    [[nodiscard]] QString addNote() const;
    [[nodiscard]] bool removing() const { return m_removing.has_value(); }
    [[nodiscard]] Confirmation removeConfirmation() const;

    [[nodiscard]] QString translating() const { return m_translating.value_or(QString()); }
    void setTranslating(const QString &code);

    // --- intents ---
    Q_INVOKABLE void openListing(const QString &code);
    // "Mark reviewed" on a draft, otherwise opens the translation sheet.
    Q_INVOKABLE void translateOrMarkReviewed(const QString &code);
    // "It's fine": the primary texts of now become the locale's base.
    Q_INVOKABLE void acceptDrift(const QString &code);
    // Adds the picked code, then moves the picker on to the next code offered.
    Q_INVOKABLE void addLocale();
    // Asks first; only a locale that was never in App Store Connect can go.
    Q_INVOKABLE void askToRemove(const QString &code);
    Q_INVOKABLE void confirmRemove();
    Q_INVOKABLE void cancelRemove();
    Q_INVOKABLE void startBulkTranslation() { bulkTranslate(); }
    Q_INVOKABLE void startDriftUpdate(const QString &code) { updateDrift(code); }

    // The runs, awaitable by tests.
    QCoro::Task<> bulkTranslate();
    QCoro::Task<> updateDrift(QString code);

Q_SIGNALS:
    void appChanged();
    void activeChanged();
    void contentChanged();
    void runsChanged();
    void removingChanged();
    void translatingChanged();
    void firstCardsChanged();
    void allCardsShownChanged();

private:
    struct Row {
        LocaleRecord *locale = nullptr;
        int percent = 0;
        double fraction = 0;
    };
    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] ProjectStore *store() const;
    [[nodiscard]] QList<Row> rows() const;
    [[nodiscard]] QList<Row> buildRows(ProjectRecord *project) const;
    [[nodiscard]] LocaleRecord *localeWithCode(const QString &code) const;
    [[nodiscard]] static bool everInAppStoreConnect(const LocaleRecord &locale);
    [[nodiscard]] static bool holdsImportedText(const LocaleRecord &locale);
    void followStore();
    // The project or store changed: shown now, or noted for when the page is shown again.
    void projectChanged();

    QPointer<AppModel> m_app;
    QMetaObject::Connection m_storeLink;
    LocaleCardList *m_cardList = nullptr;
    int m_firstCards = -1;
    bool m_allCardsAsked = false;
    mutable SavedRevisionCache<QList<Row>> m_rows;
    FollowWhileShown m_shown;
    QString m_adding = startingChoice;
    std::optional<QString> m_translating;
    std::optional<QString> m_updating;
    std::optional<QString> m_updateError;
    bool m_bulkRunning = false;
    std::optional<QString> m_bulkError;
    bool m_includeHeldBack = false;
    std::optional<QString> m_removing;
};
