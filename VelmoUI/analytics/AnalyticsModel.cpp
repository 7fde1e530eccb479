#include "analytics/AnalyticsModel.h"

#include "app/AppModel.h"
#include "app/AssistantLink.h"
#include "app/ConnectionLink.h"
#include "app/ConnectionModel.h"
#include "listing/ListingModel.h"

#include "AnalyticsAssistant.h"
#include "AnalyticsMerge.h"
#include "ASCClient.h"
#include "Clock.h"
#include "NobiClient.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "analytics/AnalyticsFacts.h"
#include "Writer.h"
#include "text/Text.h"
#include "text/Phrase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTimeZone>

#include <memory>

Q_LOGGING_CATEGORY(lcAnalytics, "velmo.analytics")

namespace {

const QString refreshJob = QStringLiteral("refresh");
const QString turnOnJob = QStringLiteral("on");
const QString salesJob = QStringLiteral("sales");
const QString askJob = QStringLiteral("ask");
const QString insightsJob = QStringLiteral("nobi");
// The fields whose failures are also said beside them.
const QString askField = QStringLiteral("ask");
const QString vendorField = QStringLiteral("vendor");


} // namespace

AnalyticsModel::AnalyticsModel(QObject *parent)
    : QObject(parent)
{
    connect(this, &AnalyticsModel::changed, this, &AnalyticsModel::trendChanged);
    connect(this, &AnalyticsModel::changed, this, &AnalyticsModel::salesViewChanged);
    connect(this, &AnalyticsModel::trendMetricChanged, this, &AnalyticsModel::trendChanged);
    connect(this, &AnalyticsModel::salesDaysChanged, this, &AnalyticsModel::salesViewChanged);
}

void AnalyticsModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    disconnect(m_revisionConnection);
    disconnect(m_connectionConnection);
    m_app = app;
    if (m_app) {
        connect(m_app, &AppModel::listingChanged, this, &AnalyticsModel::projectOpened);
        if (ProjectStore *store = m_app->store())
            m_revisionConnection = connect(store, &ProjectStore::revisionChanged, this, &AnalyticsModel::invalidate);
        // Connecting or disconnecting App Store Connect moves the data state.
        if (auto *connection = dynamic_cast<ConnectionModel *>(m_app->connection()))
            m_connectionConnection = connect(connection, &ConnectionModel::isConnectedChanged, this, &AnalyticsModel::changed);
    }
    Q_EMIT appChanged();
    invalidate();
}

// A visit to another project starts from an empty model, as a new screen would.
void AnalyticsModel::projectOpened()
{
    m_sampleCache.reset();
    m_busy.reset();
    m_error.reset();
    m_errorField.clear();
    m_message.reset();
    m_trendMetric = QStringLiteral("Downloads");
    m_salesDays = 7;
    Q_EMIT trendMetricChanged();
    Q_EMIT salesDaysChanged();
    invalidate();
    appear();
}

void AnalyticsModel::invalidate()
{
    m_memoCache.reset();
    m_memoSummary.reset();
    Q_EMIT changed();
}

// --- state ------------------------------------------------------------------------------------

ProjectRecord *AnalyticsModel::openProject() const
{
    ListingModel *listing = m_app ? m_app->listing() : nullptr;
    return listing && m_app->store() ? listing->project() : nullptr;
}

std::optional<AnalyticsModel::Target> AnalyticsModel::openTarget() const
{
    ProjectRecord *open = openProject();
    if (!open)
        return std::nullopt;
    return Target{.id = open->id(), .sample = !open->ascAppID().has_value()};
}

ProjectRecord *AnalyticsModel::project(const Target &target) const
{
    ProjectStore *store = m_app ? m_app->store() : nullptr;
    ProjectRecord *found = store ? store->project(target.id) : nullptr;
    return found && !found->isDeleted() ? found : nullptr;
}

QDateTime AnalyticsModel::now() const
{
    return m_app && m_app->clock() ? m_app->clock()->now() : QDateTime::currentDateTimeUtc();
}

AnalyticsCache AnalyticsModel::cache() const
{
    return memoCache();
}

const AnalyticsCache &AnalyticsModel::memoCache() const
{
    if (m_memoCache)
        return *m_memoCache;
    ProjectRecord *open = openProject();
    if (!open) {
        m_memoCache = AnalyticsCache();
    } else if (!open->ascAppID()) {
        if (!m_sampleCache)
            m_sampleCache = makeSampleCache();
        m_memoCache = m_sampleCache;
    } else {
        m_memoCache = open->analyticsCache();
    }
    return *m_memoCache;
}

