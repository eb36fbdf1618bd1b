#pragma once

#include <string>

// Pictures for the sandbox's picture hosts: a small landscape (sky, sun,
// hills) whose colours and shapes follow the picture's code, so every code
// gives its own picture and the same code the same one. JPEG or PNG bytes.
class SamplePictureMaker
{
public:
    enum class Format { Jpeg, Png };

    static std::string picture(const std::string &code, int width, int height, Format format = Format::Jpeg);
};
