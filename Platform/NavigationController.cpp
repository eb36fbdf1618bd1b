/*
 * Keeps a stack of ContainedScreen entries inside a content widget below a NavigationBar, shows
 * only the top entry and keeps the bar in step with it. Push, pop, pop-to-root and
 * setViewControllers each finish running animations first, then change m_stack, send appearance
 * hooks only while this controller is appearing, and call updateBar. Push and pop then hand a
 * finishing step, plus a slide group when animated, to runTransition. Escape and the bar's back
 * request both pop, and a screen destroyed while on the stack is taken out through the callback
 * given to it at adoption.
 */
#include "NavigationController.h"

#include "NavigationItem.h"

#include <QEasingCurve>
#include <QEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QVBoxLayout>

// The bar keeps its own height and the content widget takes the rest (stretch 1). The event filter
// on m_content lets eventFilter resize the screens. The Escape shortcut fires only while focus is
// inside this controller's widgets.
NavigationController::NavigationController(ViewController *rootViewController, QWidget *parent)
    : ViewController(parent)
    , m_bar(new NavigationBar(this))
    , m_content(new QWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_content, 1);
    m_content->installEventFilter(this);
    connect(m_bar, &NavigationBar::backRequested, this, [this] { popViewControllerAnimated(true); });

    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_escape, &QShortcut::activated, this, &NavigationController::escapePressed);

    if (rootViewController)
        setViewControllers({rootViewController});
}

// Item connections are cut first so a NavigationItem::changed signal cannot reach updateBar during
// teardown. The entries are handed to ContainedScreen::returnAll while m_content, a child widget,
// still exists.
NavigationController::~NavigationController()
{
    for (const QMetaObject::Connection &c : std::as_const(m_itemConnections))
        disconnect(c);
    ContainedScreen::returnAll(this, m_stack);
}

QList<ViewController *> NavigationController::viewControllers() const
{
    return ContainedScreen::controllers(m_stack);
}

ViewController *NavigationController::topViewController() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.last().controller;
}

// Only the top screen receives forwarded appearance calls; the screens below it are hidden.
QList<ViewController *> NavigationController::appearanceChildren() const
{
    if (ViewController *top = topViewController())
        return {top};
    return {};
}

// The callback passed to adoption runs removeDestroyed if the screen is destroyed while still on
// the stack.
void NavigationController::adopt(ViewController *controller)
{
    m_stack.append(
        ContainedScreen::adopt(this, m_content, controller, [this, controller] { removeDestroyed(controller); }));
}

// When the destroyed screen was on top, the new top was hidden while covered, so it is shown here
// without appearance hooks. The bar is refreshed so the back title follows the new entry below the
// top.
void NavigationController::removeDestroyed(ViewController *controller)
{
    const bool wasTop = topViewController() == controller;
    m_stack.removeIf([controller](const ContainedScreen &e) { return e.controller == controller; });
    if (wasTop) {
        if (ViewController *top = topViewController())
            top->show();
    }
    updateBar();
}

