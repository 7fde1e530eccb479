#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>

// The app's file chooser while it is open: a widgets dialog, a window of its own.
inline QFileDialog *shownFileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The list the dialog shows: its detail view or its plain list, whichever it opened in.
inline QAbstractItemView *shownFileList(QFileDialog *dialog)
{
    for (auto *list : dialog->findChildren<QAbstractItemView *>()) {
        if ((list->objectName() == QLatin1String("treeView") || list->objectName() == QLatin1String("listView"))
            && list->isVisible())
            return list;
    }
    return nullptr;
}
