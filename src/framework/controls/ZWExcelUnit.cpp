#include "ZWExcelUnit.h"
