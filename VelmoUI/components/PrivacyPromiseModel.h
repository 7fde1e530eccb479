#pragma once

#include "components/PrivacyItemList.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The fixed statement of where the user's data goes: the diagram of this computer and the two
// places data can leave to, and four rows below it. The compact form has the same texts at smaller
// sizes.
class PrivacyPromiseModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)

    // Sizes in points that differ between the two forms.
    Q_PROPERTY(double diagramGap READ diagramGap NOTIFY compactChanged)
    Q_PROPERTY(double diagramHeight READ diagramHeight NOTIFY compactChanged)
    Q_PROPERTY(double rowMargin READ rowMargin NOTIFY compactChanged)
    Q_PROPERTY(double rowTitleSize READ rowTitleSize NOTIFY compactChanged)
    Q_PROPERTY(double rowBodySize READ rowBodySize NOTIFY compactChanged)

    // The heading a screen places over the compact form.
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(PrivacyItemList *rows READ rows CONSTANT)
    Q_PROPERTY(QString computerLabel READ computerLabel CONSTANT)
    // The things kept on this computer, as chips in three lines of two, two and one.
    Q_PROPERTY(PrivacyItemList *chips READ chips CONSTANT)
    Q_PROPERTY(PrivacyItemList *edges READ edges CONSTANT)
    Q_PROPERTY(PrivacyItemList *nodes READ nodes CONSTANT)

public:
    explicit PrivacyPromiseModel(QObject *parent = nullptr);

    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);

    [[nodiscard]] double diagramGap() const { return m_compact ? 12 : 18; }
    [[nodiscard]] double diagramHeight() const { return m_compact ? 150 : 178; }
    [[nodiscard]] double rowMargin() const { return m_compact ? 10 : 12; }
    [[nodiscard]] double rowTitleSize() const { return m_compact ? 13 : 14; }
    [[nodiscard]] double rowBodySize() const { return m_compact ? 12 : 12.5; }

    [[nodiscard]] static QString heading() { return QStringLiteral("Privacy \u00B7 what leaves this computer"); }
    [[nodiscard]] PrivacyItemList *rows() { return &m_rows; }
    [[nodiscard]] static QString computerLabel() { return QStringLiteral("This computer"); }
    [[nodiscard]] PrivacyItemList *chips() { return &m_chips; }
    [[nodiscard]] PrivacyItemList *edges() { return &m_edges; }
    [[nodiscard]] PrivacyItemList *nodes() { return &m_nodes; }

Q_SIGNALS:
    void compactChanged();

private:
    bool m_compact = false;
    PrivacyItemList m_rows;
    PrivacyItemList m_chips;
    PrivacyItemList m_edges;
    PrivacyItemList m_nodes;
};
