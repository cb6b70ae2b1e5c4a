#include "InstalledDatabase.h"