AnalyticsModel::DataState AnalyticsModel::dataState() const
{
    ProjectRecord *open = openProject();
    if (!open)
        return DataState::notConnected;
    if (!open->ascAppID())
        return DataState::sample;
    ConnectionLink *connection = m_app->connection();
    if (!connection || !connection->isConnected())
        return DataState::notConnected;
    const AnalyticsCache &stored = memoCache();
    if (!stored.days.isEmpty())
        return DataState::ready;
    if (!stored.requestIDs.isEmpty())
        return DataState::waiting;
    return DataState::notRequested;
}

QString AnalyticsModel::dataStateName() const
{
    switch (dataState()) {
    case DataState::notConnected: return QStringLiteral("notConnected");
    case DataState::notRequested: return QStringLiteral("notRequested");
    case DataState::waiting: return QStringLiteral("waiting");
    case DataState::ready: return QStringLiteral("ready");
    case DataState::sample: return QStringLiteral("sample");
    }
    return {};
}

QList<StoreChange> AnalyticsModel::storeChanges() const
{
    ProjectRecord *open = openProject();
    if (!open)
        return {};
    if (!open->ascAppID())
        return sampleStoreChanges();
    return open->storeChanges();
}

AnalyticsSummary AnalyticsModel::summary() const
{
    return memoSummary();
}

const AnalyticsSummary &AnalyticsModel::memoSummary() const
{
    if (!m_memoSummary)
        m_memoSummary = AnalyticsSummary::build(memoCache(), storeChanges(), 28);
    return *m_memoSummary;
}

QList<AnalyticsTip> AnalyticsModel::tips() const
{
    QStringList codes;
    if (ProjectRecord *open = openProject()) {
        for (LocaleRecord *locale : open->locales())
            codes.append(locale->code());
    }
    return AnalyticsTip::tips(memoSummary(), codes);
}

