#include "ShotDirection.h"

#include <QJsonArray>
#include <QRandomGenerator>

using StoredJSON::Reader;

NobiJSON::Decoded<ShotStyle> ShotStyle::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("style"));
    ShotStyle s;
    s.layout = r.optionalText(QStringLiteral("layout"));
    s.backgroundStyle = r.optionalText(QStringLiteral("background_style"));
    s.background = r.optionalText(QStringLiteral("background"));
    s.background2 = r.optionalText(QStringLiteral("background2"));
    s.accent = r.optionalText(QStringLiteral("accent"));
    s.textColor = r.optionalText(QStringLiteral("text_color"));
    s.font = r.optionalText(QStringLiteral("font"));
    s.decor = r.optionalText(QStringLiteral("decor"));
    s.frameColor = r.optionalText(QStringLiteral("frame_color"));
    s.deviceFrame = r.optionalBoolean(QStringLiteral("device_frame"));
    s.uppercase = r.optionalBoolean(QStringLiteral("uppercase"));
    return r.finish(std::move(s));
}

QJsonObject ShotStyle::toJson() const
{
    StoredJSON::Writer w;
    w.optionalText(QStringLiteral("layout"), layout)
        .optionalText(QStringLiteral("background_style"), backgroundStyle)
        .optionalText(QStringLiteral("background"), background)
        .optionalText(QStringLiteral("background2"), background2)
        .optionalText(QStringLiteral("accent"), accent)
        .optionalText(QStringLiteral("text_color"), textColor)
        .optionalText(QStringLiteral("font"), font)
        .optionalText(QStringLiteral("decor"), decor)
        .optionalText(QStringLiteral("frame_color"), frameColor)
        .optionalBoolean(QStringLiteral("device_frame"), deviceFrame)
        .optionalBoolean(QStringLiteral("uppercase"), uppercase);
    return w.object();
}

NobiJSON::Decoded<ShotDirection::Caption> ShotDirection::Caption::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("captions"));
    Caption c;
    c.headline = r.text(QStringLiteral("headline"));
    c.subline = r.optionalText(QStringLiteral("subline")).value_or(QString());
    c.highlight = r.optionalText(QStringLiteral("highlight")).value_or(QString());
    c.badge = r.optionalText(QStringLiteral("badge")).value_or(QString());
    c.mascot = r.optionalText(QStringLiteral("mascot")).value_or(QString());
    c.style = NobiJSON::optionalObject<ShotStyle>(r, QStringLiteral("style")).value_or(ShotStyle());
    if (const auto layout = r.optionalText(QStringLiteral("layout")); layout && !layout->isEmpty())
        c.style.layout = layout;
    if (const auto background = r.optionalText(QStringLiteral("background")); background && !background->isEmpty())
        c.style.background = background;
    return r.finish(std::move(c));
}

QJsonObject ShotDirection::Caption::toJson() const
{
    return {
        {QStringLiteral("headline"), headline},
        {QStringLiteral("subline"), subline},
        {QStringLiteral("highlight"), highlight},
        {QStringLiteral("badge"), badge},
        {QStringLiteral("mascot"), mascot},
        {QStringLiteral("style"), style.toJson()},
    };
}

quint64 ShotDirection::newDecorSeed()
{
    quint64 seed = 0;
    while (seed == 0)
        seed = QRandomGenerator::system()->generate64();
    return seed;
}

NobiJSON::Decoded<ShotDirection> ShotDirection::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("directions"));
    ShotDirection d;
    d.name = r.text(QStringLiteral("name"));
    d.summary = r.optionalText(QStringLiteral("summary")).value_or(QString());
    d.background = r.text(QStringLiteral("background"));
    d.accent = r.text(QStringLiteral("accent"));
    d.textColor = r.text(QStringLiteral("text_color"));
    d.captionPosition = r.optionalText(QStringLiteral("caption_position")).value_or(d.captionPosition);
    d.headlineWeight = r.optionalText(QStringLiteral("headline_weight")).value_or(d.headlineWeight);
    d.deviceFrame = r.optionalBoolean(QStringLiteral("device_frame")).value_or(d.deviceFrame);
    d.recommended = r.optionalBoolean(QStringLiteral("recommended")).value_or(d.recommended);
    d.captions = NobiJSON::optionalList<Caption>(r, QStringLiteral("captions")).value_or(QList<Caption>());
    d.layout = r.optionalText(QStringLiteral("layout")).value_or(d.layout);
    d.backgroundStyle = r.optionalText(QStringLiteral("background_style")).value_or(d.backgroundStyle);
    d.background2 = r.optionalText(QStringLiteral("background2")).value_or(d.background);
    d.font = r.optionalText(QStringLiteral("font")).value_or(d.font);
    d.uppercase = r.optionalBoolean(QStringLiteral("uppercase")).value_or(d.uppercase);
    d.highlightStyle = r.optionalText(QStringLiteral("highlight_style")).value_or(d.highlightStyle);
    d.frameColor = r.optionalText(QStringLiteral("frame_color")).value_or(d.frameColor);
    d.decor = r.optionalText(QStringLiteral("decor")).value_or(d.decor);
    d.decorSeed = newDecorSeed();
    return r.finish(std::move(d));
}

