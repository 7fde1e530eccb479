/*
 * Turns the open and skipped findings into rows for a QML list and moves the view from one set of
 * rows to the next with small row operations. setFindings and setFilter store their input and call
 * rebuild, which works out the wanted rows with items() and brings m_items to match them. The
 * toggles change open marks alone and go through refreshRows. Row values are not stored: data()
 * builds them on each read from m_items, the open marks and the permissions, so a change to those
 * marks needs dataChanged to reach a delegate. The changed() signal serves the properties outside
 * the rows, such as the chips and the skipped section.
 */
#include "audit/FindingsListModel.h"

#include "app/ImportMappings.h"
#include "text/Phrase.h"

#include <QHash>
#include <QSet>

namespace {

struct SeverityStyle {
    QString label;
    QString glyph;
    QColor text;
    QColor textDark;
    QColor tint;
};

// The alpha runs from 0 to 1, so 0.14 gives a tint that is 14 percent opaque and lets the
// background of either scheme show through.
QColor withAlpha(const char *hex, double alpha)
{
    QColor colour = QColor::fromString(QLatin1String(hex));
    colour.setAlphaF(float(alpha));
    return colour;
}

// The chip that marks a finding's type; the tint is the same in both schemes.
SeverityStyle severityStyle(FindingType type)
{
    // The hex integers go through QColor's QRgb constructor, which ignores the alpha byte:
    // 0xC22D32 is fully opaque although its top byte is zero.
    switch (type) {
    case FindingType::blocking:
        return {QStringLiteral("Blocking"), QStringLiteral("!"), QColor(0xC22D32), QColor(0xFF7A7D),
                withAlpha("#E5484D", 0.14)};
    case FindingType::opportunity:
        return {QStringLiteral("Opportunity"), QStringLiteral("\u2197"), QColor(0x9A5A00), QColor(0xF5B342),
                withAlpha("#E8900C", 0.16)};
    case FindingType::experiment:
        return {QStringLiteral("Experiment"), QStringLiteral("\u2697"), QColor(0x7D3FB8), QColor(0xC79BF2),
                withAlpha("#8E4EC6", 0.15)};
    }
    // Reached for a value outside the cases above; the style then has empty texts and invalid
    // colours.
    return {};
}

// The chip of an assistant finding whose field changed since: neither blocking nor costing points.
SeverityStyle outOfDateStyle()
{
    return {QStringLiteral("Out of date"), QStringLiteral("\u21BB"), QColor(0x6B6F80), QColor(0xA9ADBD),
            withAlpha("#8A8FA3", 0.16)};
}

// The order of the tests decides: an out-of-date finding shows a dash whatever its type, and an
// experiment shows "test" even when it carries points. Of the rest, 5 points read "+5" and 0
// points show the check mark.
QString pointsText(const Finding &finding)
{
    if (finding.outOfDate)
        return QStringLiteral("\u2014");
    if (finding.type == FindingType::experiment)
        return QStringLiteral("test");
    if (finding.points != 0)
        return QLatin1Char('+') + QString::number(finding.points);
    return QStringLiteral("\u2713");
}

} // namespace

QString FindingsListModel::Item::id() const
{
    // Rows are matched by this id in rebuild, so it has to stay the same while a group's members
    // change. value(0) yields a default finding for an empty list, where first() would assert.
    return isGroup() ? QStringLiteral("group-") + groupTitle : findings.value(0).id;
}

const QSet<QString> &FindingsListModel::keywordGroupIDs()
{
    // Built on the first call and kept for the life of the program, so the reference handed out
    // stays valid.
    static const QSet<QString> ids{QStringLiteral("D-rank"),          QStringLiteral("D-demand"),
                                   QStringLiteral("D-title-terms"),   QStringLiteral("D-gaps"),
                                   QStringLiteral("D-keywords-waste"), QStringLiteral("D-keywords-unused")};
    return ids;
}

