#pragma once

#include "autopilot/AutopilotSteps.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AutopilotModel;

// The rows of the build run, or of the push run while `pushing`, as the building and pushing
// stages show them: a status mark, the title (bold while it runs), the detail and the failure
// sentence; and the run's error with "Try again", which runs the same road again.
class AutopilotRunRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *pilot READ pilot WRITE setPilot NOTIFY pilotChanged)
    Q_PROPERTY(bool pushing READ pushing WRITE setPushing NOTIFY pilotChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY pilotChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString errorNote READ errorNote CONSTANT)

public:
    enum Role { TitleRole = Qt::UserRole + 1, MarkRole, MarkToneRole, RunningRole, DetailRole, FailureRole, StepIDRole };
    Q_ENUM(Role)

    explicit AutopilotRunRows(QObject *parent = nullptr);

    [[nodiscard]] QObject *pilot() const;
    void setPilot(QObject *pilot);
    [[nodiscard]] bool pushing() const { return m_pushing; }
    void setPushing(bool pushing);

    [[nodiscard]] QString heading() const;
    [[nodiscard]] bool hasError() const;
    [[nodiscard]] static QString errorNote() { return QStringLiteral("Nothing finished is lost."); }

    // The mark of a status and its colour role: "mute", "success", "danger"; a running step has
    // no mark (it shows a spinner).
    [[nodiscard]] static QString mark(Autopilot::Status status);
    [[nodiscard]] static QString markTone(Autopilot::Status status);

    // Starts the build again, or the push while `pushing`; returns at once.
    Q_INVOKABLE void tryAgain();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void pilotChanged();
    void errorChanged();

private:
    [[nodiscard]] QList<Autopilot::Step> steps() const;
    void reload();

    QPointer<AutopilotModel> m_pilot;
    bool m_pushing = false;
    QList<Autopilot::Step> m_rows;
};
