#pragma once
#include <stdexcept>

namespace Vexalo::Orvena::Viza {

// Registering a folder as an image-sequence item copied no image: the folder held none that
// could be read. The screen that registers the user's choice tells the user so in a box of its
// own; every other failure of registration is only logged.
class NoSequenceImageDir : public std::runtime_error
{
public:
    NoSequenceImageDir()
        : std::runtime_error("No image dir!")
    {
    }
};

} // namespace Vexalo::Orvena::Viza
