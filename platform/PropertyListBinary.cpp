#include "PropertyListFormats.h"


#include <cstring>
#include <limits>
#include <vector>

// The binary format "bplist00": objects, an offset table and a 32-byte trailer. Everything in it
// (offsets, counts, references, widths) is checked before use: the file may be hostile. Objects
// may be shared, so each one is read once and counted by how many values it expands to.

namespace {

using PropertyListFormats::error;
using PropertyListFormats::Result;
using Kind = PropertyListError::Kind;

constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;

class BinaryReader
{
public:
    explicit BinaryReader(QByteArrayView bytes) : m_data(reinterpret_cast<const uchar *>(bytes.data())), m_size(bytes.size()) {}

    Result read()
    {
        if (auto trailer = readTrailer(); !trailer)
            return trailer.error();
        if (auto entered = enter(m_topObject, m_size - trailerSize + 16); !entered)
            return entered.error();
        while (!m_stack.empty()) {
            const size_t index = m_stack.size() - 1;
            Frame &frame = m_stack[index];
            if (frame.next == frame.count) {
                auto value = frame.isDictionary ? PropertyList::fromDictionary(std::move(frame.dictionary))
                                                : PropertyList::fromArray(std::move(frame.array));
                const quint64 object = frame.object;
                store(object, Built{std::move(value), frame.values, frame.height});
                m_stack.pop_back();
                if (m_stack.empty())
                    break;
                if (auto added = addChild(m_stack.back(), object); !added)
                    return added.error();
                continue;
            }
            const qsizetype refAt = frame.refs + qsizetype((frame.isDictionary ? frame.count : 0) + frame.next) * m_refSize;
            const quint64 child = readUnsigned(refAt, m_refSize);
            if (auto entered = enter(child, refAt); !entered)
                return entered.error();
            // A container child is now open on the stack and joins its parent when it is finished.
            if (built(child)) {
                if (auto added = addChild(m_stack[index], child); !added)
                    return added.error();
            }
        }
        return built(m_topObject)->value;
    }

private:
    struct Built
    {
        PropertyList value;
        qint64 values = 1; // how many values the object expands to, itself included
        int height = 0;    // levels of containers, itself included
    };

    struct Frame
    {
        quint64 object = 0;
        qsizetype offset = 0;
        bool isDictionary = false;
        quint64 count = 0;
        qsizetype refs = 0;
        quint64 next = 0;
        qint64 values = 1;
        int height = 1;
        PropertyList::Array array{};
        PropertyList::Dictionary dictionary{};
    };

    // A marker and the start and length of what follows it.
    struct Header
    {
        uchar marker = 0;
        quint64 count = 0;
        qsizetype payload = 0;
    };

    [[nodiscard]] quint64 readUnsigned(qsizetype at, int width) const
    {
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | m_data[at + i];
        return value;
    }

    // True when [at, at + length) lies inside the object area.
    [[nodiscard]] bool inObjects(qsizetype at, quint64 length) const
    {
        return at >= headerSize && at <= m_objectsEnd && length <= quint64(m_objectsEnd - at);
    }

    Expected<void, PropertyListError> readTrailer()
    {
        if (m_size < headerSize + 1 + 1 + trailerSize)
            return error(Kind::invalidTrailer, 0);
        const qsizetype trailer = m_size - trailerSize;
        m_offsetSize = m_data[trailer + 6];
        m_refSize = m_data[trailer + 7];
        const quint64 objectCount = readUnsigned(trailer + 8, 8);
        const quint64 topObject = readUnsigned(trailer + 16, 8);
        const quint64 tableOffset = readUnsigned(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return error(Kind::invalidTrailer, trailer + 6);
        if (objectCount < 1 || topObject >= objectCount)
            return error(Kind::invalidTrailer, trailer + 8);
        if (tableOffset < quint64(headerSize + 1) || tableOffset > quint64(trailer)
            || objectCount > quint64(trailer - qsizetype(tableOffset)) / quint64(m_offsetSize))
            return error(Kind::invalidTrailer, trailer + 24);
        m_objectCount = objectCount;
        m_topObject = topObject;
        m_tableOffset = qsizetype(tableOffset);
        m_objectsEnd = m_tableOffset;
        m_slots.assign(size_t(objectCount), unread);
        return {};
    }

    Expected<qsizetype, PropertyListError> offsetOf(quint64 object) const
    {
        const qsizetype entry = m_tableOffset + qsizetype(object) * m_offsetSize;
        const quint64 offset = readUnsigned(entry, m_offsetSize);
        if (offset < quint64(headerSize) || offset >= quint64(m_objectsEnd))
            return error(Kind::offsetOutOfRange, entry);
        return qsizetype(offset);
    }

    // The marker and, for kinds with a length, the length, inline or in the integer after 0xF.
    Expected<Header, PropertyListError> readHeader(qsizetype offset) const
    {
        Header header{.marker = m_data[offset], .count = quint64(m_data[offset] & 0x0F), .payload = offset + 1};
        if ((header.marker & 0x0F) != 0x0F)
            return header;
        const uchar kind = header.marker >> 4;
        if (kind != 0x4 && kind != 0x5 && kind != 0x6 && kind != 0xA && kind != 0xD)
            return header;
        if (!inObjects(offset + 1, 1))
            return error(Kind::offsetOutOfRange, offset);
        const uchar intMarker = m_data[offset + 1];
        if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3)
            return error(Kind::invalidObject, offset + 1);
        const int width = 1 << (intMarker & 0x0F);
        if (!inObjects(offset + 2, quint64(width)))
            return error(Kind::offsetOutOfRange, offset + 1);
        header.count = readUnsigned(offset + 2, width);
        header.payload = offset + 2 + width;
        return header;
    }

