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
// The same, registering them the first time as copies kept under `cacheFolder` (see
// registerCopies), or from the resources where that fails.
void ensureRegistered(const QString &cacheFolder);
// Copies the module's font files into a folder under `cacheFolder` where they aren't there yet, and
// adds that folder to fontconfig's application fonts, where Qt's font list finds them. fontconfig
// keeps what it learns of a folder's fonts in its own cache, so a later start reads that instead of
// querying every file again, as registering each file with Qt does. A new build's fonts get a
// folder of their own. Qt forgets fontconfig's application fonts when one of its own is removed.
// False when a copy can't be written or fontconfig takes no folder; nothing is added then.
bool registerCopies(const QString &cacheFolder);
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
