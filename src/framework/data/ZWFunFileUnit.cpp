#include "ZWFunFileUnit.h"
