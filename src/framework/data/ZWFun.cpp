#include "ZWFun.h"
