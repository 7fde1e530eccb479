/*
 * Exposes one stored Theme to QML as read-only colour roles, with the scheme and the palette name
 * as the two writable inputs. A write goes through a setter into a rebuild that replaces the
 * stored Theme, and one shared signal then makes bindings read their getters again. Getters hold
 * no state of their own: they copy a stored role or have the Theme derive it. The constant
 * properties stand outside this cycle and never signal.
 */
#pragma once

#include "Theme.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The theme in force for the window, as the QML singleton `Theme` every view reads. The root view
// sets the colour scheme and the palette's name; the roles follow.
class ThemeProvider : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY themeChanged)
    Q_PROPERTY(QString paletteName READ paletteName WRITE setPaletteName NOTIFY themeChanged)
    Q_PROPERTY(NobiPalette palette READ palette NOTIFY themeChanged)
    Q_PROPERTY(QList<NobiPalette> palettes READ palettes CONSTANT)

    Q_PROPERTY(QColor base READ base NOTIFY themeChanged)
    Q_PROPERTY(QColor glass READ glass NOTIFY themeChanged)
    Q_PROPERTY(QColor pill READ pill NOTIFY themeChanged)
    Q_PROPERTY(QColor field READ field NOTIFY themeChanged)
    Q_PROPERTY(QColor fg READ fg NOTIFY themeChanged)
    Q_PROPERTY(QColor mute READ mute NOTIFY themeChanged)
    Q_PROPERTY(QColor line READ line NOTIFY themeChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY themeChanged)
    Q_PROPERTY(QColor inkBorder READ inkBorder NOTIFY themeChanged)
    Q_PROPERTY(QColor veil READ veil NOTIFY themeChanged)
    Q_PROPERTY(QColor redCard READ redCard NOTIFY themeChanged)
    Q_PROPERTY(QColor greenCard READ greenCard NOTIFY themeChanged)
    Q_PROPERTY(QColor glassStrong READ glassStrong NOTIFY themeChanged)
    Q_PROPERTY(QColor glassBorder READ glassBorder NOTIFY themeChanged)
    Q_PROPERTY(QColor bubble READ bubble NOTIFY themeChanged)
    Q_PROPERTY(QColor dots READ dots NOTIFY themeChanged)
    Q_PROPERTY(QColor danger READ danger NOTIFY themeChanged)
    Q_PROPERTY(QColor success READ success NOTIFY themeChanged)
    Q_PROPERTY(QColor successText READ successText NOTIFY themeChanged)
    Q_PROPERTY(QColor warning READ warning NOTIFY themeChanged)
    Q_PROPERTY(QColor dangerText READ dangerText NOTIFY themeChanged)
    Q_PROPERTY(QColor warningText READ warningText NOTIFY themeChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY themeChanged)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY themeChanged)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY themeChanged)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY themeChanged)
    Q_PROPERTY(QColor accentTile READ accentTile NOTIFY themeChanged)
    Q_PROPERTY(QColor focusRing READ focusRing NOTIFY themeChanged)
    // Face and label colours of the sticker buttons, indexed by `StickerButtonStyle.Kind`.
    Q_PROPERTY(QVariantList stickerFaces READ stickerFaces NOTIFY themeChanged)
    Q_PROPERTY(QVariantList stickerLabels READ stickerLabels NOTIFY themeChanged)

    // The placeholder root view's two colours, until the window shell paints with the roles above.
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor secondaryInk READ secondaryInk CONSTANT)
    // An empty field's hint.
    Q_PROPERTY(QColor placeholder READ placeholder NOTIFY themeChanged)

