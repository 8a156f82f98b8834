/*
 * Runs one blocking TCP connection on two worker threads and brings their results back to the main
 * loop. sendTo queues bytes for the writer thread; the reader thread queues received blocks, which
 * visit hands to the listener. A worker that fails posts a task instead of acting itself: a failed
 * receive leads to reconnect, a failed send to disconnect. Each queue has its own mutex, but the
 * connection state has no lock, so the workers use their own copies of the descriptor and the
 * generation number.
 */
#include "framework/QMTCPSocket.h"

#include "framework/QMAsync.h"
#include "framework/QMInputStream.h"
#include "framework/QMOutputStream.h"
#include "framework/QMTCPSocketDelegate.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

QMTCPSocket* QMTCPSocket::shared()
{
    static QMTCPSocket* socket = [] {
        auto* created = new QMTCPSocket();
        (void)created->init(); // always succeeds: nothing in it can fail
        return created;
    }();
    return socket;
}

QMTCPSocket::~QMTCPSocket()
{
    // The threads must end first: their loops use this object's members, and destroying a joinable
    // std::thread terminates the program.
    stopThreads();
    closeSocket();
}

bool QMTCPSocket::init()
{
    if (!engine::Node::init())
        return false;
    // The descriptor is overwritten without being closed, so init belongs on an object that has no
    // connection.
    m_socket = -1;
    m_running = false;
    m_connected = false;
    m_needReconnect = true;
    m_retryCount = 0;
    return true;
}

void QMTCPSocket::start(QMTCPSocketDelegate* delegate)
{
    QMAsync::shared()->RunInMainLoopEveryFrame(this);
    setDelegate(delegate);
    setRunning(true);
}

// Returns the new descriptor without storing it; connectTo and reconnect put it in m_socket once
// they know it is valid.
int QMTCPSocket::openSocket() const
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&m_serverAddress), sizeof m_serverAddress);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void QMTCPSocket::closeSocket()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

bool QMTCPSocket::connectTo(const char* host, int port)
{
    if (!host || port <= 0 || port > 65535)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // The name is resolved before the old connection is touched, so an unknown host leaves that
    // connection running.
    if (::getaddrinfo(host, std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return false;
    sockaddr_in address{};
    bool usable = found->ai_addrlen >= sizeof address;
    if (usable)
        address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);
    if (!usable)
        return false;

    stopThreads();
    closeSocket();
    // Cleared before dialling, so a refused connection leaves the object marked as disconnected.
    setConnected(false);
    setServerAddress(address);
    int fd = openSocket();
    if (fd < 0)
        return false;
    m_socket = fd;
    setConnected(true);
    // disconnect clears this flag, so each new connection has to set it again or a later drop
    // would not be redialled.
    setNeedReconnect(true);
    setRetryCount(0);
    startThreads();
    if (m_delegate)
        m_delegate->onTCPConnected();
    return true;
}

void QMTCPSocket::sendTo(QMOutputStream* stream)
{
    if (!stream)
        return;
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        m_writeQueue.push_back(stream->getData());
    }
    m_writeCondition.notify_one();
}

void QMTCPSocket::clearQueues()
{
    {
        // The two locks are taken one after the other, never nested, so no lock order has to be
        // kept.
        std::lock_guard<std::mutex> lock(m_writeMutex);
        m_writeQueue.clear();
    }
    std::lock_guard<std::mutex> lock(m_readMutex);
    m_readQueue.clear();
}

void QMTCPSocket::disconnect()
{
    if (!getConnected())
        return;
    setNeedReconnect(false);
    // The threads go before the socket is closed, so that no thread is left
    // using a descriptor number that may be handed out again.
    stopThreads();
    closeSocket();
    clearQueues();
    setConnected(false);
    // The listener is told last, when the state is already settled, so it may call connectTo from
    // here.
    if (m_delegate)
        m_delegate->onTCPDisconnected();
}

void QMTCPSocket::stop()
{
    if (getConnected())
        disconnect();
    setRunning(false);
}

void QMTCPSocket::reconnect()
{
    stopThreads();
    closeSocket();
    // Each try blocks the caller. With kMaxRetries at 2 and a count starting at 0, failures make
    // it 1, 2, 3, and the third one gives up.
    while (getNeedReconnect()) {
        int fd = openSocket();
        if (fd >= 0) {
            m_socket = fd;
            setRetryCount(0);
            setConnected(true);
            setNeedReconnect(true);
            startThreads();
            if (m_delegate)
                m_delegate->onTCPConnected();
            return;
        }
        setRetryCount(getRetryCount() + 1);
        if (getRetryCount() > kMaxRetries) {
            // The connected flag is still set from the dropped connection, which lets disconnect
            // get past its early return and tell the listener.
            disconnect();
            return;
        }
    }
}

