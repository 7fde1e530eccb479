#include "UndoManager.h"

UndoManager::UndoManager(QObject *parent) : QObject(parent) {}

QString UndoManager::undoActionName() const
{
    return m_undo.isEmpty() ? QString() : m_undo.constLast().name;
}

QString UndoManager::redoActionName() const
{
    return m_redo.isEmpty() ? QString() : m_redo.constLast().name;
}

void UndoManager::registerUndo(const QString &actionName, Action action)
{
    if (!m_openGroups.isEmpty()) {
        Step &group = m_openGroups.last();
        if (group.name.isEmpty())
            group.name = actionName;
        group.actions.append(std::move(action));
        return;
    }
    push(Step{actionName, {std::move(action)}});
}

void UndoManager::beginGroup()
{
    m_openGroups.append(Step{});
}

void UndoManager::endGroup()
{
    if (m_openGroups.isEmpty())
        return;
    Step group = m_openGroups.takeLast();
    if (group.actions.isEmpty())
        return;
    if (!m_openGroups.isEmpty()) {
        Step &outer = m_openGroups.last();
        if (outer.name.isEmpty())
            outer.name = group.name;
        outer.actions.append(group.actions);
        return;
    }
    push(std::move(group));
}

void UndoManager::push(Step step)
{
    switch (m_mode) {
    case Mode::undoing:
        m_redo.append(std::move(step));
        break;
    case Mode::redoing:
        m_undo.append(std::move(step));
        break;
    case Mode::normal:
        m_undo.append(std::move(step));
        m_redo.clear();
        break;
    }
    Q_EMIT stacksChanged();
}

void UndoManager::undo()
{
    perform(m_undo, Mode::undoing);
}

void UndoManager::redo()
{
    perform(m_redo, Mode::redoing);
}

void UndoManager::perform(QList<Step> &from, Mode mode)
{
    if (from.isEmpty() || m_mode != Mode::normal || !m_openGroups.isEmpty())
        return;
    const Step step = from.takeLast();
    m_mode = mode;
    // Everything the actions register becomes one step on the opposite stack.
    beginGroup();
    for (auto it = step.actions.crbegin(); it != step.actions.crend(); ++it)
        (*it)();
    Step opposite = m_openGroups.takeLast();
    if (!opposite.actions.isEmpty()) {
        opposite.name = step.name;
        (mode == Mode::undoing ? m_redo : m_undo).append(std::move(opposite));
    }
    m_mode = Mode::normal;
    Q_EMIT stacksChanged();
}
