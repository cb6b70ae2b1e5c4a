#include "ZWStateUnit.h"
