// The resource package's unpacker on hostile archives. Oracle: whatever the
// archive holds, nothing lands outside the folder it is unpacked into.
#include "FuzzSupport.h"

#include "game/PackageUnzip.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Unpacks the input into its own folder under the writable one, then walks the whole test root and
// aborts on any file other than the archive that resolves to a path outside that folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string writable = fuzzsupport::freshWritable();
    const std::string zip = writable + "package.zip";
    const std::string target = writable + "unpacked/";
    fuzzsupport::writeBytes(zip, fuzzsupport::text(data, size));
    fs::create_directories(target);
    unzipPackage(zip, target, [](float) {});

    std::error_code ec;
    const fs::path inside = fs::weakly_canonical(target, ec);
    for (const auto& entry : fs::recursive_directory_iterator(fuzzsupport::root(), ec)) {
        const fs::path file = fs::weakly_canonical(entry.path(), ec);
        if (file == fs::weakly_canonical(zip, ec) || entry.is_directory())
            continue;
        // Compares whole path components, not characters: a sibling such as "unpacked2/x" shares
        // the text prefix "unpacked" but still differs at that component, so it counts as outside.
        const auto [end, rest] = std::mismatch(inside.begin(), inside.end(), file.begin(), file.end());
        if (end != inside.end()) {
            std::fprintf(stderr, "unpacked outside its folder: %s\n", file.c_str());
            std::abort();
        }
    }
    return 0;
}
