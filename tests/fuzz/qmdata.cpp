// The variant JSON reader on plain text. Whatever it accepts must dump to
// text that it reads back.
#include "FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "framework/QMData.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::AutoreleasePool pool;
    const std::string input = fuzzsupport::text(data, size);
    QMData* value = QMDataLoad(input.c_str());
    if (!value)
        return 0;
    const std::string dumped = QMDataDump(value);
    QMData* again = QMDataLoad(dumped.c_str());
    if (!again)
        std::abort(); // the reader refused the writer's own text
    if (dumped != QMDataDump(again))
        std::abort(); // the round trip is not stable
    again->release();
    value->release();
    return 0;
}
