/*
 * Holds an editable copy of a territory choice and hands it to the caller's save function. Edits
 * change the members and emit one shared signal, stateChanged, from which the view reads rows,
 * count and button text again. Saving is a coroutine that raises the saving flag, awaits the
 * caller's answer and then either keeps the sentence to show or asks to be closed.
 */
#include "products/CountryPickerModel.h"
#include "text/Phrase.h"

#include <QPointer>

CountryPickerModel::CountryPickerModel(QString title, QList<Territory> territories, QSet<QString> selected,
                                       bool newTerritories, Save save, QObject *parent)
    : QObject(parent), m_title(std::move(title)), m_territories(std::move(territories)), m_selected(std::move(selected)),
      m_newTerritories(newTerritories), m_save(std::move(save))
{
}

void CountryPickerModel::setSearch(const QString &search)
{
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT stateChanged();
}

QString CountryPickerModel::countText() const
{
    return QString::number(m_selected.size()) + QStringLiteral(" of ") + QString::number(m_territories.size());
}

QList<CountryRow> CountryPickerModel::rows() const
{
    QList<CountryRow> rows;
    for (const Territory &territory : m_territories) {
        // The search matches either the English name or the ID, ignoring case, and an empty search
        // keeps every territory.
        const QString name = Territory::englishName(territory.id);
        // No trimming: a blank is a search text too.
        if (!m_search.isEmpty() && !name.contains(m_search, Qt::CaseInsensitive) &&
            !territory.id.contains(m_search, Qt::CaseInsensitive))
            continue;
        rows.append({territory.id, name, m_selected.contains(territory.id)});
    }
    return rows;
}

void CountryPickerModel::setNewTerritories(bool on)
{
    if (m_newTerritories == on)
        return;
    m_newTerritories = on;
    Q_EMIT stateChanged();
}

QString CountryPickerModel::saveTitle() const
{
    if (m_saving)
        return QStringLiteral("Saving…");
    return QStringLiteral("Save ") + Phrase::counted(m_selected.size(), u"country", u"countries");
}

void CountryPickerModel::toggle(const QString &territoryID)
{
    if (m_selected.contains(territoryID))
        m_selected.remove(territoryID);
    else
        m_selected.insert(territoryID);
    Q_EMIT stateChanged();
}

void CountryPickerModel::selectAll()
{
    // Starts from an empty set, so the result holds exactly the IDs of the given territories.
    m_selected.clear();
    for (const Territory &territory : std::as_const(m_territories))
        m_selected.insert(territory.id);
    Q_EMIT stateChanged();
}

void CountryPickerModel::selectNone()
{
    m_selected.clear();
    Q_EMIT stateChanged();
}

QCoro::Task<> CountryPickerModel::save()
{
    if (!canSave())
        co_return;
    const QPointer<CountryPickerModel> self(this);
    m_saving = true;
    Q_EMIT stateChanged();
    // A slot on stateChanged may have deleted this model, so the guard is tested before members
    // are touched again.
    if (!self)
        co_return;
    const std::optional<QString> failure = co_await m_save(m_selected, m_newTerritories);
    if (!self)
        co_return;
    // A success carries no sentence, which also clears the error of an earlier try.
    m_error = failure;
    m_saving = false;
    Q_EMIT stateChanged();
    if (self && !failure)
        Q_EMIT closeRequested();
}
