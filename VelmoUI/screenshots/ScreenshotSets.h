#pragma once

#include "listing/DeviceFamily.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class ScreenshotRecord;

// The rules of the screenshots screen that need no view: which sets a locale shows and which is
// current, how clicks pick tiles, the removal question and the inspector's checks.
namespace ScreenshotSets {

// The set a project running on a device family must have.
[[nodiscard]] QString requiredDisplayType(DeviceFamily family);

// The locale's sets: those it has screenshots in, and the required ones of the project's devices,
// in the fixed display-type order.
[[nodiscard]] QStringList displayTypes(const QList<ScreenshotRecord *> &localeShots, const QList<DeviceFamily> &families);

// The picked type while it is shown, else the first type with a screenshot not marked for
// removal, else the first type.
[[nodiscard]] std::optional<QString> currentType(const QStringList &types, const std::optional<QString> &picked,
                                                 const QList<ScreenshotRecord *> &localeShots);

// The locale's screenshots of a type by `order`; equal orders keep their stored order.
[[nodiscard]] QList<ScreenshotRecord *> set(const QList<ScreenshotRecord *> &localeShots, const QString &type);

// "W×H or W×H" of a type's accepted sizes; none for a type without sizes.
[[nodiscard]] std::optional<QString> acceptedSizes(const std::optional<QString> &type);

// How clicks pick screenshots in the strip.
struct Selection {
    std::optional<QUuid> selected;
    bool selecting = false;
    QSet<QUuid> picked;
    std::optional<int> anchor;

    friend bool operator==(const Selection &, const Selection &) = default;
};

// A click on the tile at `index`. Without modifiers outside selection mode, or on a locked
// project, it shows the screenshot; otherwise it picks (a range with shift from the anchor).
void tap(Selection &selection, const QList<ScreenshotRecord *> &shots, int index, bool command, bool shift, bool locked);
// After the strip's ids changed: picks of screenshots that left are dropped; an empty strip ends
// selection mode.
void keepPicks(Selection &selection, const QList<ScreenshotRecord *> &shots);

// The screenshots not marked for removal, in strip order.
[[nodiscard]] QList<ScreenshotRecord *> removable(const QList<ScreenshotRecord *> &shots);

struct Question {
    QString title;
    QString message;

    friend bool operator==(const Question &, const Question &) = default;
};

// The question before removing screenshots: local ones are deleted, App Store Connect ones marked.
// A removal of one screenshot from its tile or the inspector names it (`name`) in the title.
[[nodiscard]] Question removalQuestion(const QList<ScreenshotRecord *> &shots,
                                       const std::optional<QString> &name = std::nullopt);
// How a screenshot is named: its file name, else "Screenshot" and its place.
[[nodiscard]] QString shotName(const ScreenshotRecord &shot, int index);

struct Check {
    QString title;
    bool passed = false;
    QString detail;

    friend bool operator==(const Check &, const Check &) = default;
};

// The inspector's four checks of the screenshot at `index` in a set of `count`.
[[nodiscard]] QList<Check> checks(const ScreenshotRecord &shot, int index, int count);

// Whether App Store Connect would take the file: a size its type accepts (a type without sizes
// takes any) and no alpha channel.
[[nodiscard]] bool isValid(const ScreenshotRecord &shot);

// Corner radius of a device's thumbnail: tablets, desktops and screens are squarer than phones.
[[nodiscard]] bool hasSquareCorners(const QString &displayType);

} // namespace ScreenshotSets
