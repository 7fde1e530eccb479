#pragma once

#include "preview/ApplyRun.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppModel;

// One step of the apply run as the sheet draws it. Tones name theme roles: "mute", "success",
// "warning", "danger".
struct ApplyStepRow {
    Q_GADGET
    QML_VALUE_TYPE(applyStepRow)
    Q_PROPERTY(QString stepID MEMBER stepID CONSTANT)
    Q_PROPERTY(QString mark MEMBER mark CONSTANT)
    Q_PROPERTY(QString markTone MEMBER markTone CONSTANT)
    Q_PROPERTY(bool running MEMBER running CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString destination MEMBER destination CONSTANT)
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    Q_PROPERTY(QString noteTone MEMBER noteTone CONSTANT)

public:
    QString stepID;
    QString mark;
    QString markTone;
    bool running = false;
    QString label;
    QString destination;
    QString note;
    QString noteTone;
    bool operator==(const ApplyStepRow &) const = default;
};

// The apply sheet: the application's one apply run, from its start to the user's "Done". It reads
// the run's state and writes only its return to idle.
class ApplySheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString tally READ tally NOTIFY stateChanged)
    Q_PROPERTY(QString tallyTone READ tallyTone NOTIFY stateChanged)
    Q_PROPERTY(QList<ApplyStepRow> rows READ rows NOTIFY stateChanged)
    Q_PROPERTY(QString closing READ closing NOTIFY stateChanged)
    Q_PROPERTY(QString closingTone READ closingTone NOTIFY stateChanged)
    Q_PROPERTY(QString closeTitle READ closeTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canClose READ canClose NOTIFY stateChanged)
    Q_PROPERTY(QString closeHelp READ closeHelp NOTIFY stateChanged)

public:
    explicit ApplySheetModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] bool isShown() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString tally() const;
    [[nodiscard]] QString tallyTone() const;
    [[nodiscard]] QList<ApplyStepRow> rows() const;
    [[nodiscard]] QString closing() const;
    [[nodiscard]] QString closingTone() const;
    [[nodiscard]] QString closeTitle() const;
    [[nodiscard]] bool canClose() const;
    [[nodiscard]] QString closeHelp() const;
    // "Done" or "Close": the sheet goes away. A running run cannot be closed from the sheet.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void appChanged();
    void stateChanged();

private:
    [[nodiscard]] const ApplyState &state() const;

    QPointer<AppModel> m_app;
};
