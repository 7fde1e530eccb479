/*
 * Passes each call from QML on to the BrandFonts functions, keeping no state of its own.
 */
#include "BrandFontsQml.h"

#include "BrandFonts.h"

BrandFontsQml::BrandFontsQml(QObject *parent) : QObject(parent)
{
    // The family properties hand out bare names, so a view that sets a font by name alone relies
    // on the registration done here.
    BrandFonts::ensureRegistered();
}

QString BrandFontsQml::displayFamily()
{
    return BrandFonts::displayFamily;
}

QString BrandFontsQml::monoFamily()
{
    return BrandFonts::monoFamily;
}

QFont BrandFontsQml::monoCapsLabel()
{
    return BrandFonts::monoCapsLabel();
}

QFont BrandFontsQml::display(double size, int weight)
{
    // QML passes the weight as a plain number.
    return BrandFonts::display(size, QFont::Weight(weight));
}

QFont BrandFontsQml::mono(double size, int weight)
{
    return BrandFonts::mono(size, QFont::Weight(weight));
}

QFont BrandFontsQml::text(double size, int weight)
{
    return BrandFonts::text(size, QFont::Weight(weight));
}

QFont BrandFontsQml::displayHeading(double size, double trackingFactor)
{
    return BrandFonts::displayHeading(size, trackingFactor);
}
