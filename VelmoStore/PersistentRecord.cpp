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
        m_context->forget(this);
}

void PersistentRecord::markChanged()
{
    if (m_state == State::stored && !m_changed && m_context) {
        m_changed = true;
        m_context->noteChanged(this);
    }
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

QVariant ProjectMember::projectRowValue() const
{
    if (!m_project || m_project->persistentModelID().row <= 0)
        return {};
    return m_project->persistentModelID().row;
}
