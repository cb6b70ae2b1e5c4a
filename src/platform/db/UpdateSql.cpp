#include "UpdateSql.h"
