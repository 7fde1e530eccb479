#pragma once

#include "components/Confirmation.h"
#include "products/CountryPickerModel.h"
#include "products/PriceSheetModel.h"

#include "ASCError.h"
#include "Expected.h"
#include "ImportedListing.h"
#include "JSONAPI.h"
#include "PricePoint.h"
#include "Territory.h"
#include "Writer.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <variant>

class AppModel;
class ProjectRecord;

// One level question of the age rating as the picker shows it.
struct AgeLevelRow {
    Q_GADGET
    QML_VALUE_TYPE(ageLevelRow)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QStringList options MEMBER options CONSTANT)
    Q_PROPERTY(QStringList values MEMBER values CONSTANT)
    Q_PROPERTY(int index MEMBER index CONSTANT)
    Q_PROPERTY(bool unanswered MEMBER unanswered CONSTANT)

public:
    QString key;
    QString label;
    QStringList options; // labels
    QStringList values;  // what each label stands for
    int index = 0;
    bool unanswered = false; // shows the "Not answered" badge
    friend bool operator==(const AgeLevelRow &, const AgeLevelRow &) = default;
};

// One yes/no question of the age rating.
struct AgeToggleRow {
    Q_GADGET
    QML_VALUE_TYPE(ageToggleRow)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(bool on MEMBER on CONSTANT)
    Q_PROPERTY(bool unanswered MEMBER unanswered CONSTANT)

public:
    QString key;
    QString label;
    bool on = false;
    bool unanswered = false;
    friend bool operator==(const AgeToggleRow &, const AgeToggleRow &) = default;
};

