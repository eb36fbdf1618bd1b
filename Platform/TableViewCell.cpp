/*
 * A row widget that holds a content view with one bold label, plus a grey detail label below it
 * for the Subtitle style. It can show an accessory at the right and, while editing, a red control
 * at the left that toggles a Delete button. Each state setter stores its flag, then reruns
 * layoutSubviews and/or updateLabelColours, then calls update(). paintEvent draws the background,
 * control and accessory from those flags alone. While the selection colour shows, the labels'
 * palettes are swapped for white copies, and the saved ones are put back afterwards. Presses on
 * the edit control are handled here; all other presses go to the QWidget default.
 */
#include "TableViewCell.h"

#include "TableView.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <utility>

namespace {

// Left strip kept free while editing: the content view starts after it, the round control is
// centred in it, and editControlRect hit-tests it.
constexpr int kEditControlWidth = 38;
// Right strip taken from the content view when an accessory shows (only while not editing); the
// chevron or check is centred in it.
constexpr int kAccessoryWidth = 28;
// Left inset of the labels inside the content view; the right inset is half of it.
constexpr int kPadding = 10;
const QColor kSeparator(0xe0, 0xe0, 0xe0);

} // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, QString reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_reuseIdentifier(std::move(reuseIdentifier))
    , m_contentView(new QWidget(this))
    , m_textLabel(new QLabel(m_contentView))
{
    // paintBackground fills the whole rect() on every paint, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Presses that no child takes (labels and plain widgets ignore them)
    // travel up to the table, which tracks them and selects the row.
    QFont bold = m_textLabel->font();
    bold.setBold(true);
    // The main label is bold and 15% larger than the widget's default font.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_textLabel->setFont(bold);
    m_textLabel->setTextFormat(Qt::PlainText);
    // Kept as the palette to restore after a highlight; updateLabelColours refreshes it before
    // turning the label white.
    m_textPalette = m_textLabel->palette();
    m_textPalette.setColor(QPalette::WindowText, Qt::black);
    m_textLabel->setPalette(m_textPalette);
    // Only Subtitle cells get a detail label; every other use checks it for null.
    if (style == TableViewCellStyle::Subtitle) {
        m_detailTextLabel = new QLabel(m_contentView);
        m_detailTextLabel->setTextFormat(Qt::PlainText);
        m_detailPalette = m_detailTextLabel->palette();
        m_detailPalette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
        m_detailTextLabel->setPalette(m_detailPalette);
    }
}

TableViewCell *TableViewCell::dequeueOrMake(TableView *table, const QString &reuseIdentifier, TableViewCellStyle style)
{
    // A pooled cell is returned as it is, even if its style differs from the one asked for.
    if (TableViewCell *cell = table->dequeueReusableCellWithIdentifier(reuseIdentifier))
        return cell;
    return new TableViewCell(style, reuseIdentifier, table);
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    // An unchanged type skips the relayout and repaint.
    if (type == m_accessoryType)
        return;
    m_accessoryType = type;
    layoutSubviews();
    update();
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    // No early return here: updateLabelColours itself does nothing when the white state stays the
    // same.
    m_selectionStyle = style;
    updateLabelColours();
    update();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    // Changes apply at once; there is no animation.
    Q_UNUSED(animated);
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateLabelColours();
    update();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    Q_UNUSED(animated);
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    updateLabelColours();
    update();
}

void TableViewCell::setEditing(bool editing, bool animated)
{
    Q_UNUSED(animated);
    if (editing == m_editing)
        return;
    m_editing = editing;
    // Leaving edit mode also hides the Delete button. This runs after m_editing is cleared, and
    // the relayout below covers the case where no button was shown.
    if (!editing)
        setShowsDeleteConfirmation(false);
    layoutSubviews();
    update();
}

