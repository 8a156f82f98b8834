#pragma once
#include "engine/actions/Eases.h"
