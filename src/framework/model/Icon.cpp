#include "framework/model/Icon.h"
