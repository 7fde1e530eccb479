#pragma once

#include "ModelContext.h"
#include "ProjectStore.h"

#include <QPointer>

#include <optional>

// A value a view model works out from the store, kept while nothing new is saved and the project is
// the same: views read it many times after every save. Records changed since the last save are read
// as they stand, so while the store holds unsaved changes it is worked out on every read.
template<typename T>
class SavedRevisionCache
{
public:
    template<typename Build>
    const T &value(const ProjectStore *store, const QObject *project, Build &&build)
    {
        const bool unsaved = store && store->context()->hasChanges();
        const qint64 revision = store ? store->revision() : notKept;
        if (!m_value || m_revision == notKept || m_revision != revision || m_project != project) {
            m_value = std::forward<Build>(build)();
            m_revision = unsaved ? notKept : revision;
            m_project = project;
        }
        return *m_value;
    }

    void reset() { m_value.reset(); }

private:
    static constexpr qint64 notKept = -1;

    std::optional<T> m_value;
    qint64 m_revision = notKept;
    QPointer<const QObject> m_project;
};
