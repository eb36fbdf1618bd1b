// The five tabs show real pictures, chosen and not: the desktop theme's
// where it has a fitting icon, our own artwork elsewhere.

#include "TabIcons.h"
#include "FavoriteViewController.h"
#include "HomeViewController.h"
#include "MentionsViewController.h"
#include "MessageViewController.h"
#include "MoreViewController.h"
#include "ShellTesting.h"
#include "TabBarItem.h"
#include "TwitterController.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Tab = TabIcons::Tab;
// The order here is the tab order the shell uses: TheShellGivesEachTabItsPicture pairs its screen
// i with kTabs[i], so Home, Mentions, Messages, Favorites and More must stay in this order.
constexpr Tab kTabs[] = {Tab::Home, Tab::Mentions, Tab::Messages, Tab::Favorites, Tab::More};

// Renders the icon at 26 by 26 pixels with a device pixel ratio of 1 and converts it to ARGB32,
// the same format artwork() ends in, so the two images can be compared with ==.
QImage picture(const QIcon &icon, QIcon::Mode mode)
{
    return icon.pixmap(QSize(26, 26), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts the pixels that are mostly opaque, with alpha above 128; each comparison adds 1 or 0.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    }
    return count;
}

// Draws the tab's SVG artwork, stretched to the whole 26 by 26 image, over a transparent
// background. If the file is missing or unreadable, the EXPECT fails the test, but a fully
// transparent image is still returned.
QImage artwork(Tab tab, bool selected)
{
    QImage image(26, 26, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(TabIcons::artworkPath(tab, selected));
    EXPECT_TRUE(renderer.isValid()) << TabIcons::artworkPath(tab, selected).toStdString();
    QPainter painter(&image);
    renderer.render(&painter, QRectF(image.rect()));
    // Ends the painting before the conversion, so the copy holds every drawn pixel.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// An icon theme of one icon, "go-home": a red square with a clear border.
class OneIconTheme
{
public:
    // Builds a theme named "one" in the temporary folder, with one fixed 32-pixel Actions
    // directory. It saves the current search paths and theme name before pointing QIcon at the new
    // theme, because that state is global to the process.
    OneIconTheme()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("one/32x32/actions"));
        QFile index(m_dir.filePath(QStringLiteral("one/index.theme")));
        EXPECT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=one\nDirectories=32x32/actions\n\n"
                    "[32x32/actions]\nSize=32\nContext=Actions\nType=Fixed\n");
        index.close();
        QImage square(32, 32, QImage::Format_ARGB32);
        square.fill(Qt::transparent);
        // The 16-pixel square runs from 8 to 24, leaving an 8-pixel clear border on every side.
        QPainter(&square).fillRect(QRect(8, 8, 16, 16), Qt::red);
        EXPECT_TRUE(square.save(m_dir.filePath(QStringLiteral("one/32x32/actions/go-home.png"))));
        m_searchPaths = QIcon::themeSearchPaths();
        m_themeName = QIcon::themeName();
        QIcon::setThemeSearchPaths({m_dir.path()});
        QIcon::setThemeName(QStringLiteral("one"));
    }
    // Puts the global theme settings back, so later tests do not find "one".
    ~OneIconTheme()
    {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_themeName);
    }

private:
    // Declared before the saved settings, so it exists before the constructor body writes into it.
    QTemporaryDir m_dir;
    QStringList m_searchPaths;
    QString m_themeName;
};

} // namespace

TEST(TabIcons, WithoutFittingThemeIconsEveryTabShowsOurArtworkInBothStates)
{
    // Saves the global theme state, then empties the search paths and names a theme that cannot
    // exist, so no tab can get a theme icon.
    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    for (const Tab tab : kTabs) {
        SCOPED_TRACE(TabIcons::artworkPath(tab, false).toStdString());
        const QIcon icon = TabIcons::icon(tab);
        const QImage normal = picture(icon, QIcon::Normal);
        const QImage selected = picture(icon, QIcon::Selected);
        // 26 * 26 / 16 is 42 of the 676 pixels, so an empty or nearly empty picture fails.
        EXPECT_GT(opaquePixels(normal), 26 * 26 / 16);
        EXPECT_EQ(normal, artwork(tab, false));
        EXPECT_EQ(selected, artwork(tab, true));
        // The chosen state must look different from the plain one.
        EXPECT_NE(normal, selected);
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);
}

TEST(TabIcons, AThemeIconIsDrawnAsAShapeInTheTabColours)
{
    // Lives until the end of the test; its destructor restores the theme.
    const OneIconTheme theme;
    const QIcon home = TabIcons::icon(Tab::Home);
    const QImage normal = picture(home, QIcon::Normal);
    const QImage selected = picture(home, QIcon::Selected);
    // The theme's square, not our house: inside it the tab's colour, around
    // it nothing.
    EXPECT_EQ(normal.pixelColor(13, 13), QColor(0x9a, 0x9a, 0x9a));
    EXPECT_EQ(qAlpha(normal.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(normal.pixel(13, 2)), 0);
    const QColor chosen = selected.pixelColor(13, 13);
    // The chosen colour is blue: its blue part must exceed its red part by more than 60.
    EXPECT_GT(chosen.blue(), chosen.red() + 60);
    EXPECT_EQ(qAlpha(selected.pixel(1, 1)), 0);
    // The theme has nothing for the others: our artwork.
    EXPECT_EQ(picture(TabIcons::icon(Tab::Mentions), QIcon::Normal), artwork(Tab::Mentions, false));
}

TEST(TabIcons, TheShellGivesEachTabItsPicture)
{
    // Made first, so the settings, secret store and theme state are reset before the shell is
    // built.
    ShellTestHome home;
    TwitterController shell;
    // Listed in the same order as kTabs, because the loop compares by index.
    const QList<ViewController *> screens{shell.homeViewController(), shell.mentionsViewController(),
        shell.messageViewController(), shell.favoriteViewController(), shell.moreViewController()};
    for (int i = 0; i < screens.size(); ++i) {
        const QIcon icon = screens[i]->tabBarItem()->icon();
        ASSERT_FALSE(icon.isNull()) << i;
        EXPECT_EQ(picture(icon, QIcon::Normal), picture(TabIcons::icon(kTabs[i]), QIcon::Normal)) << i;
    }
}
