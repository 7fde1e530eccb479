#pragma once

#include <QString>

#include <optional>

struct Finding;

// The App Store Connect platform constant of a project's platform name; "IOS" for any other name.
[[nodiscard]] QString ascPlatform(const QString &platformName);
// The App Store category an Xcode category type ("public.app-category.food-and-drink") names, or none.
[[nodiscard]] std::optional<QString> appStoreCategory(const std::optional<QString> &uti);
// Whether the finding is fixed in a listing text the assistant can rewrite.
[[nodiscard]] bool targetsTextField(const Finding &finding);
