#pragma once

#include "products/NewProductText.h"

#include "ProductPlan.h"
#include "Territory.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class CountryPickerModel;
class ProjectRecord;

// One row of the creation run as the progress panel draws it.
struct NewProductStepRow {
    Q_GADGET
    QML_VALUE_TYPE(newProductStepRow)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    // "waiting", "running", "done" or "failed".
    Q_PROPERTY(QString state MEMBER state CONSTANT)
    // Empty: no second line.
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)

public:
    QString title;
    QString state;
    QString detail;

    friend bool operator==(const NewProductStepRow &, const NewProductStepRow &) = default;
};

// The new-product sheet: the prefill from a draft, the catalogue and tier loads (the tiers shown
// are always those of the group chosen last), the derived reference name and product ID, the
// checks behind "Save as draft" and "Create in App Store Connect", the screenshot intake, the
// draft it saves, and the creation run that fills the progress panel step by step.
class NewProductSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A new-product sheet is opened by the products screen.")

    Q_PROPERTY(QStringList kindLabels READ kindLabels CONSTANT)
    Q_PROPERTY(int kindIndex READ kindIndex WRITE setKindIndex NOTIFY changed)
    Q_PROPERTY(QString kindLine READ kindLine NOTIFY changed)
    Q_PROPERTY(bool isSubscription READ isSubscription NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY changed)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY changed)
    Q_PROPERTY(QString nameCount READ nameCount NOTIFY changed)
    Q_PROPERTY(bool nameTooLong READ nameTooLong NOTIFY changed)
    Q_PROPERTY(QString desc READ descText WRITE setDesc NOTIFY changed)
    Q_PROPERTY(QString descPlaceholder READ descPlaceholder NOTIFY changed)
    Q_PROPERTY(QString descCount READ descCount NOTIFY changed)
    Q_PROPERTY(bool descTooLong READ descTooLong NOTIFY changed)
    Q_PROPERTY(QStringList groupLabels READ groupLabels NOTIFY changed)
    Q_PROPERTY(int groupIndex READ groupIndex WRITE setGroupIndex NOTIFY changed)
    Q_PROPERTY(bool newGroup READ newGroup NOTIFY changed)
    Q_PROPERTY(QString groupDisplayPlaceholder READ groupDisplayPlaceholder NOTIFY changed)
    Q_PROPERTY(QString groupDisplay READ groupDisplayText WRITE setGroupDisplay NOTIFY changed)
    Q_PROPERTY(QString groupName READ groupNameText WRITE setGroupName NOTIFY changed)
    Q_PROPERTY(QStringList periodLabels READ periodLabels CONSTANT)
    Q_PROPERTY(int periodIndex READ periodIndex WRITE setPeriodIndex NOTIFY changed)
    Q_PROPERTY(QStringList tierLabels READ tierLabels NOTIFY changed)
    Q_PROPERTY(int tierIndex READ tierIndex WRITE setTierIndex NOTIFY changed)
    Q_PROPERTY(QStringList trialLabels READ trialLabels CONSTANT)
    Q_PROPERTY(int trialIndex READ trialIndex WRITE setTrialIndex NOTIFY changed)
    Q_PROPERTY(QString price READ priceText WRITE setPrice NOTIFY changed)
    // Why the typed price is refused; empty while it reads or nothing is typed.
    Q_PROPERTY(QString priceProblem READ priceProblem NOTIFY changed)
    Q_PROPERTY(QStringList countryModeLabels READ countryModeLabels CONSTANT)
    Q_PROPERTY(int countryModeIndex READ countryModeIndex WRITE setCountryModeIndex NOTIFY changed)
    Q_PROPERTY(bool canChooseCountries READ canChooseCountries NOTIFY changed)
    Q_PROPERTY(QString exclusionLine READ exclusionLine NOTIFY changed)
    // The header's caption: where "Create" puts the product, or that a project not connected keeps drafts.
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(QString productID READ productID WRITE setProductID NOTIFY changed)
    Q_PROPERTY(QString productIDProblem READ productIDProblemText NOTIFY changed)
    Q_PROPERTY(QString reviewNote READ reviewNoteText WRITE setReviewNote NOTIFY changed)
    Q_PROPERTY(QString shotTitle READ shotTitle NOTIFY changed)
    Q_PROPERTY(QString shotHint READ shotHint NOTIFY changed)
    Q_PROPERTY(QString buttonLine READ buttonLine NOTIFY changed)
    Q_PROPERTY(bool canSaveDraft READ canSaveDraft NOTIFY changed)
    Q_PROPERTY(bool createEnabled READ createEnabled NOTIFY changed)
    Q_PROPERTY(bool choosingCountries READ choosingCountries NOTIFY changed)
    Q_PROPERTY(CountryPickerModel *countryPicker READ countryPicker NOTIFY changed)
    Q_PROPERTY(bool choosingShot READ choosingShot WRITE setChoosingShot NOTIFY changed)
    Q_PROPERTY(bool fittingShown READ fittingShown NOTIFY changed)
    Q_PROPERTY(QByteArray fitting READ fittingBytes NOTIFY changed)
    Q_PROPERTY(QString platform READ platform CONSTANT)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(QList<NewProductStepRow> steps READ stepRows NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool finished READ finished NOTIFY changed)

