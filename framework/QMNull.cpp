#include "framework/QMNull.h"

// QMNull adds nothing to QMData; the class exists so that a JSON null loads
// as a variant of its own class.
