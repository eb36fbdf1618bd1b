#pragma once

class ScreenRouter;

// The screens this subsystem opens for the others: the tweet page, the
// in-app browser, the picture viewer and the large profile picture. Until a
// profile screen is registered, a plain page shows the user's record.
namespace TweetScreens {

// Called once at start.
void registerOpeners(ScreenRouter &router);

} // namespace TweetScreens
