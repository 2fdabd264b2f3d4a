#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// A flat picture button of the item palette: clears itself to its
// background colour, shows one picture of an image strip centred, and frames
// itself with a 1-pixel line in its normal colour, or a 3-pixel line in its
// highlight colour while the pointer is over it, it is pressed or it is
// marked as the chosen entry. A left press and release inside it emits
// `commandClicked` with its command id.
class CItemSelectButton : public QWidget
{
    Q_OBJECT

public:
    // `picture` is the part of the strip this button shows.
    CItemSelectButton(int commandId, const QPixmap& picture, QWidget* parent = nullptr);

    int CommandId() const { return m_commandId; }
    void SetColors(const QColor& background, const QColor& normal, const QColor& highlight);
    // Marks the entry as the chosen one (framed as when hovered).
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return m_highlighted; }
    bool IsHovered() const { return m_hovered; }

Q_SIGNALS:
    void commandClicked(int commandId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(class QMouseEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;
    void enterEvent(class QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_commandId;
    QPixmap m_picture;
    QColor m_background = Qt::white;
    QColor m_normal = QColor(0xC0, 0xC0, 0xC0);
    QColor m_highlight = QColor(0x00, 0xFF, 0xFF);
    bool m_highlighted = false;
    bool m_hovered = false;
    bool m_pressed = false;
};
