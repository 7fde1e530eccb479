#include "PropertyListFormats.h"

#include <QStringDecoder>

#include <optional>
#include <vector>

// The old-style text format that Xcode writes: { key = value; }, ( a, b ), <hex data> and strings,
// quoted or not. It has no numbers: every scalar is a string.

namespace {

using PropertyListFormats::error;
using PropertyListFormats::Result;
using Kind = PropertyListError::Kind;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isUnquotedCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || c == '/' || c == ':' || c == '.' || c == '-';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class OldStyleReader
{
public:
    explicit OldStyleReader(QByteArrayView text) : m_text(text) {}

    Result read()
    {
        if (auto skipped = skipSpace(); !skipped)
            return skipped.error();
        if (atEnd())
            return error(Kind::unexpectedEnd, m_pos);
        auto value = readTree(false);
        if (!value)
            return value;
        if (auto skipped = skipSpace(); !skipped)
            return skipped.error();
        if (atEnd())
            return value;
        // More after a string: a strings file, a dictionary without its braces ("key" = "value";).
        if (!value->isString())
            return error(Kind::trailingContent, m_pos);
        m_pos = 0;
        return readTree(true);
    }

private:
    struct Frame
    {
        bool isDictionary = false;
        bool braceless = false;
        PropertyList::Array array{};
        PropertyList::Dictionary dictionary{};
        QString key{};
    };

    [[nodiscard]] bool atEnd() const { return m_pos >= m_text.size(); }
    [[nodiscard]] char peek() const { return m_text[m_pos]; }

    // Reads one value; containers are kept on an explicit stack, never by recursion.
    Result readTree(bool braceless)
    {
        std::vector<Frame> stack;
        bool wantKey = false;
        if (braceless) {
            stack.push_back(Frame{.isDictionary = true, .braceless = true});
            wantKey = true;
        }
        for (;;) {
            std::optional<PropertyList> value;
            if (wantKey) {
                if (auto skipped = skipSpace(); !skipped)
                    return skipped.error();
                Frame &top = stack.back();
                if (atEnd() && !top.braceless)
                    return error(Kind::unexpectedEnd, m_pos);
                if (atEnd() || (!top.braceless && peek() == '}')) {
                    if (!atEnd())
                        ++m_pos;
                    value = PropertyList::fromDictionary(std::move(top.dictionary));
                    stack.pop_back();
                } else {
                    const char c = peek();
                    if (c == '{' || c == '(' || c == '<')
                        return error(Kind::keyNotString, m_pos);
                    auto key = readString();
                    if (!key)
                        return key.error();
                    if (auto skipped = skipSpace(); !skipped)
                        return skipped.error();
                    if (atEnd())
                        return error(Kind::unexpectedEnd, m_pos);
                    if (peek() == ';') {
                        // "key"; alone stands for "key" = "key";
                        value = PropertyList::fromString(*key);
                        top.key = std::move(*key);
                    } else if (peek() == '=') {
                        ++m_pos;
                        top.key = std::move(*key);
                        wantKey = false;
                        continue;
                    } else {
                        return error(Kind::unexpectedCharacter, m_pos);
                    }
                }
            } else {
                if (auto skipped = skipSpace(); !skipped)
                    return skipped.error();
                if (atEnd())
                    return error(Kind::unexpectedEnd, m_pos);
                const char c = peek();
                if (c == '{' || c == '(') {
                    if (stack.size() >= size_t(PropertyList::maxDepth))
                        return error(Kind::tooDeep, m_pos);
                    ++m_pos;
                    stack.push_back(Frame{.isDictionary = c == '{'});
                    if (c == '{') {
                        wantKey = true;
                        continue;
                    }
                    if (auto skipped = skipSpace(); !skipped)
                        return skipped.error();
                    if (atEnd() || peek() != ')')
                        continue;
                    ++m_pos;
                    value = PropertyList::fromArray({});
                    stack.pop_back();
                } else if (c == '<') {
                    auto data = readData();
                    if (!data)
                        return data.error();
                    value = PropertyList::fromData(std::move(*data));
                } else {
                    auto string = readString();
                    if (!string)
                        return string.error();
                    value = PropertyList::fromString(std::move(*string));
                }
            }

            // Hand the finished value to its container, closing every container that ends here.
            for (;;) {
                if (stack.empty())
                    return std::move(*value);
                Frame &top = stack.back();
                if (auto skipped = skipSpace(); !skipped)
                    return skipped.error();
                if (top.isDictionary) {
                    top.dictionary.insert(std::move(top.key), std::move(*value));
                    top.key = QString();
                    if (atEnd())
                        return error(Kind::unexpectedEnd, m_pos);
                    if (peek() != ';')
                        return error(Kind::unexpectedCharacter, m_pos);
                    ++m_pos;
                    wantKey = true;
                    break;
                }
                top.array.append(std::move(*value));
                if (atEnd())
                    return error(Kind::unexpectedEnd, m_pos);
                if (peek() == ',') {
                    ++m_pos;
                    if (auto skipped = skipSpace(); !skipped)
                        return skipped.error();
                    if (atEnd() || peek() != ')') {
                        wantKey = false;
                        break;
                    }
                }
                if (peek() != ')')
                    return error(Kind::unexpectedCharacter, m_pos);
                ++m_pos;
                value = PropertyList::fromArray(std::move(top.array));
                stack.pop_back();
            }
        }
    }

    // White space, // line comments and /* block comments */.
    Expected<void, PropertyListError> skipSpace()
    {
        while (!atEnd()) {
            const char c = peek();
            if (isSpace(c)) {
                ++m_pos;
            } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/') {
                m_pos += 2;
                while (!atEnd() && peek() != '\n' && peek() != '\r')
                    ++m_pos;
            } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '*') {
                const qsizetype end = m_text.indexOf(QByteArrayView("*/"), m_pos + 2);
                if (end < 0)
                    return error(Kind::unexpectedEnd, m_pos);
                m_pos = end + 2;
            } else {
                break;
            }
        }
        return {};
    }

    Expected<QString, PropertyListError> readString()
    {
        const char c = peek();
        if (c == '"' || c == '\'')
            return readQuoted(c);
        const qsizetype start = m_pos;
        while (!atEnd() && isUnquotedCharacter(peek()))
            ++m_pos;
        if (m_pos == start)
            return error(Kind::unexpectedCharacter, m_pos);
        return QString::fromLatin1(m_text.sliced(start, m_pos - start));
    }

    Expected<QString, PropertyListError> readQuoted(char quote)
    {
        const qsizetype open = m_pos;
        ++m_pos;
        QString result;
        qsizetype runStart = m_pos;
        for (;;) {
            const qsizetype stop = indexOfQuoteOrEscape(quote);
            if (stop < 0)
                return error(Kind::unexpectedEnd, open);
            m_pos = stop;
            if (!appendUtf8(result, runStart, m_pos))
                return error(Kind::invalidText, runStart);
            if (peek() == quote) {
                ++m_pos;
                return result;
            }
            const qsizetype escape = m_pos;
            ++m_pos;
            if (atEnd())
                return error(Kind::unexpectedEnd, open);
            const char e = peek();
            ++m_pos;
            switch (e) {
            case 'a': result += QChar(0x07); break;
            case 'b': result += QChar(0x08); break;
            case 'f': result += QChar(0x0C); break;
            case 'n': result += QChar(0x0A); break;
            case 'r': result += QChar(0x0D); break;
            case 't': result += QChar(0x09); break;
            case 'v': result += QChar(0x0B); break;
            case 'U': {
                int unit = 0;
                int digits = 0;
                while (digits < 4 && !atEnd() && hexValue(peek()) >= 0) {
                    unit = unit * 16 + hexValue(peek());
                    ++m_pos;
                    ++digits;
                }
                if (digits == 0)
                    return error(Kind::unexpectedCharacter, escape);
                // A pair of \U escapes makes one character outside the Basic Multilingual Plane.
                result += QChar(char16_t(unit));
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int byte = e - '0';
                    for (int digits = 1; digits < 3 && !atEnd() && peek() >= '0' && peek() <= '7'; ++digits) {
                        byte = byte * 8 + (peek() - '0');
                        ++m_pos;
                    }
                    if (byte > 0xFF)
                        return error(Kind::unexpectedCharacter, escape);
                    result += QChar(char16_t(byte));
                } else {
                    // Any other escaped character stands for itself (\\, \", \' and the rest).
                    --m_pos;
                    runStart = m_pos;
                    ++m_pos;
                    // Keep a multi-byte character whole: its remaining bytes are part of the next run.
                    continue;
                }
            }
            runStart = m_pos;
        }
    }

    [[nodiscard]] qsizetype indexOfQuoteOrEscape(char quote) const
    {
        for (qsizetype i = m_pos; i < m_text.size(); ++i) {
            const char c = m_text[i];
            if (c == quote || c == '\\')
                return i;
        }
        return -1;
    }

    // Appends bytes [from, to) as UTF-8; false when they are not valid UTF-8.
    bool appendUtf8(QString &into, qsizetype from, qsizetype to)
    {
        const QByteArrayView run = m_text.sliced(from, to - from);
        if (run.isEmpty())
            return true;
        bool ascii = true;
        for (const char c : run) {
            if (uchar(c) >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (ascii) {
            into += QLatin1StringView(run);
            return true;
        }
        m_decoder.resetState();
        into += m_decoder.decode(run);
        return !m_decoder.hasError();
    }

    Expected<QByteArray, PropertyListError> readData()
    {
        const qsizetype open = m_pos;
        ++m_pos;
        QByteArray data;
        int high = -1;
        for (;;) {
            if (atEnd())
                return error(Kind::unexpectedEnd, open);
            const char c = peek();
            if (c == '>') {
                if (high >= 0)
                    return error(Kind::invalidData, m_pos);
                ++m_pos;
                return data;
            }
            if (!isSpace(c)) {
                const int nibble = hexValue(c);
                if (nibble < 0)
                    return error(Kind::invalidData, m_pos);
                if (high < 0) {
                    high = nibble;
                } else {
                    data.append(char(high * 16 + nibble));
                    high = -1;
                }
            }
            ++m_pos;
        }
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    // Stateless, and a leading U+FEFF inside a string is kept as a character.
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

} // namespace

namespace PropertyListFormats {

Result readOldStyle(QByteArrayView text)
{
    return OldStyleReader(text).read();
}

} // namespace PropertyListFormats
