#pragma once
#include <memory>

#include "keyevent/windows/NativeKeyEventHandler.h"
#include "keystate/testing/FakeKeyState.h"

// Puts a scripted desktop under every key-event handler for the life of a test.
struct FakeDesktop
{
    std::shared_ptr<platform::keystate::FakeKeyState> keys;

    explicit FakeDesktop(const char* layout = "us")
        : keys(std::make_shared<platform::keystate::FakeKeyState>(layout))
    {
        Vexalo::Orvena::KeyEvent::Windows::NativeKeyEventHandler::setKeyStateSource(keys);
    }
    ~FakeDesktop() { Vexalo::Orvena::KeyEvent::Windows::NativeKeyEventHandler::setKeyStateSource({}); }
};
