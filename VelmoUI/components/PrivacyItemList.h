#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One fixed line of the privacy statement: a row, a chip, an edge or a node of the diagram.
struct PrivacyItem {
    // The glyph's name (see Glyph), empty for none.
    QString icon;
    QString title;
    QString detail;
    // Which colour the view gives the icon or line: "success", "accent", "fg", "mute";
    // an edge is "dashed" or "solid".
    QString tone;

    friend bool operator==(const PrivacyItem &, const PrivacyItem &) = default;
};

// A fixed list of privacy items for a Repeater.
class PrivacyItemList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the privacy promise's model.")

public:
    enum Role { IconRole = Qt::UserRole + 1, TitleRole, DetailRole, ToneRole };

    explicit PrivacyItemList(QList<PrivacyItem> items, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<PrivacyItem> &items() const { return m_items; }

private:
    const QList<PrivacyItem> m_items;
};
