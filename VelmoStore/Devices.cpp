/*
 * Works out which device families a project targets, and where that answer came from, by trying
 * sources in turn and stopping at the first that yields a family. A source whose entries are all
 * unrecognised counts as having none, so the next one is tried. The user's stored list wins over
 * the code scan and the App Store Connect data.
 */
#include "Devices.h"

#include "CodeLink.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"

#include <QSet>

namespace {

// Every family that occurs, once, in declaration order.
QList<DeviceFamily> canonical(const QSet<DeviceFamily> &found)
{
    // A QSet has no stable iteration order, so the enum's own order is walked to give equal sets
    // equal lists.
    QList<DeviceFamily> out;
    for (DeviceFamily family : allCases<DeviceFamily>()) {
        if (found.contains(family))
            out.append(family);
    }
    return out;
}

} // namespace

QString label(DeviceSource source)
{
    switch (source) {
    case DeviceSource::user:
        return QStringLiteral("you set this");
    case DeviceSource::xcode:
        return QStringLiteral("from your Xcode project");
    case DeviceSource::appStoreConnect:
        return QStringLiteral("from your App Store Connect screenshots");
    case DeviceSource::unknown:
        return QStringLiteral("not known yet");
    }
    return {};
}

ProjectDevices projectDevices(ProjectRecord &project)
{
    // The stored list keeps the user's order and is not passed through canonical. Names that no
    // longer parse are dropped one by one.
    if (const std::optional<QString> list = project.deviceList()) {
        QList<DeviceFamily> families;
        for (const QString &piece : list->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (const std::optional<DeviceFamily> family = fromRaw<DeviceFamily>(piece))
                families.append(*family);
        }
        if (!families.isEmpty())
            return {families, DeviceSource::user};
    }
    if (const std::optional<CodeScan> scan = codeScan(project)) {
        QSet<DeviceFamily> found;
        for (const QString &labelText : scan->deviceFamilies) {
            if (const std::optional<DeviceFamily> family = DeviceFamilies::fromLabel(labelText))
                found.insert(*family);
        }
        if (!found.isEmpty())
            return {canonical(found), DeviceSource::xcode};
    }
    QSet<DeviceFamily> found;
    for (const ScreenshotRecord *shot : project.screenshots()) {
        // Screenshots without an App Store Connect id say nothing about what the store holds, so
        // they are left out.
        if (!shot->ascID())
            continue;
        if (const std::optional<DeviceFamily> family = DeviceFamilies::fromDisplayType(shot->displayType()))
            found.insert(*family);
    }
    // The platform adds its family even without screenshots. An iOS project gets nothing here,
    // since the platform alone does not tell iPhone from iPad.
    if (project.platform() == QLatin1String("macOS"))
        found.insert(DeviceFamily::mac);
    else if (project.platform() == QLatin1String("tvOS"))
        found.insert(DeviceFamily::tv);
    else if (project.platform() == QLatin1String("visionOS"))
        found.insert(DeviceFamily::vision);
    if (!found.isEmpty())
        return {canonical(found), DeviceSource::appStoreConnect};
    return {{DeviceFamily::iPhone}, DeviceSource::unknown};
}

void setDevices(ProjectStore &store, const QList<DeviceFamily> &families, ProjectRecord *project)
{
    QStringList names;
    for (DeviceFamily family : families)
        names.append(rawValue(family));
    project->setDeviceList(names.join(QLatin1Char(',')));
    store.save();
}
