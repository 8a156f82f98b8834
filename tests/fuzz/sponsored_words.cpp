// The sponsored-word table as kept in the cache file "ad_data" (the server's
// reply stored whole): read, then every deck's due word looked up, shown and
// written back.
#include "FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "framework/QMData.h"
#include "framework/QMResource.h"
#include "game/TQAd.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::AutoreleasePool pool;
    fuzzsupport::freshWritable();
    fuzzsupport::writeBytes(QMResource::shared()->getCacheFilePath(TQAd::kDataFile), fuzzsupport::text(data, size));
    // Made once: its start asks the server, which no input should repeat.
    TQAd* ad = TQAd::shared();
    ad->loadDeviceData();
    std::vector<std::string> decks;
    if (const QMData* table = ad->getData(); table && table->m_type == QMDataTypeDict && table->m_dict)
        for (const engine::Dictionary::Entry& entry : *table->m_dict)
            decks.push_back(entry.key);
    for (const std::string& deck : decks) {
        if (ad->HasAdOfChannel(deck))
            ad->currentAdOfChannel(deck);
        ad->setAdShowedOfChannel(deck);
    }
    ad->saveDeviceData();
    return 0;
}
