#pragma once

// Where a share goes. The picker offers only the two WeChat scenes.
enum ShareTag : int {
    ShareTagVinDaro = 1,
    ShareTagWechatChat = 2,
    ShareTagWechatMoments = 3,
    ShareTagWeibo = 4,
    // Nothing chosen yet; a picker answer of none is ignored by its users.
    ShareTagNone = 5,
};