void TableViewCell::setShowsDeleteConfirmation(bool shows)
{
    // The button can only show while editing, so a request outside edit mode becomes a request to
    // hide.
    shows = shows && m_editing;
    if (shows == m_showsDeleteConfirmation)
        return;
    m_showsDeleteConfirmation = shows;
    // The button is built on first use and then kept, only shown or hidden afterwards.
    if (shows && !m_deleteButton) {
        m_deleteButton = new QPushButton(tr("Delete"), this);
        m_deleteButton->setObjectName(QStringLiteral("deleteConfirmationButton"));
        m_deleteButton->setCursor(Qt::PointingHandCursor);
        m_deleteButton->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; font-weight: bold; border: 1px solid #8e0f0f; border-radius: 5px;"
            " padding: 4px 10px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e86a6a,"
            " stop:0.5 #d42a2a, stop:1 #c01818); }"
            "QPushButton:pressed { background: #a01010; }"));
        // The cell removes nothing itself; the owner listens for deleteConfirmed.
        connect(m_deleteButton, &QPushButton::clicked, this, &TableViewCell::deleteConfirmed);
    }
    if (m_deleteButton)
        m_deleteButton->setVisible(shows);
    layoutSubviews();
    update();
    // Emitted for both showing and hiding, including hides caused by setEditing(false) and
    // prepareForReuse.
    emit deleteConfirmationToggled(shows);
}

QRect TableViewCell::editControlRect() const
{
    // An empty rect contains no point, so presses outside edit mode never hit the control.
    if (!m_editing)
        return {};
    return {0, 0, kEditControlWidth, height()};
}

void TableViewCell::prepareForReuse()
{
    // The editing flag is left as it is; only the delete button, highlight and selection are
    // cleared, without animation.
    setShowsDeleteConfirmation(false);
    setHighlighted(false, false);
    setSelected(false, false);
}

bool TableViewCell::showsSelectionColour() const
{
    // Editing suppresses the selection colour, even for a selected row.
    return (m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None && !m_editing;
}

void TableViewCell::updateLabelColours()
{
    const bool white = showsSelectionColour();
    // Without this guard, a second call while already white would save the white palette as the
    // owner's and never restore the real one.
    if (white == m_labelsWhite)
        return;
    if (white) {
        // Keep what the owner set, to give it back after the highlight.
        m_textPalette = m_textLabel->palette();
        if (m_detailTextLabel)
            m_detailPalette = m_detailTextLabel->palette();
        QPalette palette = m_textPalette;
        palette.setColor(QPalette::WindowText, Qt::white);
        m_textLabel->setPalette(palette);
        if (m_detailTextLabel) {
            palette = m_detailPalette;
            palette.setColor(QPalette::WindowText, Qt::white);
            m_detailTextLabel->setPalette(palette);
        }
    } else {
        m_textLabel->setPalette(m_textPalette);
        if (m_detailTextLabel)
            m_detailTextLabel->setPalette(m_detailPalette);
    }
    m_labelsWhite = white;
}

void TableViewCell::layoutSubviews()
{
    // Example: width 320, height 44, editing with the button shown and a button hint of 60x24. The
    // button height is min(24, 36) = 24, and it is placed at x 252, y 10. That gives right = 248,
    // so the content view spans x 38 with width 210 and height 43.
    int left = m_editing ? kEditControlWidth : 0;
    int right = width();
    if (m_showsDeleteConfirmation && m_deleteButton) {
        const QSize hint = m_deleteButton->sizeHint();
        // The button keeps 4 px above and below at least.
        const int bh = qMin(hint.height(), height() - 8);
        m_deleteButton->setGeometry(width() - hint.width() - 8, (height() - bh) / 2, hint.width(), bh);
        // Read back after setGeometry so the content stops 4 px short of the button.
        right = m_deleteButton->x() - 4;
    } else if (m_accessoryType != AccessoryType::None && !m_editing) {
        right -= kAccessoryWidth;
    }
    // Height less one leaves the bottom pixel row for the separator; qMax keeps sizes non-negative
    // in very small cells.
    m_contentView->setGeometry(left, 0, qMax(0, right - left), qMax(0, height() - 1));

    const QRect area = m_contentView->rect().adjusted(kPadding, 0, -kPadding / 2, 0);
    if (m_detailTextLabel) {
        const int textHeight = m_textLabel->sizeHint().height();
        const int detailHeight = m_detailTextLabel->sizeHint().height();
        // The pair is centred vertically: with a content height of 43, a text height of 20 and a
        // detail height of 16, top = (43 - 36) / 2 = 3, and the detail label starts at 23.
        const int top = area.top() + (area.height() - textHeight - detailHeight) / 2;
        m_textLabel->setGeometry(area.left(), top, area.width(), textHeight);
        m_detailTextLabel->setGeometry(area.left(), top + textHeight, area.width(), detailHeight);
    } else {
        // A single label takes the whole area; QLabel's default alignment centres it vertically.
        m_textLabel->setGeometry(area);
    }
}

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout depends on width and height, so every resize places the children again.
    layoutSubviews();
}

