#pragma once

#include "listing/VersionNumber.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// One bump the next-version sheet offers: "1.2 → 1.2.1" with its plain-language description.
struct VersionChoice {
    Q_GADGET
    QML_VALUE_TYPE(versionChoice)
    Q_PROPERTY(int kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString move MEMBER move CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    Q_PROPERTY(bool recommended MEMBER recommended CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)

public:
    int kind = 0;
    QString name;
    QString move;
    QString detail;
    bool recommended = false;
    bool selected = false;
    bool operator==(const VersionChoice &) const = default;
};

// The sheet that picks the next marketing version: three bumps of the live number or a custom
// one, checked before the opener's create action may run. It changes nothing itself: the opener's
// action does the work and answers with an error sentence or nothing, and the opener closes it.
class NextVersionSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that opens the sheet")

    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QList<VersionChoice> choices READ choices NOTIFY changed)
    Q_PROPERTY(bool useCustom READ useCustom WRITE setUseCustom NOTIFY changed)
    Q_PROPERTY(QString custom READ custom WRITE setCustom NOTIFY changed)
    Q_PROPERTY(QString customPlaceholder READ customPlaceholder NOTIFY changed)
    Q_PROPERTY(QString chosenVersion READ chosenVersion NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString footnote READ footnote NOTIFY changed)
    Q_PROPERTY(QString createTitle READ createTitle NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    Q_PROPERTY(bool working READ isWorking NOTIFY changed)

public:
    using Create = std::function<QCoro::Task<std::optional<QString>>(QString)>;

    NextVersionSheetModel(QString appName, QString current, std::optional<QString> reason, QString createLabel,
                          std::optional<QString> note, Create onCreate, QObject *parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QList<VersionChoice> choices() const;
    [[nodiscard]] VersionNumber::Kind kind() const { return m_kind; }
    Q_INVOKABLE void choose(int kind);
    [[nodiscard]] bool useCustom() const { return m_useCustom; }
    void setUseCustom(bool on);
    [[nodiscard]] QString custom() const { return m_custom; }
    void setCustom(const QString &text);
    [[nodiscard]] QString customPlaceholder() const;
    [[nodiscard]] QString chosenVersion() const;
    // Why the chosen number cannot be used, or nothing.
    [[nodiscard]] std::optional<QString> check() const;
    [[nodiscard]] QString hint() const;
    // The action's sentence, else the check of a typed number, else nothing.
    [[nodiscard]] QString message() const;
    [[nodiscard]] QString footnote() const;
    [[nodiscard]] QString createTitle() const;
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] bool isWorking() const { return m_working; }
    [[nodiscard]] std::optional<QString> error() const { return m_error; }

    QCoro::Task<> create();
    Q_INVOKABLE void startCreate() { create(); }
    Q_INVOKABLE void cancel() { Q_EMIT cancelled(); }

Q_SIGNALS:
    void changed();
    void cancelled();

private:
    QString m_appName;
    QString m_current;
    std::optional<QString> m_reason;
    QString m_createLabel;
    std::optional<QString> m_note;
    Create m_onCreate;
    VersionNumber::Kind m_kind = VersionNumber::Kind::patch;
    QString m_custom;
    bool m_useCustom = false;
    bool m_working = false;
    std::optional<QString> m_error;
};
