#pragma once

namespace engine {

// Where lines sit across the width of a text box.
enum class TextHAlignment { Left, Center, Right };

// Where the block of lines sits in the height of a text box.
enum class TextVAlignment { Top, Center, Bottom };

} // namespace engine
