#pragma once

#include "listing/DeviceFamily.h"

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqmlregistration.h>

// The devices bar's toggle chips: every device family in its fixed order, each ticked or not.
class DeviceChoiceList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the devices bar's model.")

public:
    enum Role { NameRole = Qt::UserRole + 1, LabelRole, PickedRole };

    explicit DeviceChoiceList(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The ticked families in the fixed family order, whatever order they were ticked in.
    [[nodiscard]] QList<DeviceFamily> picked() const;
    void setPicked(const QList<DeviceFamily> &families);
    // Unticks a ticked family, ticks an unticked one; rows outside the list are ignored.
    void toggle(int row);

Q_SIGNALS:
    void pickedChanged();

private:
    QSet<DeviceFamily> m_picked;
};
