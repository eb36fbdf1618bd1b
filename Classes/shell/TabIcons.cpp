/*
 * Builds tab icons whose pictures are drawn lazily by a custom QIconEngine. icon() tries the tab's
 * theme names in order and wraps the first icon the theme has. Otherwise it wraps a null icon,
 * which makes the engine fall back to the bundled SVG artwork. Each picture is drawn once for each
 * side length and selected flag, then served from the engine's cache.
 */
#include "TabIcons.h"

#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <memory>
#include <utility>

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
    // Reached only for a value outside the enum; the result is an empty name.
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
    // SourceIn keeps only the pixels the theme icon made opaque and replaces their colour. The
    // shape stays, but the theme's own colours are dropped.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    if (selected) {
        // The gradient runs vertically, from the top edge (0) to the bottom edge (size).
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

// Draws a tab's picture when the tab bar first asks for it, at the size
// asked, and keeps it: a start paints five tabs in one state each, and
// drawing all twenty sizes and states up front was a good part of the work
// before its first frame.
class TabIconEngine : public QIconEngine
{
public:
    // The theme's icon where it has one; our artwork for the tab otherwise.
    TabIconEngine(TabIcons::Tab tab, QIcon themed)
        : m_tab(tab)
        , m_themed(std::move(themed))
    {
    }

    // The clone copies the tab and the theme icon only. Its cache and renderers start empty, so it
    // draws afresh.
    QIconEngine *clone() const override { return new TabIconEngine(m_tab, m_themed); }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // With no paint device the ratio is 1. For example, a 26 x 26 rect at ratio 2 asks for a
        // 52 x 52 pixmap, which is then marked ratio 2 so it fills 26 logical pixels.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        // A non-square request uses the shorter side, so every picture is square.
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return {};
        const bool selected = mode == QIcon::Selected;
        // The side goes in the upper bits and the selected flag in the lowest bit. Side 26 gives
        // key 52 when not selected and 53 when selected. Modes other than Selected draw as Normal,
        // and the state is ignored.
        const quint64 key = (quint64(side) << 1) | quint64(selected);
        auto found = m_drawn.constFind(key);
        if (found != m_drawn.constEnd())
            return *found;
        QPixmap picture = m_themed.isNull() ? rendered(artwork(selected), side) : tinted(m_themed, side, selected);
        m_drawn.insert(key, picture);
        return picture;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    // Lists 26 and 52 as available, although pixmap() draws any size asked for.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : kSizes)
            sizes.append(QSize(side, side));
        return sizes;
    }

    QString key() const override { return QStringLiteral("TabIconEngine"); }

private:
    // Each renderer is built on first use for its state, so a tab with a theme icon never loads
    // its SVG.
    QSvgRenderer &artwork(bool selected)
    {
        std::unique_ptr<QSvgRenderer> &renderer = selected ? m_selected : m_normal;
        if (!renderer)
            renderer = std::make_unique<QSvgRenderer>(TabIcons::artworkPath(m_tab, selected));
        return *renderer;
    }

    TabIcons::Tab m_tab;
    QIcon m_themed;
    std::unique_ptr<QSvgRenderer> m_normal;
    std::unique_ptr<QSvgRenderer> m_selected;
    QHash<quint64, QPixmap> m_drawn;
};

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
    // For example, Home selected gives ":/icons/tab-home-selected.svg", and not selected gives
    // ":/icons/tab-home.svg".
    return QStringLiteral(":/icons/tab-%1%2.svg")
        .arg(artworkName(tab), selected ? QStringLiteral("-selected") : QString());
}

QIcon icon(Tab tab)
{
    // The first name the theme has wins, so the order of themeNames() sets the preference.
    for (const QString &name : themeNames(tab)) {
        if (QIcon::hasThemeIcon(name))
            return QIcon(new TabIconEngine(tab, QIcon::fromTheme(name)));
    }
    return QIcon(new TabIconEngine(tab, QIcon()));
}

} // namespace TabIcons
