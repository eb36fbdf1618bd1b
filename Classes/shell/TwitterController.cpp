#include "TwitterController.h"

#include "FavoriteViewController.h"
#include "HomeViewController.h"
#include "MentionsViewController.h"
#include "MessageViewController.h"
#include "TabBarItem.h"

TwitterController::TwitterController(QWidget *parent)
    : TabBarController(parent)
    , m_homeViewController(new HomeViewController(this))
    , m_mentionsViewController(new MentionsViewController(this))
    , m_messageViewController(new MessageViewController(this))
    , m_favoriteViewController(new FavoriteViewController(this))
{
    const QList<TimelineViewController *> tabs{m_homeViewController, m_mentionsViewController,
                                               m_messageViewController, m_favoriteViewController};
    const QStringList titles{tr("Home"), tr("Mentions"), tr("Messages"), tr("Favorites")};
    QList<ViewController *> controllers;
    for (int i = 0; i < tabs.size(); ++i) {
        tabs[i]->setTwitterController(this);
        tabs[i]->setTitle(titles[i]);
        tabs[i]->tabBarItem()->setTitle(titles[i]);
        controllers.append(tabs[i]);
    }
    setViewControllers(controllers);
}

void TwitterController::resetTitle()
{
    setTitle(m_username);
}
