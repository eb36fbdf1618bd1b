#pragma once

#include "ContainedScreen.h"
#include "ViewController.h"

class QShortcut;
class TabBar;
class TabBarController;

// Told when the user chooses a tab (not when the selection is set in code).
class TabBarControllerDelegate
{
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual void tabBarControllerDidSelectViewController(TabBarController *controller, ViewController *selected) = 0;
};

// Screens side by side, one shown at a time, chosen from the tab bar at the
// bottom. Switching tabs sends the appearance hooks with animated = false.
// Ctrl+1 .. Ctrl+4 choose the first four tabs while the focus is inside.
//
// Ownership as in NavigationController: a screen that had a parent widget
// goes back to it when it leaves the tabs; one without is deleted (later).
class TabBarController : public ViewController
{
    Q_OBJECT
public:
    explicit TabBarController(QWidget *parent = nullptr);
    ~TabBarController() override;

    void setViewControllers(const QList<ViewController *> &controllers);
    QList<ViewController *> viewControllers() const;

    int selectedIndex() const { return m_selected; }
    // Chooses a tab in code: no delegate call, no didSelect().
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;
    void setSelectedViewController(ViewController *controller);

    // The user's choice of a tab: selects it (also when already selected),
    // then tells the delegate and emits didSelect().
    void chooseTab(int index);

    // Not owned.
    TabBarControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(TabBarControllerDelegate *delegate) { m_delegate = delegate; }

    TabBar *tabBar() const { return m_tabBar; }

    bool shortcutsEnabled() const { return m_shortcutsEnabled; }
    void setShortcutsEnabled(bool enabled);

signals:
    void didSelect(int index);

protected:
    QList<ViewController *> appearanceChildren() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshTabBar();
    void removeDestroyed(ViewController *controller);

    TabBar *m_tabBar = nullptr;
    QWidget *m_content = nullptr;
    QList<ContainedScreen> m_entries;
    int m_selected = -1;
    TabBarControllerDelegate *m_delegate = nullptr;
    QList<QShortcut *> m_shortcuts;
    bool m_shortcutsEnabled = true;
};
