#pragma once

#include "ReviewEvent.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

// What the application model asks of the cloud account.
class AccountLink
{
public:
    // Rows of the review-event feed one read returns at most.
    static constexpr int reviewEventPageSize = 50;

    virtual ~AccountLink() = default;

    using Properties = QMap<QString, QString>;

    [[nodiscard]] virtual bool isSignedIn() const = 0;
    // A usage event with its text properties.
    virtual void track(const QString &event, const Properties &properties = {}) = 0;
    // The next rows of the review-event feed after `lastSeenID`; nothing new when signed out or
    // on any failure.
    [[nodiscard]] virtual QCoro::Task<ReviewEventPage> fetchReviewEvents(qint64 lastSeenID)
    {
        co_return ReviewEventPage{{}, lastSeenID, 0};
    }
};
