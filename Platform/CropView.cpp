/*
 * Shows a picture scaled to fit above a bottom button bar, with a crop frame kept in the picture's
 * own pixels. Every paint and mouse step converts between view and picture coordinates through
 * pictureArea(), so the frame stays right at any widget size. A press chooses between moving the
 * frame and drawing a new one. Each move passes the new frame through setSelection(), which clips
 * it to the picture, and the release ends the drag. Choose emits the framed part; Cancel only
 * signals.
 */
#include "CropView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <utility>

namespace {

// Height kept free at the bottom for the two buttons; pictureArea() leaves it out.
constexpr int kButtonBar = 48;
// A drawn frame narrower or shorter than this, in picture pixels, is ignored, so a plain click
// outside the frame keeps the old one.
constexpr int kMinimumSide = 8;

} // namespace

CropView::CropView(QImage picture, QWidget *parent)
    : QWidget(parent)
    , m_picture(std::move(picture))
    , m_choose(new QPushButton(tr("Choose"), this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
{
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, Qt::black);
    setPalette(dark);
    // The largest square in the middle, as the handset's crop step starts.
    const int side = qMin(m_picture.width(), m_picture.height());
    // For a 1000×500 picture the side is 500 and the frame is (250, 0, 500, 500).
    setSelection(QRect((m_picture.width() - side) / 2, (m_picture.height() - side) / 2, side, side));
    connect(m_choose, &QPushButton::clicked, this, [this] { emit chosen(croppedImage()); });
    connect(m_cancel, &QPushButton::clicked, this, &CropView::cancelled);
}

void CropView::setSelection(const QRect &selection)
{
    // Clipped to the picture; a frame left with no area falls back to the whole picture.
    m_selection = selection.intersected(m_picture.rect());
    if (m_selection.width() < 1 || m_selection.height() < 1)
        m_selection = m_picture.rect();
    update();
}

QRectF CropView::pictureArea() const
{
    // An 8-pixel margin on each side, above the button bar. For a 400×348 view this is 384×284 at
    // (8, 8); a 1000×500 picture scales to 384×192 and is centred, with its top at 54.
    const QRectF available(8, 8, width() - 16, height() - kButtonBar - 16);
    if (m_picture.isNull() || available.width() <= 0 || available.height() <= 0)
        return {};
    QSizeF size = m_picture.size();
    size.scale(available.size(), Qt::KeepAspectRatio);
    return QRectF(available.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QPointF CropView::toPicture(QPointF viewPoint) const
{
    const QRectF area = pictureArea();
    if (area.isEmpty())
        return {};
    // One factor serves both axes because the fit keeps the aspect ratio; in the example above it
    // is 1000/384, about 2.6 picture pixels per view pixel.
    const double scale = m_picture.width() / area.width();
    return (viewPoint - area.topLeft()) * scale;
}

QRectF CropView::toView(const QRect &pictureRect) const
{
    const QRectF area = pictureArea();
    if (area.isEmpty())
        return {};
    const double scale = area.width() / m_picture.width();
    return QRectF(area.topLeft() + QPointF(pictureRect.topLeft()) * scale, QSizeF(pictureRect.size()) * scale);
}

void CropView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int y = height() - kButtonBar + 8;
    const int w = 110;
    // Buttons 110 wide, centred with a 16-pixel gap, 8 pixels below the top of the bar and 32
    // tall.
    m_cancel->setGeometry(width() / 2 - w - 8, y, w, kButtonBar - 16);
    m_choose->setGeometry(width() / 2 + 8, y, w, kButtonBar - 16);
}

void CropView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = pictureArea();
    painter.drawImage(area, m_picture);
    // Dim what is cut away, outline what stays.
    const QRectF frame = toView(m_selection);
    QPainterPath outside;
    outside.addRect(area);
    // The path's default odd-even fill leaves the frame as a hole, so only the area around it is
    // dimmed.
    outside.addRect(frame);
    painter.fillPath(outside, QColor(0, 0, 0, 140));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(frame);
}

void CropView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragStart = toPicture(event->position());
    m_selectionAtStart = m_selection;
    // The origin and frame are taken at the press, so each move is measured from them and rounding
    // does not pile up from move to move.
    m_drag = toView(m_selection).contains(event->position()) ? Drag::Move : Drag::Draw;
}

void CropView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None)
        return;
    const QPointF here = toPicture(event->position());
    if (m_drag == Drag::Move) {
        QRect moved = m_selectionAtStart.translated((here - m_dragStart).toPoint());
        // The frame stays whole inside the picture.
        moved.moveLeft(qBound(0, moved.left(), m_picture.width() - moved.width()));
        moved.moveTop(qBound(0, moved.top(), m_picture.height() - moved.height()));
        setSelection(moved);
    } else {
        // Normalised so a drag in any direction gives a rectangle with positive size.
        const QRect drawn = QRectF(m_dragStart, here).normalized().toRect();
        if (drawn.width() >= kMinimumSide && drawn.height() >= kMinimumSide)
            setSelection(drawn);
    }
}

void CropView::mouseReleaseEvent(QMouseEvent *)
{
    // The release of any button ends the drag, including one whose press was ignored.
    m_drag = Drag::None;
}
