#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Says once, in the layout pass of the first frame its window draws with it, that the frame is
// due: the window has its size by then and every binding on it has settled, and what is built in
// answer is laid out and drawn in that same frame. Made in a window already shown, that is the
// window's next frame.
class FirstLayout : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool done READ done NOTIFY due)

public:
    explicit FirstLayout(QQuickItem *parent = nullptr);

    [[nodiscard]] bool done() const { return m_done; }

Q_SIGNALS:
    void due();

protected:
    void componentComplete() override;
    void updatePolish() override;

private:
    bool m_done = false;
};