void QMTCPSocket::startThreads()
{
    if (m_reader.joinable() || m_writer.joinable())
        stopThreads();
    if (m_socket < 0)
        return;
    // A new number for each pair of threads: a task posted under generation 4 is ignored once
    // generation 5 has started.
    ++m_generation;
    m_threadsRunning = true;
    int fd = m_socket;
    m_threadSocket = fd;
    std::uintptr_t generation = m_generation;
    m_reader = std::thread([this, fd, generation] { readerLoop(fd, generation); });
    m_writer = std::thread([this, fd, generation] { writerLoop(fd, generation); });
}

void QMTCPSocket::stopThreads()
{
    if (!m_reader.joinable() && !m_writer.joinable())
        return;
    // Cleared before the shutdown, so the reader that wakes up from it sees a wanted stop and
    // posts no reconnect task.
    m_threadsRunning = false;
    // A blocked receive returns once the socket is shut down.
    if (m_threadSocket >= 0)
        ::shutdown(m_threadSocket, SHUT_RDWR);
    {
        // Taking the lock once closes a gap: the writer has either not yet tested the flag or is
        // already waiting, so the notify cannot fall between its test and its wait.
        std::lock_guard<std::mutex> lock(m_writeMutex);
    }
    m_writeCondition.notify_all();
    if (m_reader.joinable())
        m_reader.join();
    if (m_writer.joinable())
        m_writer.join();
    m_threadSocket = -1;
}

void QMTCPSocket::readerLoop(int fd, std::uintptr_t generation)
{
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::uint8_t> buffer(kReceiveBufferSize);
    while (m_threadsRunning) {
        ssize_t received = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (received < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed the connection, which is handled like an error.
        if (received <= 0) {
            if (m_threadsRunning)
                QMAsync::shared()->RunInMainLoopOnce(this, qmasync_selector(QMTCPSocket::onReconnectTask),
                                                     reinterpret_cast<void*>(generation));
            return;
        }
        std::lock_guard<std::mutex> lock(m_readMutex);
        m_readQueue.emplace_back(buffer.begin(), buffer.begin() + received);
    }
}

void QMTCPSocket::writerLoop(int fd, std::uintptr_t generation)
{
    for (;;) {
        std::vector<std::uint8_t> block;
        {
            std::unique_lock<std::mutex> lock(m_writeMutex);
            m_writeCondition.wait(lock, [this] { return !m_writeQueue.empty() || !m_threadsRunning; });
            // A stop wins over queued blocks; those left stay in the queue, and after a reconnect
            // the next writer sends them.
            if (!m_threadsRunning)
                return;
            // Moved out under the lock and sent without it, so a slow network does not hold up
            // sendTo.
            block = std::move(m_writeQueue.front());
            m_writeQueue.pop_front();
        }
        std::size_t sent = 0;
        // send may accept only a part: if it takes 4000 of 10000 bytes, the next call starts at
        // byte 4000 with 6000 left.
        while (sent < block.size()) {
            ssize_t written = ::send(fd, block.data() + sent, block.size() - sent, MSG_NOSIGNAL);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                if (m_threadsRunning)
                    QMAsync::shared()->RunInMainLoopOnce(this, qmasync_selector(QMTCPSocket::onDisconnectTask),
                                                         reinterpret_cast<void*>(generation));
                return;
            }
            sent += static_cast<std::size_t>(written);
        }
    }
}

void QMTCPSocket::onReconnectTask(void* generation)
{
    // disconnect does not change the generation, so the connected flag is what rejects a task that
    // arrives after it.
    if (reinterpret_cast<std::uintptr_t>(generation) == m_generation && getConnected())
        reconnect();
}

void QMTCPSocket::onDisconnectTask(void* generation)
{
    if (reinterpret_cast<std::uintptr_t>(generation) == m_generation)
        disconnect();
}

std::size_t QMTCPSocket::getPendingReceived()
{
    std::lock_guard<std::mutex> lock(m_readMutex);
    return m_readQueue.size();
}

void QMTCPSocket::visit()
{
    std::vector<std::uint8_t> block;
    {
        // The lock is released before the listener runs; a listener that calls disconnect would
        // otherwise deadlock in clearQueues.
        std::lock_guard<std::mutex> lock(m_readMutex);
        if (m_readQueue.empty())
            return;
        block = std::move(m_readQueue.front());
        m_readQueue.pop_front();
    }
    QMInputStream* stream = QMInputStream::createWithData(block.data(), block.size());
    if (m_delegate)
        m_delegate->onTCPReceived(stream);
}
