#include "components/LineSpacing.h"

#include <QQuickTextDocument>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

LineSpacing::LineSpacing(QObject *parent) : QObject(parent) {}

void LineSpacing::setDocument(QQuickTextDocument *document)
{
    if (m_document == document)
        return;
    if (m_text)
        disconnect(m_text, nullptr, this, nullptr);
    m_document = document;
    m_text = document ? document->textDocument() : nullptr;
    if (m_text)
        connect(m_text, &QTextDocument::contentsChanged, this, &LineSpacing::apply);
    Q_EMIT documentChanged();
    apply();
    giveBackLastLeading();
}

void LineSpacing::setExtra(qreal extra)
{
    if (qFuzzyCompare(m_extra, extra))
        return;
    m_extra = extra;
    Q_EMIT extraChanged();
    apply();
    giveBackLastLeading();
}

void LineSpacing::giveBackLastLeading()
{
    // The leading follows every line, the last one too; the edit (the document's owner) gives that
    // last one back through its bottom padding, so that the space stands between lines only.
    if (QObject *edit = m_document ? m_document->parent() : nullptr)
        edit->setProperty("bottomPadding", -m_extra);
}

void LineSpacing::apply()
{
    // The format change is itself a change of contents.
    if (!m_text || m_applying)
        return;
    m_applying = true;
    QTextBlockFormat format;
    format.setLineHeight(m_extra, QTextBlockFormat::LineDistanceHeight);
    QTextCursor cursor(m_text);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
    m_applying = false;
}
