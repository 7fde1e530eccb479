#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

// Keeps the shaped glyphs of an edited text's paragraphs after each layout. Qt drops them once a
// paragraph is laid out and shapes the whole paragraph again for the cursor's position and again
// for the next frame, so a key typed into a long paragraph shaped it three times; kept, it is
// shaped once. What is drawn is the same.
class KeptTextLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)

public:
    explicit KeptTextLayout(QObject *parent = nullptr);

    [[nodiscard]] QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);

Q_SIGNALS:
    void documentChanged();

private:
    void keep();

    QPointer<QQuickTextDocument> m_document;
    QPointer<QTextDocument> m_text;
};
