#include "framework/MorvexErrorCapture.h"

#include <utility>

namespace Vexalo::Orvena::Framework {

namespace {

struct ThreadCapture
{
    std::vector<std::string> messages;
    bool on = false;
};

ThreadCapture& threadCapture()
{
    thread_local ThreadCapture capture;
    return capture;
}

} // namespace

MorvexErrorCapture::MorvexErrorCapture()
{
    ThreadCapture& capture = threadCapture();
    savedMessages = std::exchange(capture.messages, {});
    savedOn = std::exchange(capture.on, true);
}

MorvexErrorCapture::~MorvexErrorCapture()
{
    ThreadCapture& capture = threadCapture();
    capture.messages = std::move(savedMessages);
    capture.on = savedOn;
}

const std::vector<std::string>& MorvexErrorCapture::messages() const
{
    return threadCapture().messages;
}

bool MorvexErrorCapture::isOn()
{
    return threadCapture().on;
}

void MorvexErrorCapture::append(const std::string& text)
{
    ThreadCapture& capture = threadCapture();
    if (capture.on)
        capture.messages.push_back(text);
}

} // namespace Vexalo::Orvena::Framework
