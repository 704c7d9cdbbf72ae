#include "ScriptedInteraction.h"
