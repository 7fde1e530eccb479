#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// A custom product page planned on this computer, before App Store Connect can hold it.
struct CustomProductPageDraft {
    QUuid id = QUuid::createUuid();
    QString name;
    QString audience; // prompts the assistant; never sent to Apple
    QString promotionalText;
    QString deepLink; // empty: none
    bool useLiveScreenshots = true;

    bool operator==(const CustomProductPageDraft &) const = default;

    // The id as stored and as the busy marker: canonical, upper case.
    [[nodiscard]] QString idText() const;
};

// The project's draft list as stored (a JSON array in the project record). Elements are read one
// by one: one that does not read as a draft is kept as it was stored and written back in its
// place, so a damaged element never takes the others with it. Bytes that are not JSON at all
// (a cut-off array) are unreadable: they hold no drafts, take no changes and are written back as
// they were, until the developer starts over.
class ProductPageDrafts
{
public:
    [[nodiscard]] static ProductPageDrafts read(const std::optional<QByteArray> &data);

    [[nodiscard]] bool unreadable() const { return m_unreadable.has_value(); }
    [[nodiscard]] QList<CustomProductPageDraft> drafts() const;
    // Replaces the draft with the same id in place, or appends it. Nothing changes while unreadable.
    void save(const CustomProductPageDraft &draft);
    void remove(const QUuid &id);
    [[nodiscard]] QByteArray encoded() const;

    [[nodiscard]] static std::optional<CustomProductPageDraft> decode(const QJsonValue &value);
    [[nodiscard]] static QJsonValue encode(const CustomProductPageDraft &draft);

private:
    struct Element {
        std::optional<CustomProductPageDraft> draft;
        QJsonValue stored; // the unreadable element, unchanged
    };
    QList<Element> m_elements;
    std::optional<QByteArray> m_unreadable; // the stored bytes, unchanged
};
