/*
 * A screen widget that loads lazily (loadView, then viewDidLoad), tracks its appearance state, and
 * passes the will and did hooks down to appearanceChildren. presentModalViewController reparents a
 * screen onto the host that holds the covered root, counts the cover, and slides the screen in.
 * When the slide ends, the covered root is hidden and the hooks are completed; dismissPresented
 * undoes these steps in reverse. Every slide goes through runTransition, which records it in a
 * shared list so finishRunningAnimations can jump each one to its end and run its completion. Show
 * and hide events drive the hooks only for screens that are neither contained, presented nor being
 * shown or hidden by this code.
 */
#include "ViewController.h"

#include "BarButtonItem.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "TabBarController.h"
#include "TabBarItem.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPropertyAnimation>
#include <QShowEvent>

namespace {

// One switch shared by all controllers.
bool s_animationsEnabled = true;

// The QPointer turns null if the animation is deleted, which the finishing loop checks.
struct RunningTransition
{
    QPointer<QAbstractAnimation> animation;
    std::function<void()> done;
};

QList<RunningTransition> &runningTransitions()
{
    static QList<RunningTransition> list;
    return list;
}

// Shows or hides a screen without it driving its own appearance hooks: the
// caller sends them at the right moments itself.
void setVisibleManaged(QWidget *widget, bool visible, bool &managedFlag)
{
    // While set, drivesOwnAppearance is false, so the showEvent or hideEvent sent during
    // setVisible runs no hooks; the caller sends them instead.
    managedFlag = true;
    widget->setVisible(visible);
    managedFlag = false;
}

} // namespace

ViewController::ViewController(QWidget *parent)
    : QWidget(parent)
{
}

ViewController *ViewController::linked(const QPointer<QWidget> &link)
{
    // Null when the widget is gone or is not a ViewController.
    return qobject_cast<ViewController *>(link.data());
}

ViewController::~ViewController()
{
    // Undo what a presentation did, so that the covered content comes back.
    if (ViewController *from = presenter(); from && from->modal() == this)
        from->m_modal = nullptr;
    if (ViewController *covered = coveredRoot()) {
        --covered->m_coverCount;
        // The covered content comes back only when the last cover over it goes, and only if it is
        // not the host itself, which was never hidden.
        if (m_host && covered != m_host.data() && covered->m_coverCount == 0)
            setVisibleManaged(covered, true, covered->m_managedShowHide);
    }
    if (ViewController *shown = modal())
        shown->m_presenter = nullptr;
}

void ViewController::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    // Both items are created here if absent, and each receives the new title.
    navigationItem()->setTitle(title);
    tabBarItem()->setTitle(title);
    emit titleChanged(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!m_navigationItem) {
        m_navigationItem = new NavigationItem(this);
        // A title set before the item existed is carried over.
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

TabBarItem *ViewController::tabBarItem()
{
    if (!m_tabBarItem) {
        m_tabBarItem = new TabBarItem(this);
        m_tabBarItem->setTitle(m_title);
    }
    return m_tabBarItem;
}

BarButtonItem *ViewController::editButtonItem()
{
    if (!m_editButtonItem) {
        m_editButtonItem = new BarButtonItem(BarButtonItem::SystemItem::Edit, this);
        connect(m_editButtonItem, &BarButtonItem::triggered, this, [this] { setEditing(!m_editing, true); });
        // Created during edit mode, the button starts as Done.
        if (m_editing) {
            m_editButtonItem->setTitle(tr("Done"));
            m_editButtonItem->setStyle(BarButtonItem::Style::Done);
        }
    }
    return m_editButtonItem;
}

void ViewController::setEditing(bool editing, bool animated)
{
    Q_UNUSED(animated);
    if (editing == m_editing)
        return;
    m_editing = editing;
    // Only an existing button is updated; one created later reads m_editing itself.
    if (m_editButtonItem) {
        m_editButtonItem->setTitle(editing ? tr("Done") : tr("Edit"));
        m_editButtonItem->setStyle(editing ? BarButtonItem::Style::Done : BarButtonItem::Style::Bordered);
    }
    emit editingChanged(editing);
}

void ViewController::ensureViewLoaded()
{
    // m_loadingView stops re-entry when loadView itself calls view().
    if (m_viewLoaded || m_loadingView)
        return;
    m_loadingView = true;
    loadView();
    m_loadingView = false;
    // Marked before viewDidLoad so that view() inside it does not load again.
    m_viewLoaded = true;
    viewDidLoad();
}

QWidget *ViewController::view()
{
    ensureViewLoaded();
    // The controller is its own view; the call only ensures it is loaded.
    return this;
}

ViewController *ViewController::parentViewController() const
{
    // A container takes precedence over a presenter.
    if (ViewController *holder = container())
        return holder;
    return presenter();
}

NavigationController *ViewController::navigationController() const
{
    // Walks containers only, so a presented screen's presenter's navigation controller is not
    // found.
    for (ViewController *vc = container(); vc; vc = vc->container()) {
        if (auto *nav = qobject_cast<NavigationController *>(vc))
            return nav;
    }
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *vc = container(); vc; vc = vc->container()) {
        if (auto *tabs = qobject_cast<TabBarController *>(vc))
            return tabs;
    }
    return nullptr;
}

