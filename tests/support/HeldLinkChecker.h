#pragma once

#include "URLHealth.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

// A link checker that answers only when told, so that a test sees which check runs when: every
// call waits for `release()` and then answers `reply`.
class HeldLinkChecker : public QObject
{
    Q_OBJECT
public:
    QStringList asked;
    std::optional<URLHealth> reply;
    int waiting = 0; // checks not yet resumed: a test ends only when none is left

    // Fits `ListingModel::linkChecker`.
    std::function<QCoro::Task<std::optional<URLHealth>>(QString)> checker()
    {
        return [this](QString url) -> QCoro::Task<std::optional<URLHealth>> { return wait(std::move(url)); };
    }
    void release() { Q_EMIT answer(); }

Q_SIGNALS:
    void answer();

private:
    QCoro::Task<std::optional<URLHealth>> wait(QString url)
    {
        asked.append(url);
        ++waiting;
        co_await qCoro(this, &HeldLinkChecker::answer);
        --waiting;
        co_return reply;
    }
};
