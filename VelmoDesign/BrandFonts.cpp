/*
 * Registers the brand fonts with the running application and builds ready-made QFont values from
 * them. display() and mono() call ensureRegistered() before they name a family, and the caption
 * and heading builders get the same by going through them. Registration tries copies in a cache
 * folder when one is given, and otherwise loads the files straight from the resources. One
 * once-flag covers both ways in, so the first call settles it for the whole process.
 */
#include "BrandFonts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSaveFile>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <mutex>

namespace {

const QStringList &fileFilters()
{
    static const QStringList filters{QStringLiteral("BricolageGrotesque*.ttf"), QStringLiteral("JetBrainsMono*.ttf")};
    return filters;
}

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
    const QStringList files = dir.entryList(fileFilters(), QDir::Files, QDir::Name);
    int registered = 0;
    for (const QString &file : files) {
        // addApplicationFont gives an id from 0 up, or -1 when it can't load the file, so only
        // loaded files count.
        if (QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0)
            ++registered;
    }
    return registered;
}

bool registerCopies(const QString &cacheFolder)
{
    const QFileInfoList files = QDir(resourceFolder).entryInfoList(fileFilters(), QDir::Files, QDir::Name);
    if (files.isEmpty())
        return false;
    qint64 newest = 0;
    qint64 total = 0;
    for (const QFileInfo &file : files) {
        newest = std::max(newest, file.lastModified().toSecsSinceEpoch());
        total += file.size();
    }
    // The newest time and the total size, in hexadecimal, name the folder: 255 and 4096 give
    // "fonts-ff-1000". Changed fonts thus land beside the old copies instead of overwriting them.
    const QString folder = cacheFolder + QStringLiteral("/fonts-%1-%2").arg(newest, 0, 16).arg(total, 0, 16);
    for (const QFileInfo &file : files) {
        const QString copy = folder + u'/' + file.fileName();
        // A missing copy has size 0, so it is written too.
        if (QFileInfo(copy).size() == file.size())
            continue;
        QFile in(file.filePath());
        // QSaveFile puts the file in place only on commit(), so an interrupted write leaves no
        // partial copy under the final name.
        QSaveFile out(copy);
        if (!QDir().mkpath(folder) || !in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)
            || out.write(in.readAll()) != file.size() || !out.commit())
            return false;
    }
    return FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8 *>(QFile::encodeName(folder).constData()));
}

void ensureRegistered()
{
    ensureRegistered(QString());
}

void ensureRegistered(const QString &cacheFolder)
{
    // Only the first caller's cache folder counts, so that call must come before anything that
    // builds a display or mono font.
    static std::once_flag once;
    std::call_once(once, [&cacheFolder] {
        // The font database lives with the GUI application; without one there is nothing to register with.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        // Copies are found by Qt's list of the fonts, as long as it wasn't made before they were added.
        if (cacheFolder.isEmpty() || !registerCopies(cacheFolder) || !QFontDatabase::hasFamily(displayFamily))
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
    // The application's own family needs no registration here.
    return sized(QGuiApplication::font().family(), size, weight);
}

QFont monoCapsLabel()
{
    QFont font = mono(11.5, QFont::DemiBold);
    // Absolute spacing is in pixels, so it doesn't grow with the size.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    font.setCapitalization(QFont::AllUppercase);
    return font;
}

double headingTracking(double size, double trackingFactor)
{
    // A size of 40 with a factor of -0.02 gives -0.8 pixels between letters.
    return size * trackingFactor;
}

QFont displayHeading(double size, double trackingFactor)
{
    QFont font = display(size, QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, headingTracking(size, trackingFactor));
    return font;
}

} // namespace BrandFonts
