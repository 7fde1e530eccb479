#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class Theme;

// The kinds of sticker button and the colours each takes from the theme.
namespace StickerButtonStyle {
Q_NAMESPACE
QML_ELEMENT

enum Kind { Primary, Secondary, Ink, Danger };
Q_ENUM_NS(Kind)

[[nodiscard]] QColor face(const Theme &theme, Kind kind);
[[nodiscard]] QColor label(const Theme &theme, Kind kind);

} // namespace StickerButtonStyle
