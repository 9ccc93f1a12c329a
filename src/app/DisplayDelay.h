#pragma once
#include <cstdint>
#include <mutex>

namespace Vexalo::Orvena::Viza {

// How old, on average, the state of the live models is that the screen shows: from the frame
// update that made it to the frame swapped onto the screen, and on as long as that frame stays
// there. A source whose timing is what it is for (the AI voice's face, following a voice being
// heard) reads its timeline that much ahead, so that what is seen keeps to what is heard however
// slowly a machine draws. Updates come on the GUI thread, synchronisations and swaps on the render
// thread (the GUI thread waiting during a synchronisation); the times are one steady clock's, in
// nanoseconds.
class DisplayDelay
{
public:
    // A frame update of the models at `ns`.
    void updated(std::int64_t ns);
    // The scene graph took the models' state: the frame being made shows the last update.
    void synchronized();
    // That frame reached the screen at `ns`.
    void swapped(std::int64_t ns);
    // The mean age of the shown state over the recent frames, each frame weighed by how long it
    // stayed on the screen, in seconds: 0 before two frames were swapped, at most maxSeconds.
    double seconds() const;

    // A window that stops drawing must not send the face far ahead of its voice.
    static constexpr double maxSeconds = 0.25;

private:
    mutable std::mutex lock;
    std::int64_t lastUpdate = 0;  // the newest update, 0 before one
    std::int64_t frameUpdate = 0; // the update the frame being made shows
    std::int64_t shownUpdate = 0; // the update the frame on the screen shows
    std::int64_t shownSwap = 0;   // when that frame reached the screen, 0 before one
    // Running means over the frames: of the age integrated over each frame's time on the screen,
    // and of that time.
    double ageTime = 0.0;
    double shownTime = 0.0;
};

} // namespace Vexalo::Orvena::Viza
