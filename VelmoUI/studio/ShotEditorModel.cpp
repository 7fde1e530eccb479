/*
 * Edits the flow's chosen direction, for the whole set or for one selected shot, and renders the
 * shots as thumbnails. Most style getters go through read() and their setters through write(),
 * which changes the direction inside the flow's editChosen(). The direction itself lives in the
 * flow and is fetched afresh at each access; this class keeps only the thumbnails and a revision
 * number. changed() renews both when the flow reports new rounds, captures, platform or mascot.
 */
#include "studio/ShotEditorModel.h"

#include "app/AppModel.h"

#include "HexColor.h"
#include "ShotComposition.h"
#include "ShotFonts.h"

#include <QPainter>

#include <cmath>

namespace {

const QString white = QStringLiteral("#FFFFFF");
// A key of the frame menu that stands for a switched-off frame, not for a colour: frame() gives it
// when deviceFrame is false, and setFrame() turns it back into that false.
const QString frameOff = QStringLiteral("none");

ShotOption option(const QString &key, const QString &label)
{
    return ShotOption{.key = key, .label = label};
}

// Appends blank captions until the index is valid: with 2 captions and index 4 it adds three,
// which makes 5. Captions already there aren't touched.
void pad(ShotDirection &direction, qsizetype index)
{
    while (direction.captions.size() <= index)
        direction.captions.append(ShotDirection::Caption{});
}

} // namespace

ShotEditorModel::ShotEditorModel(QObject *parent) : QObject(parent) {}

// Gives "#RRGGBB" and leaves out alpha. Each channel is rounded, not cut: 0.5 * 255 is 127.5,
// which becomes 128, written 80. An invalid colour counts as white, so the result is always a full
// colour text.
QString ShotEditorModel::hexString(const QColor &colour)
{
    QColor rgb = colour.isValid() ? colour.toRgb() : QColor();
    if (!rgb.isValid())
        rgb = QColor(Qt::white);
    const auto channel = [](float value) { return int(std::lround(double(value) * 255.0)); };
    return QString::asprintf("#%02X%02X%02X", channel(rgb.redF()), channel(rgb.greenF()), channel(rgb.blueF()));
}

// Shared by the caption table and the mascot menu. A negative index is ignored, and one past the
// end first grows the list through pad(), so a shot without a caption can be edited. An unknown
// field name changes no text.
void ShotEditorModel::setCaptionField(ShotDirection &direction, qsizetype index, const QString &field,
                                      const QString &value)
{
    if (index < 0)
        return;
    pad(direction, index);
    ShotDirection::Caption &caption = direction.captions[index];
    if (field == QLatin1String("headline"))
        caption.headline = value;
    else if (field == QLatin1String("subline"))
        caption.subline = value;
    else if (field == QLatin1String("highlight"))
        caption.highlight = value;
    else if (field == QLatin1String("badge"))
        caption.badge = value;
    else if (field == QLatin1String("mascot"))
        caption.mascot = value;
}

void ShotEditorModel::setFlow(CreateWithNobiFlowModel *flow)
{
    if (m_flow == flow)
        return;
    if (m_flow)
        disconnect(m_flow, nullptr, this, nullptr);
    m_flow = flow;
    if (flow) {
        for (auto signal : {&CreateWithNobiFlowModel::roundsChanged, &CreateWithNobiFlowModel::capturesChanged,
                            &CreateWithNobiFlowModel::platformChanged, &CreateWithNobiFlowModel::mascotChanged})
            connect(flow, signal, this, &ShotEditorModel::changed);
        // Another selection draws the same pictures.
        connect(flow, &CreateWithNobiFlowModel::selectedShotChanged, this, &ShotEditorModel::editorChanged);
        // mascotChanged is connected twice: to changed(), because the mascot is drawn into the
        // thumbnails, and here, because mascotImage() gives another picture. The references aren't
        // drawn into thumbnails, so their change leaves the cache alone.
        connect(flow, &CreateWithNobiFlowModel::mascotChanged, this, &ShotEditorModel::picturesChanged);
        connect(flow, &CreateWithNobiFlowModel::referencesChanged, this, &ShotEditorModel::picturesChanged);
    }
    Q_EMIT flowChanged();
    changed();
    Q_EMIT picturesChanged();
}

