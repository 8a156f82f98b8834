/*
 * Forwards a round's questions to the TQAd instance if there is one; it uses peek, so asking never
 * creates the service and thereby never starts its server request.
 */
#include "game/TQAdWordSource.h"

#include "game/TQAd.h"

TQAdWordSource* TQAdWordSource::shared()
{
    static TQAdWordSource source;
    return &source;
}

bool TQAdWordSource::hasAdOfChannel(const std::string& deckName)
{
    TQAd* ad = TQAd::peek();
    return ad && ad->HasAdOfChannel(deckName);
}

Question TQAdWordSource::currentAdOfChannel(const std::string& deckName)
{
    TQAd* ad = TQAd::peek();
    return ad ? ad->currentAdOfChannel(deckName) : Question();
}

void TQAdWordSource::setAdShowedOfChannel(const std::string& deckName)
{
    if (TQAd* ad = TQAd::peek())
        ad->setAdShowedOfChannel(deckName);
}
