#pragma once

#include <QString>

class ScreenRouter;
class ViewController;

// The screens of this subsystem that others open: the More menu's search,
// trends and public timeline, tag searches, a user's tweets and favorites,
// friends, followers and a list's tweets.
namespace TimelineScreens {

// Fills the router's openers of these screens; called once at start.
void registerOpeners(ScreenRouter &router);

// A developer's way in before the profile and list screens exist:
// "user:NAME", "favorites:NAME", "friends:NAME", "followers:NAME",
// "list:ID" (a list of the open account; "list:OWNER/ID" for another's),
// "search:QUERY", "trends", "public". False when the text names none.
bool openFromArgument(ViewController *from, const QString &what);

} // namespace TimelineScreens
