#pragma once

#include "app/ValueRowList.h"
#include "shell/ShellModel.h"

#include <QtQml/qqmlregistration.h>

// The sidebar's groups as rows (role "group"), so that a badge that moves redraws its group's rows
// and the other groups keep their delegates.
class NavGroupList : public ValueRowList<NavGroupItem>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the shell's model.")

public:
    explicit NavGroupList(QObject *parent = nullptr) : ValueRowList(QByteArrayLiteral("group"), parent) {}

    // The same groups in the same order change group by group; anything else resets the list.
    void setGroups(QList<NavGroupItem> groups)
    {
        setValues(std::move(groups), [](const NavGroupItem &a, const NavGroupItem &b) { return a.title == b.title; });
    }
};