// Works in two passes, because whether the family folds is known only once it has been counted.
// D-rank, another finding and D-gaps become the group of two followed by the other finding; D-rank
// without a second family member stays a plain row.
QList<FindingsListModel::Item> FindingsListModel::items(const QList<Finding> &findings,
                                                        std::optional<FindingType> filter)
{
    QList<Finding> visible;
    QList<Finding> family;
    for (const Finding &finding : findings) {
        // The filter applies before the family is counted, so a filter that leaves one keyword
        // finding shows it without a group.
        if (filter && finding.type != *filter)
            continue;
        visible.append(finding);
        if (keywordGroupIDs().contains(finding.id))
            family.append(finding);
    }
    QList<Item> rows;
    bool grouped = false;
    for (const Finding &finding : std::as_const(visible)) {
        // Later family members fall through both branches, since the group row already holds them.
        if (family.size() < 2 || !keywordGroupIDs().contains(finding.id)) {
            rows.append({QString(), {finding}});
        } else if (!grouped) {
            // The group stands where its first member stood.
            rows.append({keywordGroupTitle, family});
            grouped = true;
        }
    }
    return rows;
}

FindingsListModel::FindingsListModel(QObject *parent) : QAbstractListModel(parent) {}

void FindingsListModel::setFindings(const QList<Finding> &findings, const QList<Finding> &skipped, bool canSkip,
                                    bool canFixWithNobi)
{
    // Handing over equal values ends here without a signal, so the owner can call this after every
    // save.
    if (m_findings == findings && m_skipped == skipped && m_canSkip == canSkip && m_canFixWithNobi == canFixWithNobi)
        return;
    m_findings = findings;
    m_skipped = skipped;
    m_canSkip = canSkip;
    m_canFixWithNobi = canFixWithNobi;
    rebuild();
}

// Brings m_items to the wanted rows in steps: remove what is gone, check the order of what stays,
// insert what is new, then announce changed content and positions. Each step relies on the one
// before it.
void FindingsListModel::rebuild()
{
    const QList<Item> next = items(m_findings, m_filter);
    // Equal rows can still look different, since the permissions or the skipped list may have
    // changed; hence the refresh and not a plain return.
    if (next == m_items) {
        refreshRows();
        return;
    }
    // A save usually changes one finding's text, or adds or settles a few: rows that stay keep their
    // delegates, so the list is not rebuilt (and does not rise in again) on every keystroke.
    QSet<QString> nextIDs;
    for (const Item &item : next)
        nextIDs.insert(item.id());
    QHash<QString, qsizetype> oldPositions;
    // Recorded before any removal, so that a move is later measured against the positions the view
    // last showed.
    for (qsizetype row = 0; row < m_items.size(); ++row)
        oldPositions.insert(m_items.at(row).id(), row);
    // Goes from the end so that a removal does not shift the rows still to be visited.
    for (qsizetype row = m_items.size() - 1; row >= 0; --row) {
        if (!nextIDs.contains(m_items.at(row).id())) {
            // The begin and end calls must enclose the change to m_items, and each pair describes
            // one row at its index at that moment.
            beginRemoveRows({}, int(row), int(row));
            m_items.removeAt(row);
            endRemoveRows();
        }
    }
    QSet<QString> keptIDs;
    for (const Item &item : std::as_const(m_items))
        keptIDs.insert(item.id());
    // The rows that stay must keep their order; a reordered list is built afresh.
    QStringList keptOrder;
    for (const Item &item : next) {
        if (keptIDs.contains(item.id()))
            keptOrder.append(item.id());
    }
    // The sizes differ when an id occurs a different number of times in the two lists, which also
    // leads to a reset. The test keeps keptOrder.at(row) below within range too. As an example of
    // order, rows A, B against a wanted B, A differ at row 0.
    bool sameOrder = keptOrder.size() == m_items.size();
    for (qsizetype row = 0; sameOrder && row < m_items.size(); ++row)
        sameOrder = m_items.at(row).id() == keptOrder.at(row);
    if (!sameOrder) {
        beginResetModel();
        m_items = next;
        endResetModel();
        Q_EMIT changed();
        return;
    }
    // After each pass the ids up to this row equal those of next. Since the kept rows are in the
    // right order, a mismatch means that a new row belongs here: with A, C and a wanted A, B, C,
    // row 1 finds C, inserts B, and row 2 then matches. The size test covers rows added at the
    // end.
    for (qsizetype row = 0; row < next.size(); ++row) {
        if (row < m_items.size() && m_items.at(row).id() == next.at(row).id())
            continue;
        beginInsertRows({}, int(row), int(row));
        m_items.insert(row, next.at(row));
        endInsertRows();
    }
    // Rows whose finding changed, and rows that moved (their position times their entrance).
    for (qsizetype row = 0; row < next.size(); ++row) {
        // A row that was just inserted has no old position; the default makes it count as not
        // moved.
        const bool moved = oldPositions.value(next.at(row).id(), row) != row;
        if (m_items.at(row) != next.at(row)) {
            // Same id, new content: the item is replaced in place and the view keeps its delegate.
            m_items[row] = next.at(row);
            Q_EMIT dataChanged(index(int(row)), index(int(row)), {rowRole, groupRole, positionRole});
        } else if (moved) {
            Q_EMIT dataChanged(index(int(row)), index(int(row)), {positionRole});
        }
    }
    Q_EMIT changed();
}

