#pragma once

class HelperHosts;

// The profile-picture service: "/i/NAME_o" is the large picture of the user
// with that screen name (the same pattern as the user's small picture, at
// 240 pixels); unknown users are not found.
namespace ProfilePictureEndpoints {

void install(HelperHosts &hosts);

} // namespace ProfilePictureEndpoints