// The cache is emptied before the signal, so a reader that answers it with shotImage() gets a new
// drawing. A new selection emits editorChanged directly instead, and so keeps both the thumbnails
// and the revision.
void ShotEditorModel::changed()
{
    m_thumbnails.clear();
    ++m_revision;
    Q_EMIT editorChanged();
}

bool ShotEditorModel::hasDirection() const
{
    return m_flow && m_flow->direction().has_value();
}

// The count comes from the captures, not from the captions. The caption list can be shorter, which
// is why code that takes a shot's caption tests the index or calls pad() first.
int ShotEditorModel::shotCount() const
{
    return m_flow ? m_flow->captureCount() : 0;
}

std::optional<int> ShotEditorModel::shot() const
{
    return m_flow ? m_flow->selectedShot() : std::nullopt;
}

// -1 stands for no single shot, which means that edits go to the whole set. setSelectedShot()
// turns each negative number back into an empty optional.
int ShotEditorModel::selectedShot() const
{
    return shot().value_or(-1);
}

void ShotEditorModel::setSelectedShot(int shot)
{
    if (m_flow)
        m_flow->setSelectedShot(shot < 0 ? std::nullopt : std::optional<int>(shot));
}

void ShotEditorModel::toggleSelectedShot(int shot)
{
    if (m_flow)
        m_flow->toggleSelectedShot(shot);
}

QString ShotEditorModel::singular() const
{
    return CreateWithNobiFlowModel::singularNoun(m_flow ? m_flow->device() : DeviceFamily::iPhone);
}

std::optional<ShotDirection> ShotEditorModel::original() const
{
    if (!m_flow)
        return std::nullopt;
    // Looks up the chosen direction in the generated round, to compare with or go back to. value()
    // gives an empty list for an unknown round, and the range test below then turns that into no
    // original.
    const QList<ShotDirection> round = m_flow->generated().value(m_flow->round());
    if (m_flow->chosen() < 0 || m_flow->chosen() >= round.size())
        return std::nullopt;
    return round.at(m_flow->chosen());
}

// Without a selected shot this gives the set's value; with one it gives the value that resolved()
// works out for that shot. The fallback is used only when there is no flow or no direction.
// Passing the field as a member pointer lets one template serve strings and booleans alike.
template <typename T>
T ShotEditorModel::read(T ShotDirection::*field, const T &fallback) const
{
    const std::optional<ShotDirection> direction = m_flow ? m_flow->direction() : std::nullopt;
    if (!direction)
        return fallback;
    const std::optional<int> selected = shot();
    if (!selected)
        return (*direction).*field;
    return direction->resolved(*selected).*field;
}

// The two member pointers must name the same property, once in the direction and once as a shot's
// own optional value. For all shots, the set's value changes and each shot's own value of that
// property is dropped, or it would hide the new one: choosing a serif font for all clears a shot's
// own font but leaves its own layout. For one shot, only its own value is set.
template <typename T>
void ShotEditorModel::write(T ShotDirection::*field, std::optional<T> ShotStyle::*own, const T &value)
{
    if (!m_flow)
        return;
    const std::optional<int> selected = shot();
    m_flow->editChosen([&](ShotDirection &direction) {
        if (!selected) {
            direction.*field = value;
            for (ShotDirection::Caption &caption : direction.captions)
                (caption.style.*own).reset();
            return;
        }
        // The selected shot may lie past the last caption, and the style sits inside the caption,
        // so the caption must exist first.
        pad(direction, *selected);
        direction.captions[*selected].style.*own = value;
    });
}

