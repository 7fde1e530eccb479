#pragma once

#include "PricePoint.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;

// The new offer sheet: an offer code (who may redeem it, stacking with the introductory offer or
// replacing it) or a win-back offer (who sees it, from when to when, promoted or not) for one
// subscription, priced from a United States price that Apple equalizes everywhere it sells.
// A create works from the inputs as they stood when it started; the sheet cannot be cancelled
// while a create is under way, since nothing would stop the write.
class NewOfferSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The new offer sheet is opened by the subscription offers editor.")

    Q_PROPERTY(bool winBack READ winBack CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY stateChanged)
    Q_PROPERTY(QStringList modeLabels READ modeLabels CONSTANT)
    Q_PROPERTY(int modeIndex READ modeIndex NOTIFY stateChanged)
    Q_PROPERTY(QStringList durationLabels READ durationLabels CONSTANT)
    Q_PROPERTY(int durationIndex READ durationIndex NOTIFY stateChanged)
    Q_PROPERTY(bool showsPeriods READ showsPeriods NOTIFY stateChanged)
    Q_PROPERTY(QString periodsLabel READ periodsLabel NOTIFY stateChanged)
    Q_PROPERTY(bool showsPrice READ showsPrice NOTIFY stateChanged)
    // "Loading…" (no points) or "Choose", then the points' prices as sent.
    Q_PROPERTY(QStringList priceLabels READ priceLabels NOTIFY stateChanged)
    Q_PROPERTY(int priceIndex READ priceIndex NOTIFY stateChanged)
    Q_PROPERTY(bool newSubs READ newSubs WRITE setNewSubs NOTIFY stateChanged)
    Q_PROPERTY(bool returning READ returning WRITE setReturning NOTIFY stateChanged)
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY stateChanged)
    Q_PROPERTY(bool replacesIntro READ replacesIntro WRITE setReplacesIntro NOTIFY stateChanged)
    Q_PROPERTY(QString paidLabel READ paidLabel NOTIFY stateChanged)
    Q_PROPERTY(QString lapsedMinLabel READ lapsedMinLabel NOTIFY stateChanged)
    Q_PROPERTY(QString lapsedMaxLabel READ lapsedMaxLabel NOTIFY stateChanged)
    Q_PROPERTY(QString startText READ startText NOTIFY stateChanged)
    Q_PROPERTY(bool hasEnd READ hasEnd WRITE setHasEnd NOTIFY stateChanged)
    Q_PROPERTY(QString endText READ endText NOTIFY stateChanged)
    Q_PROPERTY(bool promote READ promote WRITE setPromote NOTIFY stateChanged)
    Q_PROPERTY(QString footnote READ footnote CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(QString createTitle READ createTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY stateChanged)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY stateChanged)

