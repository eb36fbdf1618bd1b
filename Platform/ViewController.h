#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class BarButtonItem;
class NavigationController;
class NavigationItem;
class QAbstractAnimation;
class TabBarController;
class TabBarItem;

// One screen. The widget itself is the screen's view; subclasses build their
// widgets in loadView() or viewDidLoad(), which run once, the first time the
// view is needed (first shown, or view()/ensureViewLoaded() called).
//
// Appearance hooks (viewWillAppear ... viewDidDisappear) are driven by the
// containers: a NavigationController passes them to its top screen, a
// TabBarController to its selected screen, a modal presentation to the screen
// it covers and to the presented one. A screen that is not in a container is
// driven by its own show and hide. The `animated` argument is the one the
// caller asked for, also while animations are switched off.
//
// Modal presentation shows the presented screen as a cover over the window's
// content, inside the same window. Ownership: a presented screen that has a
// parent widget goes back to that parent (hidden) when dismissed; one without
// a parent is owned by the presentation and deleted after its dismissal.
class ViewController : public QWidget
{
    Q_OBJECT
public:
    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    QString title() const { return m_title; }
    // Also becomes the title of navigationItem() and tabBarItem().
    void setTitle(const QString &title);

    NavigationItem *navigationItem();
    TabBarItem *tabBarItem();

    // The standard Edit/Done button: toggles setEditing(!isEditing(), true).
    BarButtonItem *editButtonItem();
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated);

    bool isViewLoaded() const { return m_viewLoaded; }
    void ensureViewLoaded();
    QWidget *view();

    // The container holding this screen, or for a presented screen the one
    // that presented it.
    ViewController *parentViewController() const;
    // The nearest NavigationController / TabBarController among the containers.
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;

    ViewController *modalViewController() const { return modal(); }
    void presentModalViewController(ViewController *controller, bool animated);
    // Works on the presenter (dismisses what it presented) and on the
    // presented screen itself (dismisses itself). Screens presented above the
    // dismissed one go with it.
    void dismissModalViewControllerAnimated(bool animated);

    // True while a presented screen covers the content this screen belongs to.
    bool isCoveredByModal() const;

    virtual void loadView();
    virtual void viewDidLoad();
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);

    // Appearance state changes, used by the containers. Repeated calls in the
    // same direction do nothing, so each hook fires once per transition.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // True from viewWillAppear until viewWillDisappear.
    bool isAppearing() const;

    // Off: every transition completes at once (tests switch it off).
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();
    static int animationDuration() { return 250; }
    // Brings every running transition to its end at once.
    static void finishRunningAnimations();

signals:
    void titleChanged(const QString &title);
    void editingChanged(bool editing);

protected:
    // The screens whose appearance follows this one's.
    virtual QList<ViewController *> appearanceChildren() const;

    // Containers register the screens they hold (through ContainedScreen).
    static void setContainer(ViewController *child, ViewController *holder);
    friend struct ContainedScreen;
    // Runs the animation (owned from here on) and then `done`; with
    // animations off, or no animation, runs `done` at once.
    static void runTransition(QAbstractAnimation *animation, std::function<void()> done);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    bool drivesOwnAppearance() const;
    ViewController *presentationRoot();
    static void dismissPresented(ViewController *presented, bool animated);
    void focusFirstChild();

    QString m_title;
    NavigationItem *m_navigationItem = nullptr;
    TabBarItem *m_tabBarItem = nullptr;
    BarButtonItem *m_editButtonItem = nullptr;
    bool m_editing = false;
    bool m_viewLoaded = false;
    bool m_loadingView = false;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_lastAnimated = false;
    bool m_managedShowHide = false;

    // Links to other screens are held as widgets and resolved with
    // qobject_cast: a screen can be asked about them (hide events) while a
    // linked screen is half destroyed, and then it is no screen any more.
    static ViewController *linked(const QPointer<QWidget> &link);
    ViewController *container() const { return linked(m_container); }
    ViewController *presenter() const { return linked(m_presenter); }
    ViewController *modal() const { return linked(m_modal); }
    ViewController *coveredRoot() const { return linked(m_coveredRoot); }

    QPointer<QWidget> m_container;
    // Presentation links: what this screen presented, who presented it, the
    // screen it covers, the widget it lies in, and its parent before.
    QPointer<QWidget> m_modal;
    QPointer<QWidget> m_presenter;
    QPointer<QWidget> m_coveredRoot;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_parentBeforePresentation;
    int m_coverCount = 0;
};
