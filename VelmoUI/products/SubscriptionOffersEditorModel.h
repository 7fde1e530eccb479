#pragma once

#include "components/Confirmation.h"
#include "products/NewOfferSheetModel.h"
#include "products/OfferCodesSheetModel.h"

#include "SubscriptionOffers.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <variant>

class AppModel;

// One offer code or win-back offer as the editor lists it.
struct OfferRow {
    Q_GADGET
    QML_VALUE_TYPE(offerRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    // An offer code that is off shows no buttons.
    Q_PROPERTY(bool active MEMBER active CONSTANT)

public:
    QString id;
    QString name;
    QString detail;
    bool active = true;

    friend bool operator==(const OfferRow &, const OfferRow &) = default;
};

// The offer codes and win-back offers of one auto-renewable subscription as App Store Connect
// holds them, with the sheets that make new ones and hand out codes. Turning a code off and
// deleting a win-back offer can't be undone here, so each asks first. Lists that can't be read
// are shown empty, silently.
class SubscriptionOffersEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The subscription offers editor belongs to the product panel.")

    Q_PROPERTY(QList<OfferRow> codes READ codeRows NOTIFY stateChanged)
    Q_PROPERTY(QList<OfferRow> winBacks READ winBackRows NOTIFY stateChanged)
    Q_PROPERTY(QString codesHelp READ codesHelp CONSTANT)
    Q_PROPERTY(QString winBacksHelp READ winBacksHelp CONSTANT)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY stateChanged)
    Q_PROPERTY(QString note READ noteOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(NewOfferSheetModel *sheet READ sheet NOTIFY sheetsChanged)
    Q_PROPERTY(OfferCodesSheetModel *codesSheet READ codesSheet NOTIFY sheetsChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY stateChanged)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY stateChanged)

public:
    explicit SubscriptionOffersEditorModel(QObject *parent = nullptr);
    ~SubscriptionOffersEditorModel() override;

    void setApp(AppModel *app);
    // The subscription shown, or none while the panel shows no subscription's detail. Another
    // subscription empties the lists and reads its own.
    void setSubscription(const std::optional<QString> &subscriptionID);
    [[nodiscard]] const std::optional<QString> &subscription() const { return m_subscriptionID; }

    [[nodiscard]] const QList<OfferCode> &codes() const { return m_codes; }
    [[nodiscard]] const QList<WinBackOffer> &winBacks() const { return m_winBacks; }
    [[nodiscard]] QList<OfferRow> codeRows() const;
    [[nodiscard]] QList<OfferRow> winBackRows() const;
    [[nodiscard]] static QString codesHelp();
    [[nodiscard]] static QString winBacksHelp();
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] const std::optional<QString> &note() const { return m_note; }
    [[nodiscard]] QString noteOrEmpty() const { return m_note.value_or(QString()); }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorOrEmpty() const { return m_error.value_or(QString()); }
    [[nodiscard]] NewOfferSheetModel *sheet() const { return m_sheet; }
    [[nodiscard]] OfferCodesSheetModel *codesSheet() const { return m_codesSheet; }
    [[nodiscard]] bool confirming() const { return !std::holds_alternative<std::monostate>(m_pending); }
    [[nodiscard]] Confirmation confirmation() const;

    Q_INVOKABLE void newOfferCode() { openSheet(false); }
    Q_INVOKABLE void newWinBack() { openSheet(true); }
    // "Get codes…" on an active code's row.
    Q_INVOKABLE void getCodes(const QString &offerCodeID);
    // "Turn off" and "Delete": each asks first.
    Q_INVOKABLE void askTurnOff(const QString &offerCodeID);
    Q_INVOKABLE void askDelete(const QString &winBackID);
    Q_INVOKABLE void confirmAction();
    Q_INVOKABLE void cancelConfirmation();

    // Awaitable for tests.
    QCoro::Task<> load();
    QCoro::Task<> turnOff(OfferCode code);
    QCoro::Task<> deleteWinBack(WinBackOffer offer);

Q_SIGNALS:
    void stateChanged();
    void sheetsChanged();

private:
    void openSheet(bool winBack);
    void closeSheet();
    void closeCodesSheet();
    // The listed offer code of that id; none when it is not listed.
    [[nodiscard]] const OfferCode *findCode(const QString &offerCodeID) const;
    [[nodiscard]] QDateTime now() const;

    QPointer<AppModel> m_app;
    std::optional<QString> m_subscriptionID;
    // Counts subscription changes; an answer for an earlier one is dropped.
    quint64 m_generation = 0;
    QList<OfferCode> m_codes;
    QList<WinBackOffer> m_winBacks;
    std::optional<QString> m_note;
    std::optional<QString> m_error;
    std::variant<std::monostate, OfferCode, WinBackOffer> m_pending;
    QPointer<NewOfferSheetModel> m_sheet;
    QPointer<OfferCodesSheetModel> m_codesSheet;
    QMetaObject::Connection m_connectionWatch;
};
