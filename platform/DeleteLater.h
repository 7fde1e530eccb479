#pragma once

#include <QObject>

// The deleter of a `std::unique_ptr` that owns a QObject still inside the event loop (a network
// reply): deleted once control returns there, never from inside one of its own signals.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};
