#include "json/JsonScan.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace JsonScan {

namespace {

constexpr int deepest = 512;
constexpr int longestDigits = 40;
constexpr int longestExponent = 2;

// What each byte can be, so that the scan's loops test one table entry instead of several ranges.
enum ByteKind : std::uint8_t { spaceByte = 1, plainStringByte = 2, digitByte = 4 };

constexpr std::array<std::uint8_t, 256> byteKinds = [] {
    std::array<std::uint8_t, 256> kinds{};
    for (const char c : {' ', '\n', '\r', '\t'})
        kinds[static_cast<unsigned char>(c)] |= spaceByte;
    // In a string, anything printable and ASCII but its quote and escape stands for itself.
    for (int c = 0x20; c < 0x80; ++c) {
        if (c != '"' && c != '\\')
            kinds[c] |= plainStringByte;
    }
    for (int c = '0'; c <= '9'; ++c)
        kinds[c] |= digitByte;
    return kinds;
}();

bool isKind(char c, ByteKind kind)
{
    return (byteKinds[static_cast<unsigned char>(c)] & kind) != 0;
}

class Scanner {
public:
    Scanner(QByteArrayView text, QByteArrayView innerKey, QList<Member> *inner)
        : m_at(text.data()), m_end(text.data() + text.size()), m_innerKey(innerKey), m_inner(inner)
    {
    }

    bool document(QList<Member> &members)
    {
        m_outer = &members;
        space();
        if (!at('{') || !object(&members))
            return false;
        space();
        return m_at == m_end;
    }

private:
    const char *m_at;
    const char *const m_end;
    const QByteArrayView m_innerKey;
    QList<Member> *const m_inner;
    QList<Member> *m_outer = nullptr;
    int m_depth = 0;

    bool at(char c) const { return m_at != m_end && *m_at == c; }

    bool take(char c)
    {
        if (!at(c))
            return false;
        ++m_at;
        return true;
    }

    // Called around every token of a text that mostly has no white space: kept in its callers.
    [[gnu::always_inline]] void space()
    {
        while (m_at != m_end && isKind(*m_at, spaceByte))
            ++m_at;
    }

    bool value()
    {
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '{':
            return object(nullptr);
        case '[':
            return array();
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number();
        }
    }

    bool object(QList<Member> *members)
    {
        if (++m_depth > deepest)
            return false;
        ++m_at;
        space();
        if (!take('}')) {
            do {
                space();
                const char *const keyStart = m_at + 1;
                if (!at('"') || !string())
                    return false;
                const QByteArrayView key(keyStart, m_at - 1);
                space();
                if (!take(':'))
                    return false;
                space();
                const char *const valueStart = m_at;
                const bool innerWanted = m_inner && members == m_outer && at('{') && key == m_innerKey;
                if (!(innerWanted ? object(m_inner) : value()))
                    return false;
                if (members)
                    members->append({key, QByteArrayView(valueStart, m_at)});
                space();
            } while (take(','));
            if (!take('}'))
                return false;
        }
        --m_depth;
        return true;
    }

    bool array()
    {
        if (++m_depth > deepest)
            return false;
        ++m_at;
        space();
        if (!take(']')) {
            do {
                space();
                if (!value())
                    return false;
                space();
            } while (take(','));
            if (!take(']'))
                return false;
        }
        --m_depth;
        return true;
    }

    bool word(std::string_view text)
    {
        if (m_end - m_at < qsizetype(text.size()) || std::memcmp(m_at, text.data(), text.size()) != 0)
            return false;
        m_at += text.size();
        return true;
    }

    // At least one digit and at most `longest`.
    bool digits(int longest)
    {
        const char *const start = m_at;
        while (m_at != m_end && isKind(*m_at, digitByte))
            ++m_at;
        return m_at != start && m_at - start <= longest;
    }

    bool number()
    {
        take('-');
        // "0" stands alone; a digit after it fails the value's caller.
        if (!take('0') && !digits(longestDigits))
            return false;
        if (take('.') && !digits(longestDigits))
            return false;
        if (take('e') || take('E')) {
            if (!take('+'))
                take('-');
            if (!digits(longestExponent))
                return false;
        }
        return true;
    }

    bool string()
    {
        ++m_at;
        while (m_at != m_end) {
            while (m_at != m_end && isKind(*m_at, plainStringByte))
                ++m_at;
            if (m_at == m_end)
                break;
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (!escape())
                    return false;
            } else if (!utf8()) {
                return false;
            }
        }
        return false;
    }

    bool escape()
    {
        ++m_at;
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            ++m_at;
            return true;
        case 'u': {
            if (m_end - m_at < 5)
                return false;
            unsigned code = 0;
            const auto [end, error] = std::from_chars(m_at + 1, m_at + 5, code, 16);
            if (error != std::errc() || end != m_at + 5 || (code >= 0xD800 && code <= 0xDFFF))
                return false;
            m_at += 5;
            return true;
        }
        default:
            return false;
        }
    }

    // One well-formed UTF-8 sequence of two to four bytes: shortest form, no surrogate, at most
    // U+10FFFF.
    bool utf8()
    {
        const auto lead = static_cast<unsigned char>(*m_at);
        int following = 0;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            following = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            following = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (m_end - m_at <= following)
            return false;
        for (int i = 1; i <= following; ++i) {
            const auto next = static_cast<unsigned char>(m_at[i]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        if (following == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
            return false;
        if (following == 3 && (code < 0x10000 || code > 0x10FFFF))
            return false;
        m_at += following + 1;
        return true;
    }
};

} // namespace

std::optional<QList<Member>> objectMembers(QByteArrayView text, QByteArrayView innerKey, QList<Member> *inner)
{
    QList<Member> members;
    if (!Scanner(text, innerKey, inner).document(members))
        return std::nullopt;
    return members;
}

} // namespace JsonScan
