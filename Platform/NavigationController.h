#pragma once

#include "ContainedScreen.h"
#include "NavigationBar.h"
#include "ViewController.h"

class QShortcut;

// A stack of screens under a navigation bar. Only the top screen is shown;
// the bar shows its navigation item and a back button titled after the screen
// below it. Escape pops while a screen is above the root and nothing is
// presented over the stack.
//
// Ownership: a pushed screen is moved into this controller's widget tree
// while it is on the stack. When it leaves the stack, a screen that had a
// parent widget before it was pushed goes back to that parent (hidden); a
// screen pushed without a parent is owned by the stack and deleted (later)
// when it leaves it.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    using BarStyle = NavigationBar::BarStyle;

    explicit NavigationController(ViewController *rootViewController = nullptr, QWidget *parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController *controller, bool animated);
    // Returns the screen taken off (null at the root). A screen owned by the
    // stack stays valid until control returns to the event loop.
    ViewController *popViewControllerAnimated(bool animated);
    QList<ViewController *> popToRootViewControllerAnimated(bool animated);

    QList<ViewController *> viewControllers() const;
    void setViewControllers(const QList<ViewController *> &controllers);
    ViewController *topViewController() const;

    NavigationBar *navigationBar() const { return m_bar; }
    BarStyle barStyle() const { return m_bar->barStyle(); }
    void setBarStyle(BarStyle style) { m_bar->setBarStyle(style); }
    bool isNavigationBarHidden() const { return m_bar->isHidden(); }
    void setNavigationBarHidden(bool hidden);

protected:
    QList<ViewController *> appearanceChildren() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adopt(ViewController *controller);
    void updateBar();
    void removeDestroyed(ViewController *controller);
    void escapePressed();

    NavigationBar *m_bar = nullptr;
    QWidget *m_content = nullptr;
    QShortcut *m_escape = nullptr;
    QList<ContainedScreen> m_stack;
    QList<QMetaObject::Connection> m_itemConnections;
};
