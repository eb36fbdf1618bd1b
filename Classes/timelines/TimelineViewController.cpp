#include "TimelineViewController.h"

#include "TabBarItem.h"
#include "TableView.h"

#include <QVBoxLayout>

TimelineViewController::TimelineViewController(QWidget *parent)
    : ViewController(parent)
{
}

void TimelineViewController::loadView()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_myView = new TableView(this);
    layout->addWidget(m_myView);
}

void TimelineViewController::removeMyViewFromScreen()
{
    if (m_myView)
        m_myView->hide();
}

void TimelineViewController::badgeInit()
{
    tabBarItem()->setBadgeValue(QString());
}

void TimelineViewController::prepare()
{
    ++m_prepareCount;
    m_loaded = true;
}
