#pragma once
// Durations travel in signals and variants of several framework objects; the declaration
// must come before any of them uses the type, so each includes this header.
#include <chrono>

#include <QMetaType>

Q_DECLARE_METATYPE(std::chrono::milliseconds)
