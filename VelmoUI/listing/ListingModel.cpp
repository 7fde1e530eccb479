#include "listing/ListingModel.h"

#include "app/AppModel.h"
#include "app/AssistantLink.h"
#include "listing/AppContext.h"
#include "listing/StoreChangeLines.h"

#include "ModelContext.h"
#include "NobiClient.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "URLHealth.h"

#include <algorithm>

ListingModel::ListingModel(ProjectStore &store, ProjectRecord *project, AssistantLink *assistant, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_project(project)
    , m_assistant(assistant)
    , m_localeCode(project ? project->primaryLocale() : QString())
{
    linkChecker = [](QString url) { return URLHealthChecker::check(std::move(url), 8); };
    // A save moves the revision, which the cache is keyed on: rows already built for the new revision
    // by someone else who heard of the save first are kept.
    connect(&m_store, &ProjectStore::revisionChanged, this, &ListingModel::groupsChanged);
}

ListingModel::~ListingModel() = default;

void ListingModel::invalidate()
{
    m_cache.valid = false;
    Q_EMIT groupsChanged();
}

void ListingModel::setLocaleCode(const QString &code)
{
    if (m_localeCode == code)
        return;
    m_localeCode = code;
    Q_EMIT localeCodeChanged();
    invalidate();
}

void ListingModel::setURLHealth(const QMap<QString, URLHealth> &health)
{
    if (m_urlHealth == health)
        return;
    m_urlHealth = health;
    const QPointer<ListingModel> self(this);
    Q_EMIT urlHealthChanged();
    if (!self)
        return;
    // Link results change the rows without a save, so the cards hear of them here.
    invalidate();
}

QStringList ListingModel::checkingURLList() const
{
    QStringList urls(m_checkingURLs.begin(), m_checkingURLs.end());
    std::sort(urls.begin(), urls.end());
    return urls;
}

void ListingModel::setFixing(const std::optional<Fixing> &fixing)
{
    if (m_fixing == fixing)
        return;
    m_fixing = fixing;
    Q_EMIT fixingChanged();
}

void ListingModel::setFindings(std::function<QList<Finding>()> findings)
{
    m_findings = findings ? std::move(findings) : [] { return QList<Finding>(); };
    noteFindingsChanged();
}

void ListingModel::noteFindingsChanged()
{
    Q_EMIT findingsChanged();
    invalidate();
}

void ListingModel::setAppModel(AppModel *app)
{
    if (m_appModel == app)
        return;
    m_appModel = app;
    Q_EMIT appModelChanged();
}

AppModel *ListingModel::appModel() const
{
    return m_appModel;
}

// --- the cards -------------------------------------------------------------------------------------

QList<ListingGroup> ListingModel::groups() const
{
    if (!m_project)
        return {};
    const qint64 revision = m_store.revision();
    if (m_cache.valid && m_cache.revision == revision && m_cache.localeCode == m_localeCode)
        return m_cache.groups;
    // The findings are asked for only where they show: in the primary locale.
    const QList<Finding> findings = m_localeCode == m_project->primaryLocale() ? m_findings() : QList<Finding>();
    m_cache = Cache{
        .valid = true,
        .revision = revision,
        .localeCode = m_localeCode,
        .groups = ListingRows::build(m_store, m_project, m_localeCode, m_urlHealth, findings),
        .statuses = std::nullopt,
    };
    return m_cache.groups;
}

QList<FieldStatus> ListingModel::statuses() const
{
    if (!m_project)
        return ListingRows::statuses({});
    static_cast<void>(groups()); // brings the cache up to date
    if (!m_cache.statuses)
        m_cache.statuses = ListingRows::statuses(m_cache.groups);
    return *m_cache.statuses;
}

QStringList ListingModel::localeCodes() const
{
    return m_project ? ListingRows::localeCodes(*m_project) : QStringList();
}

// --- link checks -----------------------------------------------------------------------------------

bool ListingModel::stillOpen(const QUuid &projectID) const
{
    if (!m_project || m_project->id() != projectID)
        return false;
    if (m_appModel) {
        const ProjectRecord *open = m_appModel->project();
        return open && open->id() == projectID;
    }
    return true;
}

QCoro::Task<> ListingModel::checkURL(QString url)
{
    if (url.isEmpty() || m_checkingURLs.contains(url) || !m_project)
        co_return;
    const QPointer<ListingModel> self(this);
    const QUuid projectID = m_project->id();
    m_checkingURLs.insert(url);
    Q_EMIT checkingURLsChanged();
    if (!self)
        co_return;

    const std::optional<URLHealth> health = co_await linkChecker(url);
    // The model goes with its project; nothing of it may be touched then.
    if (!self)
        co_return;
    m_checkingURLs.remove(url);
    Q_EMIT checkingURLsChanged();
    if (!self || !health || !stillOpen(projectID))
        co_return;
    QMap<QString, URLHealth> updated = m_urlHealth;
    updated.insert(url, *health);
    setURLHealth(updated);
    if (!self)
        co_return;
    onURLHealth(url, *health);
}

QCoro::Task<> ListingModel::checkLinks()
{
    const QPointer<ListingModel> self(this);
    for (const ListingFieldKey key :
         {ListingFieldKey::supportURL, ListingFieldKey::privacyPolicyURL, ListingFieldKey::marketingURL}) {
        // The model went with its project while a check ran.
        if (!self || !self->m_project)
            co_return;
        const QString url = self->m_store.value(self->m_project, key, self->m_localeCode);
        if (!url.isEmpty())
            co_await self->checkURL(url);
    }
}

// --- the assistant ---------------------------------------------------------------------------------

NobiAppContext ListingModel::nobiContext() const
{
    return m_project ? AppContext::build(m_store, m_project, m_localeCode) : NobiAppContext();
}

NobiAppContext ListingModel::fieldHelpContext() const
{
    return m_project ? AppContext::fieldHelp(m_store, m_project, m_localeCode) : NobiAppContext();
}

template<typename Result, typename Input>
QCoro::Task<ListingModel::TaskResult<Result>> ListingModel::runTask(QString task, Input input)
{
    const QPointer<ListingModel> self(this);
    const QUuid projectID = m_project->id();
    NobiClient &client = m_assistant->nobi();
    QString idempotencyKey = NobiClient::newIdempotencyKey();
    Expected<NobiResponse<Result>, NobiError> reply =
        co_await client.run<Result>(std::move(task), std::move(input), std::move(idempotencyKey));
    if (!self || !self->stillOpen(projectID))
        co_return std::nullopt;
    if (!reply)
        co_return Expected<Result, NobiError>(reply.error());
    co_return Expected<Result, NobiError>(std::move(reply).value().result);
}

QCoro::Task<ListingModel::TaskResult<FieldSuggestions>>
ListingModel::fieldSuggestions(ListingFieldKey key, QStringList lockedWords, std::optional<QString> issue)
{
    if (!m_assistant || !m_assistant->hasSession())
        co_return Expected<FieldSuggestions, NobiError>(NobiError::signInRequired());
    if (!m_project)
        co_return std::nullopt;
    FieldSuggestionsInput input{
        .field = rawValue(key),
        .current = m_store.value(m_project, key, m_localeCode),
        .lockedWords = std::move(lockedWords),
        .context = fieldHelpContext(),
        .issue = std::move(issue),
    };
    QString task = QStringLiteral("field_suggestions");
    co_return co_await runTask<FieldSuggestions>(std::move(task), std::move(input));
}

QCoro::Task<ListingModel::TaskResult<FieldScore>> ListingModel::rescoreField(ListingFieldKey key, QString value)
{
    if (!m_assistant || !m_assistant->hasSession())
        co_return Expected<FieldScore, NobiError>(NobiError::signInRequired());
    if (!m_project)
        co_return std::nullopt;
    RescoreFieldInput input{.field = rawValue(key), .value = std::move(value), .context = nobiContext()};
    QString task = QStringLiteral("rescore_field");
    co_return co_await runTask<FieldScore>(std::move(task), std::move(input));
}

QStringList ListingModel::storeChangeLines() const
{
    if (!m_project)
        return {};
    if (unsaved())
        return StoreChangeLines::lines(m_project);
    const QList<PendingChange> pending = pendingChanges();
    if (!m_pending.lines)
        m_pending.lines = StoreChangeLines::lines(m_project, pending);
    return *m_pending.lines;
}

bool ListingModel::unsaved() const
{
    return m_store.context()->hasChanges();
}

QList<PendingChange> ListingModel::pendingChanges() const
{
    if (!m_project)
        return {};
    if (unsaved())
        return ::pendingChanges(m_project);
    const qint64 revision = m_store.revision();
    if (m_pending.revision != revision) {
        m_pending = Pending{
            .revision = revision,
            .changes = ::pendingChanges(m_project),
            .lines = std::nullopt,
        };
    }
    return m_pending.changes;
}
