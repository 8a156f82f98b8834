/*
 * Runs QMTCPSocket against a real loopback server, with the test playing both ends: it connects
 * through the socket, accepts on the server and then reads, writes or shuts down the accepted
 * descriptor. Connect and disconnect calls report to the journal at once. Received blocks, and
 * what follows a dropped connection, reach it as frames are drawn, so a case draws frames before
 * it looks for them.
 */
#include "http_test_server.h"

#include "framework/QMAsync.h"
#include "framework/QMInputStream.h"
#include "framework/QMOutputStream.h"
#include "framework/QMTCPSocket.h"
#include "framework/QMTCPSocketDelegate.h"

#include "engine/platform/Director.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A loopback TCP server run by a test: accepts, then lets the test script
// each connection from its own thread.
class LoopbackTcpServer {
public:
    LoopbackTcpServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The port stays zero, so the system picks a free one at bind and getsockname reads it
        // back. Tests running side by side do not compete for a fixed port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_listener, 8);
    }
    ~LoopbackTcpServer()
    {
        closeListener();
        // The server owns the descriptors accept() hands out and closes them here, so a test must
        // not close one itself.
        for (int fd : m_clients)
            ::close(fd);
    }

    int port() const { return m_port; }
    // The next connection, or -1 after about five seconds.
    int accept()
    {
        // On a listening socket the receive timeout also limits accept, so a connection that never
        // comes fails the test and does not hang it.
        timeval timeout{5, 0};
        ::setsockopt(m_listener, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        int fd = ::accept(m_listener, nullptr, nullptr);
        if (fd >= 0)
            m_clients.push_back(fd);
        return fd;
    }
    // Later connections are refused.
    void closeListener()
    {
        if (m_listener >= 0)
            ::close(m_listener);
        // Marks it closed, so the destructor does not close the same number again after a test has
        // called this.
        m_listener = -1;
    }
    // Collects data until at least count bytes are there, since TCP may deliver them in pieces.
    // The result can be longer than count, as a read takes up to 256 bytes, or shorter if the peer
    // closes or five seconds pass without data.
    static std::string receive(int fd, std::size_t count)
    {
        std::string data;
        timeval timeout{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char buffer[256];
        while (data.size() < count) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // Zero is the peer's orderly end, a negative value a timeout or an error; both return
            // what has come so far.
            if (n <= 0)
                break;
            data.append(buffer, static_cast<std::size_t>(n));
        }
        return data;
    }
    // MSG_NOSIGNAL makes a send to a closed connection return an error; without it SIGPIPE could
    // end the whole test program.
    static void send(int fd, const std::string& data) { ::send(fd, data.data(), data.size(), MSG_NOSIGNAL); }

private:
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_clients;
};

// Keeps one ordered list of all events, so a test can also see that nothing else was reported. The
// frame number of each received block is kept beside it.
struct SocketJournal : QMTCPSocketDelegate {
    std::vector<std::string> events;
    std::vector<unsigned> receivedFrames;
    void onTCPConnected() override { events.push_back("connected"); }
    void onTCPDisconnected() override { events.push_back("disconnected"); }
    void onTCPReceived(QMInputStream* stream) override
    {
        std::string text(stream->getData().begin(), stream->getData().end());
        events.push_back("received " + text);
        receivedFrames.push_back(engine::Director::getInstance()->getTotalFrames());
    }
};

class TcpSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director()->reset();
        director()->setNotificationNode(QMAsync::shared());
        EXPECT_TRUE(socket()->init());
        socket()->start(&m_journal);
    }
    void TearDown() override
    {
        socket()->stop();
        // The socket is shared and outlives the fixture, so it must not keep a pointer to
        // m_journal.
        socket()->setDelegate(nullptr);
        director()->reset();
    }
    static QMTCPSocket* socket() { return QMTCPSocket::shared(); }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frame() { director()->drawFrame(1.0f / 60); }
    // Draws frames while it waits. Calling waitFor without a step leaves received blocks in the
    // queue, which the first test depends on.
    bool framesUntil(const std::function<bool()>& done) { return httptest::waitFor(done, [] { frame(); }); }

    SocketJournal m_journal;
};

