#include "FbTestServer.h"
