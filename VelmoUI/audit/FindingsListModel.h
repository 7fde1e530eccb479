#pragma once

#include "audit/Finding.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One finding as its row shows it, closed or open.
struct FindingRowValue {
    Q_GADGET
    QML_VALUE_TYPE(findingRowValue)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    // The type's label, " · " and the area.
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString glyph MEMBER glyph CONSTANT)
    Q_PROPERTY(QColor glyphColor MEMBER glyphColor CONSTANT)
    Q_PROPERTY(QColor glyphColorDark MEMBER glyphColorDark CONSTANT)
    Q_PROPERTY(QColor tint MEMBER tint CONSTANT)
    // Found by the assistant's full audit.
    Q_PROPERTY(bool byNobi MEMBER byNobi CONSTANT)
    // The evidence on one line, under the title while the row is closed; empty without evidence.
    Q_PROPERTY(QString evidenceLine MEMBER evidenceLine CONSTANT)
    // The chips of the open row.
    Q_PROPERTY(QStringList evidenceChips MEMBER evidenceChips CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    Q_PROPERTY(QString confidence MEMBER confidence CONSTANT)
    Q_PROPERTY(QString points MEMBER points CONSTANT)
    // Empty: no fix button.
    Q_PROPERTY(QString fixTitle MEMBER fixTitle CONSTANT)
    Q_PROPERTY(bool canFixWithNobi MEMBER canFixWithNobi CONSTANT)
    Q_PROPERTY(bool canSkip MEMBER canSkip CONSTANT)
    Q_PROPERTY(bool open MEMBER open CONSTANT)

public:
    QString id;
    QString title;
    QString subtitle;
    QString glyph;
    QColor glyphColor;
    QColor glyphColorDark;
    QColor tint;
    bool byNobi = false;
    QString evidenceLine;
    QStringList evidenceChips;
    QString detail;
    QString confidence;
    QString points;
    QString fixTitle;
    bool canFixWithNobi = false;
    bool canSkip = false;
    bool open = false;

    friend bool operator==(const FindingRowValue &, const FindingRowValue &) = default;
};

// Several findings under one header.
struct FindingGroupValue {
    Q_GADGET
    QML_VALUE_TYPE(findingGroupValue)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString total MEMBER total CONSTANT)
    Q_PROPERTY(bool open MEMBER open CONSTANT)
    Q_PROPERTY(QList<FindingRowValue> members MEMBER members CONSTANT)

public:
    QString id;
    QString title;
    QString subtitle;
    QString total;
    bool open = false;
    QList<FindingRowValue> members;

    friend bool operator==(const FindingGroupValue &, const FindingGroupValue &) = default;
};

// A type filter of the list's header.
struct FindingFilterChip {
    Q_GADGET
    QML_VALUE_TYPE(findingFilterChip)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    // The type's raw value; empty for "All".
    Q_PROPERTY(QString type MEMBER type CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)

public:
    QString title;
    QString type;
    bool selected = false;

    friend bool operator==(const FindingFilterChip &, const FindingFilterChip &) = default;
};

// A finding the user skipped, with its way back.
struct SkippedFindingRow {
    Q_GADGET
    QML_VALUE_TYPE(skippedFindingRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString line MEMBER line CONSTANT)

public:
    QString id;
    QString title;
    QString line;

    friend bool operator==(const SkippedFindingRow &, const SkippedFindingRow &) = default;
};

// The findings card of the audit screen: the open findings under a type filter, the keyword
// findings folded into one group, at most one row open, and the skipped findings. It lives as long
// as the page; its owner hands it new lists after every change, and its filter and open rows stay.
class FindingsListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The audit model makes the findings list.")

    Q_PROPERTY(QList<FindingFilterChip> chips READ chips NOTIFY changed)
    Q_PROPERTY(bool skippedShown READ skippedShown NOTIFY changed)
    Q_PROPERTY(bool skippedOpen READ showSkipped NOTIFY changed)
    Q_PROPERTY(QString skippedTitle READ skippedTitle NOTIFY changed)
    Q_PROPERTY(QString skippedNote READ skippedNote CONSTANT)
    Q_PROPERTY(QList<SkippedFindingRow> skippedRows READ skippedRows NOTIFY changed)
    Q_PROPERTY(QString skipTooltip READ skipTooltip CONSTANT)

public:
    enum Role { idRole = Qt::UserRole + 1, isGroupRole, rowRole, groupRole, positionRole };

    // One row of the list: a finding, or a group of them.
    struct Item {
        QString groupTitle; // empty for a single finding
        QList<Finding> findings;

        [[nodiscard]] bool isGroup() const { return !groupTitle.isEmpty(); }
        [[nodiscard]] QString id() const;
        bool operator==(const Item &) const = default;
    };

    static inline const QString keywordGroupTitle = QStringLiteral("Keywords & search");
    // Opens the detail of an assistant finding whose field changed since the audit.
    static inline const QString outOfDateNote
        = QStringLiteral("The field changed after Nobi's audit. Re-run the audit to check it again.");
    [[nodiscard]] static const QSet<QString> &keywordGroupIDs();
    // The rows of `findings` under the filter, the keyword family folded where two or more show.
    [[nodiscard]] static QList<Item> items(const QList<Finding> &findings, std::optional<FindingType> filter);

    explicit FindingsListModel(QObject *parent = nullptr);

    // `canSkip`: the owner can skip and restore (no Skip buttons and no skipped section without);
    // `canFixWithNobi`: the owner can have the assistant rewrite a text field.
    void setFindings(const QList<Finding> &findings, const QList<Finding> &skipped, bool canSkip, bool canFixWithNobi);
    [[nodiscard]] const QList<Finding> &findings() const { return m_findings; }
    [[nodiscard]] const QList<Item> &currentItems() const { return m_items; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QList<FindingFilterChip> chips() const;
    [[nodiscard]] std::optional<FindingType> filter() const { return m_filter; }
    [[nodiscard]] std::optional<QString> openRow() const { return m_open; }
    [[nodiscard]] std::optional<QString> openGroup() const { return m_openGroup; }
    [[nodiscard]] bool showSkipped() const { return m_showSkipped; }
    [[nodiscard]] bool skippedShown() const { return m_canSkip && !m_skipped.isEmpty(); }
    [[nodiscard]] QString skippedTitle() const;
    [[nodiscard]] QString skippedNote() const;
    [[nodiscard]] QList<SkippedFindingRow> skippedRows() const;
    [[nodiscard]] QString skipTooltip() const;

    // The finding of that id among the open and the skipped ones.
    [[nodiscard]] std::optional<Finding> finding(const QString &id) const;
    [[nodiscard]] FindingRowValue rowValue(const Finding &finding) const;
    [[nodiscard]] FindingGroupValue groupValue(const Item &item) const;

    // The type's raw value; empty shows every type.
    Q_INVOKABLE void setFilter(const QString &type);
    Q_INVOKABLE void toggleRow(const QString &id);
    Q_INVOKABLE void toggleGroup(const QString &id);
    Q_INVOKABLE void toggleSkipped();
    // On being shown with nothing open: the first blocking finding (else the first) opens, and
    // the group that holds it.
    Q_INVOKABLE void shown();

Q_SIGNALS:
    void changed();

private:
    void rebuild();
    void refreshRows();

    QList<Finding> m_findings;
    QList<Finding> m_skipped;
    bool m_canSkip = false;
    bool m_canFixWithNobi = false;
    QList<Item> m_items;
    std::optional<FindingType> m_filter;
    std::optional<QString> m_open;
    std::optional<QString> m_openGroup;
    bool m_showSkipped = false;
};
