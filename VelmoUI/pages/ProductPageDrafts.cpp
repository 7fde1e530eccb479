#include "pages/ProductPageDrafts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString CustomProductPageDraft::idText() const
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

ProductPageDrafts ProductPageDrafts::read(const std::optional<QByteArray> &data)
{
    ProductPageDrafts drafts;
    if (!data)
        return drafts;
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    if (!document.isArray()) {
        // Valid JSON of another shape is kept as one element; text that is not JSON has nothing to keep.
        if (document.isObject())
            drafts.m_elements.append({std::nullopt, document.object()});
        return drafts;
    }
    const QJsonArray array = document.array();
    for (const QJsonValue &value : array)
        drafts.m_elements.append({decode(value), value});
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
    for (Element &element : m_elements) {
        if (element.draft && element.draft->id == draft.id) {
            element.draft = draft;
            return;
        }
    }
    m_elements.append({draft, {}});
}

void ProductPageDrafts::remove(const QUuid &id)
{
    m_elements.removeIf([&](const Element &element) { return element.draft && element.draft->id == id; });
}

QByteArray ProductPageDrafts::encoded() const
{
    QJsonArray array;
    for (const Element &element : m_elements)
        array.append(element.draft ? encode(*element.draft) : element.stored);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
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
    if (draft.id.isNull() || id.toString().size() != 36)
        return std::nullopt;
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
