#include "NobiPalette.h"

#include "HexColor.h"

#include <QHash>

namespace {

NobiPalette make(const QString &name, QStringView body, QStringView shade, QStringView belly, QStringView ring,
                 QStringView beak, QStringView beakDark, QStringView tile, QStringView onAccent, QStringView text)
{
    return NobiPalette{
        .name = name,
        .body = Color::hex(body),
        .shade = Color::hex(shade),
        .belly = Color::hex(belly),
        .ring = Color::hex(ring),
        .beak = Color::hex(beak),
        .beakDark = Color::hex(beakDark),
        .tile = Color::hex(tile),
        .onAccent = Color::hex(onAccent),
        .text = Color::hex(text),
        .beakHex = beak.toString(),
    };
}

} // namespace

QColor NobiPalette::feet() const
{
    static const QColor yellow = Color::hex(u"#FFD23F"); // read on every frame of the mascot
    return beakHex == u"#FF8A3D" ? yellow : beak;
}

const QList<NobiPalette> &NobiPalette::all()
{
    static const QList<NobiPalette> palettes{
        make(QStringLiteral("Indigo"), u"#4B45E8", u"#322DB8", u"#A9A6FF", u"#FFD23F", u"#FF8A3D", u"#D96A22", u"#EDEBFF", u"#FFFFFF", u"#4B45E8"),
        make(QStringLiteral("Tangerine"), u"#FF7A2F", u"#D9551A", u"#FFD2B0", u"#FFE45C", u"#2F6BFF", u"#1F4FCC", u"#FFF0E4", u"#15142E", u"#C24A12"),
        make(QStringLiteral("Mint"), u"#12B886", u"#0A8F68", u"#B6F2DC", u"#FFFFFF", u"#FF5C8A", u"#D63A68", u"#E3FBF3", u"#15142E", u"#0A7E5C"),
        make(QStringLiteral("Berry"), u"#E0357A", u"#B01F5C", u"#FFB8D2", u"#FFD23F", u"#FFD23F", u"#D9A800", u"#FFE8F1", u"#FFFFFF", u"#B01F5C"),
        make(QStringLiteral("Midnight"), u"#2A2960", u"#18173A", u"#4B4A86", u"#7CF5C8", u"#FF8A3D", u"#D96A22", u"#1A1936", u"#FFFFFF", u"#2A2960"),
        make(QStringLiteral("Sunflower"), u"#FFC21A", u"#E09A00", u"#FFF0B3", u"#4B45E8", u"#FF5A36", u"#D63C1C", u"#FFF8DC", u"#15142E", u"#9A6A00"),
        make(QStringLiteral("Sky"), u"#2F9BFF", u"#1B74D1", u"#BFE2FF", u"#FFD23F", u"#FF6B4A", u"#D9492B", u"#E6F3FF", u"#15142E", u"#1B6FC4"),
        make(QStringLiteral("Graphite"), u"#5B6270", u"#3F4550", u"#C9CED6", u"#FF8A3D", u"#FF8A3D", u"#D96A22", u"#EEF0F3", u"#FFFFFF", u"#4A505C"),
    };
    return palettes;
}

const NobiPalette &NobiPalette::standard()
{
    static const NobiPalette sky = all().at(6);
    return sky;
}

const NobiPalette &NobiPalette::named(QStringView name)
{
    for (const NobiPalette &palette : all()) {
        if (palette.name == name)
            return palette;
    }
    return standard();
}

size_t qHash(const NobiPalette &palette, size_t seed)
{
    return qHashMulti(seed, palette.name, palette.body.rgba(), palette.shade.rgba(), palette.belly.rgba(),
                      palette.ring.rgba(), palette.beak.rgba(), palette.beakDark.rgba(), palette.tile.rgba(),
                      palette.onAccent.rgba(), palette.text.rgba(), palette.beakHex);
}
