#pragma once

#include "UndoManager.h"

#include <QtQml/qqmlregistration.h>

// The store's undo stack as QML reads it from the application model (the shell's undo action).
struct UndoManagerForeign {
    Q_GADGET
    QML_FOREIGN(UndoManager)
    QML_NAMED_ELEMENT(UndoManager)
    QML_UNCREATABLE("The application model holds the window's undo stack.")
};
