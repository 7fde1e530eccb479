#pragma once

#include <QFont>
#include <QString>

// The caption typefaces, bundled with the renderer so that a set renders alike on every machine:
// "display" (and any unknown word) Bricolage Grotesque, "rounded" Nunito, "serif" Noto Serif,
// "system" Inter. A weight a family lacks takes its nearest.
namespace ShotFonts {

inline const QString displayFamily = QStringLiteral("Bricolage Grotesque");
inline const QString roundedFamily = QStringLiteral("Nunito");
inline const QString serifFamily = QStringLiteral("Noto Serif");
inline const QString systemFamily = QStringLiteral("Inter");

inline const QString resourceFolder = QStringLiteral(":/velmo/render/fonts");

// Registers the bundled font files the first time it is called; later calls return at once.
void ensureRegistered();

// The family for a font word, compared exactly ("Rounded" is not "rounded").
[[nodiscard]] QString familyFor(const QString &name);

// `size` is in canvas units: text laid out through ShotText is that many pixels tall on a canvas
// drawn at scale 1, whatever the paint device's resolution.
[[nodiscard]] QFont shotFont(const QString &name, double size, QFont::Weight weight);

} // namespace ShotFonts
