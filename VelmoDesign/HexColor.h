#pragma once

#include <QColor>
#include <QStringView>

// Colours written as hex text: "#RRGGBB", or "#RRGGBBAA" with alpha last.
namespace Color {

// Never fails: text without hexadecimal digits gives black (transparent when it is 8 characters long).
[[nodiscard]] QColor hex(QStringView text);
// The same colour with its opacity multiplied by `opacity`.
[[nodiscard]] QColor hex(QStringView text, double opacity);

// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white), as the
// accessibility guidelines measure it.
[[nodiscard]] double contrast(const QColor &a, const QColor &b);

} // namespace Color
