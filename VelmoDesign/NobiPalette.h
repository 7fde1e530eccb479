#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One of the eight named colour sets of the mascot; its body colour is the application's accent.
class NobiPalette
{
    Q_GADGET
    QML_VALUE_TYPE(nobiPalette)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QColor body MEMBER body CONSTANT)
    Q_PROPERTY(QColor shade MEMBER shade CONSTANT)
    Q_PROPERTY(QColor belly MEMBER belly CONSTANT)
    Q_PROPERTY(QColor ring MEMBER ring CONSTANT)
    Q_PROPERTY(QColor beak MEMBER beak CONSTANT)
    Q_PROPERTY(QColor beakDark MEMBER beakDark CONSTANT)
    Q_PROPERTY(QColor tile MEMBER tile CONSTANT)
    Q_PROPERTY(QColor onAccent MEMBER onAccent CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QString beakHex MEMBER beakHex CONSTANT)
    Q_PROPERTY(QColor feet READ feet CONSTANT)

public:
    QString name;
    QColor body;
    QColor shade;
    QColor belly;
    QColor ring;
    QColor beak;
    QColor beakDark;
    QColor tile;
    QColor onAccent;
    QColor text;
    QString beakHex;

    [[nodiscard]] QString id() const { return name; }
    // The feet are yellow for the orange-beaked palettes, else the beak's colour.
    [[nodiscard]] QColor feet() const;

    // The eight palettes in picker order, built once.
    [[nodiscard]] static const QList<NobiPalette> &all();
    // "Sky", the default.
    [[nodiscard]] static const NobiPalette &standard();
    // The palette with exactly this name, else the standard one.
    [[nodiscard]] static const NobiPalette &named(QStringView name);

    bool operator==(const NobiPalette &) const = default;
};

size_t qHash(const NobiPalette &palette, size_t seed = 0);
