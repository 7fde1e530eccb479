#pragma once

#include "listing/DeviceFamily.h"
#include "listing/ListingFieldKey.h"

#include "Writer.h"

#include <QHash>
#include <QList>
#include <QString>

class ProjectRecord;
class ScreenshotRecord;

// What the two storefront columns of Preview & apply are drawn from.
namespace StorefrontInputs {

// The device both columns draw: the user's pick while the project runs on it, else the first.
[[nodiscard]] DeviceFamily chosenDevice(const std::optional<DeviceFamily> &picked, const QList<DeviceFamily> &devices);
// "iPhone", "iPad", "Mac", "Apple Watch", "Apple TV", "Apple Vision Pro".
[[nodiscard]] QString deviceName(DeviceFamily device);
// Mac, TV and Vision Pro columns stand one above the other.
[[nodiscard]] bool stacksColumns(DeviceFamily device);

// The screenshots a column shows, of one display type (the first in the fixed order among the
// locale's, or the primary locale's when the locale has none). "Now" keeps what App Store Connect
// holds in its order; "Proposed" drops what goes on apply and keeps the local order.
[[nodiscard]] QList<ScreenshotRecord *> columnShots(ProjectRecord &project, const QString &locale, DeviceFamily device,
                                                    bool proposed);

// The screenshot strip of a device: at most `limit` boxes of `boxWidth` × `maxHeight` at most.
struct Strip {
    int limit = 3;
    double boxWidth = 64;
    double maxHeight = 128;
    double spacing = 5;
};
[[nodiscard]] Strip strip(DeviceFamily device);
// The corner radius of a screenshot thumbnail: tablets, Mac, TV and Vision Pro are squarer.
[[nodiscard]] double thumbnailRadius(const QString &displayType);

// The search term: the first keyword, blanks trimmed; "search" when there is none.
[[nodiscard]] QString searchTerm(const QString &keywords);
// The first character of the name, upper-cased.
[[nodiscard]] QString initial(const QString &name);
// "iPhone 6.9″ · 1320×2868".
[[nodiscard]] QString caption(const ScreenshotRecord &shot);
// The baseline's texts of the locale; other keys of the snapshot are left out.
[[nodiscard]] QHash<ListingFieldKey, QString> baselineValues(ProjectRecord *project, const QString &locale);

// The first poster whose preview type ("IPHONE_67") names a display type of the device.
[[nodiscard]] std::optional<Writer::PreviewPoster> posterFor(const QList<Writer::PreviewPoster> &posters,
                                                             DeviceFamily device);
// "<project id>|<locale>|<last import, seconds since 1970>": the posters are read again when it changes.
[[nodiscard]] QString posterKey(const ProjectRecord &project, const QString &locale);

} // namespace StorefrontInputs
