#pragma once

// Listener of the text-message bridge.
class TQSMSDelegate {
public:
    virtual ~TQSMSDelegate() = default;
    virtual void onMessageSent() = 0;
    virtual void onMessageCancled() = 0;
    virtual void onMessageFailed() = 0;
};
