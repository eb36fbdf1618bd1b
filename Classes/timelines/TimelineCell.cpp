#include "TimelineCell.h"

#include "QuillpostResources.h"
#include "TimelineRowHeight.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTimer>

#include <cmath>

TimelineCell::TimelineCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
    , m_textFont(defaultTextFont())
{
    setSelectionStyle(SelectionStyle::None);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const QFont &TimelineCell::nameFont()
{
    static const QFont font = [] {
        QFont f(QStringLiteral("Helvetica"));
        f.setPixelSize(14);
        f.setBold(true);
        return f;
    }();
    return font;
}

const QFont &TimelineCell::defaultTextFont()
{
    static const QFont font = TimelineRowHeight::textFont(QString());
    return font;
}

void TimelineCell::awakeFromNib()
{
    m_textFont = defaultTextFont();
    m_textColour = defaultTextColour();
    setCellUp(artwork(backgroundPictureName()));
}

void TimelineCell::setCellImage(const QImage &image)
{
    m_cellImage = image;
    update();
}

void TimelineCell::setCellName(const QString &name)
{
    m_cellName = name;
    update();
}

void TimelineCell::setCellTweet(const QString &text)
{
    m_cellTweet = text;
    update();
}

void TimelineCell::setCellUp(const QPixmap &background)
{
    m_cellUp = background;
    update();
}

void TimelineCell::setCellDate(const QString &date)
{
    m_cellDate = date;
    update();
}

void TimelineCell::setTextFont(const QFont &font)
{
    m_textFont = font;
    update();
}

void TimelineCell::setTextColour(const QColor &colour)
{
    m_textColour = colour;
    update();
}

void TimelineCell::startTimer()
{
    m_showingPressed = true;
    setCellUp(artwork(pressedPictureName()));
    // A reused row keeps its timer and still returns to its background.
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &TimelineCell::backup);
    }
    m_timer->start(kHighlightMs);
}

void TimelineCell::backup()
{
    if (m_timer)
        m_timer->stop();
    m_showingPressed = false;
    setCellUp(artwork(backgroundPictureName()));
}

QPixmap TimelineCell::artwork(const QString &name)
{
    static QHash<QString, QPixmap> loaded;
    auto it = loaded.constFind(name);
    if (it != loaded.constEnd())
        return *it;
    QPixmap picture = QuillpostResources::picture(QStringLiteral(":/images/%1.png").arg(name));
    loaded.insert(name, picture);
    return picture;
}

int TimelineCell::wholeLinesHeight(const QFont &font, int available)
{
    // Wrapped text starts each line on the first whole pixel below the one
    // before it, so lines advance by the line height rounded up: a pixel
    // more than the font's line spacing in some sizes (16 against 15 at 13
    // pixels), which cut the last line's descenders off.
    const QFontMetricsF metrics(font);
    const int line = std::max(1, int(std::ceil(metrics.height())));
    const int advance = std::max(1, int(std::ceil(metrics.height() + metrics.leading())));
    if (available < line)
        return line;
    return (available - line) / advance * advance + line;
}

QRect TimelineCell::pictureRect()
{
    return QRect(8, 8, kPictureSize, kPictureSize);
}

QRect TimelineCell::nameRect(int width)
{
    return QRect(66, 4, std::max(0, width - 74), 18);
}

QRect TimelineCell::textRect(int width, int height)
{
    return QRect(66, 22, std::max(1, width - TimelineRowHeight::kColumnInset), std::max(0, height - 40));
}

QRect TimelineCell::dateRect(int width, int height)
{
    return QRect(66, height - 18, std::max(0, width - 74), 14);
}

void TimelineCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    if (!m_cellUp.isNull())
        painter.drawPixmap(area, m_cellUp);
    else
        painter.fillRect(area, palette().base());

    if (!m_cellImage.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureRect(), m_cellImage);
    }
    painter.setFont(nameFont());
    painter.setPen(nameColour());
    painter.drawText(nameRect(width()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(nameFont()).elidedText(m_cellName, Qt::ElideRight, nameRect(width()).width()));

    painter.setFont(m_textFont);
    painter.setPen(m_textColour);
    // The height rule measures this font at this width, so the text fits; a
    // text that still does not (a font that falls back to another, say)
    // ends with the last whole line above the time line, never half a line.
    QRect text = textRect(width(), height());
    text.setHeight(wholeLinesHeight(m_textFont, text.height()));
    painter.save();
    painter.setClipRect(text);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_cellTweet);
    painter.restore();

    painter.setFont(defaultTextFont());
    painter.setPen(dateColour());
    painter.drawText(dateRect(width(), height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_cellDate);
}
