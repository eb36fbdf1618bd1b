/*
 * Draws a fixed-size button from two resource pictures, the second while it is pressed.
 * setPictures loads both, keeps their names, and asks for a new size and repaint; sizeHint and
 * paintEvent read the loaded pixmaps.
 */
#include "PictureButton.h"
#include "QuillpostResources.h"

#include <QPainter>

PictureButton::PictureButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Drawn at the picture's own size, never stretched.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PictureButton::setPictures(const QString &normal, const QString &highlighted)
{
    m_normalName = normal;
    m_highlightedName = highlighted;
    m_normal = QuillpostResources::picture(QStringLiteral(":/images/") + normal);
    m_highlighted = QuillpostResources::picture(QStringLiteral(":/images/") + highlighted);
    updateGeometry();
    update();
}

QSize PictureButton::sizeHint() const
{
    // With no picture the button asks for 110 by 34. Otherwise it asks for the picture's size in
    // device-independent pixels, so a picture at pixel ratio 2 and 220 by 68 gives 110 by 34.
    return m_normal.isNull() ? QSize(110, 34) : m_normal.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The pressed picture is used only while held down and only if it loaded; otherwise the normal
    // one is drawn.
    const QPixmap &shown = (isDown() && !m_highlighted.isNull()) ? m_highlighted : m_normal;
    if (!shown.isNull())
        painter.drawPixmap(rect(), shown);
    // A disabled button is washed out with white at alpha 110 over the picture.
    if (!isEnabled())
        painter.fillRect(rect(), QColor(255, 255, 255, 110));
}
