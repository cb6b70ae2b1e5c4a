#include "ZWDataSourceUnit.h"
