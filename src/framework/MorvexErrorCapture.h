#pragma once
#include <string>
#include <vector>

namespace Vexalo::Orvena::Framework {

// Collects the model framework's error messages of the calling thread while it lives, so a
// loader can report why the framework refused a file. The log route of the program appends
// to it (append); nested captures each see only their own messages, and leaving a capture
// puts the enclosing one back as it was.
class MorvexErrorCapture
{
public:
    MorvexErrorCapture();
    ~MorvexErrorCapture();
    MorvexErrorCapture(const MorvexErrorCapture&) = delete;
    MorvexErrorCapture& operator=(const MorvexErrorCapture&) = delete;

    // What this thread collected since the capture began.
    const std::vector<std::string>& messages() const;

    // Whether a capture is on in the calling thread.
    static bool isOn();
    // Adds the text to the calling thread's list while a capture is on; otherwise nothing.
    static void append(const std::string& text);

private:
    std::vector<std::string> savedMessages;
    bool savedOn;
};

} // namespace Vexalo::Orvena::Framework
