#include "ZWQueryUnit.h"
