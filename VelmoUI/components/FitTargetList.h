#pragma once

#include "components/ScreenshotFit.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The exact sizes of one platform, in order, for a size menu: each with its key and its label.
class FitTargetList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the fit sheet's model.")

public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole };

    explicit FitTargetList(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<ScreenshotFit::Target> &targets() const { return m_targets; }
    void setTargets(const QList<ScreenshotFit::Target> &targets);
    // The row of the target with this key, -1 when none has it.
    [[nodiscard]] int rowOf(const QString &key) const;

private:
    QList<ScreenshotFit::Target> m_targets;
};