// Pushing is refused for null, for this controller, for a screen already on the stack and for one
// that already has a parent view controller.
void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    if (!controller || controller == this || viewControllers().contains(controller)
        || controller->parentViewController())
        return;
    // Running slides are finished first so the previous top is settled at x = 0 before it is
    // animated again.
    finishRunningAnimations();
    ViewController *previous = topViewController();
    const bool visible = isAppearing();
    adopt(controller);
    if (visible) {
        // The new screen's view loads before the old one hears it goes.
        controller->ensureViewLoaded();
        if (previous)
            previous->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    // The bar changes before the new screen is shown, so the first frame already has the new
    // title.
    updateBar();
    controller->show();
    controller->raise();

    QParallelAnimationGroup *group = nullptr;
    const int w = m_content->width();
    // A slide needs a screen underneath and a laid-out content area. With w = 300, the new screen
    // moves from x = 300 to 0 while the old one moves from 0 to -100, a third of the width.
    if (animated && visible && animationsEnabled() && previous && w > 0) {
        group = new QParallelAnimationGroup(this);
        auto *in = new QPropertyAnimation(controller, "pos", group);
        in->setStartValue(QPoint(w, 0));
        in->setEndValue(QPoint(0, 0));
        auto *out = new QPropertyAnimation(previous, "pos", group);
        out->setStartValue(QPoint(0, 0));
        out->setEndValue(QPoint(-w / 3, 0));
        for (QPropertyAnimation *a : {in, out}) {
            a->setDuration(animationDuration());
            a->setEasingCurve(QEasingCurve::OutCubic);
        }
        // Placing the new screen off to the right before the group starts keeps it from flashing
        // at x = 0.
        controller->move(w, 0);
    }
    // Guarded pointers, because either screen may be destroyed before the slide ends; the old
    // screen is hidden and moved back to 0 only after the slide.
    runTransition(
        group, [previous = QPointer<ViewController>(previous), controller = QPointer<ViewController>(controller)] {
            if (previous && previous != controller) {
                previous->hide();
                previous->move(0, 0);
                previous->endAppearanceTransition();
            }
            if (controller) {
                controller->move(0, 0);
                controller->endAppearanceTransition();
            }
        });
}

// With fewer than two entries nothing is popped, so the root always stays.
ViewController *NavigationController::popViewControllerAnimated(bool animated)
{
    if (m_stack.size() < 2)
        return nullptr;
    finishRunningAnimations();
    // Taking the entry off first makes topViewController() return the screen below it for the
    // hooks and the bar.
    const ContainedScreen leaving = m_stack.takeLast();
    ViewController *controller = leaving.controller;
    // Off the list now: it must not call back if this controller goes first.
    disconnect(controller, nullptr, this, nullptr);
    ViewController *below = topViewController();
    const bool visible = isAppearing();
    if (visible) {
        controller->beginAppearanceTransition(false, animated);
        if (below)
            below->beginAppearanceTransition(true, animated);
    }
    updateBar();
    if (below)
        below->show();
    // The leaving screen stays above the one below it while it slides out to the right.
    controller->raise();

    QParallelAnimationGroup *group = nullptr;
    const int w = m_content->width();
    // With w = 300, the leaving screen moves from 0 to 300 and the one below moves from -100 to 0.
    if (animated && visible && animationsEnabled() && below && w > 0) {
        group = new QParallelAnimationGroup(this);
        auto *out = new QPropertyAnimation(controller, "pos", group);
        out->setStartValue(QPoint(0, 0));
        out->setEndValue(QPoint(w, 0));
        auto *in = new QPropertyAnimation(below, "pos", group);
        in->setStartValue(QPoint(-w / 3, 0));
        in->setEndValue(QPoint(0, 0));
        for (QPropertyAnimation *a : {in, out}) {
            a->setDuration(animationDuration());
            a->setEasingCurve(QEasingCurve::OutCubic);
        }
        below->move(-w / 3, 0);
    }
    // The group is a child of this controller: it only finishes while this
    // controller exists.
    runTransition(group,
        [this, leaving = QPointer<ViewController>(controller), parentBefore = leaving.parentBefore,
            below = QPointer<ViewController>(below)] {
            if (leaving) {
                leaving->hide();
                leaving->endAppearanceTransition();
            }
            if (below) {
                below->move(0, 0);
                below->endAppearanceTransition();
            }
            // The entry is rebuilt from the guarded pointer and the parent saved at adoption, and
            // it is released only after the screen is hidden and its appearance transition has
            // ended.
            if (leaving)
                ContainedScreen{leaving, parentBefore}.release(this);
        });
    return controller;
}

