// The headers most test programs without GoogleTest include (the Qt Quick test programs, the
// peers and probes the tests start), precompiled once with the tests' flags.
#pragma once

#include "QtCorePch.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTemporaryFile>
