#pragma once

#include "engine/scene/Node.h"

#include <netinet/in.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class QMOutputStream;
class QMTCPSocketDelegate;

// A TCP client that keeps one connection to a game server: a writer thread
// sends the queued streams, a reader thread receives blocks that reach the
// listener one per frame on the rendering thread (the node hangs under the
// main-loop node), and a dropped connection is dialled again, up to three
// times in a row before the listener hears of the disconnection.
class QMTCPSocket : public engine::Node {
public:
    static constexpr std::size_t kReceiveBufferSize = 10240;
    // Failed reconnect attempts in a row after which we give up.
    static constexpr int kMaxRetries = 2;

    static QMTCPSocket* shared();

    ~QMTCPSocket() override;
    [[nodiscard]] bool init() override;

    // Not owned.
    virtual QMTCPSocketDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(QMTCPSocketDelegate* delegate) { m_delegate = delegate; }
    virtual bool getRunning() const { return m_running; }
    virtual void setRunning(bool running) { m_running = running; }
    virtual bool getConnected() const { return m_connected; }
    virtual void setConnected(bool connected) { m_connected = connected; }
    virtual const sockaddr_in& getServerAddress() const { return m_serverAddress; }
    virtual void setServerAddress(const sockaddr_in& address) { m_serverAddress = address; }
    virtual bool getNeedReconnect() const { return m_needReconnect; }
    virtual void setNeedReconnect(bool needReconnect) { m_needReconnect = needReconnect; }
    virtual int getRetryCount() const { return m_retryCount; }
    virtual void setRetryCount(int count) { m_retryCount = count; }

    // Hangs the socket under the main-loop node and sets the listener.
    void start(QMTCPSocketDelegate* delegate);
    // IPv4 only; blocks while connecting. A connection already open is
    // dropped first (without telling the listener).
    bool connectTo(const char* host, int port);
    // The stream's bytes as they are now are queued for the writer.
    void sendTo(QMOutputStream* stream);
    void disconnect();
    void stop();
    // Dials the stored address again (rendering thread).
    void reconnect();

    // Hands at most one received block to the listener.
    void visit() override;

    // Blocks received and not yet handed over (tests).
    std::size_t getPendingReceived();

private:
    QMTCPSocket() = default;
    int openSocket() const;
    void closeSocket();
    void startThreads();
    void stopThreads();
    void readerLoop(int fd, std::uintptr_t generation);
    void writerLoop(int fd, std::uintptr_t generation);
    void onReconnectTask(void* generation);
    void onDisconnectTask(void* generation);
    void clearQueues();

    int m_socket = -1;
    // The socket the running threads use.
    int m_threadSocket = -1;
    std::deque<std::vector<std::uint8_t>> m_writeQueue;
    std::mutex m_writeMutex;
    std::condition_variable m_writeCondition;
    std::deque<std::vector<std::uint8_t>> m_readQueue;
    std::mutex m_readMutex;
    std::thread m_reader;
    std::thread m_writer;
    std::atomic<bool> m_threadsRunning{false};
    // Tasks queued by threads of an earlier connection are stale.
    std::uintptr_t m_generation = 0;

    QMTCPSocketDelegate* m_delegate = nullptr;
    bool m_running = false;
    bool m_connected = false;
    sockaddr_in m_serverAddress{};
    bool m_needReconnect = true;
    int m_retryCount = 0;
};
