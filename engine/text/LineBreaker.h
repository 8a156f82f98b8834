#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Greedy line breaking for one paragraph (no "\n" inside): a line may break
// at blanks (which vanish at the break) and before or after any wide (CJK)
// character; a word wider than the limit is cut between characters.
class LineBreaker {
public:
    using Measure = std::function<int(const std::string&)>;

    // Appends the paragraph's lines (at least one, maybe empty) to lines.
    static void wrap(const std::string& paragraph, int maxWidth, const Measure& measure,
                     std::vector<std::string>& lines);
    // The pieces a line may break between: runs of blanks, single wide
    // characters and runs of anything else.
    static std::vector<std::string> breakUnits(const std::string& paragraph);
};

} // namespace engine
