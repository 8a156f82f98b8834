#pragma once

#include "engine/base/Ref.h"

#include <string>

class TQSMSDelegate;

// Text messages through the Java class "SmsTool"; the sending result comes
// back through the natives.
class TQSMS : public engine::Ref {
public:
    static TQSMS* shared();
    static void destroyInstance();

    [[nodiscard]] virtual bool init();
    // Not owned.
    virtual TQSMSDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(TQSMSDelegate* delegate) { m_delegate = delegate; }

    bool canSendSMS();
    bool inAppSMSSupported() const { return true; }
    // Sends only when the phone can.
    void sendSMS(const std::string& text);
    void sendSMS() {}

private:
    TQSMS() = default;

    TQSMSDelegate* m_delegate = nullptr;
};
