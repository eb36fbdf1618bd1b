#pragma once

#include "TimelineViewController.h"

class MessageViewController : public TimelineViewController
{
    Q_OBJECT
public:
    using TimelineViewController::TimelineViewController;

    // true shows the received messages, false the sent ones.
    bool inBox() const { return m_inBox; }
    void setInBox(bool inBox) { m_inBox = inBox; }

private:
    bool m_inBox = true;
};
