#pragma once

#include <QColor>
#include <QStringView>

// Colours written as hex text: "#RRGGBB", or "#RRGGBBAA" with alpha last.
namespace Color {

// Never fails: text without hexadecimal digits gives black (transparent when it is 8 characters long).
[[nodiscard]] QColor hex(QStringView text);
// The same colour with its opacity multiplied by `opacity`.
[[nodiscard]] QColor hex(QStringView text, double opacity);

} // namespace Color
