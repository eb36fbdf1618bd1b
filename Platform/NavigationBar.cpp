/*
 * A fixed-height title bar that paints a vertical gradient behind a centred title and up to three
 * buttons: back, left and right. setTopItem stores the item and back title, then refresh
 * reconnects to the item's and its bar items' changed signals, reapplies the buttons, decides
 * whether back shows and lays everything out. layoutContents places the visible buttons and elides
 * the title into the space left. Back emits backRequested, while left and right trigger their bar
 * items.
 */
#include "NavigationBar.h"

#include "BarButtonItem.h"
#include "NavigationItem.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kBarHeight = 44;
constexpr int kMargin = 6;

} // namespace

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_back(new QToolButton(this))
    , m_left(new QToolButton(this))
    , m_right(new QToolButton(this))
{
    // Only the height is fixed; the width stretches with the layout, and sizeHint suggests 320.
    setFixedHeight(kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    m_title->setFont(titleFont);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Every button starts hidden; only applyItem and refresh show them, and NoFocus leaves
    // keyboard focus with the content below.
    for (QToolButton *button : {m_back, m_left, m_right}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->hide();
    }
    m_back->setObjectName(QStringLiteral("backButton"));
    m_left->setObjectName(QStringLiteral("leftButton"));
    m_right->setObjectName(QStringLiteral("rightButton"));
    connect(m_back, &QToolButton::clicked, this, &NavigationBar::backRequested);
    // Checked because the button can still be clicked while no left item is set.
    connect(m_left, &QToolButton::clicked, this, [this] {
        if (m_leftItem)
            m_leftItem->trigger();
    });
    connect(m_right, &QToolButton::clicked, this, [this] {
        if (m_rightItem)
            m_rightItem->trigger();
    });
    // Styles the buttons once here so they look right before any setBarStyle call.
    updateButtonStyle();
}

QSize NavigationBar::sizeHint() const
{
    return {320, kBarHeight};
}

void NavigationBar::setBarStyle(BarStyle style)
{
    // Setting the same style again neither restyles nor repaints.
    if (style == m_style)
        return;
    m_style = style;
    updateButtonStyle();
    update();
}

void NavigationBar::updateButtonStyle()
{
    // Bordered buttons: a darker rounded box on the bar's gradient.
    const QString fill
        = m_style == BarStyle::Black ? QStringLiteral("rgba(255,255,255,40)") : QStringLiteral("rgba(0,0,40,60)");
    // The sheet is rebuilt on each style change; only the background fill differs between Black
    // and the other styles.
    const QString sheet
        = QStringLiteral("QToolButton { color: white; font-weight: bold; border: 1px solid rgba(0,0,0,110);"
                         " border-radius: 5px; background: %1; padding: 3px 8px; }"
                         "QToolButton:pressed { background: rgba(0,0,0,90); }"
                         "QToolButton:disabled { color: rgba(255,255,255,110); }")
              .arg(fill);
    for (QToolButton *button : {m_back, m_left, m_right})
        button->setStyleSheet(sheet);
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
}

void NavigationBar::setTopItem(NavigationItem *item, const QString &backTitle)
{
    m_item = item;
    m_backTitle = backTitle;
    refresh();
}

QString NavigationBar::titleText() const
{
    return m_item ? m_item->title() : QString();
}

QString NavigationBar::backButtonText() const
{
    // Empty while back is hidden, even when a back title is stored.
    return isBackButtonShown() ? m_backTitle : QString();
}

bool NavigationBar::isBackButtonShown() const
{
    // isHidden rather than isVisible, so the answer does not depend on whether the bar itself is
    // on screen.
    return !m_back->isHidden();
}

void NavigationBar::applyItem(QToolButton *button, BarButtonItem *item)
{
    if (!item) {
        button->hide();
        return;
    }
    const QIcon icon = item->icon();
    button->setIcon(icon);
    button->setText(item->title());
    // No icon gives text only, an icon with an empty title gives icon only, and both give text
    // beside the icon.
    button->setToolButtonStyle(icon.isNull()
            ? Qt::ToolButtonTextOnly
            : (item->title().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon));
    button->setEnabled(item->isEnabled());
    button->setAccessibleName(item->title());
    button->show();
}

void NavigationBar::refresh()
{
    // refresh is itself connected to the changed signals, so old connections are dropped first;
    // otherwise they would pile up and a replaced item would keep refreshing the bar.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();

    // Re-read on each refresh so a changed item's new bar items are picked up.
    m_leftItem = m_item ? m_item->leftBarButtonItem() : nullptr;
    m_rightItem = m_item ? m_item->rightBarButtonItem() : nullptr;
    if (m_item)
        m_connections << connect(m_item, &NavigationItem::changed, this, &NavigationBar::refresh);
    for (BarButtonItem *barItem : {m_leftItem.data(), m_rightItem.data()}) {
        if (barItem)
            m_connections << connect(barItem, &BarButtonItem::changed, this, &NavigationBar::refresh);
    }

    m_title->setText(titleText());
    applyItem(m_left, m_leftItem);
    applyItem(m_right, m_rightItem);
    // The left item takes the back slot. For example, with back title "Inbox" and no left item,
    // back shows; give the item a left button and back hides.
    const bool showBack = m_item && !m_backTitle.isEmpty() && !m_item->hidesBackButton() && !m_leftItem;
    m_back->setText(QStringLiteral("\u2039 ") + m_backTitle);
    m_back->setVisible(showBack);
    // Runs after visibility is settled because layoutContents skips hidden buttons.
    layoutContents();
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContents();
}

void NavigationBar::layoutContents()
{
    const int h = height();
    auto place = [h](QToolButton *button, int x) {
        const QSize hint = button->sizeHint();
        // At the 44-pixel height a button is at most 32 high and sits at y = (44 - 32) / 2 = 6.
        const int bh = qMin(hint.height(), h - 12);
        button->setGeometry(x, (h - bh) / 2, hint.width(), bh);
    };
    int leftEdge = kMargin;
    // Back and left both sit at the margin, because refresh never shows both. leftEdge ends just
    // past whichever one is shown.
    for (QToolButton *button : {m_back, m_left}) {
        if (!button->isHidden()) {
            place(button, kMargin);
            leftEdge = qMax(leftEdge, button->geometry().right() + kMargin);
        }
    }
    int rightEdge = width() - kMargin;
    if (!m_right->isHidden()) {
        place(m_right, width() - kMargin - m_right->sizeHint().width());
        rightEdge = m_right->geometry().left() - kMargin;
    }
    // Centred on the whole bar while there is room, else between the buttons.
    const int side = qMax(leftEdge, width() - rightEdge);
    QRect titleRect(side, 0, width() - 2 * side, h);
    if (titleRect.width() < 40)
        titleRect = QRect(leftEdge, 0, qMax(0, rightEdge - leftEdge), h);
    m_title->setGeometry(titleRect);
    const QFontMetrics metrics(m_title->font());
    // Replaces the full text set by refresh with one elided to fit, measured with the title's
    // bold, enlarged font.
    m_title->setText(metrics.elidedText(titleText(), Qt::ElideRight, titleRect.width()));
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    if (m_style == BarStyle::Black) {
        gradient.setColorAt(0.0, QColor(0x55, 0x55, 0x55));
        gradient.setColorAt(0.5, QColor(0x22, 0x22, 0x22));
        gradient.setColorAt(1.0, QColor(0x05, 0x05, 0x05));
    } else {
        gradient.setColorAt(0.0, QColor(0xb2, 0xc0, 0xd3));
        gradient.setColorAt(0.5, QColor(0x8a, 0x9e, 0xba));
        gradient.setColorAt(1.0, QColor(0x6d, 0x84, 0xa2));
    }
    painter.fillRect(rect(), gradient);
    // A dark one-pixel line on the bottom row separates the bar from the content.
    painter.setPen(m_style == BarStyle::Black ? QColor(0, 0, 0) : QColor(0x2d, 0x3a, 0x4e));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
