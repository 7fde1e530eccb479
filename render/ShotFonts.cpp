#include "ShotFonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

#include <mutex>

namespace ShotFonts {

void ensureRegistered()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The font database lives with the GUI application; without one there is nothing to register with.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        const QDir dir(resourceFolder);
        for (const QString &file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
            QFontDatabase::addApplicationFont(dir.filePath(file));
    });
}

QString familyFor(const QString &name)
{
    if (name == QLatin1String("rounded"))
        return roundedFamily;
    if (name == QLatin1String("serif"))
        return serifFamily;
    if (name == QLatin1String("system"))
        return systemFamily;
    return displayFamily;
}

QFont shotFont(const QString &name, double size, QFont::Weight weight)
{
    ensureRegistered();
    QFont font(familyFor(name));
    // ShotText lays text out against a 96-dpi reference, where a point is 4/3 of a pixel.
    font.setPointSizeF(std::max(size, 0.01) * 72.0 / 96.0);
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace ShotFonts