void ViewController::loadView() {}
void ViewController::viewDidLoad() {}
void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}

QList<ViewController *> ViewController::appearanceChildren() const
{
    // The base has no children, so transitions stop here.
    return {};
}

bool ViewController::isAppearing() const
{
    // A transition in progress towards appearing counts as appearing.
    return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        if (isAppearing())
            return;
        ensureViewLoaded();
        // Loading may have changed what the container shows (a screen that
        // pushes another while it loads), or already made this one appear.
        if (ViewController *holder = container(); holder && !holder->appearanceChildren().contains(this))
            return;
        if (isAppearing())
            return;
        m_appearance = Appearance::Appearing;
        // Stored so endAppearanceTransition passes the same flag to the did-hooks.
        m_lastAnimated = animated;
        viewWillAppear(animated);
    } else {
        // A screen that never appeared receives no disappear hooks.
        if (!isAppearing())
            return;
        m_appearance = Appearance::Disappearing;
        m_lastAnimated = animated;
        viewWillDisappear(animated);
    }
    // Children follow the parent's own will-hook; the copy keeps iteration stable if the list
    // changes during the calls.
    const QList<ViewController *> children = appearanceChildren();
    for (ViewController *child : children)
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_lastAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_lastAnimated);
    } else {
        // Without a pending transition this call does nothing, so repeated calls are harmless.
        return;
    }
    const QList<ViewController *> children = appearanceChildren();
    for (ViewController *child : children)
        child->endAppearanceTransition();
}

void ViewController::setContainer(ViewController *child, ViewController *holder)
{
    if (child)
        child->m_container = holder;
}

bool ViewController::drivesOwnAppearance() const
{
    // Contained and presented screens have their hooks sent by their holder or presenter;
    // m_managedShowHide covers setVisibleManaged.
    return !container() && !presenter() && !m_managedShowHide;
}

void ViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system rather than setVisible, and they are ignored.
    if (event->spontaneous() || !drivesOwnAppearance())
        return;
    ensureViewLoaded();
    // A plain show completes both halves at once, without animation.
    beginAppearanceTransition(true, false);
    endAppearanceTransition();
}

void ViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || !drivesOwnAppearance())
        return;
    beginAppearanceTransition(false, false);
    endAppearanceTransition();
}

bool ViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A presented screen follows the size of the widget it covers.
    if (watched == m_host && presenter() && event->type() == QEvent::Resize)
        setGeometry(m_host->rect());
    // The filter only watches; the event continues to the host.
    return QWidget::eventFilter(watched, event);
}

void ViewController::setAnimationsEnabled(bool enabled)
{
    s_animationsEnabled = enabled;
    // Turning animations off finishes the running ones at once, with their completions.
    if (!enabled)
        finishRunningAnimations();
}

bool ViewController::animationsEnabled()
{
    return s_animationsEnabled;
}

