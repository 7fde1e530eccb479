#pragma once

#include "ImportedListing.h"
#include "PricePoint.h"
#include "SubscriptionOffers.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppModel;

// One introductory offer as the sheet hands it over: what to create, where, and at which price
// point in each territory (empty for a free trial).
struct IntroOfferDraft {
    QString mode;
    QString duration;
    qint64 periods = 1;
    QStringList countries;
    QMap<QString, QString> pricePoints;

    friend bool operator==(const IntroOfferDraft &, const IntroOfferDraft &) = default;
};

// The sheet that describes one introductory offer of a subscription: its type, length, periods
// and, for a paid offer, a United States price whose equivalents App Store Connect gives for the
// other countries. It writes nothing itself; its owner's save does. A paid offer goes to the save
// only once every country it will be created in has its price point: a replacement deletes the
// old offer first, so an offer handed over without its prices would be lost where it has none.
// What the save receives is fixed when "Save offer" is pressed; Cancel while the prices are being
// read stops the save before anything is written.
class OfferSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The offer sheet is opened by the introductory offers editor.")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList typeLabels READ typeLabels CONSTANT)
    Q_PROPERTY(int modeIndex READ modeIndex NOTIFY stateChanged)
    Q_PROPERTY(QStringList lengthLabels READ lengthLabels CONSTANT)
    Q_PROPERTY(int lengthIndex READ lengthIndex NOTIFY stateChanged)
    Q_PROPERTY(bool showsPeriods READ showsPeriods NOTIFY stateChanged)
    Q_PROPERTY(int periods READ periods NOTIFY stateChanged)
    Q_PROPERTY(QString periodsTitle READ periodsTitle NOTIFY stateChanged)
    Q_PROPERTY(bool showsPrice READ showsPrice NOTIFY stateChanged)
    // "Loading…" or "Choose", then the points' prices as App Store Connect wrote them.
    Q_PROPERTY(QStringList priceLabels READ priceLabels NOTIFY stateChanged)
    Q_PROPERTY(int priceIndex READ priceIndex NOTIFY stateChanged)
    Q_PROPERTY(QString countriesNote READ countriesNote NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ isSaving NOTIFY stateChanged)
    // The inputs are fixed while a save is under way.
    Q_PROPERTY(bool editable READ editable NOTIFY stateChanged)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    // Why a paid offer was not handed over; empty when nothing went wrong.
    Q_PROPERTY(QString error READ errorOrEmpty NOTIFY stateChanged)

public:
    using Save = std::function<QCoro::Task<>(IntroOfferDraft draft)>;

    static inline const QString freeTrial = QStringLiteral("FREE_TRIAL");
    static inline const QString payAsYouGo = QStringLiteral("PAY_AS_YOU_GO");
    static inline const QString payUpFront = QStringLiteral("PAY_UP_FRONT");
    static inline const QString baseTerritory = QStringLiteral("USA");
    static constexpr int minPeriods = 1;
    static constexpr int maxPeriods = 12;

    // The offer modes in the order of the type control, and the lengths offered for every mode.
    [[nodiscard]] static const QStringList &modes();
    [[nodiscard]] static const QStringList &lengths();
    // "ONE_WEEK" → "one week".
    [[nodiscard]] static QString lengthWords(const QString &duration);

    OfferSheetModel(AppModel *app, ImportedListing::CommerceItem item, QList<IntroOffer> replacing, Save save,
                    QObject *parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] static QStringList typeLabels();
    [[nodiscard]] int modeIndex() const { return int(modes().indexOf(m_mode)); }
    [[nodiscard]] static QStringList lengthLabels();
    [[nodiscard]] int lengthIndex() const { return int(lengths().indexOf(m_duration)); }
    [[nodiscard]] bool showsPeriods() const { return m_mode == payAsYouGo; }
    [[nodiscard]] int periods() const { return m_periods; }
    [[nodiscard]] QString periodsTitle() const { return QStringLiteral("Periods: ") + QString::number(m_periods); }
    [[nodiscard]] bool showsPrice() const { return m_mode != freeTrial; }
    [[nodiscard]] QStringList priceLabels() const;
    [[nodiscard]] int priceIndex() const;
    [[nodiscard]] QString countriesNote() const;
    [[nodiscard]] bool isSaving() const { return m_saving; }
    [[nodiscard]] bool editable() const { return !m_saving; }
    [[nodiscard]] QString saveTitle() const;
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorOrEmpty() const { return m_error.value_or(QString()); }

    [[nodiscard]] QString mode() const { return m_mode; }
    [[nodiscard]] QString duration() const { return m_duration; }
    [[nodiscard]] QString pointID() const { return m_pointID; }
    [[nodiscard]] const QList<PricePoint> &points() const { return m_points; }
    [[nodiscard]] const QStringList &countries() const { return m_countries; }
    [[nodiscard]] bool loaded() const { return m_loaded; }

    // The inputs; ignored while a save is under way.
    Q_INVOKABLE void chooseModeAt(int index);
    Q_INVOKABLE void chooseLengthAt(int index);
    Q_INVOKABLE void setPeriods(int periods);
    // 0 is "Choose", then the points in order.
    Q_INVOKABLE void choosePointAt(int index);
    void chooseMode(const QString &mode);
    void choosePoint(const QString &pointID);

    // "Save offer" runs on its own: the owner's save closes the sheet.
    Q_INVOKABLE void startSubmit();
    Q_INVOKABLE void cancel();

    // Reads the countries and the price points; the presenter starts it once.
    QCoro::Task<> load();
    QCoro::Task<> submit();

    // Where a paid offer lacks a price point: the countries the map leaves out.
    [[nodiscard]] static QStringList unpriced(const QStringList &countries, const QMap<QString, QString> &pricePoints);
    // The sentence for a paid offer whose prices are not all known; nothing was written.
    [[nodiscard]] static QString unpricedSentence(const QStringList &unpriced);

Q_SIGNALS:
    void stateChanged();
    void closeRequested();

private:
    QPointer<AppModel> m_app;
    ImportedListing::CommerceItem m_item;
    QList<IntroOffer> m_replacing;
    Save m_save;

    QString m_mode = freeTrial;
    QString m_duration = QStringLiteral("ONE_WEEK");
    int m_periods = 1;
    QList<PricePoint> m_points;
    QString m_pointID;
    QStringList m_countries;
    bool m_loaded = false;
    bool m_saving = false;
    // Cancel pressed while the prices were read: the save is not made.
    bool m_cancelled = false;
    std::optional<QString> m_error;
};
