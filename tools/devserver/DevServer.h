#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

// The local stand-in for every server the game talks to: the game API
// server (resource version and package), the game web server (sponsored
// words and pictures, upload access token, share and download pages), the
// partner site (featured videos) and the video site (pages and uploads).
// It listens on 127.0.0.1 only. Failures, hangs and slow or cut bodies can
// be switched on per path for tests and demos.
class DevServer {
public:
    struct Options {
        int port = 18080; // 0: any free port
        // Where "dataFileKeyText" is read from.
        std::string settingsPath = "res/settings.json";
        // Overrides the settings' key text when set.
        std::string keyText;
        // package.json ({"version", "size", "new_cards"}) with package.zip,
        // or with a res/ tree that is zipped at start. Empty: no update.
        std::string packageDir;
        // data_ad.json and its pictures; built-in words when empty.
        std::string adDir;
        // Featured videos: every .mp4 file in it.
        std::string videoDir;
        // Uploaded videos are kept here; in memory when empty.
        std::string uploadDir;
        // The address the replies name; "http://127.0.0.1:<port>/" when empty.
        std::string baseUrl;
        // A path matches itself and everything below it ("/ad" matches "/ad/img/x").
        std::vector<std::string> failPaths;
        std::vector<std::string> hangPaths;
        long slowBytesPerSecond = 0;
        // Every body is cut off (connection closed) after this many bytes.
        long cutAfterBytes = 0;
        // One line per request on standard error.
        bool logRequests = false;
    };

    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Reads the settings and the package; false (see error()) when a
    // configured file is unusable.
    bool load();
    // Binds and serves on a thread of its own.
    bool start();
    // Binds and serves on the calling thread until stop().
    bool run();
    // Any thread; ends hanging and trickling replies too.
    void stop();

    int port() const { return m_port; }
    std::string baseUrl() const;
    const std::string& error() const { return m_error; }

    // "METHOD path" (plus " range=<Range header>" when one was sent) of
    // every request so far, in arrival order.
    std::vector<std::string> requestLog() const;
    // The package as served, for checks.
    const std::string& packageBytes() const { return *m_package; }
    const std::string& packageMd5() const { return m_packageMd5; }

    // Command line: --port N --settings PATH --key-text TEXT --package-dir DIR
    // --ad-dir DIR --video-dir DIR --upload-dir DIR --base-url URL
    // --fail PATH --hang PATH --slow-bytes-per-second N --cut-after-bytes N.
    static bool parseArguments(int argc, char** argv, Options& options, std::string& error);
    static const char* usage();

private:
    bool bind();
    void routes();
    bool loadPackage();
    bool matches(const std::vector<std::string>& paths, const std::string& path) const;
    // Sends the body with the trickle and cut options; ranges are served by
    // the HTTP library.
    void sendBody(httplib::Response& response, std::shared_ptr<const std::string> body, const std::string& type) const;
    void sendText(httplib::Response& response, const std::string& body, const std::string& type) const;
    void hang() const;

    void versionInfo(const httplib::Request& request, httplib::Response& response);
    void accessToken(httplib::Response& response);
    void sponsoredWords(httplib::Response& response);
    void sponsoredPicture(const httplib::Request& request, httplib::Response& response);
    void sharePage(const httplib::Request& request, httplib::Response& response);
    void featuredVideos(httplib::Response& response);
    void videoFile(const std::string& name, httplib::Response& response);
    void videoPage(const std::string& id, httplib::Response& response);
    void upload(const httplib::Request& request, httplib::Response& response);
    std::vector<std::string> videoFileNames() const;
    std::string newVideoId();

    Options m_options;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::string m_error;
    std::atomic<bool> m_stopping{false};

    std::string m_keyText;
    int m_packageVersion = 0;
    std::string m_packageSize;
    std::string m_newCards = "[]";
    std::shared_ptr<const std::string> m_package = std::make_shared<const std::string>();
    std::string m_packageMd5;

    mutable std::mutex m_mutex;
    std::vector<std::string> m_requestLog;
    std::map<std::string, std::shared_ptr<const std::string>> m_uploads;
    std::uint64_t m_nextVideo = 1;
};
