#include "TableUtility.h"
