#include "Field.h"