// Open marks and actions changed; the rows themselves stand.
void FindingsListModel::refreshRows()
{
    // An empty list has no first or last index to report.
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {rowRole, groupRole});
    Q_EMIT changed();
}

int FindingsListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is one of its rows, and rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant FindingsListModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes, those of another model and rows past the end, so at() below
    // stays within range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Item &item = m_items.at(index.row());
    switch (role) {
    case idRole:
        return item.id();
    case isGroupRole:
        return item.isGroup();
    case rowRole:
        // Each row answers both value roles, with a default value for the one that does not apply.
        // first() relies on items(), which gives a single row exactly one finding.
        return QVariant::fromValue(item.isGroup() ? FindingRowValue{} : rowValue(item.findings.first()));
    case groupRole:
        return QVariant::fromValue(item.isGroup() ? groupValue(item) : FindingGroupValue{});
    case positionRole:
        return index.row();
    default:
        return {};
    }
}

QHash<int, QByteArray> FindingsListModel::roleNames() const
{
    return {{idRole, "itemId"}, {isGroupRole, "isGroup"}, {rowRole, "row"}, {groupRole, "group"},
            {positionRole, "position"}};
}

QList<FindingFilterChip> FindingsListModel::chips() const
{
    // Counts over every open finding, whatever the filter.
    QList<FindingFilterChip> chips{{.title = QStringLiteral("All ") + QString::number(m_findings.size()),
                                    .type = QString(),
                                    .selected = !m_filter}};
    // Comparing the empty optional with a type is false, so without a filter none of these chips
    // is selected and "All" is.
    for (FindingType type : allCases<FindingType>()) {
        const auto count = std::count_if(m_findings.begin(), m_findings.end(),
                                         [type](const Finding &finding) { return finding.type == type; });
        chips.append({.title = label(type) + QLatin1Char(' ') + QString::number(count),
                      .type = rawValue(type),
                      .selected = m_filter == type});
    }
    return chips;
}

QString FindingsListModel::skippedTitle() const
{
    return QStringLiteral("Skipped ") + QString::number(m_skipped.size());
}

QString FindingsListModel::skippedNote() const
{
    return QStringLiteral("\u00B7 not counted in \u201CUp to\u201D");
}

QList<SkippedFindingRow> FindingsListModel::skippedRows() const
{
    QList<SkippedFindingRow> rows;
    for (const Finding &finding : m_skipped) {
        // An area "Title" with 4 points reads "Title · +4 if you come back to it".
        rows.append({.id = finding.id,
                     .title = finding.title,
                     .line = finding.area + QStringLiteral(" \u00B7 +") + QString::number(finding.points)
                         + QStringLiteral(" if you come back to it")});
    }
    return rows;
}

QString FindingsListModel::skipTooltip() const
{
    return QStringLiteral("Hide this finding for this app. It leaves \u201CUp to\u201D; your score doesn't change. "
                          "Restore it from Skipped.");
}

// Returns a copy, which outlives the next setFindings. The open findings are searched first and
// win if an id is in both lists; an unknown id gives nullopt.
std::optional<Finding> FindingsListModel::finding(const QString &id) const
{
    for (const QList<Finding> *list : {&m_findings, &m_skipped}) {
        for (const Finding &finding : *list) {
            if (finding.id == id)
                return finding;
        }
    }
    return std::nullopt;
}

