// Moved to the Qt-free tools library; kept so existing includes still work.
#pragma once
#include "tools/ViewMapping.h"
