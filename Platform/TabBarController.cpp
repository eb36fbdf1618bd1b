/*
 * Stacks the chosen screens in one content widget above a TabBar and shows only the selected one.
 * The list of ContainedScreen entries and m_selected are the shared state: setViewControllers,
 * removeDestroyed and setSelectedIndex keep m_selected inside the list or at -1, and each of them
 * then gives the tab bar the new index. Appearance transitions are begun only when isAppearing()
 * holds, before the screens are shown or hidden. Resizes of the content widget are caught by an
 * event filter and handed to ContainedScreen::fill.
 */
#include "TabBarController.h"

#include "TabBar.h"

#include <QEvent>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int kShortcutCount = 4;

} // namespace

TabBarController::TabBarController(QWidget *parent)
    : ViewController(parent)
    , m_tabBar(new TabBar(this))
    , m_content(new QWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The content gets stretch factor 1 and takes all spare height; the tab bar keeps its fixed
    // height underneath.
    layout->addWidget(m_content, 1);
    layout->addWidget(m_tabBar);
    m_content->installEventFilter(this);
    connect(m_tabBar, &TabBar::tabClicked, this, &TabBarController::chooseTab);

    for (int i = 0; i < kShortcutCount; ++i) {
        // Qt::Key_1 + i gives Ctrl+1 for i = 0 up to Ctrl+4 for i = 3.
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, i] {
            // The count is checked when the shortcut fires, so Ctrl+4 does nothing while only
            // three tabs exist and works once a fourth is added.
            if (i < int(m_entries.size()))
                chooseTab(i);
        });
        m_shortcuts << shortcut;
    }
}

TabBarController::~TabBarController()
{
    ContainedScreen::returnAll(this, m_entries);
}

QList<ViewController *> TabBarController::viewControllers() const
{
    return ContainedScreen::controllers(m_entries);
}

ViewController *TabBarController::selectedViewController() const
{
    if (m_selected < 0 || m_selected >= int(m_entries.size()))
        return nullptr;
    return m_entries[m_selected].controller;
}

QList<ViewController *> TabBarController::appearanceChildren() const
{
    if (ViewController *selected = selectedViewController())
        return {selected};
    return {};
}

void TabBarController::setViewControllers(const QList<ViewController *> &controllers)
{
    // A QPointer, so the old selection reads as null if that screen is destroyed before it is used
    // again below.
    QPointer<ViewController> oldSelected = selectedViewController();
    const bool visible = isAppearing();
    // A copy of the old entries: screens kept reuse their entry, and the dropped ones are released
    // by comparing the two lists.
    const QList<ContainedScreen> old = m_entries;
    m_entries.clear();
    for (ViewController *controller : controllers) {
        // Null, this controller itself and a screen already placed earlier in this list are
        // skipped; viewControllers() reflects the entries built so far.
        if (!controller || controller == this || viewControllers().contains(controller))
            continue;
        // A screen that stays keeps its entry; a new one is adopted only when it has no parent
        // view controller, so a screen held by another container is left out.
        if (const ContainedScreen *kept = ContainedScreen::find(old, controller))
            m_entries.append(*kept);
        else if (!controller->parentViewController())
            m_entries.append(ContainedScreen::adopt(
                this, m_content, controller, [this, controller] { removeDestroyed(controller); }));
    }

    // The old selection keeps its place at its new index: tabs A, B, C with B selected, set to C,
    // B, leave B selected at index 1 and no appearance hooks are sent. Otherwise the first tab is
    // chosen, or -1 for none.
    const int kept = oldSelected ? int(viewControllers().indexOf(oldSelected)) : -1;
    m_selected = kept >= 0 ? kept : (m_entries.isEmpty() ? -1 : 0);
    ViewController *newSelected = selectedViewController();
    const bool changed = oldSelected != newSelected;
    if (visible && oldSelected && changed)
        oldSelected->beginAppearanceTransition(false, false);
    // Every entry is hidden except the newly selected screen.
    for (const ContainedScreen &entry : std::as_const(m_entries))
        entry.controller->setVisible(entry.controller == newSelected);
    ContainedScreen::releaseDropped(this, old, m_entries);
    if (oldSelected && changed)
        oldSelected->endAppearanceTransition();
    if (visible && newSelected && changed) {
        newSelected->beginAppearanceTransition(true, false);
        newSelected->endAppearanceTransition();
    }
    refreshTabBar();
}

void TabBarController::removeDestroyed(ViewController *controller)
{
    const int index = int(viewControllers().indexOf(controller));
    if (index < 0)
        return;
    m_entries.removeAt(index);
    // Removing a tab before the selected one moves the index down by one; removing the selected
    // last tab moves it to the new last tab. With A, B, C and C selected, losing C selects B at 1;
    // losing a selected middle tab keeps the index, which then names the next tab.
    if (index < m_selected || (index == m_selected && m_selected >= int(m_entries.size())))
        --m_selected;
    // Covers the list becoming empty, whatever the decrement above gave.
    if (m_entries.isEmpty())
        m_selected = -1;
    // The screen now at the selected index is shown; no appearance hooks are sent on this path.
    if (ViewController *now = selectedViewController())
        now->show();
    refreshTabBar();
}

void TabBarController::setSelectedIndex(int index)
{
    // Choosing the tab already selected returns here, so chooseTab on the current tab tells the
    // delegate without any transition.
    if (index < 0 || index >= int(m_entries.size()) || index == m_selected)
        return;
    ViewController *oldSelected = selectedViewController();
    m_selected = index;
    ViewController *newSelected = selectedViewController();
    const bool visible = isAppearing();
    // Both begin calls go out before any screen is shown or hidden.
    if (visible) {
        if (oldSelected)
            oldSelected->beginAppearanceTransition(false, false);
        newSelected->beginAppearanceTransition(true, false);
    }
    newSelected->show();
    if (oldSelected)
        oldSelected->hide();
    if (oldSelected)
        oldSelected->endAppearanceTransition();
    newSelected->endAppearanceTransition();
    m_tabBar->setCurrentIndex(m_selected);
}

void TabBarController::setSelectedViewController(ViewController *controller)
{
    const int index = int(viewControllers().indexOf(controller));
    if (index >= 0)
        setSelectedIndex(index);
}

void TabBarController::chooseTab(int index)
{
    // chooseTab is reached from the tab bar and from the shortcuts; an index outside the entries
    // is dropped before the delegate hears of it.
    if (index < 0 || index >= int(m_entries.size()))
        return;
    setSelectedIndex(index);
    if (m_delegate)
        m_delegate->tabBarControllerDidSelectViewController(this, selectedViewController());
    emit didSelect(index);
}

void TabBarController::setShortcutsEnabled(bool enabled)
{
    // The flag only answers shortcutsEnabled(); each shortcut is switched on or off itself.
    m_shortcutsEnabled = enabled;
    for (QShortcut *shortcut : std::as_const(m_shortcuts))
        shortcut->setEnabled(enabled);
}

void TabBarController::refreshTabBar()
{
    QList<TabBarItem *> items;
    // One item per screen, in tab order, asked again on each refresh so that the bar matches the
    // entries.
    for (ViewController *controller : viewControllers())
        items << controller->tabBarItem();
    m_tabBar->setItems(items);
    m_tabBar->setCurrentIndex(m_selected);
}

bool TabBarController::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the content widget are acted on; every event still goes on to the base
    // filter.
    if (watched == m_content && event->type() == QEvent::Resize)
        ContainedScreen::fill(m_entries, m_content);
    return ViewController::eventFilter(watched, event);
}
