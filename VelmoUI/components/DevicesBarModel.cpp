#include "components/DevicesBarModel.h"

#include "app/AppModel.h"

#include "ProjectRecord.h"
#include "ProjectStore.h"

DevicesBarModel::DevicesBarModel(QObject *parent)
    : QObject(parent)
{
    connect(&m_choices, &DeviceChoiceList::pickedChanged, this, &DevicesBarModel::pickedChanged);
}

void DevicesBarModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    disconnect(m_storeWatch);
    m_app = app;
    // Another view may set the devices or re-link the code folder: every save reads them again.
    if (ProjectStore *store = app ? app->store() : nullptr)
        m_storeWatch = connect(store, &ProjectStore::revisionChanged, this, &DevicesBarModel::refresh);
    Q_EMIT appChanged();
    refresh();
}

void DevicesBarModel::setProject(ProjectRecord *project)
{
    if (m_project == project)
        return;
    m_project = project;
    m_editing = false;
    // Another project's card starts from that project's list.
    m_editorWasShown = false;
    Q_EMIT projectChanged();
    refresh();
}

bool DevicesBarModel::shown() const
{
    return m_app && m_app->store() && m_project;
}

bool DevicesBarModel::editorShown() const
{
    return shown() && (m_editing || m_devices.source == DeviceSource::unknown);
}

QStringList DevicesBarModel::familyNames() const
{
    QStringList names;
    for (DeviceFamily family : m_devices.families)
        names.append(::title(family));
    return names;
}

QString DevicesBarModel::sourceText() const
{
    // The compact row, the only place that shows the words, never shows an unknown list.
    return m_devices.source == DeviceSource::unknown ? QString() : label(m_devices.source);
}

QString DevicesBarModel::title() const
{
    if (m_devices.source == DeviceSource::unknown)
        return QStringLiteral("What does ") + m_name + QStringLiteral(" run on?");
    return QStringLiteral("Devices ") + m_name + QStringLiteral(" runs on");
}

QString DevicesBarModel::explanation()
{
    return QStringLiteral("Screenshot requirements, previews and generated screenshots follow this. Linking your "
                          "Xcode project fills it in automatically.");
}

QString DevicesBarModel::needsText() const
{
    const QList<DeviceFamily> picked = m_choices.picked();
    if (picked.isEmpty())
        return {};
    QStringList labels;
    for (DeviceFamily family : picked)
        labels.append(primaryShotLabel(family));
    return QStringLiteral("Needs: ") + labels.join(QStringLiteral(" \u00B7 "));
}

void DevicesBarModel::change()
{
    if (editorShown())
        return;
    m_choices.setPicked(m_devices.families);
    setEditing(true);
}

void DevicesBarModel::toggle(int row)
{
    if (editorShown())
        m_choices.toggle(row);
}

void DevicesBarModel::save()
{
    if (!editorShown() || !canSave())
        return;
    const QList<DeviceFamily> families = m_choices.picked();
    AppModel *app = m_app;
    setDevices(*app->store(), families, m_project);
    setEditing(false);
    // The scores depend on the devices: every card is computed afresh, and the save tells the
    // views that show them.
    app->dropScorecards();
}

void DevicesBarModel::cancel()
{
    if (m_editing)
        setEditing(false);
}

void DevicesBarModel::setEditing(bool editing)
{
    m_editing = editing;
    refresh();
    // "Cancel" follows the editing state even where the face stays the same.
    Q_EMIT facesChanged();
}

void DevicesBarModel::refresh()
{
    const ProjectDevices devices = shown() ? projectDevices(*m_project) : ProjectDevices{};
    const QString name = m_project ? m_project->name() : QString();
    if (devices != m_devices || name != m_name) {
        m_devices = devices;
        m_name = name;
        Q_EMIT devicesChanged();
    }
    const bool shownNow = shown();
    const bool editorNow = editorShown();
    if (editorNow && !m_editorWasShown)
        m_choices.setPicked(m_devices.families);
    if (shownNow != m_wasShown || editorNow != m_editorWasShown) {
        m_wasShown = shownNow;
        m_editorWasShown = editorNow;
        Q_EMIT facesChanged();
    }
}
