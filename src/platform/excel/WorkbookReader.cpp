#include "WorkbookReader.h"
