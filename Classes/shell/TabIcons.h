#pragma once

#include <QIcon>
#include <QStringList>

// The pictures of the account shell's five tabs, in two states: grey, and
// blue when the tab is chosen (QIcon::Normal and QIcon::Selected).
//
// Where the desktop's icon theme has a fitting icon it is used, drawn as a
// shape in those two colours so that any theme, light or dark, reads on the
// black tab bar. Elsewhere our own artwork serves (Resources/icons, written
// by tools/make-tab-icons.py).
namespace TabIcons {

enum class Tab { Home, Mentions, Messages, Favorites, More };

QIcon icon(Tab tab);

// The theme's names tried for a tab, in order.
QStringList themeNames(Tab tab);

// The bundled artwork of a tab: ":/icons/tab-<name>[-selected].svg".
QString artworkPath(Tab tab, bool selected);

} // namespace TabIcons
