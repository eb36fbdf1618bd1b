#include "TabIcons.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// The tab bar draws icons 26 pixels square; twice that serves sharp screens.
constexpr int kSizes[] = {26, 52};

const QColor kUnchosen(0x9a, 0x9a, 0x9a);
const QColor kChosenTop(0x8f, 0xd3, 0xff);
const QColor kChosenBottom(0x1a, 0x8b, 0xe8);

QString artworkName(TabIcons::Tab tab)
{
    switch (tab) {
    case TabIcons::Tab::Home:
        return QStringLiteral("home");
    case TabIcons::Tab::Mentions:
        return QStringLiteral("mentions");
    case TabIcons::Tab::Messages:
        return QStringLiteral("messages");
    case TabIcons::Tab::Favorites:
        return QStringLiteral("favorites");
    case TabIcons::Tab::More:
        return QStringLiteral("more");
    }
    return {};
}

QImage transparentImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The shape of a theme icon (its opaque parts) filled with the tab's colour.
QPixmap tinted(const QIcon &themed, int size, bool selected)
{
    QImage image = transparentImage(size);
    QPainter painter(&image);
    themed.paint(&painter, image.rect());
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    if (selected) {
        QLinearGradient gradient(0, 0, 0, size);
        gradient.setColorAt(0, kChosenTop);
        gradient.setColorAt(1, kChosenBottom);
        painter.fillRect(image.rect(), gradient);
    } else {
        painter.fillRect(image.rect(), kUnchosen);
    }
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap rendered(QSvgRenderer &artwork, int size)
{
    QImage image = transparentImage(size);
    QPainter painter(&image);
    artwork.render(&painter, QRectF(image.rect()));
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

namespace TabIcons {

QStringList themeNames(Tab tab)
{
    switch (tab) {
    case Tab::Home:
        return {QStringLiteral("go-home"), QStringLiteral("user-home")};
    case Tab::Mentions:
        return {QStringLiteral("mail-reply-sender"), QStringLiteral("mail-reply-all")};
    case Tab::Messages:
        return {QStringLiteral("mail-unread"), QStringLiteral("mail-message"), QStringLiteral("internet-mail")};
    case Tab::Favorites:
        return {QStringLiteral("starred"), QStringLiteral("emblem-favorite"), QStringLiteral("bookmarks")};
    case Tab::More:
        return {QStringLiteral("open-menu"), QStringLiteral("application-menu"), QStringLiteral("view-more")};
    }
    return {};
}

QString artworkPath(Tab tab, bool selected)
{
    return QStringLiteral(":/icons/tab-%1%2.svg")
        .arg(artworkName(tab), selected ? QStringLiteral("-selected") : QString());
}

QIcon icon(Tab tab)
{
    QIcon icon;
    for (const QString &name : themeNames(tab)) {
        if (!QIcon::hasThemeIcon(name))
            continue;
        const QIcon themed = QIcon::fromTheme(name);
        for (const int size : kSizes) {
            icon.addPixmap(tinted(themed, size, false), QIcon::Normal);
            icon.addPixmap(tinted(themed, size, true), QIcon::Selected);
        }
        return icon;
    }
    QSvgRenderer normal(artworkPath(tab, false));
    QSvgRenderer selected(artworkPath(tab, true));
    for (const int size : kSizes) {
        icon.addPixmap(rendered(normal, size), QIcon::Normal);
        icon.addPixmap(rendered(selected, size), QIcon::Selected);
    }
    return icon;
}

} // namespace TabIcons
