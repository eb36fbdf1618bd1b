#pragma once

#include "FriendsViewController.h"

// The people who follow a user: the friends screen over the followers
// listing.
class FollowersViewController : public FriendsViewController
{
    Q_OBJECT
public:
    using FriendsViewController::FriendsViewController;

protected:
    bool listsFollowers() const override { return true; }
};
