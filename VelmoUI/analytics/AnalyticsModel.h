#pragma once

#include "analytics/AnalyticsViews.h"
#include "app/AppModel.h"
#include "settings/SettingsModel.h"

#include "analytics/AnalyticsCache.h"
#include "analytics/AnalyticsSummary.h"
#include "analytics/AnalyticsTip.h"
#include "analytics/StoreChange.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ProjectRecord;
struct AnalyticsFetch;

// The Analytics section: chooses the cache to show (the open project's, or the sample app's),
// turns App Analytics on, refreshes it and the Sales and Trends days, and asks the assistant
// about the numbers. The page creates one per visit and starts it afresh when another project
// is opened. An operation keeps the id of the project it started for and writes its answer into
// that project only, wherever the user has gone meanwhile.
class AnalyticsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)

    // --- frame ---
    Q_PROPERTY(QString dataState READ dataStateName NOTIFY changed)
    Q_PROPERTY(QString busy READ busyName NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString message READ messageText NOTIFY changed)
    // The error again under the question field or the vendor field when it came from there: what
    // was typed stays in the field beside its sentence.
    Q_PROPERTY(QString askError READ askError NOTIFY changed)
    Q_PROPERTY(QString vendorError READ vendorError NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    // Beside the headline while the numbers are the sample app's; empty otherwise.
    Q_PROPERTY(QString sampleBadge READ sampleBadge NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(bool refreshShown READ refreshShown NOTIFY changed)
    Q_PROPERTY(QString refreshTitle READ refreshTitle NOTIFY changed)
    Q_PROPERTY(QString turnOnTitle READ turnOnTitle NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool salesCardShown READ salesCardShown NOTIFY changed)
    Q_PROPERTY(bool contentShown READ contentShown NOTIFY changed)

    // --- content column ---
    Q_PROPERTY(QList<AnalyticsMetricCard> metricCards READ metricCards NOTIFY changed)
    Q_PROPERTY(QString inShort READ inShort NOTIFY changed)
    Q_PROPERTY(QString trendMetric READ trendMetric WRITE setTrendMetric NOTIFY trendMetricChanged)
    Q_PROPERTY(AnalyticsTrend trend READ trend NOTIFY trendChanged)
    Q_PROPERTY(QList<SettingsChoice> trendChoices READ trendChoices CONSTANT)
    Q_PROPERTY(QList<SettingsChoice> salesChoices READ salesChoices CONSTANT)
    Q_PROPERTY(QString refreshHelp READ refreshHelp CONSTANT)
    Q_PROPERTY(bool usageShown READ usageShown NOTIFY changed)
    Q_PROPERTY(QString usageWindow READ usageWindow NOTIFY changed)
    Q_PROPERTY(QList<AnalyticsTile> usageTiles READ usageTiles NOTIFY changed)
    Q_PROPERTY(QList<AnalyticsKindRow> tipRows READ tipRows NOTIFY changed)
    Q_PROPERTY(QList<AnalyticsSourceBar> sourceBars READ sourceBars NOTIFY changed)
    Q_PROPERTY(QList<AnalyticsCountryRow> countryRows READ countryRows NOTIFY changed)
    Q_PROPERTY(QList<AnalyticsImpactRow> impactRows READ impactRows NOTIFY changed)
    Q_PROPERTY(QString footnote READ footnote NOTIFY changed)

    // --- sales card ---
    Q_PROPERTY(int salesDays READ salesDays WRITE setSalesDays NOTIFY salesDaysChanged)
    Q_PROPERTY(bool hasVendorNumber READ hasVendorNumber NOTIFY changed)
    Q_PROPERTY(bool hasSales READ hasSales NOTIFY changed)
    Q_PROPERTY(QString salesLoadTitle READ salesLoadTitle NOTIFY changed)
    Q_PROPERTY(QString showDownloadsTitle READ showDownloadsTitle NOTIFY changed)
    Q_PROPERTY(QString salesEmptyLine READ salesEmptyLine NOTIFY changed)
    Q_PROPERTY(QList<AnalyticsTile> salesTiles READ salesTiles NOTIFY salesViewChanged)
    Q_PROPERTY(QList<AnalyticsCountryRow> salesCountries READ salesCountries NOTIFY salesViewChanged)
    Q_PROPERTY(QString salesNoCountries READ salesNoCountries NOTIFY salesViewChanged)
    Q_PROPERTY(QString salesFootnote READ salesFootnote NOTIFY salesViewChanged)

    // --- insights card and questions ---
    Q_PROPERTY(bool hasInsights READ hasInsights NOTIFY changed)
    Q_PROPERTY(QString insightsSubtitle READ insightsSubtitle NOTIFY changed)
    Q_PROPERTY(QString insightsHeadline READ insightsHeadline NOTIFY changed)
    Q_PROPERTY(QList<AnalyticsKindRow> insightRows READ insightRows NOTIFY changed)
    Q_PROPERTY(QString insightsButtonTitle READ insightsButtonTitle NOTIFY changed)
    Q_PROPERTY(QString insightsButtonStyle READ insightsButtonStyle NOTIFY changed)
    Q_PROPERTY(QList<AnalyticsQuestionEntry> questionEntries READ questionEntries NOTIFY changed)
    Q_PROPERTY(QStringList suggestedQuestions READ suggestedQuestions NOTIFY changed)

public:
    enum class DataState { notConnected, notRequested, waiting, ready, sample };

    // What the screen's buttons ask for, and what the start-up job waits for.
    static constexpr double screenMaxAge = 1800;
    static constexpr double startMaxAge = 21600;
    static constexpr double salesQuietAge = 21600;
    static constexpr int salesDayCount = 35;
    static constexpr int fetchLimit = 500;
    static constexpr int salesRequestsAtOnce = 6;
    static constexpr qsizetype questionsKept = 10;

    explicit AnalyticsModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    // --- state ---
    [[nodiscard]] AnalyticsCache cache() const;
    [[nodiscard]] DataState dataState() const;
    [[nodiscard]] AnalyticsSummary summary() const;
    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] QList<AnalyticsTip> tips() const;
    [[nodiscard]] QList<StoreChange> storeChanges() const;
    [[nodiscard]] const std::optional<QString> &busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] const std::optional<QString> &message() const { return m_message; }
    [[nodiscard]] const std::optional<AnalyticsCache> &sampleCache() const { return m_sampleCache; }

    // --- App Analytics ---
    QCoro::Task<> loadRequests();
    QCoro::Task<> turnOnAnalytics();
    QCoro::Task<> refreshAnalytics(bool quiet, double maxAge);
    // The appearance of the screen: the requests, then a quiet refresh in the states with reports.
    QCoro::Task<> appear();

    // --- Sales and Trends ---
    QCoro::Task<> loadSales(int dayCount, bool quiet);
    QCoro::Task<> saveVendorNumber(QString text);
    // The ASCII digits of a typed vendor number, in order.
    [[nodiscard]] static QString vendorDigits(const QString &text);
    // The Pacific day keys from yesterday back, `dayCount` of them.
    [[nodiscard]] static QStringList salesDayKeys(const QDateTime &now, int dayCount);

    // --- the assistant ---
    QCoro::Task<> ask(QString question);
    QCoro::Task<> requestInsights();
    [[nodiscard]] QStringList assistantFacts(const AnalyticsSummary &summary) const;
    [[nodiscard]] QStringList suggestedQuestions() const;

    // --- sample data ---
    [[nodiscard]] static AnalyticsCache makeSampleCache();
    [[nodiscard]] static QList<StoreChange> sampleStoreChanges();

    // Once the application model says the start-up refresh is due, a model of its own refreshes
    // quietly unless the last refresh is younger than six hours.
    static void refreshWhenDue(AppModel &app);

    // --- what the page shows ---
    [[nodiscard]] QString dataStateName() const;
    [[nodiscard]] QString busyName() const { return m_busy.value_or(QString()); }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] QString messageText() const { return m_message.value_or(QString()); }
    [[nodiscard]] QString askError() const { return m_errorField == QLatin1String("ask") ? errorText() : QString(); }
    [[nodiscard]] QString vendorError() const { return m_errorField == QLatin1String("vendor") ? errorText() : QString(); }
    [[nodiscard]] QString label() const;
    [[nodiscard]] QString sampleBadge() const;
    [[nodiscard]] QString headline() const;
    [[nodiscard]] bool refreshShown() const;
    [[nodiscard]] QString refreshTitle() const;
    [[nodiscard]] static QString refreshHelp();
    [[nodiscard]] QString turnOnTitle() const;
    [[nodiscard]] QString note() const;
    [[nodiscard]] bool salesCardShown() const;
    [[nodiscard]] bool contentShown() const;
    [[nodiscard]] QList<AnalyticsMetricCard> metricCards() const;
    [[nodiscard]] QString inShort() const;
    [[nodiscard]] QString trendMetric() const { return m_trendMetric; }
    void setTrendMetric(const QString &metric);
    [[nodiscard]] AnalyticsTrend trend() const;
    [[nodiscard]] static QList<SettingsChoice> trendChoices();
    [[nodiscard]] static QList<SettingsChoice> salesChoices();
    [[nodiscard]] bool usageShown() const;
    [[nodiscard]] QString usageWindow() const;
    [[nodiscard]] QList<AnalyticsTile> usageTiles() const;
    [[nodiscard]] QList<AnalyticsKindRow> tipRows() const;
    [[nodiscard]] QList<AnalyticsSourceBar> sourceBars() const;
    [[nodiscard]] QList<AnalyticsCountryRow> countryRows() const;
    [[nodiscard]] QList<AnalyticsImpactRow> impactRows() const;
    [[nodiscard]] QString footnote() const;
    [[nodiscard]] int salesDays() const { return m_salesDays; }
    void setSalesDays(int days);
    [[nodiscard]] bool hasVendorNumber() const;
    [[nodiscard]] bool hasSales() const;
    [[nodiscard]] QString salesLoadTitle() const;
    [[nodiscard]] QString showDownloadsTitle() const;
    [[nodiscard]] QString salesEmptyLine() const;
    [[nodiscard]] QList<AnalyticsTile> salesTiles() const;
    [[nodiscard]] QList<AnalyticsCountryRow> salesCountries() const;
    [[nodiscard]] QString salesNoCountries() const;
    [[nodiscard]] QString salesFootnote() const;
    [[nodiscard]] bool hasInsights() const;
    [[nodiscard]] QString insightsSubtitle() const;
    [[nodiscard]] QString insightsHeadline() const;
    [[nodiscard]] QList<AnalyticsKindRow> insightRows() const;
    [[nodiscard]] QString insightsButtonTitle() const;
    [[nodiscard]] QString insightsButtonStyle() const;
    [[nodiscard]] QList<AnalyticsQuestionEntry> questionEntries() const;

    // Texts the page shows as they stand.
    [[nodiscard]] static QString proceedsText(const QMap<QString, double> &proceeds);
    [[nodiscard]] static QString conversionText(const AnalyticsTotals &totals);
    [[nodiscard]] static QString usageDuration(qint64 seconds);
    [[nodiscard]] static QString flag(const QString &code);

    // --- intents of the page ---
    Q_INVOKABLE void start() { appear(); }
    Q_INVOKABLE void refresh() { refreshAnalytics(false, screenMaxAge); }
    Q_INVOKABLE void turnOn() { turnOnAnalytics(); }
    Q_INVOKABLE void showSales() { loadSales(salesDayCount, true); }
    Q_INVOKABLE void reloadSales() { loadSales(salesDayCount, false); }
    Q_INVOKABLE void submitVendorNumber(const QString &text) { saveVendorNumber(text); }
    // "Show downloads" acts only on a text with a digit, and only while nothing runs.
    Q_INVOKABLE bool canShowDownloads(const QString &text) const;
    Q_INVOKABLE void askNobi() { requestInsights(); }
    // A question from the field or a chip; nothing while a job runs (the field keeps its text).
    Q_INVOKABLE bool send(const QString &question);
    // The Ask button: three characters after trimming spaces and tabs, and nothing running.
    Q_INVOKABLE bool canAsk(const QString &question) const;
    Q_INVOKABLE void openTip(int index);

