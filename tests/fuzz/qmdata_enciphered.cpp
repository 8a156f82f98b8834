// The variant JSON reader on enciphered files: the first byte chooses
// between hostile cipher text as it is and text enciphered as the game
// writes it (so the reader behind the cipher is reached too).
#include "FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "framework/QMData.h"
#include "framework/TEA.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    engine::AutoreleasePool pool;
    const std::string path = fuzzsupport::freshWritable() + "save.qjs";
    static const TEA cipher = [] {
        TEA tea;
        tea.Init(fuzzsupport::dataFileKeyText());
        return tea;
    }();
    std::vector<unsigned char> bytes(data + 1, data + size);
    if (data[0] & 1)
        cipher.encryptBuffer(bytes.data(), bytes.data(), bytes.size());
    fuzzsupport::writeBytes(path, std::string(bytes.begin(), bytes.end()));
    if (QMData* value = QMDataLoadFromFile(path, &cipher)) {
        QMDataDumpToFile(path, value, &cipher);
        value->release();
    }
    return 0;
}
