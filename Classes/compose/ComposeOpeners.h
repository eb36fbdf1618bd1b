#pragma once

// Fills the screen router's openers of this subsystem: the tweet composer
// (new post, reply, retweet, a link to pass on) and the direct-message
// composer. Called once at start.
class ComposeOpeners
{
public:
    static void install();
};
