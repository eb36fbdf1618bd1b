#pragma once

#include "TimelineViewController.h"

class HomeViewController : public TimelineViewController
{
    Q_OBJECT
public:
    using TimelineViewController::TimelineViewController;
};
