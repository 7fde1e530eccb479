/*
 * Declares the object through which QML gets the brand fonts. What never changes is a constant
 * property, which bindings read without a change signal; fonts that depend on a size are functions
 * to call.
 */
#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The brand font builders for views, as the QML singleton `BrandFonts`.
class BrandFontsQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(BrandFonts)
    QML_SINGLETON
    Q_PROPERTY(QString displayFamily READ displayFamily CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
    Q_PROPERTY(QFont monoCapsLabel READ monoCapsLabel CONSTANT)

public:
    explicit BrandFontsQml(QObject *parent = nullptr);

    [[nodiscard]] static QString displayFamily();
    [[nodiscard]] static QString monoFamily();
    [[nodiscard]] static QFont monoCapsLabel();

    // The weight is on QFont::Weight's scale, where 400 is normal and 700 is bold.
    Q_INVOKABLE [[nodiscard]] static QFont display(double size, int weight);
    Q_INVOKABLE [[nodiscard]] static QFont mono(double size, int weight);
    Q_INVOKABLE [[nodiscard]] static QFont text(double size, int weight);
    Q_INVOKABLE [[nodiscard]] static QFont displayHeading(double size, double trackingFactor);
};