void AnalyticsModel::setBusy(const std::optional<QString> &busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

void AnalyticsModel::setError(const std::optional<QString> &error, const QString &field)
{
    if (m_error == error && m_errorField == field)
        return;
    m_error = error;
    m_errorField = error ? field : QString();
    Q_EMIT changed();
}

void AnalyticsModel::setMessage(const std::optional<QString> &message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT changed();
}

bool AnalyticsModel::writeBack(const Target &target, const std::function<void(AnalyticsCache &)> &change)
{
    ProjectRecord *record = project(target);
    if (!record)
        return false;
    AnalyticsCache stored = record->analyticsCache();
    change(stored);
    if (!record->setAnalyticsCache(stored)) {
        qCWarning(lcAnalytics) << "[Analytics] the cache holds a number that cannot be stored; not saved";
        return false;
    }
    m_app->store()->save();
    return true;
}

void AnalyticsModel::storeResult(const Target &target, const std::function<void(AnalyticsCache &)> &change)
{
    if (!target.sample) {
        writeBack(target, change);
        return;
    }
    // The sample app's answers live in this model only, and only while that project is open.
    const std::optional<Target> open = openTarget();
    if (!open || open->id != target.id)
        return;
    AnalyticsCache held = memoCache();
    change(held);
    m_sampleCache = held;
    invalidate();
}

// --- App Analytics ----------------------------------------------------------------------------

QCoro::Task<> AnalyticsModel::appear()
{
    const QPointer<AnalyticsModel> self(this);
    co_await loadRequests();
    if (!self)
        co_return;
    const DataState state = self->dataState();
    if (state == DataState::ready || state == DataState::waiting)
        co_await self->refreshAnalytics(true, screenMaxAge);
}

QCoro::Task<> AnalyticsModel::loadRequests()
{
    ProjectRecord *open = openProject();
    if (!open || !open->ascAppID())
        co_return;
    ConnectionLink *connection = m_app->connection();
    std::unique_ptr<ASCClient> client = connection ? connection->client() : nullptr;
    if (!client)
        co_return;
    const Target target{.id = open->id()};
    const QString appID = *open->ascAppID();
    const QPointer<AnalyticsModel> self(this);
    Writer writer(*client, m_app->services().sleeper);
    const ASCResult<QList<Writer::AnalyticsRequestInfo>> listed = co_await writer.analyticsRequests(appID);
    if (!self || !listed)
        co_return;
    QStringList ids;
    for (const Writer::AnalyticsRequestInfo &request : listed.value()) {
        if (!request.stoppedDueToInactivity)
            ids.append(request.id);
    }
    ProjectRecord *record = self->project(target);
    if (!record)
        co_return;
    const QStringList stored = record->analyticsCache().requestIDs;
    if (QSet<QString>(ids.begin(), ids.end()) == QSet<QString>(stored.begin(), stored.end()))
        co_return;
    self->writeBack(target, [&ids](AnalyticsCache &cache) { cache.requestIDs = ids; });
}

QCoro::Task<> AnalyticsModel::turnOnAnalytics()
{
    ProjectRecord *open = openProject();
    if (!open || !open->ascAppID())
        co_return;
    ConnectionLink *connection = m_app->connection();
    std::unique_ptr<ASCClient> client = connection ? connection->client() : nullptr;
    if (!client)
        co_return;
    const Target target{.id = open->id()};
    const QString appID = *open->ascAppID();
    const QPointer<AnalyticsModel> self(this);
    setBusy(turnOnJob);
    if (!self)
        co_return;
    setError(std::nullopt);
    if (!self)
        co_return;
    Writer writer(*client, m_app->services().sleeper);
    const ASCResult<QStringList> requested = co_await writer.requestAnalytics(appID);
    if (!self)
        co_return;
    if (requested) {
        const QDateTime when = self->now();
        const QStringList ids = requested.value();
        self->writeBack(target, [&](AnalyticsCache &cache) {
            cache.requestIDs = ids;
            cache.requestedAt = when;
        });
        self->setMessage(QStringLiteral("Done. Apple prepares the first reports within a day or two; Velmo picks them "
                                        "up when you open this screen."));
        if (!self)
            co_return;
    } else {
        self->setError(requested.error().errorDescription());
        if (!self)
            co_return;
    }
    self->setBusy(std::nullopt);
}

QCoro::Task<> AnalyticsModel::refreshAnalytics(bool quiet, double maxAge)
{
    ProjectRecord *open = openProject();
    if (!open)
        co_return;
    ConnectionLink *connection = m_app->connection();
    std::unique_ptr<ASCClient> client = connection ? connection->client() : nullptr;
    if (!client)
        co_return;
    // The cache the page already read, unless it shows the sample app's instead.
    const AnalyticsCache stored = open->ascAppID() ? memoCache() : open->analyticsCache();
    if (stored.requestIDs.isEmpty())
        co_return;
    if (quiet && stored.refreshedAt && stored.refreshedAt->msecsTo(now()) < qint64(maxAge * 1000))
        co_return;
    const Target target{.id = open->id()};
    const QPointer<AnalyticsModel> self(this);
    setBusy(refreshJob);
    if (!self)
        co_return;
    setError(std::nullopt);
    if (!self)
        co_return;
    Writer writer(*client, m_app->services().sleeper);
    const ASCResult<AnalyticsFetch> fetched =
        co_await writer.fetchAnalytics(stored.requestIDs, stored.seenInstances, fetchLimit);
    if (!self)
        co_return;
    if (!fetched) {
        self->setError(fetched.error().errorDescription());
        if (!self)
            co_return;
        self->setBusy(std::nullopt);
        co_return;
    }
    // Into the project the refresh started for, whichever is open now.
    ProjectRecord *record = self->project(target);
    const std::optional<qsizetype> added =
        record ? mergeAnalyticsFetch(*self->m_app->store(), *record, fetched.value()) : std::nullopt;
    if (added && !quiet) {
        self->setMessage(*added > 0 ? QStringLiteral("Added ") + Phrase::counted(*added, QStringLiteral("new day"))
                                          + QStringLiteral(" from Apple.")
                                    : QStringLiteral("Up to date. Apple hasn't published a newer day yet."));
        if (!self)
            co_return;
    }
    self->setBusy(std::nullopt);
}

void AnalyticsModel::refreshWhenDue(AppModel &app)
{
    QObject::connect(&app, &AppModel::analyticsRefreshDue, &app, [&app](ProjectRecord *) {
        auto *model = new AnalyticsModel(&app);
        model->setApp(&app);
        // Gone with the refresh: only the saved cache carries its result.
        [](QPointer<AnalyticsModel> held) -> QCoro::Task<> {
            co_await held->refreshAnalytics(true, startMaxAge);
            if (held)
                held->deleteLater();
        }(model);
    });
}

// --- Sales and Trends -------------------------------------------------------------------------

QString AnalyticsModel::vendorDigits(const QString &text)
{
    // Only ASCII digits: a vendor number is sent in a query, and other scripts' numerals or
    // fractions would make a number Apple never issued.
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

QStringList AnalyticsModel::salesDayKeys(const QDateTime &now, int dayCount)
{
    const QDate today = now.toTimeZone(QTimeZone("America/Los_Angeles")).date();
    QStringList keys;
    for (int i = 1; i <= dayCount; ++i) {
        const QDate day = today.addDays(-i);
        if (day.isValid())
            keys.append(QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day()));
    }
    return keys;
}

namespace {

// What the day requests of one sales load gathered, taken one answer at a time.
struct SalesLoad {
    QStringList missing;
    qsizetype next = 0;
    QMap<QString, SalesDay> loaded;
    qsizetype failed = 0;
    std::optional<QString> firstFailure;
};

QCoro::Task<> salesWorker(Writer &writer, std::shared_ptr<SalesLoad> load, QString vendor, QString appID,
                          std::optional<QString> sku)
{
    while (load->next < load->missing.size()) {
        const QString key = load->missing.at(load->next++);
        const ASCResult<std::optional<SalesDayReport>> answer = co_await writer.salesDayReport(vendor, key, appID, sku);
        if (!answer) {
            ++load->failed;
            if (!load->firstFailure)
                load->firstFailure = answer.error().errorDescription();
            continue;
        }
        // A day read without the SKU may lack in-app units; it stays missing and is asked for again.
        if (answer.value() && answer.value()->uncountedInAppLines == 0)
            load->loaded.insert(key, answer.value()->salesDay());
    }
}

} // namespace

QCoro::Task<> AnalyticsModel::loadSales(int dayCount, bool quiet)
{
    ProjectRecord *open = openProject();
    if (!open || !open->ascAppID())
        co_return;
    ConnectionLink *connection = m_app->connection();
    std::unique_ptr<ASCClient> client = connection ? connection->client() : nullptr;
    if (!client)
        co_return;
    // The cache the page already read: decoding a long history again costs more than the checks.
    const AnalyticsCache stored = memoCache();
    if (!stored.vendorNumber)
        co_return;
    const QDateTime started = now();
    if (quiet && stored.salesRefreshedAt && stored.salesRefreshedAt->msecsTo(started) < qint64(salesQuietAge * 1000))
        co_return;
    const Target target{.id = open->id()};
    const QString appID = *open->ascAppID();
    const QString vendor = *stored.vendorNumber;
    const QPointer<AnalyticsModel> self(this);
    setBusy(salesJob);
    if (!self)
        co_return;
    setError(std::nullopt);
    if (!self)
        co_return;

    auto load = std::make_shared<SalesLoad>();
    for (const QString &key : salesDayKeys(started, std::max(dayCount, 1))) {
        if (!stored.sales.contains(key))
            load->missing.append(key);
    }
    if (load->missing.isEmpty()) {
        writeBack(target, [when = now()](AnalyticsCache &cache) { cache.salesRefreshedAt = when; });
        setBusy(std::nullopt);
        co_return;
    }

    Writer writer(*client, m_app->services().sleeper);
    const ASCResult<std::optional<QString>> sku = co_await writer.appSKU(appID);
    const std::optional<QString> appSKU = sku ? sku.value() : std::nullopt;
    std::vector<QCoro::Task<>> workers;
    for (int i = 0; i < salesRequestsAtOnce && i < load->missing.size(); ++i)
        workers.push_back(salesWorker(writer, load, vendor, appID, appSKU));
    for (QCoro::Task<> &worker : workers)
        co_await worker;
    if (!self)
        co_return;

    const QDateTime ended = self->now();
    self->writeBack(target, [&](AnalyticsCache &cache) {
        for (auto day = load->loaded.cbegin(); day != load->loaded.cend(); ++day)
            cache.sales.insert(day.key(), day.value());
        cache.salesRefreshedAt = ended;
    });

    const qsizetype added = load->loaded.size();
    if (load->firstFailure && added == 0) {
        const QString sentence = *load->firstFailure;
        const QString lower = sentence.toLower();
        const bool refused = sentence.contains(QLatin1String("403")) || lower.contains(QLatin1String("forbidden"))
            || lower.contains(QLatin1String("permission"));
        self->setError(refused ? QStringLiteral("Apple refused the sales report. Check the vendor number, and that your "
                                                "key has the Sales, Finance or Admin role. (")
                                     + sentence + QLatin1Char(')')
                               : QStringLiteral("Couldn't load sales: ") + sentence);
        if (!self)
            co_return;
    } else {
        if (!quiet) {
            self->setMessage(added == 0 ? QStringLiteral("Sales are up to date.")
                                        : QStringLiteral("Added sales for ") + Phrase::counted(added, QStringLiteral("day"))
                                              + QLatin1Char('.'));
            if (!self)
                co_return;
        }
        // Days that failed beside days that came are said too: they are asked for again next time.
        if (load->failed > 0) {
            self->setError(QStringLiteral("Couldn't load sales for ") + Phrase::counted(load->failed, QStringLiteral("day"))
                           + QStringLiteral(": ") + *load->firstFailure);
            if (!self)
                co_return;
        }
    }
    self->setBusy(std::nullopt);
}

QCoro::Task<> AnalyticsModel::saveVendorNumber(QString text)
{
    const QString digits = vendorDigits(text);
    if (digits.isEmpty()) {
        setError(QStringLiteral("The vendor number is the 8–9 digit number at the top of Payments and Financial "
                                "Reports."),
                 vendorField);
        co_return;
    }
    if (const std::optional<Target> target = openTarget()) {
        writeBack(*target, [&digits](AnalyticsCache &cache) {
            cache.vendorNumber = digits;
            cache.sales.clear();
        });
    }
    co_await loadSales(salesDayCount, false);
}

// --- the assistant ----------------------------------------------------------------------------

namespace {

// Ready, or the sign-in sheet opened (it says why when the build has no assistant): false.
bool assistantReady(AppModel &app)
{
    AssistantLink *assistant = app.services().assistant;
    if (assistant && assistant->hasSession())
        return true;
    if (!app.showSignIn())
        app.setShowSignIn(true);
    return false;
}

} // namespace

QCoro::Task<> AnalyticsModel::ask(QString question)
{
    const QString trimmed = Text::trimmed(question);
    if (Text::characterCount(trimmed) < 3 || !m_app || !assistantReady(*m_app))
        co_return;
    ListingModel *listing = m_app->listing();
    const std::optional<Target> target = openTarget();
    if (!listing || !target)
        co_return;
    const QPointer<AnalyticsModel> self(this);
    const QPointer<AppModel> app = m_app;
    setBusy(askJob);
    if (!self)
        co_return;
    setError(std::nullopt);
    if (!self)
        co_return;

    const QList<AnalyticsQA> earlier = memoCache().questions;
    QList<AnalyticsQuestionInput::Turn> history;
    for (qsizetype i = std::max<qsizetype>(0, earlier.size() - 4); i < earlier.size(); ++i)
        history.append({.q = earlier[i].question, .a = earlier[i].answer});
    AnalyticsQuestionInput input(listing->nobiContext(), assistantFacts(memoSummary()), trimmed, history);
    QString task = QStringLiteral("analytics_question");
    QString idempotencyKey = NobiClient::newIdempotencyKey();
    const Expected<NobiResponse<AnalyticsAnswer>, NobiError> reply =
        co_await m_app->services().assistant->nobi().run<AnalyticsAnswer>(std::move(task), std::move(input),
                                                                          std::move(idempotencyKey));
    if (!self || !app)
        co_return;
    if (reply) {
        const AnalyticsQA answered =
            AnalyticsQA::asked(trimmed, reply->result.answer, reply->result.next_steps, self->now());
        self->storeResult(*target, [&answered](AnalyticsCache &cache) {
            cache.questions.append(answered);
            if (cache.questions.size() > questionsKept)
                cache.questions = cache.questions.mid(cache.questions.size() - questionsKept);
        });
        if (!self)
            co_return;
        Q_EMIT self->questionAnswered(question);
        if (!self)
            co_return;
    } else {
        app->handleNobiError(reply.error());
        self->setError(reply.error().sentence(), askField);
        if (!self)
            co_return;
    }
    self->setBusy(std::nullopt);
}

QCoro::Task<> AnalyticsModel::requestInsights()
{
    if (!m_app || !assistantReady(*m_app))
        co_return;
    ListingModel *listing = m_app->listing();
    const std::optional<Target> target = openTarget();
    if (!listing || !target)
        co_return;
    const QPointer<AnalyticsModel> self(this);
    const QPointer<AppModel> app = m_app;
    const AnalyticsSummary window = memoSummary();
    setBusy(insightsJob);
    if (!self)
        co_return;
    setError(std::nullopt);
    if (!self)
        co_return;

    AnalyticsInsightsInput input(listing->nobiContext(), assistantFacts(window));
    QString task = QStringLiteral("analytics_insights");
    QString idempotencyKey = NobiClient::newIdempotencyKey();
    const Expected<NobiResponse<AnalyticsInsightsResult>, NobiError> reply =
        co_await m_app->services().assistant->nobi().run<AnalyticsInsightsResult>(std::move(task), std::move(input),
                                                                                  std::move(idempotencyKey));
    if (!self || !app)
        co_return;
    if (reply) {
        AnalyticsInsights insights{.headline = reply->result.headline,
                                   .items = {},
                                   .basedOn = window.lastDate.value_or(QString()),
                                   .createdAt = self->now()};
        for (const AnalyticsInsightsResult::Item &item : reply->result.items) {
            insights.items.append({.title = item.title,
                                   .detail = item.detail,
                                   .kind = item.kind,
                                   .action = item.action.isEmpty() ? std::nullopt : std::optional(item.action)});
        }
        self->storeResult(*target, [&insights](AnalyticsCache &cache) { cache.insights = insights; });
        if (!self)
            co_return;
    } else {
        app->handleNobiError(reply.error());
        self->setError(reply.error().sentence());
        if (!self)
            co_return;
    }
    self->setBusy(std::nullopt);
}

QStringList AnalyticsModel::assistantFacts(const AnalyticsSummary &summary) const
{
    const QStringList facts = AnalyticsMath::factsText(summary);
    ProjectRecord *open = openProject();
    if (!open)
        return facts;
    ProjectStore *store = m_app->store();

    const qsizetype localeCount = open->locales().size();
    QString line = QStringLiteral("Listing today: ") + Phrase::counted(localeCount, QStringLiteral("language"));

    QMap<QString, int> shots; // display type → count, in code-point order
    for (ScreenshotRecord *shot : open->screenshots()) {
        if (shot->localeCode() == open->primaryLocale() && !shot->removeOnApply())
            ++shots[shot->displayType()];
    }
    if (shots.isEmpty()) {
        line += QStringLiteral(", no screenshots saved on this computer");
    } else {
        QStringList entries;
        for (auto it = shots.cbegin(); it != shots.cend(); ++it)
            entries.append(QString::number(it.value()) + QStringLiteral(" in ") + it.key());
        line += QStringLiteral(", screenshots ") + entries.join(QStringLiteral(", "));
    }

    const QString promo = store->value(open, ListingFieldKey::promotionalText, open->primaryLocale());
    line += promo.isEmpty() ? QStringLiteral(", no promotional text") : QStringLiteral(", promotional text set");

    // The custom product pages kept here: a JSON array of page drafts; anything else counts none.
    qsizetype pages = 0;
    if (const std::optional<QByteArray> data = open->productPagesData()) {
        const QJsonDocument document = QJsonDocument::fromJson(*data);
        if (document.isArray()) {
            const QJsonArray array = document.array();
            const bool allPages = std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isObject(); });
            pages = allPages ? array.size() : 0;
        }
    }
    line += QStringLiteral(", ") + Phrase::counted(pages, QStringLiteral("custom product page")) + QLatin1Char('.');
    return QStringList{line} + facts;
}

QStringList AnalyticsModel::suggestedQuestions() const
{
    const AnalyticsSummary &window = memoSummary();
    QStringList questions{QStringLiteral("What should I change first to get more downloads?")};
    for (const AnalyticsSummary::Signal &signal : window.signalList) {
        if (signal.kind == QLatin1String("watch")) {
            QString title = signal.title;
            questions.append(QStringLiteral("What happened around ") + title.remove(QStringLiteral("Spike on "))
                             + QLatin1Char('?'));
            break;
        }
    }
    if (!window.impacts.isEmpty())
        questions.append(QStringLiteral("Did my last listing change help?"));
    if (window.current.pageViews > 0 && double(window.current.downloads) / double(window.current.pageViews) < 0.3)
        questions.append(QStringLiteral("Why do people open my page but not download?"));
    questions.append(QStringLiteral("Which countries should I localize for next?"));
    return questions.mid(0, 4);
}
