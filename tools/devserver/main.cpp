// The local game server: answers every address the game calls on 127.0.0.1.
#include "tools/devserver/DevServer.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char** argv)
{
    DevServer::Options options;
    options.logRequests = true;
    std::string error;
    if (!DevServer::parseArguments(argc, argv, options, error)) {
        if (error != "help")
            std::fprintf(stderr, "devserver: %s\n", error.c_str());
        std::fputs(DevServer::usage(), stderr);
        return error == "help" ? 0 : 2;
    }

    // The server's threads inherit the mask, so only sigwait sees the signal.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    DevServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "devserver: %s\n", server.error().c_str());
        return 1;
    }
    std::fprintf(stderr, "devserver: listening on http://127.0.0.1:%d/\n", server.port());
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
