#pragma once

namespace app {

// Opens the result screen from the main screen after a scored round and
// passes its buttons back. The round's screens cannot see the main screen
// (it sits above them), so the app joins the two.
void linkResultScreen();

} // namespace app
