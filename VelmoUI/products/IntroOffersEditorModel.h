#pragma once

#include "components/Confirmation.h"
#include "products/OfferSheetModel.h"

#include "ImportedListing.h"
#include "SubscriptionOffers.h"
#include "Writer.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppModel;

// One introductory offer as the editor lists it: the records of one territory each that share
// mode, length and periods.
struct IntroOfferRow {
    Q_GADGET
    QML_VALUE_TYPE(introOfferRow)
    // The first record's id.
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    // "Free trial · one week · in 175 countries"
    Q_PROPERTY(QString text MEMBER text CONSTANT)

public:
    QString id;
    QString text;
    QList<IntroOffer> records;

    friend bool operator==(const IntroOfferRow &, const IntroOfferRow &) = default;
};

// One of the quick free trials offered while a subscription has no introductory offer.
struct QuickTrial {
    Q_GADGET
    QML_VALUE_TYPE(quickTrial)
    Q_PROPERTY(QString duration MEMBER duration CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    // "+ 1 week free"
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    QString duration;
    QString label;

    [[nodiscard]] QString title() const { return QStringLiteral("+ ") + label + QStringLiteral(" free"); }
    friend bool operator==(const QuickTrial &, const QuickTrial &) = default;
};

// The introductory offers of one auto-renewable subscription as App Store Connect holds them,
// one row per offer over its territories. Adding a quick free trial and removing an offer ask
// first; the offer sheet adds an offer or replaces a row (its records deleted, then the new offer
// created). Every write goes to App Store Connect at once and the list is read again after it.
// One write runs at a time: while it runs the buttons that would start another are off, so two
// writes never act on the same records nor share the progress bar.
class IntroOffersEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The introductory offers editor belongs to the product panel.")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString addTitle READ addTitle CONSTANT)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY stateChanged)
    Q_PROPERTY(bool canChange READ canChange NOTIFY stateChanged)
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY stateChanged)
    Q_PROPERTY(QString emptyNote READ emptyNote CONSTANT)
    Q_PROPERTY(bool showsQuickTrials READ showsQuickTrials NOTIFY stateChanged)
    Q_PROPERTY(QList<QuickTrial> quickTrials READ quickTrials CONSTANT)
    Q_PROPERTY(QList<IntroOfferRow> rows READ rows NOTIFY stateChanged)
    Q_PROPERTY(bool writing READ writing NOTIFY stateChanged)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY stateChanged)
    Q_PROPERTY(int progressDone READ progressDone NOTIFY stateChanged)
    // At least 1, so an empty write draws an empty bar.
    Q_PROPERTY(int progressTotal READ progressTotal NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY stateChanged)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY stateChanged)
    Q_PROPERTY(OfferSheetModel *sheet READ sheet NOTIFY stateChanged)

public:
    explicit IntroOffersEditorModel(QObject *parent = nullptr);

    void setApp(AppModel *app);
    // Another subscription empties the list and reads it; any other product only empties it.
    void setItem(const ImportedListing::CommerceItem &item);
    // The product's countries were saved: "choose countries first" no longer holds.
    void countriesSaved();

    [[nodiscard]] static QString title() { return QStringLiteral("Introductory offers"); }
    [[nodiscard]] static QString addTitle() { return QStringLiteral("Add offer…"); }
    [[nodiscard]] bool canAdd() const;
    [[nodiscard]] bool canChange() const { return !writing(); }
    [[nodiscard]] bool showsEmpty() const { return m_offers.isEmpty(); }
    [[nodiscard]] static QString emptyNote();
    [[nodiscard]] bool showsQuickTrials() const { return m_offers.isEmpty() && !writing(); }
    [[nodiscard]] static QList<QuickTrial> quickTrials();
    [[nodiscard]] QList<IntroOfferRow> rows() const { return rowsOf(m_offers); }
    [[nodiscard]] bool writing() const { return m_write.has_value(); }
    [[nodiscard]] bool showsProgress() const { return m_progress.has_value(); }
    [[nodiscard]] int progressDone() const { return m_progress ? m_progress->first : 0; }
    [[nodiscard]] int progressTotal() const { return m_progress ? std::max(m_progress->second, 1) : 1; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorOrEmpty() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool confirming() const { return m_quickTrial.has_value() || m_removing.has_value(); }
    [[nodiscard]] Confirmation confirmation() const;
    [[nodiscard]] OfferSheetModel *sheet() const { return m_sheet; }
    [[nodiscard]] const QList<IntroOffer> &offers() const { return m_offers; }
    // A read of this subscription's offers has ended.
    [[nodiscard]] bool loaded() const { return m_loaded; }

    // Rows of the records: grouped by `IntroOffer::groupKey`, most territories first.
    [[nodiscard]] static QList<IntroOfferRow> rowsOf(const QList<IntroOffer> &offers);
    // "Free trial · one week", "Pay up front · one month", "Pay as you go · one month × 3".
    [[nodiscard]] static QString offerText(const IntroOffer &offer);
    // "2 countries failed. First problem: …"
    [[nodiscard]] static QString failureSentence(const QStringList &failures);
    [[nodiscard]] static QString noCountries() { return QStringLiteral("Choose countries first: a trial is set per country."); }

    // The intents.
    Q_INVOKABLE void add();
    Q_INVOKABLE void change(const QString &rowID);
    Q_INVOKABLE void askToRemove(const QString &rowID);
    Q_INVOKABLE void askQuickTrial(int index);
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancelConfirmation();
    Q_INVOKABLE void closeSheet();

    // The reads and writes, awaitable for tests.
    QCoro::Task<> load();
    QCoro::Task<> addFreeTrial(QString duration);
    QCoro::Task<> remove(QStringList offerIDs);
    // The sheet's save: the replaced records are deleted, then the offer is created. A paid offer
    // without a price point for every country deletes nothing.
    QCoro::Task<> replace(IntroOfferDraft draft, QStringList replacedIDs);

Q_SIGNALS:
    void stateChanged();

private:
    using Work = std::function<QCoro::Task<QStringList>(Writer &writer, Writer::Progress progress)>;
    // Runs one write and reads the list again; nothing without a client.
    QCoro::Task<> perform(Work work);
    void reportProgress(quint64 write, int done, int total);
    void openSheet(const QList<IntroOffer> &replacing);
    [[nodiscard]] std::optional<IntroOfferRow> row(const QString &rowID) const;

    QPointer<AppModel> m_app;
    ImportedListing::CommerceItem m_item;
    bool m_subscription = false;
    // Counts subscriptions shown and reads started; only the latest read is kept.
    quint64 m_reads = 0;
    // Counts writes; a progress report of an ended write is dropped.
    quint64 m_writes = 0;
    std::optional<quint64> m_write;
    QList<IntroOffer> m_offers;
    bool m_loaded = false;
    QPointer<OfferSheetModel> m_sheet;
    std::optional<QList<IntroOffer>> m_removing;
    std::optional<QuickTrial> m_quickTrial;
    std::optional<std::pair<int, int>> m_progress;
    std::optional<QString> m_error;
    QMetaObject::Connection m_connectionWatch;
};