TEST_F(TcpSocketTest, SendsAndHandsEachReceivedBlockToItsOwnFrame)
{
    LoopbackTcpServer server;
    // A name that cannot be resolved fails without an event, and the same socket can still connect
    // afterwards.
    EXPECT_FALSE(socket()->connectTo("no-such-host.invalid", server.port()));
    ASSERT_TRUE(socket()->connectTo("127.0.0.1", server.port()));
    EXPECT_TRUE(socket()->getConnected());
    EXPECT_EQ(m_journal.events, std::vector<std::string>{"connected"});
    int peer = server.accept();
    ASSERT_GE(peer, 0);

    QMOutputStream* out = QMOutputStream::create();
    out->writeUTF("hi");
    socket()->sendTo(out);
    // Four length bytes and "hi" make 6. The size is passed to std::string because the literal
    // starts with zero bytes, where a plain C string would end.
    EXPECT_EQ(LoopbackTcpServer::receive(peer, 6), std::string("\0\0\0\2hi", 6));

    LoopbackTcpServer::send(peer, "one");
    // Waits until "one" is queued before sending "two"; sent together, TCP could deliver them as a
    // single block "onetwo". No frame is drawn here, so both stay pending.
    ASSERT_TRUE(httptest::waitFor([] { return socket()->getPendingReceived() == 1; }));
    LoopbackTcpServer::send(peer, "two");
    ASSERT_TRUE(httptest::waitFor([] { return socket()->getPendingReceived() == 2; }));

    frame();
    frame();
    EXPECT_EQ(m_journal.events, (std::vector<std::string>{"connected", "received one", "received two"}));
    ASSERT_EQ(m_journal.receivedFrames.size(), 2u);
    // Both blocks were waiting before the first frame, yet the second came exactly one frame
    // later: a frame hands over one block at most.
    EXPECT_EQ(m_journal.receivedFrames[1], m_journal.receivedFrames[0] + 1);

    socket()->disconnect();
    EXPECT_FALSE(socket()->getConnected());
    EXPECT_EQ(m_journal.events.back(), "disconnected");
    // The server sees the connection end.
    EXPECT_EQ(LoopbackTcpServer::receive(peer, 1), "");
}

TEST_F(TcpSocketTest, ReconnectsAfterADropAndGivesUpAfterThreeRefusals)
{
    LoopbackTcpServer server;
    ASSERT_TRUE(socket()->connectTo("127.0.0.1", server.port()));
    int first = server.accept();
    ASSERT_GE(first, 0);

    // The server drops the connection: the socket dials again.
    ::shutdown(first, SHUT_RDWR);
    ASSERT_TRUE(framesUntil([&] { return m_journal.events.size() >= 2; }));
    // A drop followed by a successful redial is reported only as another "connected", so a
    // listener must not expect a "disconnected" between the two.
    EXPECT_EQ(m_journal.events, (std::vector<std::string>{"connected", "connected"}));
    int second = server.accept();
    ASSERT_GE(second, 0);
    // Success sets the count back to zero, so the next drop has all its attempts again.
    EXPECT_EQ(socket()->getRetryCount(), 0);

    // The new connection works.
    QMOutputStream* out = QMOutputStream::create();
    out->writeChar('x');
    socket()->sendTo(out);
    EXPECT_EQ(LoopbackTcpServer::receive(second, 1), "x");

    // Now every attempt is refused: three in a row end the connection.
    server.closeListener();
    ::shutdown(second, SHUT_RDWR);
    // The third event comes only when the attempts are used up; single refusals report nothing.
    ASSERT_TRUE(framesUntil([&] { return m_journal.events.size() >= 3; }));
    EXPECT_EQ(m_journal.events.back(), "disconnected");
    EXPECT_EQ(socket()->getRetryCount(), 3);
    EXPECT_FALSE(socket()->getConnected());
    EXPECT_FALSE(socket()->getNeedReconnect());
    // Further frames must neither dial again nor repeat the "disconnected".
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(m_journal.events.size(), 3u);
}

TEST_F(TcpSocketTest, RefusedConnectLeavesNothingOpen)
{
    // Nothing listens on this port, so the connection is refused at once and no retries follow:
    // those belong to a connection that was once up.
    int port = httptest::unusedPort();
    EXPECT_FALSE(socket()->connectTo("127.0.0.1", port));
    EXPECT_FALSE(socket()->getConnected());
    EXPECT_TRUE(m_journal.events.empty());
    // Disconnecting when not connected tells nobody.
    socket()->disconnect();
    EXPECT_TRUE(m_journal.events.empty());
}

} // namespace