// For a stack A, B, C, D, the loop removes B, then C, leaving A, D. D then pops with the normal
// animation, and the result is B, C, D, from the lowest to the top.
QList<ViewController *> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    QList<ViewController *> popped;
    if (m_stack.size() < 2)
        return popped;
    finishRunningAnimations();
    // The screens between the root and the top were not on screen: they leave
    // without appearance hooks.
    while (m_stack.size() > 2) {
        // Index 1 is always the entry just above the root, so repeated takes remove the middle
        // screens from the bottom up.
        const ContainedScreen middle = m_stack.takeAt(1);
        if (middle.controller)
            popped << middle.controller;
        middle.release(this);
    }
    if (ViewController *top = popViewControllerAnimated(animated))
        popped << top;
    return popped;
}

// Entries already on the stack are kept with their saved parent. New screens are adopted only when
// they have no parent view controller, and nulls, this controller and duplicates are skipped. The
// last accepted screen becomes the new top.
void NavigationController::setViewControllers(const QList<ViewController *> &controllers)
{
    finishRunningAnimations();
    // A guarded pointer, since releaseDropped may give up the old top.
    QPointer<ViewController> oldTop = topViewController();
    ViewController *newTop = nullptr;
    const bool visible = isAppearing();

    const QList<ContainedScreen> old = m_stack;
    m_stack.clear();
    for (ViewController *controller : controllers) {
        if (!controller || controller == this || viewControllers().contains(controller))
            continue;
        if (const ContainedScreen *kept = ContainedScreen::find(old, controller))
            m_stack.append(*kept);
        else if (!controller->parentViewController())
            adopt(controller);
        else
            continue;
        newTop = controller;
    }
    // When the same screen ends up on top, for example A, B becoming C, B, no appearance hooks are
    // sent.
    const bool topChanged = oldTop != newTop;
    if (visible && oldTop && topChanged)
        oldTop->beginAppearanceTransition(false, false);
    // Every entry but the new top is hidden, so screens below the top stay out of view.
    for (const ContainedScreen &entry : std::as_const(m_stack))
        entry.controller->setVisible(entry.controller == newTop);
    ContainedScreen::releaseDropped(this, old, m_stack);
    if (oldTop && topChanged)
        oldTop->endAppearanceTransition();
    if (visible && newTop && topChanged) {
        newTop->beginAppearanceTransition(true, false);
        newTop->endAppearanceTransition();
    }
    updateBar();
}

void NavigationController::setNavigationBarHidden(bool hidden)
{
    m_bar->setHidden(hidden);
}

// Connections to the previous item are rebuilt on every call, so only the item just below the top
// is watched. Renaming that item updates the back text.
void NavigationController::updateBar()
{
    for (const QMetaObject::Connection &c : std::as_const(m_itemConnections))
        disconnect(c);
    m_itemConnections.clear();

    ViewController *top = topViewController();
    if (!top) {
        m_bar->setTopItem(nullptr, {});
        return;
    }
    QString backTitle;
    // The root alone gets no back title, and the bar shows no back button.
    if (m_stack.size() >= 2) {
        if (ViewController *previous = m_stack[m_stack.size() - 2].controller) {
            NavigationItem *item = previous->navigationItem();
            // The back title comes from the screen below: its back button title, otherwise its
            // title, otherwise the translated word "Back".
            backTitle = !item->backButtonTitle().isEmpty() ? item->backButtonTitle() : item->title();
            if (backTitle.isEmpty())
                backTitle = tr("Back");
            m_itemConnections << connect(item, &NavigationItem::changed, this, &NavigationController::updateBar);
        }
    }
    m_bar->setTopItem(top->navigationItem(), backTitle);
}

// Escape pops only above the root, and not while a modal covers this controller or is presented
// from it.
void NavigationController::escapePressed()
{
    if (m_stack.size() > 1 && !isCoveredByModal() && !modalViewController())
        popViewControllerAnimated(true);
}

bool NavigationController::eventFilter(QObject *watched, QEvent *event)
{
    // Every entry is resized to the content area, and the event is still passed on to the base
    // class.
    if (watched == m_content && event->type() == QEvent::Resize)
        ContainedScreen::fill(m_stack, m_content);
    return ViewController::eventFilter(watched, event);
}
