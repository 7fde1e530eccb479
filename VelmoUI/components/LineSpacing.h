#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QTextDocument>
#include <QtQml/qqmlregistration.h>

// Extra space between the lines of a TextEdit, which has no line height of its own in Qt 6.4:
// every paragraph of its document gets `extra` points of leading, again after each change of text,
// and the edit's bottom padding is set to give back the leading of its last line.
class LineSpacing : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(qreal extra READ extra WRITE setExtra NOTIFY extraChanged)

public:
    explicit LineSpacing(QObject *parent = nullptr);

    [[nodiscard]] QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    [[nodiscard]] qreal extra() const { return m_extra; }
    void setExtra(qreal extra);

Q_SIGNALS:
    void documentChanged();
    void extraChanged();

private:
    void apply();
    void giveBackLastLeading();

    QPointer<QQuickTextDocument> m_document;
    QPointer<QTextDocument> m_text;
    qreal m_extra = 0;
    bool m_applying = false;
};
