#pragma once

#include "Applier.h"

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
    using Failures = QHash<QUuid, QHash<QString, QString>>;

    using QObject::QObject;

    [[nodiscard]] const ApplyState &state() const { return m_state; }
    // Observers hear only of a different value.
    void setState(const ApplyState &state);
    [[nodiscard]] bool isApplying() const { return m_applying; }
    void setApplying(bool applying) { m_applying = applying; }
    [[nodiscard]] const Failures &failures() const { return m_failures; }
    // The last failures of the project's changes: a failed step's message, removed once it is done.
    void noteSteps(const QUuid &projectID, const QList<Applier::Step> &steps);

Q_SIGNALS:
    void stateChanged();
    void failuresChanged();

private:
    ApplyState m_state;
    Failures m_failures;
    bool m_applying = false;
};
