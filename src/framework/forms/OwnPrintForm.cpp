#include "OwnPrintForm.h"