QJsonObject ShotDirection::toJson() const
{
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("summary"), summary},
        {QStringLiteral("background"), background},
        {QStringLiteral("accent"), accent},
        {QStringLiteral("text_color"), textColor},
        {QStringLiteral("caption_position"), captionPosition},
        {QStringLiteral("headline_weight"), headlineWeight},
        {QStringLiteral("device_frame"), deviceFrame},
        {QStringLiteral("recommended"), recommended},
        {QStringLiteral("captions"), NobiJSON::array(captions)},
        {QStringLiteral("layout"), layout},
        {QStringLiteral("background_style"), backgroundStyle},
        {QStringLiteral("background2"), background2},
        {QStringLiteral("font"), font},
        {QStringLiteral("uppercase"), uppercase},
        {QStringLiteral("highlight_style"), highlightStyle},
        {QStringLiteral("frame_color"), frameColor},
        {QStringLiteral("decor"), decor},
    };
}

ShotDirection ShotDirection::resolved(qsizetype index) const
{
    if (index < 0 || index >= captions.size())
        return *this;
    ShotDirection out = *this;
    const ShotStyle &style = captions.at(index).style;
    out.layout = style.layout.value_or(layout);
    out.backgroundStyle = style.backgroundStyle.value_or(backgroundStyle);
    out.background = style.background.value_or(background);
    out.background2 = style.background2.value_or(background2);
    out.accent = style.accent.value_or(accent);
    out.textColor = style.textColor.value_or(textColor);
    out.font = style.font.value_or(font);
    out.decor = style.decor.value_or(decor);
    out.frameColor = style.frameColor.value_or(frameColor);
    out.deviceFrame = style.deviceFrame.value_or(deviceFrame);
    out.uppercase = style.uppercase.value_or(uppercase);
    return out;
}

std::optional<std::pair<QString, bool>> ShotDirection::spanLayout(qsizetype index, qsizetype count) const
{
    if (index < 0)
        return std::nullopt;
    qsizetype p = 0;
    while (p <= index) {
        const QString pairLayout = resolved(p).layout;
        if ((pairLayout == QLatin1String("span") || pairLayout == QLatin1String("spread")) && p + 1 < count) {
            if (index == p)
                return std::pair{pairLayout, true};
            if (index == p + 1)
                return std::pair{pairLayout, false};
            p += 2;
        } else {
            p += 1;
        }
    }
    return std::nullopt;
}

QJsonObject ShotPreviewsInput::toJson() const
{
    QJsonObject out{
        {QStringLiteral("context"), context.toJson()},
        {QStringLiteral("captures"), QJsonArray::fromStringList(captures)},
        {QStringLiteral("preferences"), NobiJSON::textMap(preferences)},
        {QStringLiteral("feedback"), feedback},
        {QStringLiteral("previous"), QJsonArray::fromStringList(previous)},
        {QStringLiteral("references"), QJsonArray::fromStringList(references)},
    };
    if (mascot)
        out.insert(QStringLiteral("mascot"), *mascot);
    return out;
}

NobiJSON::Decoded<ShotPreviewsResult> ShotPreviewsResult::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("result"));
    ShotPreviewsResult s;
    s.directions = NobiJSON::list<ShotDirection>(r, QStringLiteral("directions"));
    return r.finish(std::move(s));
}

ShotFinalInput::ShotFinalInput(NobiAppContext context, QStringList rendered, const QStringList &pricing)
    : context(std::move(context)), rendered(std::move(rendered)), pricing(NobiJSON::firstLines(pricing, 20, 200))
{
}

QJsonObject ShotFinalInput::toJson() const
{
    return {
        {QStringLiteral("context"), context.toJson()},
        {QStringLiteral("rendered"), QJsonArray::fromStringList(rendered)},
        {QStringLiteral("pricing"), QJsonArray::fromStringList(pricing)},
    };
}

bool ShotFinalResult::Check::passed() const
{
    return realUIVisible && claimsSupported && matchesPricing && readable && platformCorrect;
}

NobiJSON::Decoded<ShotFinalResult::Check> ShotFinalResult::Check::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("checks"));
    Check c;
    c.index = r.integer(QStringLiteral("index"));
    c.realUIVisible = r.boolean(QStringLiteral("real_ui_visible"));
    c.claimsSupported = r.boolean(QStringLiteral("claims_supported"));
    c.matchesPricing = r.boolean(QStringLiteral("matches_pricing"));
    c.readable = r.boolean(QStringLiteral("readable"));
    c.platformCorrect = r.boolean(QStringLiteral("platform_correct"));
    c.issues = r.textList(QStringLiteral("issues"));
    return r.finish(std::move(c));
}

NobiJSON::Decoded<ShotFinalResult> ShotFinalResult::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("result"));
    ShotFinalResult s;
    s.summary = r.text(QStringLiteral("summary"));
    s.checks = NobiJSON::list<Check>(r, QStringLiteral("checks"));
    return r.finish(std::move(s));
}