// The distribution screen of the open project: where the app sells, its price, content rights,
// export compliance of the attached build and the age-rating questionnaire. Everything Apple
// reviews is staged on this computer and goes out with the next apply; the price is written at
// once through the price sheet. The screen reads App Store Connect when shown and whenever another
// project opens, and lays the staged settings over what it read.
//
// The country picker and the price sheet are the products area's shared sheets, made while
// `editingCountries` or `editingPrice` is true (`picker`, `priceSheet`). The picker's ticks show
// on the Countries card at once; its Save stages them through `saveCountries`, and Cancel puts
// back the choice it opened with (`cancelCountries`). The price sheet loads through
// `loadPricePoints` and `loadEqualizations` and saves through `saveAppPrice`.
class DistributionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY stateChanged)
    Q_PROPERTY(bool linked READ linked NOTIFY stateChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY stateChanged)
    Q_PROPERTY(QString ascAppID READ ascAppIDOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString message READ messageOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(QString focus READ focusOrEmpty NOTIFY focusChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY stateChanged)
    // Countries and price.
    Q_PROPERTY(QString priceText READ priceText NOTIFY stateChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY stateChanged)
    Q_PROPERTY(QString newTerritoriesNote READ newTerritoriesNote NOTIFY stateChanged)
    Q_PROPERTY(QString availabilityFailure READ availabilityFailureOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool canChooseCountries READ canChooseCountries NOTIFY stateChanged)
    Q_PROPERTY(bool editingCountries READ editingCountries NOTIFY stateChanged)
    Q_PROPERTY(bool editingPrice READ editingPrice NOTIFY stateChanged)
    Q_PROPERTY(QString countriesTitle READ countriesTitle NOTIFY stateChanged)
    Q_PROPERTY(QString priceTitle READ priceTitle NOTIFY stateChanged)
    Q_PROPERTY(QStringList availableIDs READ availableIDs NOTIFY stateChanged)
    Q_PROPERTY(bool newTerritories READ newTerritories NOTIFY stateChanged)
    // The open sheets' models; null while closed.
    Q_PROPERTY(CountryPickerModel *picker READ picker NOTIFY stateChanged)
    Q_PROPERTY(PriceSheetModel *priceSheet READ priceSheet NOTIFY stateChanged)
    // Content rights and export compliance: -1 unanswered, 0 no, 1 yes.
    Q_PROPERTY(int contentRightsAnswer READ contentRightsAnswer NOTIFY stateChanged)
    Q_PROPERTY(bool hasBuild READ hasBuild NOTIFY stateChanged)
    Q_PROPERTY(QString buildID READ buildIDOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(int exportAnswer READ exportAnswer NOTIFY stateChanged)
    Q_PROPERTY(QString exportQuestion READ exportQuestion NOTIFY stateChanged)
    // Age rating.
    Q_PROPERTY(bool hasAgeRating READ hasAgeRating NOTIFY stateChanged)
    Q_PROPERTY(QString ageHeader READ ageHeader NOTIFY stateChanged)
    Q_PROPERTY(QList<AgeLevelRow> levelRows READ levelRows NOTIFY stateChanged)
    Q_PROPERTY(QList<AgeToggleRow> toggleRows READ toggleRows NOTIFY stateChanged)
    Q_PROPERTY(QString ageSummaryText READ ageSummaryText NOTIFY stateChanged)
    Q_PROPERTY(bool canSaveAge READ canSaveAge NOTIFY stateChanged)
    Q_PROPERTY(bool confirmingAge READ confirmingAge NOTIFY stateChanged)
    Q_PROPERTY(Confirmation ageConfirmation READ ageConfirmation NOTIFY stateChanged)

public:
    using AgeEdit = std::variant<QString, bool>;
    struct Question {
        QString key;
        QString label;
    };
    struct Level {
        QString value;
        QString label;
    };
    [[nodiscard]] static const QList<Question> &levelQuestions();
    [[nodiscard]] static const QList<Question> &yesNoQuestions();
    [[nodiscard]] static const QList<Level> &levelOptions();

    explicit DistributionModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] bool shown() const;
    [[nodiscard]] bool linked() const;
    [[nodiscard]] QString caption() const;
    [[nodiscard]] QString ascAppIDOrEmpty() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] std::optional<QString> message() const { return m_message; }
    [[nodiscard]] QString messageOrEmpty() const { return m_message.value_or(QString()); }
    [[nodiscard]] QString errorOrEmpty() const { return m_error.value_or(QString()); }
    [[nodiscard]] std::optional<QString> focus() const { return m_focus; }
    [[nodiscard]] QString focusOrEmpty() const { return m_focus.value_or(QString()); }
    [[nodiscard]] bool connected() const;

    // --- state, as the sections read it ---------------------------------------------------------
    [[nodiscard]] const QList<Territory> &territories() const { return m_territories; }
    [[nodiscard]] const QSet<QString> &available() const { return m_available; }
    [[nodiscard]] QStringList availableIDs() const;
    [[nodiscard]] bool newTerritories() const { return m_newTerritories; }
    [[nodiscard]] std::optional<QString> ageID() const { return m_ageID; }
    [[nodiscard]] const QMap<QString, JSONValue> &answers() const { return m_answers; }
    [[nodiscard]] const QMap<QString, AgeEdit> &edits() const { return m_edits; }
    [[nodiscard]] std::optional<QString> contentRights() const { return m_contentRights; }
    [[nodiscard]] std::optional<Writer::AttachedBuild> build() const { return m_build; }

    // --- countries and price --------------------------------------------------------------------
    [[nodiscard]] static QString priceText(const std::optional<ImportedListing::Submission> &facts);
    [[nodiscard]] QString priceText() const;
    [[nodiscard]] QString countText() const;
    [[nodiscard]] QString newTerritoriesNote() const;
    [[nodiscard]] QString availabilityFailureOrEmpty() const { return m_availabilityFailure.value_or(QString()); }
    [[nodiscard]] bool canChooseCountries() const;
    [[nodiscard]] bool editingCountries() const { return m_editingCountries; }
    [[nodiscard]] bool editingPrice() const { return m_editingPrice; }
    [[nodiscard]] QString countriesTitle() const;
    [[nodiscard]] QString priceTitle() const;

    [[nodiscard]] CountryPickerModel *picker() const { return m_picker; }
    [[nodiscard]] PriceSheetModel *priceSheet() const { return m_priceSheet; }

    // Opens the country picker over the current choice, which Cancel puts back.
    Q_INVOKABLE void chooseCountries();
    Q_INVOKABLE void setCountry(const QString &territoryID, bool on);
    Q_INVOKABLE void setNewTerritories(bool on);
    // Stages the choice and closes the picker; the error sentence, empty on success.
    Q_INVOKABLE QString saveCountries();
    Q_INVOKABLE void cancelCountries();
    // Opens the price sheet, which starts loading the base country's price points.
    Q_INVOKABLE void changePrice();
    Q_INVOKABLE void closePrice();
    // The price sheet's loaders and save; a failure comes back as its sentence.
    QCoro::Task<Expected<QList<PricePoint>, QString>> loadPricePoints(QString territoryID);
    QCoro::Task<Expected<QList<TerritoryPrice>, QString>> loadEqualizations(QString pricePointID);
    QCoro::Task<std::optional<QString>> saveAppPrice(QString pricePointID, QString baseTerritoryID);

    // --- content rights and export compliance ---------------------------------------------------
    [[nodiscard]] int contentRightsAnswer() const;
    [[nodiscard]] bool hasBuild() const { return m_build.has_value(); }
    [[nodiscard]] QString buildIDOrEmpty() const { return m_build ? m_build->id : QString(); }
    [[nodiscard]] int exportAnswer() const;
    [[nodiscard]] QString exportQuestion() const;
    void saveContentRights(bool uses);
    void saveExportCompliance(bool uses, const QString &buildID, std::optional<bool> previous);
    // A segment of the answer control: -1 does nothing, 0 and 1 stage the answer.
    Q_INVOKABLE void answerContentRights(int value);
    Q_INVOKABLE void answerExportCompliance(int value);

    // --- age rating -----------------------------------------------------------------------------
    [[nodiscard]] bool hasAgeRating() const { return m_ageID.has_value(); }
    [[nodiscard]] QString ageHeader() const;
    [[nodiscard]] std::optional<JSONValue> ageAnswer(const QString &key) const;
    [[nodiscard]] QStringList unansweredAgeKeys() const;
    [[nodiscard]] static QString ageSummary(qsizetype edits, qsizetype unanswered);
    [[nodiscard]] QString ageSummaryText() const;
    [[nodiscard]] QList<AgeLevelRow> levelRows() const;
    [[nodiscard]] QList<AgeToggleRow> toggleRows() const;
    [[nodiscard]] bool canSaveAge() const;
    [[nodiscard]] bool confirmingAge() const { return m_confirmingAge; }
    [[nodiscard]] Confirmation ageConfirmation() const;
    Q_INVOKABLE void setLevel(const QString &key, const QString &value);
    Q_INVOKABLE void setYesNo(const QString &key, bool on);
    // Saves at once when every answer is one the user gave or App Store Connect holds; otherwise
    // asks first, listing the answers the save would declare for the unanswered questions.
    Q_INVOKABLE void saveAge();
    Q_INVOKABLE void confirmAge();
    Q_INVOKABLE void cancelAge();
    void saveAgeRating();

    // --- load and focus -------------------------------------------------------------------------
    QCoro::Task<> load();
    void restoreStaged();
    QCoro::Task<> showFocus();
    Q_INVOKABLE void startLoad() { load(); }

