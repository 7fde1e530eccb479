/*
 * Turns hex text into colours and measures the contrast between two colours. hex() strips the #
 * signs from both ends, reads the rest as one number through scanHex(), and lets the character
 * count decide whether the lowest byte is alpha or blue.
 */
#include "HexColor.h"

#include "text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    // -1 marks the end of the number for scanHex().
    return -1;
}

bool isScannerSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// A text scanner's unsigned hex read: leading white space, an optional 0x, digits up to the first
// non-digit; no digits read as 0, overflow as all ones.
std::uint64_t scanHex(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isScannerSpace(text[i]))
        ++i;
    // The prefix is skipped only when a hex digit follows; otherwise "0x" reads as its 0 and stops
    // at the x.
    if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')
        && digitValue(text[i + 2]) >= 0)
        i += 2;
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i]);
        if (digit < 0)
            break;
        // A value above this has bits in its top four, which the shift would push out. Sixteen
        // digits always fit; a seventeenth overflows unless there are leading zeros.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4))
            overflow = true;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return overflow ? std::numeric_limits<std::uint64_t>::max() : value;
}

} // namespace

namespace Color {

QColor hex(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u'#')
        ++begin;
    while (end > begin && text[end - 1] == u'#')
        --end;
    const QStringView remainder = text.sliced(begin, end - begin);
    const std::uint64_t number = scanHex(remainder);

    const qsizetype characters = Text::characterCount(remainder);

    int red = 0, green = 0, blue = 0, alpha = 255;
    // "FF800040" gives red 255, green 128, blue 0, alpha 64. Any other length is read from the low
    // end and is opaque, so "FFF" gives 0, 15, 255.
    if (characters == 8) {
        red = int((number >> 24) & 0xFF);
        green = int((number >> 16) & 0xFF);
        blue = int((number >> 8) & 0xFF);
        alpha = int(number & 0xFF);
    } else {
        red = int((number >> 16) & 0xFF);
        green = int((number >> 8) & 0xFF);
        blue = int(number & 0xFF);
    }
    return QColor::fromRgb(red, green, blue, alpha);
}

QColor hex(QStringView text, double opacity)
{
    QColor color = hex(text);
    // Alpha already in the text counts too: 80 in hex, about 0.5, at opacity 0.5 ends near 0.25.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &color) {
        const auto linear = [](double channel) {
            // Undoes the sRGB curve, since luminance adds up light, not encoded values.
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger on top makes the order of the colours irrelevant, and 0.05 keeps black
    // from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace Color
