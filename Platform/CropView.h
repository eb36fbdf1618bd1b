#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

class QPushButton;

// The crop step of the picture picker: the picture fitted into the view with
// a frame over the part to keep. Dragging inside the frame moves it;
// dragging elsewhere draws a new one. "Choose" keeps the framed part,
// "Cancel" goes back to the choice.
class CropView : public QWidget
{
    Q_OBJECT

public:
    explicit CropView(QImage picture, QWidget *parent = nullptr);

    QImage picture() const { return m_picture; }
    // The frame, in the picture's own pixels.
    QRect selection() const { return m_selection; }
    void setSelection(const QRect &selection);
    QImage croppedImage() const { return m_picture.copy(m_selection); }

    QPushButton *chooseButton() const { return m_choose; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void chosen(const QImage &cropped);
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where the picture is drawn, and the conversions to and from its pixels.
    QRectF pictureArea() const;
    QPointF toPicture(QPointF viewPoint) const;
    QRectF toView(const QRect &pictureRect) const;

    QImage m_picture;
    QRect m_selection;
    QPushButton *m_choose = nullptr;
    QPushButton *m_cancel = nullptr;
    enum class Drag { None, Move, Draw } m_drag = Drag::None;
    QPointF m_dragStart;
    QRect m_selectionAtStart;
};
