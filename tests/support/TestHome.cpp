#include "TestHome.h"
