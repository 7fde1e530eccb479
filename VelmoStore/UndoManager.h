#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// Undo and redo stacks of one window. Actions registered while undoing become the redo; a group
// (begin/end) undoes as one step. Registering outside undo or redo clears the redo stack.
class UndoManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY stacksChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY stacksChanged)
    Q_PROPERTY(QString undoActionName READ undoActionName NOTIFY stacksChanged)
    Q_PROPERTY(QString redoActionName READ redoActionName NOTIFY stacksChanged)

public:
    using Action = std::function<void()>;

    explicit UndoManager(QObject *parent = nullptr);

    // Adds an action to the open group, or as a step of its own when no group is open.
    void registerUndo(const QString &actionName, Action action);
    void beginGroup();
    void endGroup();

    [[nodiscard]] bool canUndo() const { return !m_undo.isEmpty(); }
    [[nodiscard]] bool canRedo() const { return !m_redo.isEmpty(); }
    [[nodiscard]] QString undoActionName() const;
    [[nodiscard]] QString redoActionName() const;
    [[nodiscard]] bool isUndoing() const { return m_mode == Mode::undoing; }
    [[nodiscard]] bool isRedoing() const { return m_mode == Mode::redoing; }

    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();

Q_SIGNALS:
    void stacksChanged();

private:
    struct Step
    {
        QString name;
        QList<Action> actions; // performed last to first
    };
    enum class Mode { normal, undoing, redoing };

    void perform(QList<Step> &from, Mode mode);
    void push(Step step);

    QList<Step> m_undo;
    QList<Step> m_redo;
    QList<Step> m_openGroups;
    Mode m_mode = Mode::normal;
};
