#pragma once

// Makes the people screens reachable through the ScreenRouter: the profile
// (from a tag and a record), "Find an User", "My Profile" and "My List".
// Called once at start.
namespace PeopleScreens {

void registerOpeners();

} // namespace PeopleScreens