void ViewController::finishRunningAnimations()
{
    // The list is re-read on each pass, so entries added by a completion are finished as well.
    while (!runningTransitions().isEmpty()) {
        RunningTransition entry = runningTransitions().takeFirst();
        // An animation that is gone went with its owner; so did the work
        // that was waiting for it.
        if (!entry.animation)
            continue;
        // Disconnected so jumping to the end does not trigger the finished handler; done runs
        // exactly once, here.
        entry.animation->disconnect();
        // Jumping to the end leaves the animated property at its final value.
        entry.animation->setCurrentTime(entry.animation->totalDuration());
        entry.animation->stop();
        entry.done();
    }
}

void ViewController::runTransition(QAbstractAnimation *animation, std::function<void()> done)
{
    if (!animation) {
        // Without an animation, the completion runs synchronously.
        done();
        return;
    }
    if (!s_animationsEnabled) {
        // The unstarted animation is discarded and the outcome applied immediately.
        delete animation;
        done();
        return;
    }
    runningTransitions().append({animation, std::move(done)});
    // The handler removes its entry before calling done, so a later finishRunningAnimations cannot
    // run it twice.
    connect(animation, &QAbstractAnimation::finished, animation, [animation] {
        auto &list = runningTransitions();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i].animation == animation) {
                RunningTransition entry = list.takeAt(i);
                entry.done();
                return;
            }
        }
    });
    // The animation frees itself after stopping; the QPointer in the list notices.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

ViewController *ViewController::presentationRoot()
{
    // The outermost screen of this content: stop at a presented screen, which
    // is a content of its own.
    ViewController *vc = this;
    for (;;) {
        if (vc->presenter())
            return vc;
        QWidget *w = vc->parentWidget();
        ViewController *next = nullptr;
        // Plain widgets between controllers are skipped.
        while (w && !(next = qobject_cast<ViewController *>(w)))
            w = w->parentWidget();
        if (!next)
            return vc;
        vc = next;
    }
}

bool ViewController::isCoveredByModal() const
{
    // The cover count lives on the outermost screen of the content.
    return const_cast<ViewController *>(this)->presentationRoot()->m_coverCount > 0;
}

