#include "BrandFonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

#include <mutex>

namespace {

QFont sized(const QString &family, double size, QFont::Weight weight)
{
    QFont font(family);
    // QFont's pixel sizes are whole numbers; 11.5 design points stay exact as 8.625 Qt points at 96 dpi.
    font.setPointSizeF(size * 72.0 / 96.0);
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

namespace BrandFonts {

int registerFolder(const QString &folder)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("BricolageGrotesque*.ttf"), QStringLiteral("JetBrainsMono*.ttf")},
                                            QDir::Files, QDir::Name);
    int registered = 0;
    for (const QString &file : files) {
        if (QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0)
            ++registered;
    }
    return registered;
}

void ensureRegistered()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The font database lives with the GUI application; without one there is nothing to register with.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            registerFolder(resourceFolder);
    });
}

QFont display(double size, QFont::Weight weight)
{
    ensureRegistered();
    return sized(displayFamily, size, weight);
}

QFont mono(double size, QFont::Weight weight)
{
    ensureRegistered();
    QFont font = sized(monoFamily, size, weight);
    font.setStyleHint(QFont::Monospace);
    return font;
}

QFont text(double size, QFont::Weight weight)
{
    return sized(QGuiApplication::font().family(), size, weight);
}

QFont monoCapsLabel()
{
    QFont font = mono(11.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    font.setCapitalization(QFont::AllUppercase);
    return font;
}

double headingTracking(double size, double trackingFactor)
{
    return size * trackingFactor;
}

QFont displayHeading(double size, double trackingFactor)
{
    QFont font = display(size, QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, headingTracking(size, trackingFactor));
    return font;
}

} // namespace BrandFonts
