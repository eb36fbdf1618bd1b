#pragma once

// Fills the More menu's openers of the near-by screens ("Near By" and
// "Near By (AR Mode)"); the application calls it once at start.
class NearbyScreens
{
public:
    static void registerOpeners();
};
