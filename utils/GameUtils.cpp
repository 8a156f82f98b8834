/*
 * Creates the shared instance on first use and never deletes it.
 */
#include "utils/GameUtils.h"

GameUtils* GameUtils::sharedGameUtils()
{
    static GameUtils* instance = new GameUtils();
    return instance;
}
