#include "PropertyListFormats.h"

#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

// The XML format. QXmlStreamReader never fetches an external entity, and its limit on entity
// expansion stays at its default.

namespace {

using PropertyListFormats::error;
using PropertyListFormats::Result;
using Kind = PropertyListError::Kind;

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QStringView trimmedXml(QStringView text)
{
    while (!text.isEmpty() && isXmlSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isXmlSpace(text.back()))
        text.chop(1);
    return text;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

std::optional<qint64> parseInteger(QStringView text)
{
    text = trimmedXml(text);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    int base = 10;
    if (text.startsWith(u"0x") || text.startsWith(u"0X")) {
        base = 16;
        text = text.sliced(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulate negatively so that the smallest 64-bit integer fits.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (const QChar c : text) {
        int digit = -1;
        if (isDigit(c))
            digit = c.unicode() - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        if (value < (lowest + digit) / base)
            return std::nullopt;
        value = value * base - digit;
    }
    if (!negative) {
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<double> parseReal(QStringView text)
{
    text = trimmedXml(text);
    QStringView word = text;
    const double sign = word.startsWith(u'-') ? -1.0 : 1.0;
    if (word.startsWith(u'-') || word.startsWith(u'+'))
        word = word.sliced(1);
    if (word.compare(u"nan", Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (word.compare(u"inf", Qt::CaseInsensitive) == 0 || word.compare(u"infinity", Qt::CaseInsensitive) == 0)
        return sign * std::numeric_limits<double>::infinity();
    // [+-] digits [. digits] [e [+-] digits], with digits on at least one side of the point.
    qsizetype i = 0;
    const auto digitsFrom = [&](qsizetype from) {
        qsizetype to = from;
        while (to < text.size() && isDigit(text[to]))
            ++to;
        return to - from;
    };
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype mantissa = digitsFrom(i);
    i += mantissa;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        const qsizetype fraction = digitsFrom(i);
        i += fraction;
        mantissa += fraction;
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const qsizetype exponent = digitsFrom(i);
        if (exponent == 0)
            return std::nullopt;
        i += exponent;
    }
    if (i != text.size())
        return std::nullopt;
    bool ok = false;
    const double value = text.toLatin1().toDouble(&ok);
    // toDouble reports overflow to infinity as a failure; the written number was still well-formed.
    if (!ok && !std::isinf(value))
        return std::nullopt;
    return value;
}

// "2001-01-01T00:00:00Z", as seconds since 2001-01-01 00:00:00 UTC.
std::optional<double> parseDate(QStringView text)
{
    text = trimmedXml(text);
    if (text.size() != 20 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':'
        || text[16] != u':' || text[19] != u'Z')
        return std::nullopt;
    const auto number = [&](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            if (!isDigit(text[i]))
                return -1;
            value = value * 10 + (text[i].unicode() - u'0');
        }
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const int hour = number(11, 2);
    const int minute = number(14, 2);
    const int second = number(17, 2);
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    static const qint64 referenceDay = QDate(2001, 1, 1).toJulianDay();
    return double((date.toJulianDay() - referenceDay) * 86400 + hour * 3600 + minute * 60 + second);
}

std::optional<QByteArray> parseBase64(QStringView text)
{
    QByteArray compact(text.size(), Qt::Uninitialized);
    char *out = compact.data();
    for (const QChar c : text) {
        if (!isXmlSpace(c))
            *out++ = char(c.unicode() < 0x80 ? c.unicode() : '!');
    }
    compact.truncate(out - compact.data());
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

// QXmlStreamReader counts UTF-16 units read; errors report bytes.
qsizetype byteOffset(const QByteArray &bytes, qint64 characters)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return qMin(bytes.size(), qsizetype(2 + 2 * characters));
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (qint64 units = 0; i < bytes.size() && units < characters;) {
        const uchar lead = uchar(bytes[i]);
        const int length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return qMin(i, bytes.size());
}

// The XML that property-list writers produce, read straight from UTF-8 bytes: a declaration of
// version 1.0 in UTF-8, a DOCTYPE without an internal subset, elements with ASCII names,
// attributes without references, text with the predefined entities and character references,
// CDATA sections and comments. It offers the few calls of QXmlStreamReader that XmlReader makes.
// Anything outside that subset, and anything ill-formed, ends in Invalid: the document is then
// read again by QXmlStreamReader, whose value or error stands.
class PlainXmlTokens
{
public:
    explicit PlainXmlTokens(const QByteArray &bytes)
        : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size())
    {
    }

    [[nodiscard]] bool atEnd() const { return m_done; }
    [[nodiscard]] bool hasError() const { return m_failed; }
    [[nodiscard]] QXmlStreamReader::Error error() const
    {
        return m_failed ? QXmlStreamReader::CustomError : QXmlStreamReader::NoError;
    }
    // Errors are reported by QXmlStreamReader's reading; none is reported from here.
    [[nodiscard]] qint64 characterOffset() const { return 0; }
    [[nodiscard]] QStringView name() const { return m_name; }
    [[nodiscard]] QStringView text() const
    {
        decodePending();
        return m_text;
    }
    [[nodiscard]] QString takeText()
    {
        decodePending();
        return std::move(m_text);
    }
    [[nodiscard]] bool isWhitespace() const { return m_whitespace; }
    [[nodiscard]] QXmlStreamEntityDeclarations entityDeclarations() const { return {}; }

    QXmlStreamReader::TokenType readNext()
    {
        if (m_done)
            return m_failed ? QXmlStreamReader::Invalid : QXmlStreamReader::EndDocument;
        if (!m_started) {
            m_started = true;
            if (!prolog())
                return fail();
        }
        if (m_pendingEnd) {
            m_pendingEnd = false;
            return endElement();
        }
        if (m_open.empty()) {
            if (!m_rootSeen) {
                if (!startsWith("<") || m_p + 1 >= m_end || !isNameStart(uchar(m_p[1])))
                    return fail();
                return startElement();
            }
            // After the root: white space and comments only.
            for (;;) {
                skipSpace();
                if (m_p == m_end) {
                    m_done = true;
                    return QXmlStreamReader::EndDocument;
                }
                if (!startsWith("<!--") || !skipComment())
                    return fail();
            }
        }
        if (m_p == m_end)
            return fail();
        if (*m_p != '<')
            return characters();
        if (startsWith("</"))
            return endTag();
        if (startsWith("<!--"))
            return skipComment() ? QXmlStreamReader::Comment : fail();
        if (startsWith("<![CDATA["))
            return cdata();
        if (m_p + 1 < m_end && isNameStart(uchar(m_p[1])))
            return startElement();
        return fail();
    }

private:
    static bool isSpace(uchar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isNameStart(uchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool isNameChar(uchar c)
    {
        return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
    }
    // Bytes of XML characters in UTF-8: no control character but tab and line breaks, valid
    // sequences, no U+FFFE or U+FFFF, and no U+FEFF (which QXmlStreamReader may drop).
    static bool isPlainText(const char *from, const char *to)
    {
        bool high = false;
        for (const char *p = from; p < to; ++p) {
            const uchar c = uchar(*p);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;
            if (c == 0xEF && to - p >= 3
                && ((uchar(p[1]) == 0xBF && (uchar(p[2]) == 0xBE || uchar(p[2]) == 0xBF))
                    || (uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF)))
                return false;
            high = high || c >= 0x80;
        }
        return !high || QByteArrayView(from, to - from).isValidUtf8();
    }

    QXmlStreamReader::TokenType fail()
    {
        m_failed = true;
        m_done = true;
        return QXmlStreamReader::Invalid;
    }

    bool startsWith(const char *literal) const
    {
        const qsizetype length = qsizetype(qstrlen(literal));
        return m_end - m_p >= length && std::memcmp(m_p, literal, size_t(length)) == 0;
    }

    bool skipSpace()
    {
        const char *from = m_p;
        while (m_p < m_end && isSpace(uchar(*m_p)))
            ++m_p;
        return m_p != from;
    }

    // A name at the current position; empty when there is none.
    QByteArrayView readName()
    {
        const char *from = m_p;
        if (m_p < m_end && isNameStart(uchar(*m_p))) {
            ++m_p;
            while (m_p < m_end && isNameChar(uchar(*m_p)))
                ++m_p;
        }
        return QByteArrayView(from, m_p - from);
    }

    // One shared QString per element name: a list repeats the same few.
    const QString &internedName(QByteArrayView name)
    {
        for (const QString &known : m_names) {
            if (known.size() == name.size() && QLatin1StringView(name) == known)
                return known;
        }
        m_names.push_back(QString::fromLatin1(name));
        return m_names.back();
    }

    // A quoted value without "<", "&" or the quote, in plain text.
    bool skipQuoted(QByteArrayView *value = nullptr)
    {
        if (m_p == m_end || (*m_p != '"' && *m_p != '\''))
            return false;
        const char quote = *m_p++;
        const char *from = m_p;
        while (m_p < m_end && *m_p != quote) {
            if (*m_p == '<' || *m_p == '&')
                return false;
            ++m_p;
        }
        if (m_p == m_end || !isPlainText(from, m_p))
            return false;
        if (value)
            *value = QByteArrayView(from, m_p - from);
        ++m_p;
        return true;
    }

    // name S? = S? "value"
    bool pseudoAttribute(const char *name, QByteArrayView *value)
    {
        if (!startsWith(name))
            return false;
        m_p += qstrlen(name);
        skipSpace();
        if (m_p == m_end || *m_p != '=')
            return false;
        ++m_p;
        skipSpace();
        return skipQuoted(value);
    }

    bool prolog()
    {
        if (startsWith("\xEF\xBB\xBF"))
            m_p += 3;
        if (startsWith("<?xml") && m_end - m_p > 5 && isSpace(uchar(m_p[5]))) {
            m_p += 5;
            skipSpace();
            QByteArrayView value;
            if (!pseudoAttribute("version", &value) || value != "1.0")
                return false;
            bool spaced = skipSpace();
            if (spaced && startsWith("encoding")) {
                if (!pseudoAttribute("encoding", &value) || QLatin1StringView(value).compare(QLatin1StringView("UTF-8"), Qt::CaseInsensitive) != 0)
                    return false;
                spaced = skipSpace();
            }
            if (spaced && startsWith("standalone")) {
                if (!pseudoAttribute("standalone", &value) || (value != "yes" && value != "no"))
                    return false;
                skipSpace();
            }
            if (!startsWith("?>"))
                return false;
            m_p += 2;
        }
        bool doctype = false;
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                if (!skipComment())
                    return false;
            } else if (startsWith("<!DOCTYPE") && !doctype && !m_rootSeen) {
                doctype = true;
                if (!skipDoctype())
                    return false;
            } else {
                return true;
            }
        }
    }

    // <!DOCTYPE name [PUBLIC "id" "uri" | SYSTEM "uri"]>, with no internal subset.
    bool skipDoctype()
    {
        m_p += 9;
        if (!skipSpace() || readName().isEmpty())
            return false;
        const bool spaced = skipSpace();
        if (spaced && (startsWith("PUBLIC") || startsWith("SYSTEM"))) {
            const bool isPublic = startsWith("PUBLIC");
            m_p += 6;
            if (!skipSpace())
                return false;
            if (isPublic) {
                QByteArrayView id;
                if (!skipQuoted(&id))
                    return false;
                for (const char c : id) {
                    if (!isNameChar(uchar(c)) && !std::strchr(" \r\n'()+,/:=?;!*#@$%", c))
                        return false;
                }
                if (!skipSpace())
                    return false;
            }
            if (!skipQuoted())
                return false;
            skipSpace();
        }
        if (m_p == m_end || *m_p != '>')
            return false;
        ++m_p;
        return true;
    }

    bool skipComment()
    {
        const char *from = m_p + 4;
        const char *dashes = from;
        for (;;) {
            dashes = static_cast<const char *>(std::memchr(dashes, '-', size_t(m_end - dashes)));
            if (!dashes || m_end - dashes < 2)
                return false;
            if (dashes[1] == '-')
                break;
            ++dashes;
        }
        // "--" may only end the comment.
        if (m_end - dashes < 3 || dashes[2] != '>' || !isPlainText(from, dashes))
            return false;
        m_p = dashes + 3;
        return true;
    }

    QXmlStreamReader::TokenType startElement()
    {
        ++m_p;
        const QString &name = internedName(readName());
        QVarLengthArray<QByteArrayView, 4> attributes;
        for (;;) {
            const bool spaced = skipSpace();
            if (m_p == m_end)
                return fail();
            if (*m_p == '>' || *m_p == '/')
                break;
            const QByteArrayView attribute = readName();
            if (!spaced || attribute.isEmpty() || attributes.contains(attribute))
                return fail();
            attributes.append(attribute);
            skipSpace();
            if (m_p == m_end || *m_p != '=')
                return fail();
            ++m_p;
            skipSpace();
            if (!skipQuoted())
                return fail();
        }
        if (*m_p == '/') {
            if (!startsWith("/>"))
                return fail();
            m_p += 2;
            m_pendingEnd = true;
        } else {
            ++m_p;
        }
        m_open.push_back(&name);
        m_rootSeen = true;
        m_name = name;
        return QXmlStreamReader::StartElement;
    }

    QXmlStreamReader::TokenType endElement()
    {
        m_name = *m_open.back();
        m_open.pop_back();
        return QXmlStreamReader::EndElement;
    }

    QXmlStreamReader::TokenType endTag()
    {
        m_p += 2;
        const QByteArrayView name = readName();
        skipSpace();
        if (m_p == m_end || *m_p != '>' || QLatin1StringView(name) != *m_open.back())
            return fail();
        ++m_p;
        return endElement();
    }

    QXmlStreamReader::TokenType cdata()
    {
        const char *from = m_p + 9;
        const QByteArrayView rest(from, m_end - from);
        const qsizetype close = rest.indexOf("]]>");
        if (close < 0 || !isPlainText(from, from + close) || rest.first(close).contains('\r'))
            return fail();
        m_pending = {};
        m_text = QString::fromUtf8(from, close);
        m_whitespace = false;
        m_p = from + close + 3;
        return QXmlStreamReader::Characters;
    }

    // Text up to the next "<". Line breaks are normalised as XML requires ("\r\n" and "\r" become
    // "\n"); a reference makes the text count as more than white space.
    QXmlStreamReader::TokenType characters()
    {
        const char *stop = static_cast<const char *>(std::memchr(m_p, '<', size_t(m_end - m_p)));
        if (!stop || !isPlainText(m_p, stop))
            return fail();
        bool whitespace = true;
        bool plain = true;
        for (const char *p = m_p; p < stop; ++p) {
            const uchar c = uchar(*p);
            if (!isSpace(c))
                whitespace = false;
            if (c == '&' || c == '\r' || (c == ']' && stop - p >= 3 && p[1] == ']' && p[2] == '>'))
                plain = false;
        }
        m_whitespace = whitespace;
        if (plain) {
            // Decoded only when asked for: the white space between elements never is.
            m_pending = QByteArrayView(m_p, stop - m_p);
            m_p = stop;
            return QXmlStreamReader::Characters;
        }
        m_pending = {};
        m_text.clear();
        const char *run = m_p;
        const auto flush = [&](const char *to) { m_text += QString::fromUtf8(run, to - run); };
        for (const char *p = m_p; p < stop;) {
            if (*p == ']' && stop - p >= 3 && p[1] == ']' && p[2] == '>')
                return fail(); // not allowed in text
            if (*p == '\r') {
                flush(p);
                m_text += u'\n';
                p += p + 1 < stop && p[1] == '\n' ? 2 : 1;
                run = p;
                continue;
            }
            if (*p != '&') {
                ++p;
                continue;
            }
            flush(p);
            const char *semicolon = static_cast<const char *>(std::memchr(p, ';', size_t(std::min<qsizetype>(stop - p, 12))));
            if (!semicolon)
                return fail();
            const std::optional<char32_t> c = reference(QByteArrayView(p + 1, semicolon - p - 1));
            if (!c)
                return fail();
            m_text += QStringView(QChar::fromUcs4(*c));
            m_whitespace = false;
            p = semicolon + 1;
            run = p;
        }
        flush(stop);
        m_p = stop;
        return QXmlStreamReader::Characters;
    }

    // The character of a predefined entity or a character reference (the text between "&" and
    // ";"); nothing for any other entity or for a character XML does not allow.
    static std::optional<char32_t> reference(QByteArrayView name)
    {
        if (name == "lt")
            return U'<';
        if (name == "gt")
            return U'>';
        if (name == "amp")
            return U'&';
        if (name == "apos")
            return U'\'';
        if (name == "quot")
            return U'"';
        if (name.size() < 2 || name[0] != '#')
            return std::nullopt;
        const bool hex = name[1] == 'x';
        const QByteArrayView digits = name.sliced(hex ? 2 : 1);
        if (digits.isEmpty() || digits.size() > 6)
            return std::nullopt;
        char32_t value = 0;
        for (const char c : digits) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return std::nullopt;
            value = value * (hex ? 16 : 10) + char32_t(digit);
        }
        const bool allowed = value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF)
                             || (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF);
        return allowed ? std::optional<char32_t>(value) : std::nullopt;
    }

    void decodePending() const
    {
        if (m_pending.data()) {
            m_text = QString::fromUtf8(m_pending);
            m_pending = {};
        }
    }

    const char *m_p;
    const char *m_end;
    mutable QByteArrayView m_pending; // text not yet decoded
    bool m_started = false;
    bool m_done = false;
    bool m_failed = false;
    bool m_rootSeen = false;
    bool m_pendingEnd = false;
    bool m_whitespace = false;
    QStringView m_name;
    mutable QString m_text;
    std::vector<const QString *> m_open;
    std::deque<QString> m_names; // stable addresses
};

template<typename Tokens>
class XmlReader
{
public:
    explicit XmlReader(const QByteArray &bytes) : m_bytes(bytes), m_xml(bytes)
    {
        // Property lists have no namespaces; "a:b" is just an unknown element name.
        if constexpr (std::is_same_v<Tokens, QXmlStreamReader>)
            m_xml.setNamespaceProcessing(false);
    }

    Result read()
    {
        bool insidePlist = false;
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement: {
                if (m_root)
                    return failHere(Kind::trailingContent);
                const QStringView name = m_xml.name();
                if (m_stack.empty() && !insidePlist && name == u"plist") {
                    insidePlist = true;
                    break;
                }
                if (!m_stack.empty() && m_stack.back().isDictionary && !m_stack.back().hasKey) {
                    if (name != u"key")
                        return failHere(Kind::keyNotString);
                    auto key = readText(true);
                    if (!key)
                        return key.error();
                    m_stack.back().key = std::move(*key);
                    m_stack.back().hasKey = true;
                    break;
                }
                if (name == u"dict" || name == u"array") {
                    if (m_stack.size() >= size_t(PropertyList::maxDepth))
                        return failHere(Kind::tooDeep);
                    m_stack.push_back(Frame{.isDictionary = name == u"dict"});
                    break;
                }
                auto value = readScalar(name);
                if (!value)
                    return value;
                deliver(std::move(*value));
                break;
            }
            case QXmlStreamReader::EndElement: {
                if (m_stack.empty())
                    break; // </plist>
                Frame frame = std::move(m_stack.back());
                m_stack.pop_back();
                if (!frame.isDictionary) {
                    deliver(PropertyList::fromArray(std::move(frame.array)));
                    break;
                }
                if (frame.hasKey)
                    return failHere(Kind::unexpectedEnd);
                deliver(dictionaryOrUid(std::move(frame.dictionary)));
                break;
            }
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    return failHere(Kind::unexpectedCharacter);
                break;
            case QXmlStreamReader::EntityReference:
                // An entity the reader could not expand itself; nothing is ever fetched.
                return failHere(Kind::invalidXml);
            case QXmlStreamReader::Invalid:
                return failFromReader();
            case QXmlStreamReader::DTD:
                // The reader would silently drop a reference to an external entity; refuse the
                // document instead of returning text with a hole in it.
                for (const QXmlStreamEntityDeclaration &entity : m_xml.entityDeclarations()) {
                    if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                        return failHere(Kind::invalidXml);
                }
                break;
            case QXmlStreamReader::NoToken:
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::EndDocument:
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                break;
            }
        }
        if (m_xml.hasError())
            return failFromReader();
        if (!m_root)
            return error(Kind::unexpectedEnd, m_bytes.size());
        return std::move(*m_root);
    }

private:
    struct Frame
    {
        bool isDictionary = false;
        bool hasKey = false;
        PropertyList::Array array{};
        PropertyList::Dictionary dictionary{};
        QString key{};
    };

    PropertyListError failHere(Kind kind) const { return error(kind, byteOffset(m_bytes, m_xml.characterOffset())); }

    PropertyListError failFromReader() const
    {
        switch (m_xml.error()) {
        case QXmlStreamReader::PrematureEndOfDocumentError:
            return failHere(Kind::unexpectedEnd);
        case QXmlStreamReader::UnexpectedElementError:
            return failHere(Kind::unknownElement);
        case QXmlStreamReader::NoError:
        case QXmlStreamReader::CustomError:
        case QXmlStreamReader::NotWellFormedError:
            break;
        }
        return failHere(Kind::invalidXml);
    }

    Result readScalar(QStringView name)
    {
        enum class Element { string, data, integer, real, date, yes, no };
        Element element = Element::string;
        if (name == u"string")
            element = Element::string;
        else if (name == u"data")
            element = Element::data;
        else if (name == u"integer")
            element = Element::integer;
        else if (name == u"real")
            element = Element::real;
        else if (name == u"date")
            element = Element::date;
        else if (name == u"true")
            element = Element::yes;
        else if (name == u"false")
            element = Element::no;
        else
            return failHere(Kind::unknownElement);
        const qint64 start = m_xml.characterOffset();
        const auto read = readText();
        if (!read)
            return read.error();
        const QString &text = *read;
        const auto fail = [&](Kind kind) { return error(kind, byteOffset(m_bytes, start)); };
        switch (element) {
        case Element::string:
            return PropertyList::fromString(text);
        case Element::yes:
        case Element::no:
            if (!trimmedXml(text).isEmpty())
                return fail(Kind::unexpectedCharacter);
            return PropertyList::fromBoolean(element == Element::yes);
        case Element::integer: {
            const auto value = parseInteger(text);
            return value ? Result(PropertyList::fromInteger(*value)) : Result(fail(Kind::invalidNumber));
        }
        case Element::real: {
            const auto value = parseReal(text);
            return value ? Result(PropertyList::fromReal(*value)) : Result(fail(Kind::invalidNumber));
        }
        case Element::date: {
            const auto value = parseDate(text);
            return value ? Result(PropertyList::fromDate(*value)) : Result(fail(Kind::invalidNumber));
        }
        case Element::data: {
            auto data = parseBase64(text);
            return data ? Result(PropertyList::fromData(std::move(*data))) : Result(fail(Kind::invalidData));
        }
        }
        return fail(Kind::unknownElement);
    }

    // The text of the element just started, up to its end tag. Unlike readElementText, an entity
    // the reader could not expand is an error rather than nothing.
    Expected<QString, PropertyListError> readText(bool isKey = false)
    {
        QString text;
        for (;;) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::Characters:
                if (!text.isEmpty())
                    text += m_xml.text();
                else if (isKey)
                    text = sharedKey(m_xml.text());
                else if constexpr (std::is_same_v<Tokens, PlainXmlTokens>)
                    text = m_xml.takeText();
                else
                    text = m_xml.text().toString();
                break;
            case QXmlStreamReader::EndElement:
                return text;
            case QXmlStreamReader::StartElement:
                return failHere(Kind::unknownElement);
            case QXmlStreamReader::EntityReference:
                return failHere(Kind::invalidXml);
            case QXmlStreamReader::Invalid:
                return failFromReader();
            case QXmlStreamReader::NoToken:
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::EndDocument:
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::ProcessingInstruction:
                break;
            }
        }
    }

    // Dictionaries of one list mostly repeat the same few keys: they share one copy of each.
    QString sharedKey(QStringView key)
    {
        for (const QString &known : m_recentKeys) {
            if (known == key)
                return known;
        }
        QString copy = key.toString();
        if (m_recentKeys.size() < 64)
            m_recentKeys.append(copy);
        return copy;
    }

    // A keyed archive written as XML keeps its UIDs as { CF$UID = n }.
    static PropertyList dictionaryOrUid(PropertyList::Dictionary dictionary)
    {
        if (dictionary.size() == 1 && dictionary.firstKey() == u"CF$UID" && dictionary.first().isInteger()
            && dictionary.first().toInteger() >= 0)
            return PropertyList::fromUid(quint64(dictionary.first().toInteger()));
        return PropertyList::fromDictionary(std::move(dictionary));
    }

    void deliver(PropertyList value)
    {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return;
        }
        Frame &top = m_stack.back();
        if (top.isDictionary) {
            top.dictionary.insert(std::move(top.key), std::move(value));
            top.key = QString();
            top.hasKey = false;
        } else {
            top.array.append(std::move(value));
        }
    }

    const QByteArray &m_bytes;
    Tokens m_xml;
    std::vector<Frame> m_stack;
    std::optional<PropertyList> m_root;
    QList<QString> m_recentKeys;
};

} // namespace

namespace PropertyListFormats {

Result readXml(const QByteArray &bytes)
{
    // The plain reader takes about a third of QXmlStreamReader's time on what writers produce;
    // whatever it leaves goes to QXmlStreamReader, so the value or error is always that one's.
    if (Result plain = readXmlPlain(bytes))
        return plain;
    return readXmlFully(bytes);
}

Result readXmlPlain(const QByteArray &bytes)
{
    return XmlReader<PlainXmlTokens>(bytes).read();
}

Result readXmlFully(const QByteArray &bytes)
{
    return XmlReader<QXmlStreamReader>(bytes).read();
}

} // namespace PropertyListFormats
