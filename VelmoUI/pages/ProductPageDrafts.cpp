/*
 * Converts stored JSON to a list of drafts and back without losing entries it cannot interpret.
 * read keeps each array entry beside its decoded draft, if it has one; save and remove touch only
 * decoded entries, and encoded writes the others back as they were. Data that is not readable JSON
 * is held as raw bytes and returned unchanged.
 */
#include "pages/ProductPageDrafts.h"

#include "json/StoredJSON.h"

#include <QJsonArray>
#include <QJsonObject>

QString CustomProductPageDraft::idText() const
{
    // Ids are matched as QUuid values, so an id stored in lower case still matches although it is
    // written back in upper case.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

ProductPageDrafts ProductPageDrafts::read(const std::optional<QByteArray> &data)
{
    ProductPageDrafts drafts;
    if (!data)
        return drafts;
    // Empty data counts as no drafts, not as unreadable data, so saving works from here on.
    if (data->isEmpty())
        return drafts;
    if (const std::optional<QJsonArray> array = StoredJSON::decodeArray(*data)) {
        for (const QJsonValue &value : *array)
            drafts.m_elements.append({decode(value), value});
    } else if (const std::optional<QJsonObject> object = StoredJSON::decodeObject(*data)) {
        // Valid JSON of another shape is kept as one element.
        drafts.m_elements.append({std::nullopt, *object});
    } else {
        drafts.m_unreadable = *data;
    }
    return drafts;
}

QList<CustomProductPageDraft> ProductPageDrafts::drafts() const
{
    QList<CustomProductPageDraft> list;
    for (const Element &element : m_elements) {
        if (element.draft)
            list.append(*element.draft);
    }
    return list;
}

void ProductPageDrafts::save(const CustomProductPageDraft &draft)
{
    // Adding a draft to unreadable data would mean replacing that data, so the save is dropped.
    if (m_unreadable)
        return;
    for (Element &element : m_elements) {
        if (element.draft && element.draft->id == draft.id) {
            // Replaced in place, so an edited draft keeps its position; a new id goes to the end.
            element.draft = draft;
            return;
        }
    }
    m_elements.append({draft, {}});
}

void ProductPageDrafts::remove(const QUuid &id)
{
    // Entries without a decoded draft never match and stay.
    m_elements.removeIf([&](const Element &element) { return element.draft && element.draft->id == id; });
}

QByteArray ProductPageDrafts::encoded() const
{
    if (m_unreadable)
        return *m_unreadable;
    QJsonArray array;
    // A single stored object such as {"a":1} comes out as the array [{"a":1}].
    for (const Element &element : m_elements)
        array.append(element.draft ? encode(*element.draft) : element.stored);
    return StoredJSON::compact(array);
}

std::optional<CustomProductPageDraft> ProductPageDrafts::decode(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue useLive = object.value(QLatin1String("useLiveScreenshots"));
    if (!id.isString() || !useLive.isBool())
        return std::nullopt;
    CustomProductPageDraft draft;
    draft.id = QUuid::fromString(id.toString());
    // fromString also accepts an id in braces, which has 38 characters; only the plain form of 36
    // is taken.
    if (draft.id.isNull() || id.toString().size() != 36)
        return std::nullopt;
    // Each key is paired with the draft field it fills. A missing key or a value that is not a
    // string rejects the whole entry, which read then keeps only in its stored form.
    for (auto [key, field] : {std::pair{"name", &draft.name}, std::pair{"audience", &draft.audience},
                              std::pair{"promotionalText", &draft.promotionalText}, std::pair{"deepLink", &draft.deepLink}}) {
        const QJsonValue text = object.value(QLatin1String(key));
        if (!text.isString())
            return std::nullopt;
        *field = text.toString();
    }
    draft.useLiveScreenshots = useLive.toBool();
    return draft;
}

QJsonValue ProductPageDrafts::encode(const CustomProductPageDraft &draft)
{
    return QJsonObject{{QStringLiteral("id"), draft.idText()},
                       {QStringLiteral("name"), draft.name},
                       {QStringLiteral("audience"), draft.audience},
                       {QStringLiteral("promotionalText"), draft.promotionalText},
                       {QStringLiteral("deepLink"), draft.deepLink},
                       {QStringLiteral("useLiveScreenshots"), draft.useLiveScreenshots}};
}