    [[nodiscard]] const Built *built(quint64 object) const
    {
        const qint32 slot = m_slots[object];
        return slot >= 0 ? &m_built[size_t(slot)] : nullptr;
    }

    void store(quint64 object, Built value)
    {
        m_slots[object] = qint32(m_built.size());
        m_built.push_back(std::move(value));
    }

    // Reads a scalar into m_built, or opens a container on the stack.
    Expected<void, PropertyListError> enter(quint64 object, qsizetype refAt)
    {
        if (object >= m_objectCount)
            return error(Kind::invalidReference, refAt);
        if (m_slots[object] == open)
            return error(Kind::referenceCycle, refAt);
        if (built(object))
            return {};
        const auto offset = offsetOf(object);
        if (!offset)
            return offset.error();
        const auto header = readHeader(*offset);
        if (!header)
            return header.error();
        const uchar kind = header->marker >> 4;
        if (kind == 0xA || kind == 0xD) {
            const quint64 refsPerEntry = kind == 0xD ? 2 : 1;
            const quint64 room = quint64(m_objectsEnd - qMin(header->payload, m_objectsEnd)) / quint64(m_refSize);
            if (header->count > room / refsPerEntry)
                return error(Kind::offsetOutOfRange, *offset);
            if (m_stack.size() >= size_t(PropertyList::maxDepth))
                return error(Kind::tooDeep, *offset);
            m_stack.push_back(Frame{.object = object,
                                    .offset = *offset,
                                    .isDictionary = kind == 0xD,
                                    .count = header->count,
                                    .refs = header->payload});
            // The count is only a claim: room for it is made as elements arrive.
            if (kind == 0xA)
                m_stack.back().array.reserve(qsizetype(qMin(header->count, quint64(1024))));
            m_slots[object] = open;
            return {};
        }
        auto value = readScalar(*offset, *header);
        if (!value)
            return value.error();
        store(object, Built{std::move(*value)});
        return {};
    }

    Result readScalar(qsizetype offset, const Header &header) const
    {
        const uchar low = header.marker & 0x0F;
        switch (header.marker >> 4) {
        case 0x0:
            if (header.marker == 0x08 || header.marker == 0x09)
                return PropertyList::fromBoolean(header.marker == 0x09);
            return error(Kind::invalidObject, offset);
        case 0x1: {
            if (low > 4)
                return error(Kind::invalidObject, offset);
            const int width = 1 << low;
            if (!inObjects(offset + 1, quint64(width)))
                return error(Kind::offsetOutOfRange, offset);
            if (width <= 4)
                return PropertyList::fromInteger(qint64(readUnsigned(offset + 1, width)));
            if (width == 8)
                return PropertyList::fromInteger(qint64(readUnsigned(offset + 1, 8)));
            // 128 bits: only values that fit 64 signed bits are read.
            const quint64 high = readUnsigned(offset + 1, 8);
            const quint64 lowBits = readUnsigned(offset + 9, 8);
            const bool positive = high == 0 && lowBits <= quint64(std::numeric_limits<qint64>::max());
            const bool negative = high == ~quint64(0) && lowBits > quint64(std::numeric_limits<qint64>::max());
            if (!positive && !negative)
                return error(Kind::invalidNumber, offset);
            return PropertyList::fromInteger(qint64(lowBits));
        }
        case 0x2:
        case 0x3: {
            const bool isDate = header.marker >> 4 == 0x3;
            if ((isDate && low != 3) || (!isDate && low != 2 && low != 3))
                return error(Kind::invalidObject, offset);
            const int width = 1 << low;
            if (!inObjects(offset + 1, quint64(width)))
                return error(Kind::offsetOutOfRange, offset);
            const quint64 bits = readUnsigned(offset + 1, width);
            double value = 0;
            if (width == 4) {
                const auto narrow = quint32(bits);
                float single = 0;
                std::memcpy(&single, &narrow, sizeof single);
                value = single;
            } else {
                std::memcpy(&value, &bits, sizeof value);
            }
            return isDate ? PropertyList::fromDate(value) : PropertyList::fromReal(value);
        }
        case 0x4:
            if (!inObjects(header.payload, header.count))
                return error(Kind::offsetOutOfRange, offset);
            return PropertyList::fromData(
                QByteArray(reinterpret_cast<const char *>(m_data + header.payload), qsizetype(header.count)));
        case 0x5:
        case 0x6:
            return readString(offset, header);
        case 0x8: {
            const int width = low + 1;
            if (width > 8)
                return error(Kind::invalidObject, offset);
            if (!inObjects(offset + 1, quint64(width)))
                return error(Kind::offsetOutOfRange, offset);
            return PropertyList::fromUid(readUnsigned(offset + 1, width));
        }
        default:
            return error(Kind::invalidObject, offset);
        }
    }

