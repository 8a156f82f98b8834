// The more-video list shipped with the app ("res/static_src/more_video").
#include "FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "game/MoreVideo.h"

#include <string>

// Writes the input as the shipped list under a private app folder, makes that folder the resource
// root and has MoreVideo read it. The singleton is destroyed before and after, so each input is
// parsed anew.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::AutoreleasePool pool;
    fuzzsupport::freshWritable();
    const std::string app = fuzzsupport::root() + "app/";
    engine::FileUtils::getInstance()->setResourceRoot(app);
    fuzzsupport::writeBytes(app + "res/static_src/more_video", fuzzsupport::text(data, size));
    MoreVideo::destroyInstance();
    MoreVideo::shared()->getvideoVector();
    MoreVideo::destroyInstance();
    return 0;
}
