// GoogleTest and the standard library, for the test programs without Qt.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StandardPch.h"