    // ASCII (0x5) or UTF-16 big-endian (0x6, counted in UTF-16 units).
    Result readString(qsizetype offset, const Header &header) const
    {
        if (header.marker >> 4 == 0x5) {
            if (!inObjects(header.payload, header.count))
                return error(Kind::offsetOutOfRange, offset);
            const auto *bytes = m_data + header.payload;
            for (quint64 i = 0; i < header.count; ++i) {
                if (bytes[i] >= 0x80)
                    return error(Kind::invalidText, header.payload + qsizetype(i));
            }
            return PropertyList::fromString(
                QString::fromLatin1(reinterpret_cast<const char *>(bytes), qsizetype(header.count)));
        }
        if (header.count > quint64(m_objectsEnd) / 2 || !inObjects(header.payload, header.count * 2))
            return error(Kind::offsetOutOfRange, offset);
        QString text(qsizetype(header.count), Qt::Uninitialized);
        auto *units = text.data();
        for (qsizetype i = 0; i < text.size(); ++i)
            units[i] = QChar(char16_t((m_data[header.payload + 2 * i] << 8) | m_data[header.payload + 2 * i + 1]));
        return PropertyList::fromString(std::move(text));
    }

    // The string object that a dictionary key reference names.
    Expected<QString, PropertyListError> readKey(qsizetype refAt)
    {
        const quint64 object = readUnsigned(refAt, m_refSize);
        if (object >= m_objectCount)
            return error(Kind::invalidReference, refAt);
        if (const Built *found = built(object)) {
            if (!found->value.isString())
                return error(Kind::keyNotString, refAt);
            return found->value.toString();
        }
        const auto offset = offsetOf(object);
        if (!offset)
            return offset.error();
        const auto header = readHeader(*offset);
        if (!header)
            return header.error();
        const uchar kind = header->marker >> 4;
        if (kind != 0x5 && kind != 0x6)
            return error(Kind::keyNotString, refAt);
        auto key = readString(*offset, *header);
        if (!key)
            return key.error();
        store(object, Built{*key});
        return key->toString();
    }

    Expected<void, PropertyListError> addChild(Frame &parent, quint64 childObject)
    {
        // Every element held is part of the expanded tree, so the budget also bounds them all
        // together, whichever containers they sit in.
        if (++m_elements > PropertyList::maxValues)
            return error(Kind::tooManyValues, parent.offset);
        // A copy: reading the key may add to m_built.
        const Built child = *built(childObject);
        parent.values += child.values;
        parent.height = qMax(parent.height, child.height + 1);
        if (parent.height > PropertyList::maxDepth)
            return error(Kind::tooDeep, parent.offset);
        if (parent.isDictionary) {
            auto key = readKey(parent.refs + qsizetype(parent.next) * m_refSize);
            if (!key)
                return key.error();
            parent.values += 1;
            parent.dictionary.insert(*key, child.value);
        } else {
            parent.array.append(child.value);
        }
        if (parent.values > PropertyList::maxValues)
            return error(Kind::tooManyValues, parent.offset);
        ++parent.next;
        return {};
    }

    const uchar *m_data;
    qsizetype m_size;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    qsizetype m_tableOffset = 0;
    qsizetype m_objectsEnd = 0;
    // Per object: its index in m_built, or unread, or open (a container still being read; a
    // reference to one is a cycle). Only objects actually reached are built.
    static constexpr qint32 unread = -1;
    static constexpr qint32 open = -2;
    std::vector<qint32> m_slots;
    std::vector<Built> m_built;
    qint64 m_elements = 0;
    std::vector<Frame> m_stack;
};

} // namespace

namespace PropertyListFormats {

Result readBinary(QByteArrayView bytes)
{
    return BinaryReader(bytes).read();
}

} // namespace PropertyListFormats
