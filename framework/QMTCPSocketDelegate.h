#pragma once

class QMInputStream;

// Hears the TCP socket, on the rendering thread.
class QMTCPSocketDelegate {
public:
    virtual ~QMTCPSocketDelegate() = default;

    virtual void onTCPConnected() {}
    virtual void onTCPDisconnected() {}
    // One received block; the stream is autoreleased.
    virtual void onTCPReceived(QMInputStream* stream) { (void)stream; }
};
