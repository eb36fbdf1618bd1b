// Draws the follow-state badges and the follow button pictures of the
// profile screen into Resources/images/ (run by hand when they change):
//
//   cmake --build build --target make-people-artwork
//   build/tools/make-people-artwork/make-people-artwork Resources/images

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

namespace {

// One picture to draw. It holds the output file name, its caption, the gradient colours from top
// to bottom, and the ink used for both the mark and the caption.
struct Badge
{
    const char *file;
    const char *text;
    QColor top;
    QColor bottom;
    QColor ink;
    // Chooses the shape drawn to the left of the caption.
    enum class Mark { Dots, Check, Ring, Plus, Minus } mark;
};

// Draws the mark inside a square box and scales everything from the box height. save/restore keeps
// the pen and brush changes from reaching the caption drawn next. For a 26-pixel badge the box is
// 13, so r is 6.5 and the pen is about 2.1 pixels wide.
void drawMark(QPainter &p, Badge::Mark mark, const QRectF &box, const QColor &ink)
{
    p.save();
    QPen pen(ink, box.height() * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    const qreal r = box.height() / 2;
    switch (mark) {
    case Badge::Mark::Dots:
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // Three filled dots spaced 0.8 r apart, each with radius 0.22 r. With r = 6.5 their
        // centres are 5.2 px apart and each dot has a radius of about 1.4 px.
        for (int i = -1; i <= 1; ++i)
            p.drawEllipse(QPointF(c.x() + i * r * 0.8, c.y()), r * 0.22, r * 0.22);
        break;
    case Badge::Mark::Check: {
        QPainterPath path;
        // The tick starts at the left middle, goes down to a low point just left of centre, then
        // rises to the upper right.
        path.moveTo(c.x() - r * 0.7, c.y());
        path.lineTo(c.x() - r * 0.2, c.y() + r * 0.55);
        path.lineTo(c.x() + r * 0.75, c.y() - r * 0.6);
        p.drawPath(path);
        break;
    }
    case Badge::Mark::Ring:
        p.drawEllipse(c, r * 0.65, r * 0.65);
        break;
    case Badge::Mark::Plus:
        // The plus and minus arms reach 0.7 r on each side of the centre. Minus is the plus
        // without its vertical stroke.
        p.drawLine(QPointF(c.x() - r * 0.7, c.y()), QPointF(c.x() + r * 0.7, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - r * 0.7), QPointF(c.x(), c.y() + r * 0.7));
        break;
    case Badge::Mark::Minus:
        p.drawLine(QPointF(c.x() - r * 0.7, c.y()), QPointF(c.x() + r * 0.7, c.y()));
        break;
    }
    p.restore();
}

// A rounded picture with a soft gradient, a mark and a word.
QImage draw(const Badge &badge, QSize size, qreal radius)
{
    // The image is cleared to transparent so the corners outside the rounded rectangle stay clear
    // in the saved PNG.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The frame is inset by half a pixel so the 1-pixel outline lies on pixel centres instead of
    // being smeared across two pixels by antialiasing.
    const QRectF frame = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient ground(frame.topLeft(), frame.bottomLeft());
    ground.setColorAt(0, badge.top);
    ground.setColorAt(1, badge.bottom);
    p.setPen(QPen(badge.bottom.darker(125), 1));
    p.setBrush(ground);
    p.drawRoundedRect(frame, radius, radius);
    // A highlight along the top edge.
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    // The highlight is indented by the corner radius at each end so it stays off the rounded
    // corners, and it sits 1.5 px below the top edge.
    p.drawLine(QPointF(frame.left() + radius, frame.top() + 1.5), QPointF(frame.right() - radius, frame.top() + 1.5));

    // The mark is half the height and the font is 0.42 of it. At 26 px high that gives a 13 px
    // mark and an 11 px font; at 34 px it gives 17 and 14.
    const qreal markSide = size.height() * 0.5;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qRound(size.height() * 0.42));
    p.setFont(font);
    const QString text = QString::fromUtf8(badge.text);
    const qreal textWidth = p.fontMetrics().horizontalAdvance(text);
    const qreal gap = markSide * 0.35;
    // Centres the mark, gap and caption as one group. For a 128-wide badge with a 13 px mark and a
    // gap of 4.55, left = (128 - 17.55 - textWidth) / 2. A caption too wide for the badge makes
    // left negative, and the group is then cut off on both sides.
    const qreal left = (size.width() - markSide - gap - textWidth) / 2;
    drawMark(p, badge.mark, QRectF(left, (size.height() - markSide) / 2, markSide, markSide), badge.ink);
    p.setPen(badge.ink);
    // The text box gets 2 px more than the measured advance, so the last glyph has room to spare
    // when it is placed.
    p.drawText(QRectF(left + markSide + gap, 0, textWidth + 2, size.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.end();
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // A QGuiApplication must exist before fonts can be used or text drawn with QPainter.
    QGuiApplication app(argc, argv);
    // The output folder is the first argument, or Resources/images relative to the working
    // directory. mkpath's result is not checked; a folder that can't be created shows up as FAILED
    // saves.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Resources/images");
    QDir().mkpath(folder);
    const QColor white(255, 255, 255);
    const QColor green(0x2f, 0x9e, 0x44);
    const QColor blue(0x2b, 0x6c, 0xc4);
    const QColor red(0xc2, 0x3b, 0x3b);
    const QColor grey(0x8a, 0x94, 0xa0);
    // The state badges are drawn at 128 by 26 with a 13 px radius, which equals half the height,
    // so their ends are fully round.
    const Badge states[] = {
        {"tap_loading.png", "Checking", grey.lighter(115), grey, white, Badge::Mark::Dots},
        {"tap_following.png", "Following", green.lighter(120), green, white, Badge::Mark::Check},
        {"tap_Unfollowing.png", "Not following", grey.lighter(110), grey.darker(110), white, Badge::Mark::Ring},
    };
    // Each button has two pictures. The normal one fades from lighter(125) to the base colour; the
    // _push one fades from the base colour to darker(140), so pressing it darkens it.
    const Badge buttons[] = {
        {"follow.png", "Follow", blue.lighter(125), blue, white, Badge::Mark::Plus},
        {"follow_push.png", "Follow", blue, blue.darker(140), white, Badge::Mark::Plus},
        {"Unfollow.png", "Unfollow", red.lighter(125), red, white, Badge::Mark::Minus},
        {"Unfollow_push.png", "Unfollow", red, red.darker(140), white, Badge::Mark::Minus},
    };
    QTextStream out(stdout);
    int failures = 0;
    // Saves one picture with the format taken from the .png suffix, prints "wrote" or "FAILED"
    // with its path, and counts the failures.
    auto save = [&](const Badge &badge, QSize size, qreal radius) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(badge.file));
        const bool saved = draw(badge, size, radius).save(path);
        out << (saved ? "wrote " : "FAILED ") << path << Qt::endl;
        failures += saved ? 0 : 1;
    };
    for (const Badge &badge : states)
        save(badge, QSize(128, 26), 13);
    for (const Badge &badge : buttons)
        save(badge, QSize(116, 34), 7);
    // Every picture is attempted, even after a failure. The exit status is 1 if any save failed.
    return failures == 0 ? 0 : 1;
}
