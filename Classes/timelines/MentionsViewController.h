#pragma once

#include "TimelineViewController.h"

class MentionsViewController : public TimelineViewController
{
    Q_OBJECT
public:
    using TimelineViewController::TimelineViewController;
};
