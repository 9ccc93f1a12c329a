// GoogleTest, Qt Core and the Qt Gui headers the tests of Qt objects include most. Qt's test
// library stays out: its headers read a macro whose value differs per test folder, which would
// make the header unusable in all but one.
#pragma once

#include "TestPch.h"
#include "QtCorePch.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTemporaryFile>