// --- strip -----------------------------------------------------------------------------------------

QSize ShotEditorModel::thumbnailSize() const
{
    // Thumbnails are 320 high and take the target's proportions: 1320×2868 gives 147.28, rounded
    // to 147. The fixed size for a missing or empty target also avoids a division by zero.
    const ScreenshotTarget target = m_flow ? m_flow->size() : ScreenshotTarget{};
    if (target.width <= 0 || target.height <= 0)
        return {147, 320};
    return {int(std::lround(320.0 * target.width / target.height)), 320};
}

int ShotEditorModel::stripSpacing() const
{
    const std::optional<ShotDirection> direction = m_flow ? m_flow->direction() : std::nullopt;
    // A poster or panorama reads as one picture across the strip, so its shots stand 2 apart
    // instead of 10. The set's own values count here, not those of the selected shot.
    const bool onePicture = direction && (direction->layout == QLatin1String("poster") ||
                                          direction->backgroundStyle == QLatin1String("panorama"));
    return onePicture ? 2 : 10;
}

QStringList ShotEditorModel::stripLabels() const
{
    QStringList labels;
    const std::optional<ShotDirection> direction = m_flow ? m_flow->direction() : std::nullopt;
    const int count = shotCount();
    for (int i = 0; i < count; ++i) {
        QString label = QString::number(i + 1);
        const auto pair = direction ? direction->spanLayout(i, count) : std::nullopt;
        // Marks the second shot of a pair. As i counts from 0, it is also the number shown on the
        // shot before: i = 2 gives "3 · pairs with 2". The pairing comes first, so such a shot
        // isn't also marked for its own style.
        if (pair && !pair->second)
            label += QStringLiteral(" \u00B7 pairs with ") + QString::number(i);
        else if (direction && i < direction->captions.size() && direction->captions.at(i).style != ShotStyle{})
            label += QStringLiteral(" \u00B7 own style");
        labels.append(label);
    }
    return labels;
}

