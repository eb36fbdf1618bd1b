#pragma once

#include "TimelineViewController.h"

class FavoriteViewController : public TimelineViewController
{
    Q_OBJECT
public:
    using TimelineViewController::TimelineViewController;
};