Q_SIGNALS:
    void appChanged();
    void stateChanged();
    void focusChanged();
    // The focus task asks the page to centre a section's anchor ("price", "compliance", "age").
    void scrollRequested(const QString &anchor);

private:
    [[nodiscard]] ProjectRecord *project() const;
    void followProject();
    void reset();
    void setMessage(const QString &message);
    void closePicker();
    void closePriceSheet();
    [[nodiscard]] QList<std::pair<QString, QString>> declaredForUnanswered() const;

    QPointer<AppModel> m_app;
    QPointer<ProjectRecord> m_project;

    QList<Territory> m_territories;
    QSet<QString> m_available;
    bool m_newTerritories = true;
    bool m_editingCountries = false;
    bool m_editingPrice = false;
    std::optional<QString> m_ageID;
    QMap<QString, JSONValue> m_answers;
    QMap<QString, AgeEdit> m_edits;
    std::optional<QString> m_contentRights;
    std::optional<Writer::AttachedBuild> m_build;
    std::optional<QString> m_focus;
    bool m_loading = false;
    std::optional<QString> m_message;
    std::optional<QString> m_error;

    // The choice is known only once App Store Connect's answer was read or a staged choice
    // restored; until then a save would stage "sold nowhere".
    bool m_availabilityKnown = false;
    std::optional<QString> m_availabilityFailure;
    // What the country picker opened with, put back by Cancel.
    QSet<QString> m_pickerAvailable;
    bool m_pickerNewTerritories = true;
    QPointer<CountryPickerModel> m_picker;
    QPointer<PriceSheetModel> m_priceSheet;
    bool m_confirmingAge = false;

    quint64 m_loadGeneration = 0;
    quint64 m_focusGeneration = 0;
};
