#pragma once

#include "Applier.h"
#include "PendingChange.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <utility>

// The progress of the one apply run, as the apply sheet shows it.
struct ApplyState {
    enum class Kind { running, finished, failed, idle };
    Kind kind = Kind::idle;
    QList<Applier::Step> steps; // running
    Applier::Report report;     // finished
    QString message;            // failed
    bool operator==(const ApplyState &) const = default;

    [[nodiscard]] static ApplyState running(QList<Applier::Step> steps)
    {
        return {Kind::running, std::move(steps), {}, {}};
    }
    [[nodiscard]] static ApplyState finished(Applier::Report report) { return {Kind::finished, {}, std::move(report), {}}; }
    [[nodiscard]] static ApplyState failed(QString message) { return {Kind::failed, {}, {}, std::move(message)}; }
};

// What outlives the preview page: the apply under way and its progress, and per project the
// message of each change's last failed step. The application model holds the one instance.
class ApplyRun : public QObject
{
    Q_OBJECT

public:
    // A failed step's sentence and the value that was sent: the sentence concerns only that value.
    struct Failure {
        QString message;
        QString value;
        // App Store Connect was not reached: the value was never judged.
        bool unreached = false;
        bool operator==(const Failure &) const = default;
    };
    using Failures = QHash<QUuid, QHash<QString, Failure>>;

    using QObject::QObject;

    [[nodiscard]] const ApplyState &state() const { return m_state; }
    // Observers hear only of a different value.
    void setState(const ApplyState &state);
    [[nodiscard]] bool isApplying() const { return m_applying; }
    void setApplying(bool applying) { m_applying = applying; }
    [[nodiscard]] const Failures &failures() const { return m_failures; }
    // The last failures of the project's changes: a failed step's message with the value of the
    // sent change, removed once it is done; a skipped step leaves it.
    void noteSteps(const QUuid &projectID, const QList<Applier::Step> &steps, const QList<PendingChange> &sent);
    // A discarded change takes its failure with it.
    void forget(const QUuid &projectID, const QString &changeID);

Q_SIGNALS:
    void stateChanged();
    void failuresChanged();

private:
    ApplyState m_state;
    Failures m_failures;
    bool m_applying = false;
};
