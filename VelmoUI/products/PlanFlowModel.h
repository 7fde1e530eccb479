#pragma once

#include "components/Confirmation.h"
#include "products/CountryPickerModel.h"
#include "products/ProductLineup.h"
#include "products/ProductLineupEditorModel.h"

#include "Territory.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;

// The plan flow: the line-up being planned, what buying unlocks and where the app sells, then
// either the assistant's draft of the products or drafts made by hand from the line-up. The
// assistant's plan replaces the earlier one; drafts made by hand join the stored plan by product
// identifier, after a question when they would replace a saved draft, and never take the
// identifier of a product the app already has in App Store Connect. Nothing goes to App Store
// Connect. A draft outlives the sheet: its reply is stored after the sheet has closed, as
// long as no newer plan was asked for in that project and the project is still open.
class PlanFlowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The plan flow is opened by the products screen.")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList steps READ steps CONSTANT)
    Q_PROPERTY(QStringList guardrails READ guardrails CONSTANT)
    Q_PROPERTY(int current READ current NOTIFY stateChanged)
    Q_PROPERTY(QString mood READ mood NOTIFY stateChanged)
    Q_PROPERTY(ProductLineupEditorModel *lineup READ lineup CONSTANT)
    Q_PROPERTY(QString paid READ paid WRITE setPaid NOTIFY stateChanged)
    Q_PROPERTY(bool everywhere READ everywhere WRITE setEverywhere NOTIFY stateChanged)
    Q_PROPERTY(QStringList whereLabels READ whereLabels CONSTANT)
    // "Not sold in: …", or the note that nothing is excluded yet.
    Q_PROPERTY(QString exclusionLine READ exclusionLine NOTIFY stateChanged)
    Q_PROPERTY(bool canChooseCountries READ canChooseCountries NOTIFY stateChanged)
    Q_PROPERTY(bool choosingCountries READ choosingCountries NOTIFY stateChanged)
    Q_PROPERTY(CountryPickerModel *countryPicker READ countryPicker NOTIFY stateChanged)
    Q_PROPERTY(QString paidQuestion READ paidQuestion CONSTANT)
    Q_PROPERTY(QString paidHint READ paidHint CONSTANT)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString actionCaption READ actionCaption CONSTANT)
    Q_PROPERTY(QString writeTitle READ writeTitle CONSTANT)
    Q_PROPERTY(QString writeTip READ writeTip CONSTANT)
    Q_PROPERTY(QString draftTitle READ draftTitle NOTIFY stateChanged)
    Q_PROPERTY(bool running READ running NOTIFY stateChanged)
    Q_PROPERTY(bool canPlan READ canPlan NOTIFY stateChanged)
    // Why the line-up's prices hold the plan back; empty when they read.
    Q_PROPERTY(QString priceProblem READ priceProblem NOTIFY stateChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY stateChanged)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY stateChanged)
    // Both action buttons: a plan is possible and no draft is under way.
    Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY stateChanged)

public:
    explicit PlanFlowModel(AppModel *app, QObject *parent = nullptr);

    // Two subscriptions, monthly and yearly, each with a one-week trial.
    [[nodiscard]] static QList<PlannedProduct> defaultLineup();
    // What the paid answer says when the developer leaves it empty.
    [[nodiscard]] static QString everythingAnswer() { return QStringLiteral("Everything, no limits"); }

    [[nodiscard]] static QString title() { return QStringLiteral("Plan with Nobi"); }
    [[nodiscard]] static QStringList steps();
    [[nodiscard]] static QStringList guardrails();
    // The second step while a draft is under way, else the first.
    [[nodiscard]] int current() const { return m_running ? 1 : 0; }
    [[nodiscard]] QString mood() const;

    [[nodiscard]] ProductLineupEditorModel *lineup() const { return m_lineup; }
    [[nodiscard]] QList<PlannedProduct> products() const;
    [[nodiscard]] QString paid() const { return m_paid; }
    void setPaid(const QString &paid);
    [[nodiscard]] bool everywhere() const { return m_everywhere; }
    void setEverywhere(bool everywhere);
    [[nodiscard]] static QStringList whereLabels();

    [[nodiscard]] const QList<Territory> &territories() const { return m_territories; }
    [[nodiscard]] const QSet<QString> &included() const { return m_included; }
    void setIncluded(const QSet<QString> &included);
    [[nodiscard]] bool newTerritories() const { return m_newTerritories; }
    // The territories not to sell in, in the order of the territory list; none while selling everywhere.
    [[nodiscard]] QStringList excludedIDs() const;
    // The English names of the first six excluded territories, and how many more.
    [[nodiscard]] QString excludedSummary() const;
    [[nodiscard]] QString exclusionLine() const;
    [[nodiscard]] bool canChooseCountries() const { return !m_territories.isEmpty(); }
    [[nodiscard]] bool choosingCountries() const { return m_countryPicker != nullptr; }
    [[nodiscard]] CountryPickerModel *countryPicker() const { return m_countryPicker; }

    [[nodiscard]] static QString paidQuestion() { return QStringLiteral("What does buying unlock? (optional)"); }
    [[nodiscard]] static QString paidHint();
    [[nodiscard]] std::optional<QString> error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] static QString actionCaption();
    [[nodiscard]] static QString writeTitle() { return QStringLiteral("Write them myself"); }
    [[nodiscard]] static QString writeTip();
    [[nodiscard]] QString draftTitle() const;
    [[nodiscard]] bool running() const { return m_running; }
    // A line-up that is not empty, every price a plain decimal number of at least 0 (more for a
    // subscription), every consumable with a quantity.
    [[nodiscard]] bool canPlan() const;
    // The first product whose price does not read, named, and why.
    [[nodiscard]] QString priceProblem() const;
    [[nodiscard]] bool confirming() const { return !m_replacing.isEmpty() || m_replacingUnreadable; }
    [[nodiscard]] Confirmation confirmation() const;
    [[nodiscard]] bool actionsEnabled() const { return !m_running && canPlan(); }

    // Reads the territory list once the sheet shows; without a key, or when the read fails, the
    // list stays empty and nothing can be excluded.
    QCoro::Task<> loadTerritories();
    Q_INVOKABLE void chooseCountries();
    Q_INVOKABLE void closeCountryPicker();
    // Lays the plan of the line-up as it is over the stored plan, without the assistant, and
    // closes. When that would replace saved drafts (or a stored plan that cannot be read), it
    // asks first.
    Q_INVOKABLE void writeMyself();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancelConfirmation();
    Q_INVOKABLE void startDraft() { draft(); }
    // Asks the assistant to draft the products and stores its plan.
    QCoro::Task<> draft();
    Q_INVOKABLE void close() { Q_EMIT closeRequested(); }

Q_SIGNALS:
    void stateChanged();
    void closeRequested();

private:
    void storeLineup();

    QPointer<AppModel> m_app;
    ProductLineupEditorModel *m_lineup = nullptr;
    QString m_paid;
    bool m_everywhere = true;
    QList<Territory> m_territories;
    QSet<QString> m_included;
    bool m_newTerritories = true;
    QPointer<CountryPickerModel> m_countryPicker;
    bool m_running = false;
    std::optional<QString> m_error;
    QStringList m_replacing;            // the saved drafts the line-up would replace, by name
    bool m_replacingUnreadable = false; // or the stored plan, which cannot be read
};
