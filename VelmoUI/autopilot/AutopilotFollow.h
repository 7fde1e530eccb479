#pragma once

#include <QObject>
#include <QPointer>

#include <initializer_list>

// How the stage view models follow what their view hands them (the application, the launch's
// engine): drop the old source's connections, hold the new one, and tell `changed` whenever one of
// its signals fires. False when the source was already held, so the caller emits nothing.
template<typename Source, typename Receiver>
bool followSource(QPointer<Source> &held, Source *next, Receiver *receiver, void (Receiver::*changed)(),
                  std::initializer_list<void (Source::*)()> notifiers)
{
    if (held == next)
        return false;
    if (held)
        QObject::disconnect(held, nullptr, receiver, nullptr);
    held = next;
    if (next) {
        for (const auto notifier : notifiers)
            QObject::connect(next, notifier, receiver, changed);
    }
    return true;
}