public:
    // The parent is optional because the QML engine creates a singleton through a constructor it
    // can call without arguments. Until a setter runs, the theme is the light one with the
    // standard palette.
    explicit ThemeProvider(QObject *parent = nullptr);

    // The reference stays bound to the member that a rebuild assigns over, so a held one shows the
    // new colours after a change. Copy it to keep the old ones.
    [[nodiscard]] const Theme &theme() const { return m_theme; }

    [[nodiscard]] bool dark() const { return m_theme.isDark(); }
    // Keeps the palette and its name; setting the scheme already in force emits nothing.
    void setDark(bool dark);
    // The text last set, which need not be the name of the palette in use.
    [[nodiscard]] QString paletteName() const { return m_paletteName; }
    // Any text is kept; a name no palette has gives the standard palette.
    void setPaletteName(const QString &name);
    [[nodiscard]] NobiPalette palette() const { return m_theme.palette; }
    // Declared CONSTANT, so QML does not watch it for changes: the set of palettes has to stay the
    // same while the program runs.
    [[nodiscard]] QList<NobiPalette> palettes() const { return NobiPalette::all(); }

    // Built anew on each read, one entry per Kind: index 0 is Primary and 3 is Danger. Ink's entry
    // depends on the scheme as well as on the roles.
    [[nodiscard]] QVariantList stickerFaces() const;
    // Runs parallel to the faces, so one index gives a matching face and label.
    [[nodiscard]] QVariantList stickerLabels() const;

    [[nodiscard]] QColor base() const { return m_theme.base; }
    [[nodiscard]] QColor glass() const { return m_theme.glass; }
    // White at 0.05 in the dark scheme, so what it looks like depends on what lies under it;
    // opaque in the light one.
    [[nodiscard]] QColor pill() const { return m_theme.pill; }
    [[nodiscard]] QColor field() const { return m_theme.field; }
    [[nodiscard]] QColor fg() const { return m_theme.fg; }
    [[nodiscard]] QColor mute() const { return m_theme.mute; }
    [[nodiscard]] QColor placeholder() const { return m_theme.placeholder; }
    [[nodiscard]] QColor line() const { return m_theme.line; }
    [[nodiscard]] QColor ink() const { return m_theme.ink; }
    [[nodiscard]] QColor inkBorder() const { return m_theme.inkBorder; }
    [[nodiscard]] QColor veil() const { return m_theme.veil; }
    [[nodiscard]] QColor redCard() const { return m_theme.redCard; }
    [[nodiscard]] QColor greenCard() const { return m_theme.greenCard; }
    [[nodiscard]] QColor glassStrong() const { return m_theme.glassStrong; }
    [[nodiscard]] QColor glassBorder() const { return m_theme.glassBorder; }
    [[nodiscard]] QColor bubble() const { return m_theme.bubble; }
    [[nodiscard]] QColor dots() const { return m_theme.dots; }
    // The same in both schemes, as are success, successText and warning; dangerText and
    // warningText differ between them.
    [[nodiscard]] QColor danger() const { return m_theme.danger; }
    [[nodiscard]] QColor success() const { return m_theme.success; }
    [[nodiscard]] QColor successText() const { return m_theme.successText; }
    [[nodiscard]] QColor warning() const { return m_theme.warning; }
    [[nodiscard]] QColor dangerText() const { return m_theme.dangerText; }
    [[nodiscard]] QColor warningText() const { return m_theme.warningText; }
    // This and the next five getters call into the Theme, which works the colour out on each read
    // instead of storing it.
    [[nodiscard]] QColor accent() const { return m_theme.accent(); }
    [[nodiscard]] QColor onAccent() const { return m_theme.onAccent(); }
    [[nodiscard]] QColor accentSoft() const { return m_theme.accentSoft(); }
    // Taken from the palette's belly colour in the dark scheme and from its text colour in the
    // light one.
    [[nodiscard]] QColor accentText() const { return m_theme.accentText(); }
    [[nodiscard]] QColor accentTile() const { return m_theme.accentTile(); }
    // The costliest getter: it may measure contrast against six surfaces per read. It returns
    // either accentText or fg.
    [[nodiscard]] QColor focusRing() const { return m_theme.focusRing(); }

    // Static and independent of the theme, so it stays the same when the scheme changes.
    [[nodiscard]] static QColor background();
    [[nodiscard]] static QColor secondaryInk();

Q_SIGNALS:
    // Shared by all properties that can change, so one switch of scheme re-evaluates bindings even
    // on roles whose colour stayed the same. A new role needs only this signal as its NOTIFY.
    void themeChanged();

private:
    // The only place that replaces the theme after construction. It returns without a signal when
    // both scheme and palette equal the current ones.
    void rebuild(ColorScheme scheme, const NobiPalette &palette);

    // Set before the rebuild, so a handler of the signal already reads the new name. It is kept
    // apart from the palette because an unknown name is stored as given while the palette falls
    // back to the standard one.
    QString m_paletteName;
    // The provider's own copy, so a rebuild leaves the shared fallback theme as it was.
    Theme m_theme;
};
