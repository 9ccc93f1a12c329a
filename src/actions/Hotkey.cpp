#include "actions/Hotkey.h"

// The hotkey keeps its state inline; this file gives its signals a home.
