#pragma once

#include <QFont>
#include <QString>

// The two brand families, carried as resources of the design module and registered once per process.
namespace BrandFonts {

inline const QString displayFamily = QStringLiteral("Bricolage Grotesque");
inline const QString monoFamily = QStringLiteral("JetBrains Mono");

// Where the module's font files lie inside its resources.
inline const QString resourceFolder = QStringLiteral(":/qt/qml/Velmo/Design/Fonts");

// Registers the module's fonts the first time it is called; later calls return at once. Any thread.
void ensureRegistered();
// Registers every font file of both families found in `folder`; a missing folder or file is skipped
// silently. Returns how many files the font database took.
int registerFolder(const QString &folder);

// Sizes are in points of the design (logical pixels): they do not follow the desktop's text scale.
[[nodiscard]] QFont display(double size, QFont::Weight weight);
[[nodiscard]] QFont mono(double size, QFont::Weight weight);
[[nodiscard]] QFont text(double size, QFont::Weight weight);

// Small monospaced capital captions: mono 11.5, semibold, tracking 1.4, upper case.
[[nodiscard]] QFont monoCapsLabel();
// Display headings: heavy, with letter tracking of `trackingFactor` times the size.
[[nodiscard]] QFont displayHeading(double size, double trackingFactor);
[[nodiscard]] double headingTracking(double size, double trackingFactor);

} // namespace BrandFonts
