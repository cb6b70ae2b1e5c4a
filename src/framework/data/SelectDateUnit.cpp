#include "SelectDateUnit.h"
