#pragma once

// The GLES2 API, for the code that calls GL itself. Engine headers use plain
// types (unsigned names, int locations, engine enums), so only the sources
// that draw or query GL include this.
#include <GLES2/gl2.h>