void ViewController::presentModalViewController(ViewController *controller, bool animated)
{
    // Null, self, or a screen that is already presented or contained is ignored.
    if (!controller || controller == this || controller->presenter() || controller->container())
        return;
    // Pending slides are settled first so the cover state read below is final.
    finishRunningAnimations();

    // A screen that already presents one passes the new one to the top.
    ViewController *from = this;
    // Example: A presents B, then A.presentModal(C) presents C from B.
    while (from->modal())
        from = from->modal();
    ViewController *covered = from->presentationRoot();
    // The cover becomes a sibling of the covered root; a top-level root hosts the cover itself and
    // is then never hidden.
    QWidget *host = covered->parentWidget() ? covered->parentWidget() : covered;
    // Read before anything changes: hooks are sent only if the covered content was on screen.
    const bool visible = covered->isAppearing();

    // Restored on dismissal; without a previous parent the screen is deleted then.
    controller->m_parentBeforePresentation = controller->parentWidget();
    controller->m_presenter = from;
    controller->m_coveredRoot = covered;
    controller->m_host = host;
    from->m_modal = controller;
    // A count, so several covers over one root are allowed and the root is shown again only when
    // the last goes.
    ++covered->m_coverCount;

    controller->setParent(host);
    // Lets eventFilter keep the cover at the host's size.
    host->installEventFilter(controller);
    // Loaded first: an interface file gives the screen a size of its own,
    // and the cover takes the host's.
    controller->ensureViewLoaded();
    controller->setGeometry(host->rect());
    if (visible) {
        // The covered content's will-disappear runs before the new screen's will-appear; both
        // did-hooks run in the completion.
        covered->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    controller->show();
    controller->raise();
    controller->focusFirstChild();

    QPropertyAnimation *slide = nullptr;
    // The slide starts below the host: for a host 480 px tall, it runs from y 480 to 0.
    if (animated && s_animationsEnabled && host->height() > 0) {
        slide = new QPropertyAnimation(controller, "pos", host);
        slide->setDuration(animationDuration());
        slide->setStartValue(QPoint(0, host->height()));
        slide->setEndValue(QPoint(0, 0));
        slide->setEasingCurve(QEasingCurve::OutCubic);
        // Moved before the first paint so the screen does not flash at its final place.
        controller->move(0, host->height());
    }
    // Guarded pointers, since any of these may be gone by the time the slide ends.
    runTransition(slide,
        [covered = QPointer<ViewController>(covered), controller = QPointer<ViewController>(controller),
            host = QPointer<QWidget>(host)] {
            // Sets the final position even when the slide was skipped or cut short.
            if (controller)
                controller->move(0, 0);
            // The covered content goes out of the way, so that neither the
            // mouse nor the keyboard reaches it under the cover.
            if (covered && host && covered.data() != host.data() && covered->m_coverCount > 0)
                setVisibleManaged(covered, false, covered->m_managedShowHide);
            if (covered)
                covered->endAppearanceTransition();
            if (controller)
                controller->endAppearanceTransition();
        });
}

void ViewController::dismissModalViewControllerAnimated(bool animated)
{
    // A screen that presents one dismisses that one; otherwise a presented screen dismisses
    // itself.
    if (ViewController *shown = modal())
        dismissPresented(shown, animated);
    else if (presenter())
        dismissPresented(this, animated);
}

void ViewController::dismissPresented(ViewController *presented, bool animated)
{
    finishRunningAnimations();
    // Screens stacked above are removed first, top down and unanimated.
    if (ViewController *above = presented->modal())
        dismissPresented(above, false);

    QPointer<ViewController> covered = presented->coveredRoot();
    QPointer<QWidget> host = presented->m_host;
    QPointer<ViewController> self = presented;
    if (ViewController *from = presented->presenter(); from && from->modal() == presented)
        from->m_modal = nullptr;
    // Read before the begin call below changes the state.
    const bool visible = presented->isAppearing();

    presented->beginAppearanceTransition(false, animated);
    if (covered) {
        --covered->m_coverCount;
        if (host && covered.data() != host.data() && covered->m_coverCount == 0)
            setVisibleManaged(covered, true, covered->m_managedShowHide);
        if (visible)
            covered->beginAppearanceTransition(true, animated);
    }
    // Kept above the content that was just shown again while it slides out.
    presented->raise();
    if (host)
        host->removeEventFilter(presented);
    // Cleared so the destructor does not lower the count a second time.
    presented->m_coveredRoot = nullptr;

    QPropertyAnimation *slide = nullptr;
    if (animated && s_animationsEnabled && host && host->height() > 0) {
        slide = new QPropertyAnimation(presented, "pos", host);
        slide->setDuration(animationDuration());
        slide->setStartValue(presented->pos());
        // Slides from where the screen is now to just below the host.
        slide->setEndValue(QPoint(0, host->height()));
        slide->setEasingCurve(QEasingCurve::InCubic);
    }
    runTransition(slide, [self, covered] {
        if (self) {
            // Hidden as managed so its own hideEvent runs no hooks; the did-disappear hook follows
            // explicitly.
            setVisibleManaged(self, false, self->m_managedShowHide);
            self->endAppearanceTransition();
            self->m_presenter = nullptr;
            self->m_host = nullptr;
            self->move(0, 0);
            // Returned to its earlier parent, or deleted later if it had none.
            if (self->m_parentBeforePresentation)
                self->setParent(self->m_parentBeforePresentation);
            else
                self->deleteLater();
            self->m_parentBeforePresentation = nullptr;
        }
        if (covered) {
            covered->endAppearanceTransition();
            // Focus returns to the widget that last held it in the covered content.
            if (QWidget *focus = covered->focusWidget())
                focus->setFocus(Qt::OtherFocusReason);
        }
    });
}

void ViewController::focusFirstChild()
{
    // Follows the focus chain from this widget and takes the first descendant that is visible,
    // enabled and tab-focusable; if none qualifies, the screen itself takes focus.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}
