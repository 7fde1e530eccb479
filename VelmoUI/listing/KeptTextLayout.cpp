#include "listing/KeptTextLayout.h"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

KeptTextLayout::KeptTextLayout(QObject *parent)
    : QObject(parent)
{
}

void KeptTextLayout::setDocument(QQuickTextDocument *document)
{
    if (m_document == document)
        return;
    if (m_text)
        disconnect(m_text, nullptr, this, nullptr);
    m_document = document;
    m_text = document ? document->textDocument() : nullptr;
    if (m_text) {
        // Sent before the changed paragraphs are laid out, so a paragraph made by the edit keeps
        // its glyphs from its first layout.
        connect(m_text, &QTextDocument::contentsChange, this, &KeptTextLayout::keep);
        keep();
    }
    Q_EMIT documentChanged();
}

void KeptTextLayout::keep()
{
    for (QTextBlock block = m_text->begin(); block.isValid(); block = block.next()) {
        if (QTextLayout *layout = block.layout(); layout && !layout->cacheEnabled())
            layout->setCacheEnabled(true);
    }
}