FindingRowValue FindingsListModel::rowValue(const Finding &finding) const
{
    // Being out of date overrides the look of the type but not its rules: canSkip below still goes
    // by the type.
    const SeverityStyle style = finding.outOfDate ? outOfDateStyle() : severityStyle(finding.type);
    QStringList chips;
    for (const QString &line : finding.evidence)
        chips.append(QStringLiteral("\u21B3 ") + line);
    // The fix button depends on a target: without one the title stays empty, and with one it is
    // the finding's own label or "Edit it". The assistant's findings are told apart by their "AI-"
    // id prefix.
    return {
        .id = finding.id,
        .title = finding.title,
        .subtitle = style.label + QStringLiteral(" \u00B7 ") + finding.area,
        .glyph = style.glyph,
        .glyphColor = style.text,
        .glyphColorDark = style.textDark,
        .tint = style.tint,
        .byNobi = finding.id.startsWith(QLatin1String("AI-")),
        .evidenceLine = finding.evidence.join(QStringLiteral("  \u00B7  ")),
        .evidenceChips = chips,
        .detail = finding.outOfDate ? outOfDateNote + QLatin1Char(' ') + finding.detail : finding.detail,
        .confidence = dots(finding.confidence) + QLatin1Char(' ') + rawValue(finding.confidence),
        .points = pointsText(finding),
        .fixTitle = finding.target ? finding.fixLabel.value_or(QStringLiteral("Edit it")) : QString(),
        .canFixWithNobi = m_canFixWithNobi && targetsTextField(finding),
        .canSkip = m_canSkip && finding.type != FindingType::blocking,
        .open = m_open == finding.id,
    };
}

// Areas are listed once, in the order they first occur, and points are summed: areas Keywords,
// Title, Keywords with 3, 0 and 2 points give "Keywords, Title" and "+5".
FindingGroupValue FindingsListModel::groupValue(const Item &item) const
{
    QStringList areas;
    int total = 0;
    QList<FindingRowValue> members;
    for (const Finding &finding : item.findings) {
        if (!areas.contains(finding.area))
            areas.append(finding.area);
        total += finding.points;
        members.append(rowValue(finding));
    }
    return {
        .id = item.id(),
        .title = item.groupTitle,
        .subtitle = Phrase::counted(item.findings.size(), u"thing") + QStringLiteral(" to improve \u00B7 ")
            + areas.join(QStringLiteral(", ")),
        .total = QLatin1Char('+') + QString::number(total),
        .open = m_openGroup == item.id(),
        .members = members,
    };
}

void FindingsListModel::setFilter(const QString &type)
{
    const std::optional<FindingType> filter = type.isEmpty() ? std::nullopt : fromRaw<FindingType>(type);
    // An empty string clears the filter, while a text that names no type leaves the current one in
    // place.
    if (!type.isEmpty() && !filter)
        return;
    if (filter == m_filter)
        return;
    m_filter = filter;
    rebuild();
    Q_EMIT changed();
}

void FindingsListModel::toggleRow(const QString &id)
{
    // One id is held, so opening a row closes the one before it. Because it is an id and not a row
    // number, the mark follows the finding when rows shift.
    m_open = m_open == id ? std::nullopt : std::optional(id);
    refreshRows();
}

void FindingsListModel::toggleGroup(const QString &id)
{
    // Independent of the open row: closing a group leaves m_open as it is, and the member is open
    // again when the group reopens.
    m_openGroup = m_openGroup == id ? std::nullopt : std::optional(id);
    refreshRows();
}

void FindingsListModel::toggleSkipped()
{
    // The skipped section is not part of the rows, so no dataChanged is needed.
    m_showSkipped = !m_showSkipped;
    Q_EMIT changed();
}

void FindingsListModel::shown()
{
    // With something open already, a repeated call changes nothing.
    if (m_open || m_openGroup || m_findings.isEmpty())
        return;
    const auto blocking = std::find_if(m_findings.begin(), m_findings.end(),
                                       [](const Finding &finding) { return finding.type == FindingType::blocking; });
    const QString id = blocking != m_findings.end() ? blocking->id : m_findings.first().id;
    m_open = id;
    // Without this the opened finding would sit unseen inside a closed group. Only the rows under
    // the current filter are searched.
    for (const Item &item : std::as_const(m_items)) {
        if (item.isGroup() && std::any_of(item.findings.begin(), item.findings.end(),
                                          [&id](const Finding &finding) { return finding.id == id; }))
            m_openGroup = item.id();
    }
    refreshRows();
}