Q_SIGNALS:
    void appChanged();
    void changed();
    void trendMetricChanged();
    void trendChanged();
    void salesDaysChanged();
    void salesViewChanged();
    // A question was answered and kept; `sent` is the text as it was handed to `ask`.
    void questionAnswered(const QString &sent);

private:
    // The project an operation works for, found again by id when its answer arrives.
    struct Target {
        QUuid id;
        bool sample = false;
    };

    [[nodiscard]] ProjectRecord *openProject() const;
    [[nodiscard]] ProjectRecord *project(const Target &target) const;
    [[nodiscard]] std::optional<Target> openTarget() const;
    // Reads the target's stored cache, changes it and writes it back with one save; false when
    // the project is gone or the cache would not encode.
    bool writeBack(const Target &target, const std::function<void(AnalyticsCache &)> &change);
    // A result of the assistant: into the sample cache while the sample project is still open,
    // else into the project's stored cache.
    void storeResult(const Target &target, const std::function<void(AnalyticsCache &)> &change);
    [[nodiscard]] QDateTime now() const;
    void setBusy(const std::optional<QString> &busy);
    // `field` names the input the failure belongs to ("ask", "vendor"), so that it is said there too.
    void setError(const std::optional<QString> &error, const QString &field = {});
    void setMessage(const std::optional<QString> &message);
    void projectOpened();
    void invalidate();
    [[nodiscard]] const AnalyticsSummary &memoSummary() const;
    [[nodiscard]] const AnalyticsCache &memoCache() const;
    [[nodiscard]] SalesDay salesTotals() const;

    QPointer<AppModel> m_app;
    std::optional<QString> m_busy;
    std::optional<QString> m_error;
    std::optional<QString> m_message;
    // Held between reads, never saved.
    mutable std::optional<AnalyticsCache> m_sampleCache;
    QString m_trendMetric = QStringLiteral("Downloads");
    int m_salesDays = 7;
    // What the page reads many times per drawing, dropped whenever the store or the project moves.
    mutable std::optional<AnalyticsCache> m_memoCache;
    mutable std::optional<AnalyticsSummary> m_memoSummary;
    QMetaObject::Connection m_revisionConnection;
    QMetaObject::Connection m_connectionConnection;
    QString m_errorField;
};
