#pragma once

#include <string>

// Small distinct profile pictures: a symmetric 5 x 5 pattern in a colour
// drawn from the screen name, as PNG bytes. Same name, same picture.
class ProfilePictureMaker
{
public:
    static std::string png(const std::string &screenName, int size = 48);
    // "image/jpeg" for JPEG bytes, else "image/png": uploaded pictures are
    // kept as sent.
    static std::string contentType(const std::string &picture);
};