public:
    using Kind = NewProductText::Kind;
    struct Option {
        QString code;
        QString label;
        QString word; // periods only: "monthly"
    };
    struct Tier {
        qint64 level = 1;
        QString label;
        bool operator==(const Tier &) const = default;
    };
    struct Group {
        QString id;
        QString name;
        bool operator==(const Group &) const = default;
    };
    struct Screenshot {
        QByteArray data;
        QString name;
    };
    // One row's state in the creation run: waiting; running or done with an optional detail;
    // failed with its message in `detail`.
    struct StepState {
        // `left`: the run ended without this step's work, which is the user's to do (drawn as waiting).
        enum class Case { waiting, running, done, failed, left };
        Case state = Case::waiting;
        std::optional<QString> detail;
        bool operator==(const StepState &) const = default;

        static StepState waiting() { return {}; }
        static StepState running(std::optional<QString> detail = std::nullopt) { return {Case::running, std::move(detail)}; }
        static StepState done(std::optional<QString> detail = std::nullopt) { return {Case::done, std::move(detail)}; }
        static StepState failed(QString message) { return {Case::failed, std::move(message)}; }
        static StepState left(QString detail) { return {Case::left, std::move(detail)}; }
    };
    struct Step {
        QString title;
        StepState state;
        bool operator==(const Step &) const = default;
    };

    [[nodiscard]] static const QList<Option> &periodOptions();
    [[nodiscard]] static const QList<Option> &trialOptions();
    [[nodiscard]] static QList<Tier> startingTiers();
    // The App Store Connect type of an in-app purchase kind; empty for a subscription.
    [[nodiscard]] static QString inAppPurchaseType(Kind kind);

    NewProductSheetModel(AppModel *app, Kind startAs, std::optional<PlanResult::Product> draft,
                         QStringList excludedAtStart, QObject *parent = nullptr);

    // --- fields ---------------------------------------------------------------------------------
    Kind kind = Kind::subscription;
    QString desc;
    QString price;
    QString trial = QStringLiteral("none");
    QString countryMode = QStringLiteral("all");
    QList<Territory> allTerritories;
    QSet<QString> included;
    bool newTerritoriesFlag = true;
    QString reviewNote;
    std::optional<Screenshot> screenshot;
    std::optional<QByteArray> fitting;
    QList<Group> groups;
    QString groupName;
    QString groupDisplay;
    QList<Tier> tiers = startingTiers();
    qint64 level = 1;

    [[nodiscard]] const QString &displayName() const { return m_displayName; }
    [[nodiscard]] const QString &reference() const { return m_reference; }
    [[nodiscard]] const QString &productID() const { return m_productID; }
    [[nodiscard]] const QString &period() const { return m_period; }
    [[nodiscard]] const QString &groupID() const { return m_groupID; }
    [[nodiscard]] bool referenceEdited() const { return m_referenceEdited; }
    [[nodiscard]] bool productIDEdited() const { return m_productIDEdited; }

    // The display name and the period derive the reference name and product ID until those are
    // edited by hand.
    void setDisplayName(const QString &text);
    void setPeriod(const QString &code);
    void setReference(const QString &text);
    void setProductID(const QString &text);
    // Another group loads its tiers.
    void setGroupID(const QString &id);

    // --- checks ---------------------------------------------------------------------------------
    [[nodiscard]] std::optional<QString> productIDProblem() const;
    // The typed price as the run would send it; none while it is not a valid price.
    [[nodiscard]] std::optional<double> typedPrice() const { return NewProductText::typedPrice(price, kind); }
    [[nodiscard]] QString priceProblem() const { return NewProductText::typedPriceProblem(price, kind).value_or(QString()); }
    [[nodiscard]] bool canSaveDraft() const;
    // What the save (or also the create) waits for, first thing first.
    [[nodiscard]] std::optional<QString> saveDraftBlocker() const;
    [[nodiscard]] std::optional<QString> createBlocker() const;
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] bool isLinkedAndConnected() const;
    // Only while the mode is "except".
    [[nodiscard]] QString exclusionLine() const;
    [[nodiscard]] QString caption() const;
    // The territories the product is kept out of; none means sold everywhere.
    [[nodiscard]] std::optional<QStringList> excludedTerritories() const;

    // --- run ------------------------------------------------------------------------------------
    [[nodiscard]] const QList<Step> &steps() const { return m_steps; }
    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] bool finished() const { return m_finished; }
    // Rows outside the list are left alone.
    void setStep(qsizetype index, const StepState &state);
    // Creates the product in App Store Connect step by step; starts nothing when the project is not
    // linked, there is no key or the price is not a price. Whenever something was created, the app
    // is read again, also after a stop, so that the products screen shows what exists.
    QCoro::Task<> create();
    Q_INVOKABLE void startCreate() { create(); }

    // --- view -----------------------------------------------------------------------------------
    [[nodiscard]] static QStringList kindLabels();
    [[nodiscard]] int kindIndex() const { return int(kind); }
    void setKindIndex(int index);
    [[nodiscard]] QString kindLine() const;
    [[nodiscard]] bool isSubscription() const { return kind == Kind::subscription; }
    [[nodiscard]] QString namePlaceholder() const;
    [[nodiscard]] QString nameCount() const;
    [[nodiscard]] bool nameTooLong() const;
    [[nodiscard]] QString descText() const { return desc; }
    void setDesc(const QString &text);
    [[nodiscard]] QString descPlaceholder() const;
    [[nodiscard]] QString descCount() const;
    [[nodiscard]] bool descTooLong() const;
    [[nodiscard]] QStringList groupLabels() const;
    [[nodiscard]] int groupIndex() const;
    void setGroupIndex(int index);
    [[nodiscard]] bool newGroup() const { return m_groupID == QLatin1String("new"); }
    [[nodiscard]] QString groupDisplayPlaceholder() const;
    [[nodiscard]] QString groupDisplayText() const { return groupDisplay; }
    void setGroupDisplay(const QString &text);
    [[nodiscard]] QString groupNameText() const { return groupName; }
    void setGroupName(const QString &text);
    [[nodiscard]] static QStringList periodLabels();
    [[nodiscard]] int periodIndex() const;
    void setPeriodIndex(int index);
    [[nodiscard]] QStringList tierLabels() const;
    [[nodiscard]] int tierIndex() const;
    void setTierIndex(int index);
    [[nodiscard]] static QStringList trialLabels();
    [[nodiscard]] int trialIndex() const;
    void setTrialIndex(int index);
    [[nodiscard]] QString priceText() const { return price; }
    void setPrice(const QString &text);
    [[nodiscard]] static QStringList countryModeLabels();
    [[nodiscard]] int countryModeIndex() const;
    void setCountryModeIndex(int index);
    [[nodiscard]] bool canChooseCountries() const { return !allTerritories.isEmpty(); }
    [[nodiscard]] QString productIDProblemText() const { return productIDProblem().value_or(QString()); }
    [[nodiscard]] QString reviewNoteText() const { return reviewNote; }
    void setReviewNote(const QString &text);
    [[nodiscard]] QString shotTitle() const;
    [[nodiscard]] QString shotHint() const;
    [[nodiscard]] QString buttonLine() const;
    [[nodiscard]] bool createEnabled() const { return canCreate() && isLinkedAndConnected(); }
    [[nodiscard]] bool choosingCountries() const { return m_countryPicker != nullptr; }
    [[nodiscard]] CountryPickerModel *countryPicker() const { return m_countryPicker; }
    [[nodiscard]] bool choosingShot() const { return m_choosingShot; }
    void setChoosingShot(bool on);
    [[nodiscard]] bool fittingShown() const { return fitting.has_value(); }
    [[nodiscard]] QByteArray fittingBytes() const { return fitting.value_or(QByteArray()); }
    [[nodiscard]] bool showsProgress() const { return !m_steps.isEmpty(); }
    [[nodiscard]] QList<NewProductStepRow> stepRows() const;
    // The picker keeps its ticks in `included` only; nothing goes to App Store Connect from it.
    Q_INVOKABLE void chooseCountries();
    Q_INVOKABLE void shotChosen(const QUrl &file);
    Q_INVOKABLE void close() { Q_EMIT closeRequested(); }
    Q_INVOKABLE void startSaveDraft() { saveDraft(); }
    Q_INVOKABLE void fitDoneBytes(const QByteArray &png) { fitDone(png); }

    // --- loads and actions ----------------------------------------------------------------------
    QCoro::Task<> loadCatalog();
    QCoro::Task<> loadTiers();
    // An image of an exact screenshot size is taken as it is; any other goes to the fit sheet.
    void takeScreenshot(const QByteArray &bytes, const QString &fileName);
    void fitDone(const QByteArray &png);
    Q_INVOKABLE void fitCancelled() { fitting.reset(); Q_EMIT changed(); }
    // Stores the product in the project's plan, replacing the draft it was opened on and any
    // product of the same ID; false without an open project or a store.
    bool saveDraft();

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    void prefill(const PlanResult::Product &draft, const QStringList &excludedAtStart);
    void deriveIDs();
    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] QString platform() const;
    void closeCountryPicker();
    // The run from its start to the note step; true when it got through, false after a stop.
    QCoro::Task<bool> runSteps(double target, bool &created);
    void stopAt(qsizetype index, const QString &message);

    QPointer<AppModel> m_app;
    std::optional<PlanResult::Product> m_draft;
    QStringList m_excludedAtStart;
    QString m_displayName;
    QString m_reference;
    bool m_referenceEdited = false;
    QString m_productID;
    bool m_productIDEdited = false;
    QString m_period = QStringLiteral("ONE_MONTH");
    QString m_groupID = QStringLiteral("new");
    quint64 m_tierGeneration = 0;
    QList<Step> m_steps;
    bool m_working = false;
    bool m_finished = false;
    bool m_choosingShot = false;
    CountryPickerModel *m_countryPicker = nullptr;
};