public:
    // Every value a create sends, taken once when it starts.
    struct Inputs {
        QString name;
        QString mode;
        QString duration;
        qint64 periods = 1;
        QString pointID;
        QStringList eligibilities;
        bool replacesIntro = false;
        qint64 paidMonths = 3;
        qint64 lapsedMin = 1;
        qint64 lapsedMax = 12;
        QDate start;
        std::optional<QDate> end;
        bool promote = true;
    };

    // `now` is the moment the sheet is first shown.
    NewOfferSheetModel(AppModel *app, QString subscriptionID, bool winBack, QDateTime now, QObject *parent = nullptr);

    [[nodiscard]] static const QStringList &modes();
    [[nodiscard]] static const QStringList &durations();
    [[nodiscard]] static QString baseTerritory() { return QStringLiteral("USA"); }

    [[nodiscard]] bool winBack() const { return m_winBack; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString namePlaceholder() const;
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] static QStringList modeLabels();
    [[nodiscard]] QString mode() const { return m_mode; }
    [[nodiscard]] int modeIndex() const { return int(modes().indexOf(m_mode)); }
    Q_INVOKABLE void chooseModeAt(int index);
    [[nodiscard]] static QStringList durationLabels();
    [[nodiscard]] QString duration() const { return m_duration; }
    [[nodiscard]] int durationIndex() const { return int(durations().indexOf(m_duration)); }
    Q_INVOKABLE void chooseDurationAt(int index);
    [[nodiscard]] bool showsPeriods() const { return m_mode == QLatin1String("PAY_AS_YOU_GO"); }
    [[nodiscard]] int periods() const { return m_periods; }
    [[nodiscard]] QString periodsLabel() const { return QStringLiteral("Periods: ") + QString::number(m_periods); }
    Q_INVOKABLE void stepPeriods(int by);
    [[nodiscard]] bool showsPrice() const { return m_mode != QLatin1String("FREE_TRIAL"); }
    [[nodiscard]] const QList<PricePoint> &points() const { return m_points; }
    [[nodiscard]] QStringList priceLabels() const;
    [[nodiscard]] int priceIndex() const;
    [[nodiscard]] QString pointID() const { return m_pointID; }
    // Row 0 is "no point".
    Q_INVOKABLE void choosePointAt(int index);
    void choosePoint(const QString &pointID);

    [[nodiscard]] bool newSubs() const { return m_newSubs; }
    void setNewSubs(bool on);
    [[nodiscard]] bool returning() const { return m_returning; }
    void setReturning(bool on);
    [[nodiscard]] bool current() const { return m_current; }
    void setCurrent(bool on);
    [[nodiscard]] bool replacesIntro() const { return m_replacesIntro; }
    void setReplacesIntro(bool on);

    [[nodiscard]] int paidMonths() const { return m_paidMonths; }
    [[nodiscard]] int lapsedMin() const { return m_lapsedMin; }
    [[nodiscard]] int lapsedMax() const { return m_lapsedMax; }
    [[nodiscard]] QString paidLabel() const;
    [[nodiscard]] QString lapsedMinLabel() const;
    [[nodiscard]] QString lapsedMaxLabel() const { return QStringLiteral("and at most ") + QString::number(m_lapsedMax); }
    // Steppers keep 1 ≤ paid ≤ 24 and 1 ≤ lapsedMin ≤ lapsedMax ≤ 60.
    Q_INVOKABLE void stepPaidMonths(int by);
    Q_INVOKABLE void stepLapsedMin(int by);
    Q_INVOKABLE void stepLapsedMax(int by);
    [[nodiscard]] QDate start() const { return m_start; }
    [[nodiscard]] QDate end() const { return m_end; }
    [[nodiscard]] QDate earliestStart() const { return m_shownAt.date().addDays(1); }
    [[nodiscard]] QDate earliestEnd() const { return m_start.addDays(3); }
    [[nodiscard]] QString startText() const { return dateText(m_start); }
    [[nodiscard]] QString endText() const { return dateText(m_end); }
    // Days forward or back, never before the earliest date; an end too close to a later start
    // moves along with it.
    Q_INVOKABLE void stepStart(int days);
    Q_INVOKABLE void stepEnd(int days);
    [[nodiscard]] bool hasEnd() const { return m_hasEnd; }
    void setHasEnd(bool on);
    [[nodiscard]] bool promote() const { return m_promote; }
    void setPromote(bool on);

    [[nodiscard]] static QString footnote()
    {
        return QStringLiteral("Applies in every country this sells in, at Apple's equivalent price.");
    }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorOrEmpty() const { return m_error.value_or(QString()); }
    [[nodiscard]] QString createTitle() const;
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] bool canCancel() const { return !m_saving; }

    // The values a create started now would send.
    [[nodiscard]] Inputs inputs() const;
    // "yyyy-MM-dd", whatever the user's locale.
    [[nodiscard]] static QString dateText(QDate date);
    // The win-back offer's identifier: the name folded to [a-z0-9_], cut at 60, then "_" and the
    // seconds since 1970 modulo 100000.
    [[nodiscard]] static QString offerIdentifier(const QString &name, const QDateTime &now);
    // The price list a create sends: the equalizations, the United States at the base point when
    // they lack it, cut to where the subscription sells when that is known.
    [[nodiscard]] static QList<TerritoryPrice> territoryPrices(QList<TerritoryPrice> equalizations,
                                                               const QString &basePointID,
                                                               const std::optional<QSet<QString>> &available);

    Q_INVOKABLE void create();
    // Cancel, Escape or a click outside: ignored while a create runs.
    Q_INVOKABLE void cancel();

    // Awaitable for tests.
    QCoro::Task<> loadPricePoints();
    QCoro::Task<> runCreate();

Q_SIGNALS:
    void stateChanged();
    // After a create succeeded, with the sentence for the editor's note.
    void done(const QString &message);
    void closeRequested();

private:
    [[nodiscard]] QDateTime now() const;

    QPointer<AppModel> m_app;
    QString m_subscriptionID;
    bool m_winBack = false;
    QDateTime m_shownAt;

    QString m_name;
    QString m_mode = QStringLiteral("FREE_TRIAL");
    QString m_duration = QStringLiteral("ONE_MONTH");
    int m_periods = 1;
    QList<PricePoint> m_points;
    QString m_pointID;
    bool m_newSubs = true;
    bool m_returning = true;
    bool m_current = false;
    bool m_replacesIntro = false;
    int m_paidMonths = 3;
    int m_lapsedMin = 1;
    int m_lapsedMax = 12;
    QDate m_start;
    bool m_hasEnd = false;
    QDate m_end;
    bool m_promote = true;
    bool m_saving = false;
    std::optional<QString> m_error;
};
