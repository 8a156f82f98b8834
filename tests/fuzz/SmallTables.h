#pragma once

// The app's deck tables hold thousands of words; a target whose own tables
// do not parse falls back to them and would spend each run reading and
// drawing from them. This points the app's resources at a copy of them whose
// tables keep one free and one paid deck of a few words each; everything
// else is linked to the real resources. Done once per process; nothing
// changes where there are no generated tables.
namespace fuzzsupport {

void useSmallAppTables();

} // namespace fuzzsupport
