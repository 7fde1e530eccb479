#include "PersistentRecord.h"

#include "ModelContext.h"
#include "ProjectRecord.h"

#include <atomic>

QString entityName(RecordEntity entity)
{
    switch (entity) {
    case RecordEntity::project:
        return QStringLiteral("ProjectRecord");
    case RecordEntity::locale:
        return QStringLiteral("LocaleRecord");
    case RecordEntity::change:
        return QStringLiteral("ChangeRecord");
    case RecordEntity::snapshot:
        return QStringLiteral("SnapshotRecord");
    case RecordEntity::screenshot:
        return QStringLiteral("ScreenshotRecord");
    }
    return {};
}

namespace {

qint64 nextTemporaryRow()
{
    static std::atomic<qint64> last{0};
    return -(++last);
}

} // namespace

PersistentRecord::PersistentRecord(QObject *parent)
    : QObject(parent)
    , m_row(nextTemporaryRow())
{
}

PersistentRecord::~PersistentRecord()
{
    if (m_context)
        m_context->forget(storeKey(), this, m_row);
}

void PersistentRecord::attach(StoreKey, ModelContext *context, qint64 row, RecordState state)
{
    m_context = context;
    m_row = row;
    m_state = state;
    setParent(context);
}

void PersistentRecord::setRecordState(StoreKey, RecordState state)
{
    m_state = state;
    m_changed = false;
}

void PersistentRecord::markChanged()
{
    if (m_state == RecordState::stored && !m_changed && m_context) {
        m_changed = true;
        m_context->noteChanged(storeKey(), this);
    }
}

const QByteArray &PersistentRecord::columnValue(const LazyBytes &stored, QLatin1String column) const
{
    readIfUnread();
    if (stored.isPending())
        stored.resolve(m_context ? m_context->loadColumn(storeKey(), persistentModelID(), column) : QByteArray());
    return stored.bytes();
}

const std::optional<QByteArray> &PersistentRecord::columnValue(const LargeBytes &stored, QLatin1String column) const
{
    readIfUnread();
    if (stored.isPending()) {
        if (m_context)
            stored.resolve(m_context->loadColumn(storeKey(), persistentModelID(), column));
        else
            stored.resolve(std::nullopt);
    }
    return stored.value();
}

void PersistentRecord::readStoredValues() const
{
    if (m_context)
        m_context->readStoredValues(storeKey(), persistentModelID());
    // Without a context, or when the row is gone, the record keeps its empty values.
    m_unread = false;
}

ProjectRecord *ProjectMember::project() const
{
    return m_project;
}

void ProjectMember::setProject(ProjectRecord *project)
{
    if (project == m_project)
        return;
    if (project)
        project->appendMember(this);
    else if (m_project)
        m_project->removeMember(this);
}

std::optional<qint64> ProjectMember::ownerRow() const
{
    if (!m_project || m_project->persistentModelID().row <= 0)
        return std::nullopt;
    return m_project->persistentModelID().row;
}