void TableViewCell::paintBackground(QPainter &painter)
{
    if (showsSelectionColour()) {
        QLinearGradient gradient(0, 0, 0, height());
        // Any style other than Gray reaching this branch is Blue, because showsSelectionColour
        // excludes None.
        if (m_selectionStyle == SelectionStyle::Gray) {
            gradient.setColorAt(0, QColor(0xbb, 0xbb, 0xbb));
            gradient.setColorAt(1, QColor(0x8c, 0x8c, 0x8c));
        } else {
            gradient.setColorAt(0, QColor(0x05, 0x8c, 0xf5));
            gradient.setColorAt(1, QColor(0x01, 0x5e, 0xe6));
        }
        painter.fillRect(rect(), gradient);
    } else {
        painter.fillRect(rect(), Qt::white);
    }
    painter.setPen(kSeparator);
    // Drawn last, over the pixel row the content view leaves free.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    // Enabled only after the background, so it affects the round control, chevron and check, not
    // the fills.
    painter.setRenderHint(QPainter::Antialiasing);

    // Editing wins over the accessory, matching layoutSubviews, which reserves no accessory strip
    // in edit mode.
    if (m_editing) {
        // Red round control with a white bar; upright while the delete
        // button is offered.
        const QRectF circle(kEditControlWidth / 2.0 - 10, height() / 2.0 - 10, 20, 20);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(QColor(0xd8, 0x1c, 0x1c));
        painter.drawEllipse(circle);
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = circle.center();
        // The control's white bar is drawn vertical while the Delete button shows and horizontal
        // otherwise.
        if (m_showsDeleteConfirmation)
            painter.drawLine(c + QPointF(0, -5), c + QPointF(0, 5));
        else
            painter.drawLine(c + QPointF(-5, 0), c + QPointF(5, 0));
    } else if (m_accessoryType != AccessoryType::None && !m_showsDeleteConfirmation) {
        // Over the selection gradient the accessory strokes turn white.
        const bool light = showsSelectionColour();
        // Centre of the right strip: for a width of 320, cx is 306.
        const qreal cx = width() - kAccessoryWidth / 2.0;
        const qreal cy = height() / 2.0;
        if (m_accessoryType == AccessoryType::DisclosureIndicator) {
            painter.setPen(
                QPen(light ? Qt::white : QColor(0x8e, 0x8e, 0x93), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath chevron;
            chevron.moveTo(cx - 3, cy - 6);
            chevron.lineTo(cx + 3, cy);
            chevron.lineTo(cx - 3, cy + 6);
            painter.drawPath(chevron);
        } else {
            painter.setPen(
                QPen(light ? Qt::white : QColor(0x32, 0x4f, 0x85), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath check;
            check.moveTo(cx - 7, cy);
            check.lineTo(cx - 2, cy + 5);
            check.lineTo(cx + 7, cy - 7);
            painter.drawPath(check);
        }
    }
}

void TableViewCell::mousePressEvent(QMouseEvent *event)
{
    // A left press inside the control toggles the button; the flag makes the matching release be
    // swallowed too.
    if (event->button() == Qt::LeftButton && editControlRect().contains(event->position().toPoint())) {
        setShowsDeleteConfirmation(!m_showsDeleteConfirmation);
        m_pressOnEditControl = true;
        event->accept();
        return;
    }
    // Any other press clears the flag so a later release is not taken by mistake.
    m_pressOnEditControl = false;
    QWidget::mousePressEvent(event);
}

void TableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    // The release that ends a press on the edit control belongs to the cell.
    if (m_pressOnEditControl && event->button() == Qt::LeftButton) {
        // The flag is cleared so only the one release that ends the press is swallowed.
        m_pressOnEditControl = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TableViewCell::followParentUpdates()
{
    // Updates are only ever turned back on, never off, and only once the parent itself has them
    // on.
    if (!updatesEnabled() && parentWidget() && parentWidget()->updatesEnabled())
        setUpdatesEnabled(true);
}

void TableViewCell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Checked on each show, after the base handler.
    followParentUpdates();
}