QImage ShotEditorModel::shotImage(int index)
{
    const std::optional<ShotDirection> direction = m_flow ? m_flow->direction() : std::nullopt;
    if (!direction || index < 0 || index >= shotCount())
        return {};
    // After changed() the list is empty, so it is sized again with null images. Each is drawn only
    // when first asked for, and a null entry means not drawn yet.
    if (m_thumbnails.size() != shotCount())
        m_thumbnails = QList<QImage>(shotCount());
    QImage &cached = m_thumbnails[index];
    if (cached.isNull()) {
        // The fonts have to be registered before the composition that sets text in them is built.
        ShotFonts::ensureRegistered();
        const QSizeF size(thumbnailSize());
        const ShotComposition composition(*direction, m_flow->captures(), index, size,
                                          m_flow->mascot().value_or(QImage()));
        // Drawn at twice the size so that it stays sharp on a double-density screen.
        QImage image((size * 2).toSize(), QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled first in case the composition leaves
        // some uncovered.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // The composition is laid out in thumbnail units, say 147×320, while the image has 294×640
        // pixels, and this scale maps one to the other.
        painter.scale(2, 2);
        composition.paint(painter);
        // Ending the painter first lets the cache share the image's pixels; a QImage copied while
        // it is being painted on is copied in full.
        painter.end();
        cached = image;
    }
    return cached;
}

// --- tweak panel -----------------------------------------------------------------------------------

QList<ShotOption> ShotEditorModel::shotChoices() const
{
    // The keys match selectedShot(): "-1" is the whole set and the others count from 0, while the
    // labels count from 1, so key "0" reads "Shot 1".
    QList<ShotOption> choices{option(QStringLiteral("-1"), QStringLiteral("All shots"))};
    for (int i = 0; i < shotCount(); ++i)
        choices.append(option(QString::number(i), QStringLiteral("Shot ") + QString::number(i + 1)));
    return choices;
}

// An empty title means there is nothing to reset: no shot is selected, a direction is missing, or
// the shot's caption, its style included, equals Nobi's.
QString ShotEditorModel::resetShotTitle() const
{
    const std::optional<int> selected = shot();
    const std::optional<ShotDirection> direction = m_flow ? m_flow->direction() : std::nullopt;
    const std::optional<ShotDirection> nobi = original();
    if (!selected || !direction || !nobi)
        return {};
    // A missing caption equals only another missing one. If Nobi wrote 3 captions and an edit
    // padded the list to 5, the fourth shot has a blank caption against none, so a reset is
    // offered for it.
    const auto captionAt = [&](const ShotDirection &d) -> std::optional<ShotDirection::Caption> {
        if (*selected < d.captions.size())
            return d.captions.at(*selected);
        return std::nullopt;
    };
    if (captionAt(*direction) == captionAt(*nobi))
        return {};
    return QStringLiteral("Reset shot ") + QString::number(*selected + 1) + QStringLiteral(" to Nobi's");
}

// Compares the whole directions, so the answer doesn't depend on which shot is selected.
bool ShotEditorModel::canRestore() const
{
    const std::optional<ShotDirection> direction = m_flow ? m_flow->direction() : std::nullopt;
    const std::optional<ShotDirection> nobi = original();
    return direction && nobi && *direction != *nobi;
}

void ShotEditorModel::resetShot()
{
    const std::optional<int> selected = shot();
    const std::optional<ShotDirection> nobi = original();
    if (!selected || !nobi)
        return;
    const int i = *selected;
    m_flow->editChosen([&](ShotDirection &direction) {
        // With no caption in the edited direction the shot has no words or style to take back.
        if (i >= direction.captions.size())
            return;
        if (i < nobi->captions.size()) {
            direction.captions[i] = nobi->captions.at(i);
            return;
        }
        // Nobi wrote nothing for this shot: it goes back to no words and no style of its own, and
        // the blank captions past Nobi's go too, so that an untouched rest matches Nobi's again.
        direction.captions[i] = ShotDirection::Caption{};
        // Only blanks at the end are removed. With 3 captions from Nobi and 5 here, resetting
        // index 3 removes nothing while index 4 has words; resetting index 4 as well then removes
        // both.
        while (direction.captions.size() > nobi->captions.size() && direction.captions.last() == ShotDirection::Caption{})
            direction.captions.removeLast();
    });
}

void ShotEditorModel::restoreOriginal()
{
    // Without a flow original() is empty, so m_flow needs no test of its own. The whole direction
    // is replaced, with the captions and own styles of all shots.
    if (const std::optional<ShotDirection> nobi = original())
        m_flow->editChosen([&](ShotDirection &direction) { direction = *nobi; });
}

void ShotEditorModel::shuffleDecor()
{
    // The seed belongs to the direction, so this acts on the whole set even when one shot is
    // selected. The kind of decor stays as chosen.
    if (m_flow)
        m_flow->editChosen([](ShotDirection &direction) { direction.decorSeed = ShotDirection::newDecorSeed(); });
}

QList<ShotOption> ShotEditorModel::layoutOptions() const
{
    const QString noun = singular();
    const QString capitalised = noun.left(1).toUpper() + noun.mid(1);
    QList<ShotOption> options{
        option(QStringLiteral("hero_bleed"), capitalised + QStringLiteral(" bleeds off edge")),
        option(QStringLiteral("tilted"), QStringLiteral("Tilted")),
        option(QStringLiteral("zoom"), QStringLiteral("Zoomed UI")),
        option(QStringLiteral("big_type"), QStringLiteral("Big type")),
        option(QStringLiteral("classic"), QStringLiteral("Whole ") + noun),
    };
    const std::optional<int> selected = shot();
    if (selected) {
        // Both layouts reach into the next shot, so the last one can't have them: of 5 shots,
        // index 3 is offered them and index 4 isn't.
        if (*selected + 1 < shotCount()) {
            options.append(option(QStringLiteral("span"), QStringLiteral("One ") + noun +
                                                              QStringLiteral(" split with next shot")));
            // shot() gives a value only when there is a flow, so m_flow can be used here without a
            // test.
            const QString plural = CreateWithNobiFlowModel::pluralNoun(m_flow->device());
            options.append(option(QStringLiteral("spread"), QStringLiteral("Spread: two ") + plural +
                                                                QStringLiteral(" + message across next shot")));
        }
    } else if (shotCount() >= 2) {
        // The poster covers the whole set, so it is offered only while no single shot is selected,
        // and only from two shots on.
        options.append(option(QStringLiteral("poster"), QStringLiteral("Poster: one design across all shots")));
    }
    return options;
}

// stripSpacing() compares with the key "panorama", and with "poster" from layoutOptions(), so a
// renamed key must be changed there too.
QList<ShotOption> ShotEditorModel::backgroundOptions()
{
    return {option(QStringLiteral("solid"), QStringLiteral("Solid")),
            option(QStringLiteral("gradient"), QStringLiteral("Gradient")),
            option(QStringLiteral("panorama"), QStringLiteral("Panorama"))};
}

QList<ShotOption> ShotEditorModel::fontOptions()
{
    return {option(QStringLiteral("display"), QStringLiteral("Grotesque")),
            option(QStringLiteral("rounded"), QStringLiteral("Rounded")),
            option(QStringLiteral("serif"), QStringLiteral("Serif")),
            option(QStringLiteral("system"), QStringLiteral("SF Pro"))};
}

QList<ShotOption> ShotEditorModel::decorOptions()
{
    QList<ShotOption> options;
    // The label is the key with its first letter raised, "blobs" to "Blobs", so a key added here
    // must also read well as a label.
    for (const char *key : {"none", "blobs", "rings", "sparkles", "dots", "waves", "stripes", "grid"}) {
        const QString text = QString::fromLatin1(key);
        options.append(option(text, text.left(1).toUpper() + text.mid(1)));
    }
    return options;
}

// The keys are the same for each device and only two labels differ: "titanium" reads "Titanium"
// for iPhone and "Silver" otherwise. Without a flow the iPhone labels are used.
QList<ShotOption> ShotEditorModel::frameOptions() const
{
    const bool phone = !m_flow || m_flow->device() == DeviceFamily::iPhone;
    return {option(QStringLiteral("black"), phone ? QStringLiteral("Black") : QStringLiteral("Space Black")),
            option(QStringLiteral("titanium"), phone ? QStringLiteral("Titanium") : QStringLiteral("Silver")),
            option(QStringLiteral("white"), QStringLiteral("White")),
            option(frameOff, QStringLiteral("No frame"))};
}

QList<ShotOption> ShotEditorModel::mascotOptions() const
{
    const QString noun = singular();
    // The empty key is the value of a caption without a mascot, so choosing None clears the
    // position.
    return {option(QString(), QStringLiteral("None")),
            option(QStringLiteral("left"), QStringLiteral("Left of ") + noun),
            option(QStringLiteral("right"), QStringLiteral("Right of ") + noun),
            option(QStringLiteral("peek"), QStringLiteral("Peeking over")),
            option(QStringLiteral("hero"), QStringLiteral("Hero (instead of ") + noun + QStringLiteral(")"))};
}

QString ShotEditorModel::layout() const
{
    return read(&ShotDirection::layout, QStringLiteral("hero_bleed"));
}

void ShotEditorModel::setLayout(const QString &key)
{
    write(&ShotDirection::layout, &ShotStyle::layout, key);
}

QString ShotEditorModel::backgroundStyle() const
{
    return read(&ShotDirection::backgroundStyle, QStringLiteral("solid"));
}

void ShotEditorModel::setBackgroundStyle(const QString &key)
{
    write(&ShotDirection::backgroundStyle, &ShotStyle::backgroundStyle, key);
}

QString ShotEditorModel::font() const
{
    return read(&ShotDirection::font, QStringLiteral("display"));
}

void ShotEditorModel::setFont(const QString &key)
{
    write(&ShotDirection::font, &ShotStyle::font, key);
}

QString ShotEditorModel::decor() const
{
    return read(&ShotDirection::decor, QStringLiteral("none"));
}

void ShotEditorModel::setDecor(const QString &key)
{
    write(&ShotDirection::decor, &ShotStyle::decor, key);
}

// Joins two properties into one menu key: the switched-off frame wins, and the colour counts only
// while the frame is on.
QString ShotEditorModel::frame() const
{
    if (!read(&ShotDirection::deviceFrame, true))
        return frameOff;
    return read(&ShotDirection::frameColor, QStringLiteral("black"));
}

void ShotEditorModel::setFrame(const QString &key)
{
    // "No frame" keeps the colour, so a colour picked later brings the same frame back.
    if (key == frameOff) {
        write(&ShotDirection::deviceFrame, &ShotStyle::deviceFrame, false);
        return;
    }
    // A colour also turns the frame on, which undoes an earlier "No frame". The choice spans two
    // properties, so it makes two edits.
    write(&ShotDirection::deviceFrame, &ShotStyle::deviceFrame, true);
    write(&ShotDirection::frameColor, &ShotStyle::frameColor, key);
}

bool ShotEditorModel::uppercase() const
{
    return read(&ShotDirection::uppercase, false);
}

void ShotEditorModel::setUppercase(bool on)
{
    write(&ShotDirection::uppercase, &ShotStyle::uppercase, on);
}

// The four colours share one pattern. The text getter gives the stored string, or white without a
// direction; the colour getter parses that text; the setter stores "#RRGGBB" made by hexString().
QString ShotEditorModel::baseText() const
{
    return read(&ShotDirection::background, white);
}

QColor ShotEditorModel::baseColour() const
{
    return Color::hex(baseText());
}

void ShotEditorModel::setBaseColour(const QColor &colour)
{
    write(&ShotDirection::background, &ShotStyle::background, hexString(colour));
}

QString ShotEditorModel::blendText() const
{
    return read(&ShotDirection::background2, white);
}

QColor ShotEditorModel::blendColour() const
{
    return Color::hex(blendText());
}

void ShotEditorModel::setBlendColour(const QColor &colour)
{
    write(&ShotDirection::background2, &ShotStyle::background2, hexString(colour));
}

QString ShotEditorModel::accentText() const
{
    return read(&ShotDirection::accent, white);
}

QColor ShotEditorModel::accentColour() const
{
    return Color::hex(accentText());
}

void ShotEditorModel::setAccentColour(const QColor &colour)
{
    write(&ShotDirection::accent, &ShotStyle::accent, hexString(colour));
}

QString ShotEditorModel::textText() const
{
    return read(&ShotDirection::textColor, white);
}

QColor ShotEditorModel::textColour() const
{
    return Color::hex(textText());
}

void ShotEditorModel::setTextColour(const QColor &colour)
{
    write(&ShotDirection::textColor, &ShotStyle::textColor, hexString(colour));
}

bool ShotEditorModel::hasMascot() const
{
    return m_flow && m_flow->mascot().has_value();
}

QString ShotEditorModel::mascotPosition() const
{
    const std::optional<ShotDirection> direction = m_flow ? m_flow->direction() : std::nullopt;
    if (!direction)
        return {};
    const std::optional<int> selected = shot();
    if (selected && *selected < direction->captions.size())
        return direction->captions.at(*selected).mascot;
    // For all shots the first position found stands for the set: captions with "", "left" and
    // "right" give "left".
    for (const ShotDirection::Caption &caption : direction->captions) {
        if (!caption.mascot.isEmpty())
            return caption.mascot;
    }
    return {};
}

// The position is a field of the caption and has no value for the whole set, so write() can't
// serve here. One shot goes through setCaptionField(), which adds its caption if needed; all shots
// means each caption already there.
void ShotEditorModel::setMascotPosition(const QString &key)
{
    if (!m_flow)
        return;
    const std::optional<int> selected = shot();
    m_flow->editChosen([&](ShotDirection &direction) {
        if (selected) {
            setCaptionField(direction, *selected, QStringLiteral("mascot"), key);
            return;
        }
        if (direction.captions.isEmpty())
            return;
        // The hero takes the device's place on the first shot only.
        const QString later = key == QLatin1String("hero") ? QString() : key;
        // With 3 captions, "hero" gives "hero", "" and "", while "left" gives "left" three times.
        for (qsizetype i = 0; i < direction.captions.size(); ++i)
            direction.captions[i].mascot = i == 0 ? key : later;
    });
}

// --- caption table ---------------------------------------------------------------------------------

QString ShotEditorModel::captionText(int index, const QString &field) const
{
    const std::optional<ShotDirection> direction = m_flow ? m_flow->direction() : std::nullopt;
    // A valid shot can still have no caption, so an index past the list gives empty text, as an
    // unknown field does.
    if (!direction || index < 0 || index >= direction->captions.size())
        return {};
    const ShotDirection::Caption &caption = direction->captions.at(index);
    if (field == QLatin1String("headline"))
        return caption.headline;
    if (field == QLatin1String("subline"))
        return caption.subline;
    if (field == QLatin1String("highlight"))
        return caption.highlight;
    if (field == QLatin1String("badge"))
        return caption.badge;
    if (field == QLatin1String("mascot"))
        return caption.mascot;
    return {};
}

// Unlike captionText(), this grows the list when the index lies past its end, because
// setCaptionField() pads it.
void ShotEditorModel::setCaptionText(int index, const QString &field, const QString &text)
{
    if (m_flow)
        m_flow->editChosen([&](ShotDirection &direction) { setCaptionField(direction, index, field, text); });
}

// --- mascot and examples ---------------------------------------------------------------------------

QImage ShotEditorModel::mascotImage() const
{
    return m_flow ? m_flow->mascot().value_or(QImage()) : QImage();
}

int ShotEditorModel::referenceCount() const
{
    return m_flow ? int(m_flow->references().size()) : 0;
}

// value() gives a null image for an index outside the list, which referenceWidth() relies on.
QImage ShotEditorModel::referenceImage(int index) const
{
    return m_flow ? m_flow->references().value(index) : QImage();
}

// Keeps the picture's proportions: 1200×800 at height 100 gives 150. A null image has height 0 and
// gets a square place, which also avoids dividing by zero.
int ShotEditorModel::referenceWidth(int index, int height) const
{
    const QImage image = referenceImage(index);
    if (image.height() <= 0)
        return height;
    return int(std::lround(double(height) * image.width() / image.height()));
}

// An empty title means that the limit is reached and no more examples can be offered.
QString ShotEditorModel::addExamplesTitle() const
{
    const int count = referenceCount();
    if (count >= CreateWithNobiFlowModel::maxReferences)
        return {};
    return count == 0 ? QStringLiteral("Add examples\u2026") : QStringLiteral("Add more\u2026");
}

// addMascot() and addExamples() start the same import in the flow, and only the target tells them
// apart.
void ShotEditorModel::addMascot()
{
    if (m_flow)
        m_flow->startImport(CreateWithNobiFlowModel::ImportTarget::mascot);
}

void ShotEditorModel::removeMascot()
{
    if (m_flow)
        m_flow->removeMascot();
}

void ShotEditorModel::addExamples()
{
    if (m_flow)
        m_flow->startImport(CreateWithNobiFlowModel::ImportTarget::references);
}

void ShotEditorModel::removeReference(int index)
{
    if (m_flow)
        m_flow->removeReference(index);
}
