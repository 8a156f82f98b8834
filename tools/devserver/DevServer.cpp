/*
 * Runs a small HTTP server on the loopback address that plays several remote services at once,
 * answering from local folders, built-in data and videos uploaded to it. start() and run() both go
 * through bind(), which loads the settings and package, registers the routes and takes the port
 * before any request is served. Each request first passes a common handler that logs it and
 * applies the hang and fail options, then a route builds a reply that mostly leaves through
 * sendBody(), where slowing and cutting happen. Handlers run on the HTTP library's worker threads,
 * so the request log, the uploads and the id counter share m_mutex, while the package data is set
 * before serving and only read afterwards. stop() raises m_stopping, which the waiting loops poll,
 * so that workers can finish and the thread can be joined.
 */
#include "tools/devserver/DevServer.h"

#include "framework/TEA.h"
#include "utils/Md5Helper.h"

#include <httplib.h>
#include "utils/RapidJson.h"
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Upper bound for one hanging request, so a worker thread held by hang() comes free after ten
// minutes even if nobody calls stop().
constexpr long kHangMostSeconds = 600;

// Returns false and leaves out untouched when the file can not be opened. An empty file counts as
// success and gives an empty string.
bool readWholeFile(const std::string& path, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    // Copying nothing sets the fail bit on text, not on file. That is why the result below is
    // taken from file.bad(): an empty file would otherwise look like a read error.
    text << file.rdbuf();
    out = text.str();
    return !file.bad();
}

// Replaces whatever the file held before. A path that can not be opened leaves the stream in a
// failed state, so the write does nothing and the result is false.
bool writeWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so it has to come before the state is tested; a full
    // disk may show up only here.
    file.close();
    return static_cast<bool>(file);
}

bool isRegularFile(const std::string& path)
{
    // The overload with an error code returns false for a missing or unreadable path instead of
    // throwing, which lets loadPackage() fall back to zipping a tree.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// A bare file name: nothing that could reach outside the folder it is
// looked up in.
bool isPlainName(const std::string& name)
{
    // Refusing a leading dot rules out "." and ".." along with hidden files.
    if (name.empty() || name.size() > 200 || name[0] == '.')
        return false;
    // The length 3 is needed because the set itself contains a NUL, at which a plain literal would
    // end. A NUL in the name matters since the system's file calls would stop reading the path
    // there.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Accepts 1 to 64 ASCII letters, digits, underscores and hyphens. Ids from newVideoId(), such as
// "v0001" followed by eight hex digits, fit this. There is no dot in the set, so "clip.mp4" is
// refused while "clip" passes.
bool isVideoId(const std::string& id)
{
    if (id.empty() || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
    });
}

// Makes text fit for both element content and quoted attributes, as both kinds of quote are
// replaced. Each input character is looked at once, so output is not escaped again, but text that
// is already escaped would be: "&lt;" becomes "&amp;lt;". UTF-8 bytes pass through unchanged.
std::string htmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// The title is escaped here and must be passed raw, while the body is inserted as it is, so
// callers escape the values they put into it.
std::string htmlPage(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + htmlEscape(title)
           + "</title></head>\n<body>\n" + body + "\n</body></html>\n";
}

// Appends one PNG chunk: length, type, data, checksum, with both numbers written highest byte
// first. The type must have at least four characters. An empty data string is valid and gives a
// chunk of length 0, as used for IEND.
void appendChunk(std::string& png, const char* type, const std::string& data)
{
    // The length counts the data alone, without the type. The 13 bytes of IHDR are written as 00
    // 00 00 0d.
    const std::uint32_t length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        png += static_cast<char>((length >> shift) & 0xff);
    // The checksum covers the type as well as the data, so the two are joined before it is taken.
    std::string body = std::string(type, 4) + data;
    png += body;
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        png += static_cast<char>((crc >> shift) & 0xff);
}

// A small RGB picture in the name's colour with a white frame and stripe,
// so that pictures told apart by name look apart too.
std::string placeholderPng(const std::string& name, int width = 160, int height = 160)
{
    const std::uint32_t hash = static_cast<std::uint32_t>(std::hash<std::string>{}(name));
    // Seven bits of the hash plus 64 keep each channel between 64 and 191, clearly darker than the
    // white frame and stripe. Each channel takes its bits from a different byte of the hash.
    const unsigned char r = static_cast<unsigned char>(64 + (hash & 0x7f));
    const unsigned char g = static_cast<unsigned char>(64 + ((hash >> 8) & 0x7f));
    const unsigned char b = static_cast<unsigned char>(64 + ((hash >> 16) & 0x7f));
    // Holds the uncompressed picture: each row is one filter byte plus three bytes per pixel. At
    // 160 by 160 that is 160 * (1 + 480) = 76960 bytes.
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // PNG expects a filter type before each row; 0 means the pixels follow unfiltered.
        raw += '\0';
        for (int x = 0; x < width; ++x) {
            const bool frame = x < 6 || y < 6 || x >= width - 6 || y >= height - 6;
            // The diagonal is seven pixels wide, x - y running from -3 to 3. In a wide picture it
            // starts in the top left corner and ends at the bottom edge.
            const bool stripe = std::abs(x - y) < 4;
            raw += static_cast<char>(frame || stripe ? 255 : r);
            raw += static_cast<char>(frame || stripe ? 255 : g);
            raw += static_cast<char>(frame || stripe ? 255 : b);
        }
    }
    // compressBound() gives the worst case, so the buffer is large enough. compress() then writes
    // the real size back into packedSize, and the string is cut to it so that no padding ends up
    // in IDAT.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(packedSize);

    std::string header;
    for (std::uint32_t value : {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
        for (int shift = 24; shift >= 0; shift -= 8)
            header += static_cast<char>((value >> shift) & 0xff);
    // The explicit length keeps the three zero bytes, which would otherwise end the literal after
    // two characters.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

// Below 1 MiB the size is rounded up to whole KB, so 1 byte gives "1KB" and 1536 bytes give "2KB".
// From there on it is given in MB with one decimal: 1572864 bytes give "1.5MB".
std::string sizeText(std::size_t bytes)
{
    char text[32];
    if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%zuKB", (bytes + 1023) / 1024);
    else
        std::snprintf(text, sizeof text, "%.1fMB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// Zips the tree below dir with entry names relative to dir, each folder
// listed before what it holds.
bool zipTree(const std::string& dir, const std::string& top, std::string& out, std::string& error)
{
    std::vector<std::string> names;
    std::error_code code;
    fs::recursive_directory_iterator it(dir + "/" + top, code), end;
    if (code) {
        error = "can not read " + dir + "/" + top;
        return false;
    }
    // The iterator yields what lies below top but not top itself, so its own entry is added by
    // hand.
    names.push_back(top + "/");
    for (; it != end; it.increment(code)) {
        if (code)
            break;
        std::string relative = fs::relative(it->path(), dir, code).generic_string();
        if (it->is_directory(code))
            names.push_back(relative + "/");
        else if (it->is_regular_file(code))
            names.push_back(relative);
    }
    // "a/" sorts before "a/b", so folders come first.
    std::sort(names.begin(), names.end());

    // The archive is written through a file path, so it is built in a temporary file and read
    // back. mkstemp() replaces the X characters in place, which is why this is a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/devserver_package_XXXXXX";
    int fd = ::mkstemp(pattern);
    if (fd < 0) {
        error = "can not make a temporary file";
        return false;
    }
    ::close(fd);
    zipFile archive = zipOpen(pattern, APPEND_STATUS_CREATE);
    bool ok = archive != nullptr;
    for (const std::string& name : names) {
        if (!ok)
            break;
        zip_fileinfo info{};
        // A fixed date keeps the package, and so its digest, the same on every start.
        info.tmz_date.tm_year = 2020;
        // The month is left at 0, which zip_fileinfo counts as January.
        info.tmz_date.tm_mday = 1;
        ok = zipOpenNewFileInZip(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION) == ZIP_OK;
        std::string bytes;
        // Folder entries end in a slash and have no content, so bytes stays empty for them and the
        // write below is skipped, just as for an empty file.
        if (ok && name.back() != '/')
            ok = readWholeFile(dir + "/" + name, bytes);
        if (ok && !bytes.empty())
            ok = zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
        if (zipCloseFileInZip(archive) != ZIP_OK)
            ok = false;
    }
    // The archive is closed even after a failed entry, to release it. Closing also writes the
    // central directory, so the file can not be read back before this point.
    if (archive && zipClose(archive, nullptr) != ZIP_OK)
        ok = false;
    ok = ok && readWholeFile(pattern, out);
    // Reached on success and failure alike once the temporary file exists, so no package files
    // pile up in /tmp.
    std::remove(pattern);
    if (!ok)
        error = "can not zip " + dir + "/" + top;
    return ok;
}

// Returns length lowercase hex digits, each made from the low four bits of one random number. It
// serves for both access tokens and video ids.
std::string randomHex(std::size_t length)
{
    // Request handlers call this from several threads and the engine changes with each draw, so
    // one lock guards it. It is separate from m_mutex, which newVideoId() already holds when it
    // calls here.
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    std::lock_guard<std::mutex> lock(mutex);
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += digits[engine() & 0xf];
    return text;
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Passing the size lets a value with a NUL inside be written whole, escaped as JSON.
void writeString(Writer& writer, const char* key, const std::string& value)
{
    writer.Key(key);
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

const char* const kBuiltInWords = R"({"version":"1.0.0",)"
                                  R"("最新精选":[{"word":"翻翻猜猜","img":"ad_tumble.png"},{"word":"派对明星","img":"ad_party.png"}],)"
                                  R"("吃货最光荣":[{"word":"冰淇淋","img":"ad_icecream.png"}]})";
// Without an ad folder these are the only picture names sponsoredPicture() answers, so the list
// has to match the "img" values in the table above.
const char* const kBuiltInPictures[] = {"ad_tumble.png", "ad_party.png", "ad_icecream.png"};

} // namespace

DevServer::DevServer(Options options) : m_options(std::move(options)) {}

// The serving thread uses this object, and destroying a std::thread that is still joinable ends
// the process, so it has to be stopped and joined first.
DevServer::~DevServer() { stop(); }

// The result ends in a slash, so callers append paths without a leading one, such as
// "video/files/". With no configured address the port is part of the result, which makes it
// meaningful only after bind() has set m_port.
std::string DevServer::baseUrl() const
{
    std::string base = m_options.baseUrl;
    if (base.empty())
        base = "http://127.0.0.1:" + std::to_string(m_port) + "/";
    if (base.back() != '/')
        base += '/';
    return base;
}

// A key text given in the options wins, and the settings file is then not opened. A missing
// settings file is only a warning, since the other routes work without the key; one that is
// present but is not a JSON object is an error.
bool DevServer::load()
{
    m_keyText = m_options.keyText;
    if (m_keyText.empty() && !m_options.settingsPath.empty()) {
        std::string text;
        if (readWholeFile(m_options.settingsPath, text)) {
            rapidjson::Document settings;
            settings.Parse(text.c_str(), text.size());
            if (settings.HasParseError() || !settings.IsObject()) {
                m_error = m_options.settingsPath + " is not a JSON object";
                return false;
            }
            // Const iterators on both sides: C++20 finds rapidjson's != ambiguous otherwise.
            const rapidjson::Value& root = settings;
            auto key = root.FindMember("dataFileKeyText");
            // A missing or non-string entry leaves the key text empty, and accessToken() then
            // answers 500.
            if (key != root.MemberEnd() && key->value.IsString())
                m_keyText = key->value.GetString();
        } else {
            std::fprintf(stderr, "devserver: no settings at %s; access_token will fail\n",
                         m_options.settingsPath.c_str());
        }
    }
    return loadPackage();
}

bool DevServer::loadPackage()
{
    // With no package folder the version stays 0, and versionInfo() reports no update.
    if (m_options.packageDir.empty())
        return true;
    const std::string dir = m_options.packageDir;
    std::string text;
    if (!readWholeFile(dir + "/package.json", text)) {
        m_error = "can not read " + dir + "/package.json";
        return false;
    }
    rapidjson::Document description;
    description.Parse(text.c_str(), text.size());
    if (description.HasParseError() || !description.IsObject() || !description.HasMember("version")
        || !description["version"].IsInt()) {
        m_error = dir + "/package.json needs an integer \"version\"";
        return false;
    }
    m_packageVersion = description["version"].GetInt();

    std::string bytes;
    // A ready package.zip takes precedence, and its bytes are served unchanged. Without one, the
    // res folder is zipped in memory on each load, so edits to it show up after a restart.
    if (isRegularFile(dir + "/package.zip")) {
        if (!readWholeFile(dir + "/package.zip", bytes)) {
            m_error = "can not read " + dir + "/package.zip";
            return false;
        }
    } else if (!zipTree(dir, "res", bytes, m_error)) {
        return false;
    }
    m_package = std::make_shared<const std::string>(std::move(bytes));
    // The digest is taken from the very bytes that will be served, so the two agree for a ready
    // archive and a zipped tree alike.
    m_packageMd5 = Md5Helper::md5_hex(m_package->data(), m_package->size());

    const rapidjson::Value& root = description;
    auto size = root.FindMember("size");
    // A "size" string in package.json is passed on as written and is not compared with the
    // archive; without one, the text is worked out from the byte count.
    m_packageSize = size != root.MemberEnd() && size->value.IsString() ? size->value.GetString()
                                                                       : sizeText(m_package->size());
    auto cards = root.FindMember("new_cards");
    if (cards != root.MemberEnd() && cards->value.IsArray()) {
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        // The array is turned back into JSON text once here, so versionInfo() can insert it into
        // replies without parsing. Without the entry m_newCards keeps its default "[]".
        cards->value.Accept(writer);
        m_newCards = buffer.GetString();
    }
    return true;
}

bool DevServer::bind()
{
    // An earlier failure is kept: after load() has set an error, start() and run() fail as well,
    // and error() still names the first cause.
    if (!m_error.empty())
        return false;
    if (!load())
        return false;
    m_server = std::make_unique<httplib::Server>();
    // The routes are registered before the port is taken, so no request can arrive while they are
    // incomplete.
    routes();
    if (m_options.port == 0) {
        // The system picks a free port, and port() and baseUrl() report the one it chose.
        m_port = m_server->bind_to_any_port("127.0.0.1");
        if (m_port <= 0) {
            m_error = "can not bind 127.0.0.1";
            return false;
        }
    } else {
        if (!m_server->bind_to_port("127.0.0.1", m_options.port)) {
            m_error = "can not bind 127.0.0.1:" + std::to_string(m_options.port);
            return false;
        }
        m_port = m_options.port;
    }
    return true;
}

// Returns once the server accepts requests, so a caller can connect straight away.
bool DevServer::start()
{
    if (!bind())
        return false;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // The m_stopping test ends the wait if another thread calls stop() before the server is up.
    while (!m_server->is_running() && !m_stopping)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

bool DevServer::run()
{
    if (!bind())
        return false;
    return m_server->listen_after_bind();
}

// May be called repeatedly, and before start(). Nothing sets m_stopping back to false, so an
// object that was stopped is not meant to serve again.
void DevServer::stop()
{
    // Set before the server is told to stop, because the server waits for its workers and a worker
    // in hang() or in a slow body leaves only when it sees this flag.
    m_stopping = true;
    if (m_server)
        m_server->stop();
    // A thread can not join itself, so a call from the serving thread skips this step.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

// Returns a copy taken under the lock, since handlers may append while the caller reads.
std::vector<std::string> DevServer::requestLog() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requestLog;
}

bool DevServer::matches(const std::vector<std::string>& paths, const std::string& path) const
{
    for (const std::string& prefix : paths) {
        if (path == prefix)
            return true;
        // The prefix has to end at a slash, so "/ad" does not match "/address", while "/ad/"
        // matches what is below it but not "/ad". Reading path[prefix.size()] stays in range:
        // equal strings returned above, so the path is longer here.
        if (!prefix.empty() && path.compare(0, prefix.size(), prefix) == 0
            && (prefix.back() == '/' || path[prefix.size()] == '/'))
            return true;
    }
    return false;
}

// Blocks the calling worker until stop() or the time limit, checking every 10 ms. The request then
// carries on as usual, so a client that waits long enough still gets an answer.
void DevServer::hang() const
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kHangMostSeconds);
    while (!m_stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void DevServer::sendBody(httplib::Response& response, std::shared_ptr<const std::string> body,
                         const std::string& type) const
{
    const long slow = m_options.slowBytesPerSecond;
    const long cut = m_options.cutAfterBytes;
    // With neither option set, the library gets the whole body at once and the provider below is
    // not needed.
    if (slow <= 0 && cut <= 0) {
        response.set_content(*body, type.c_str());
        return;
    }
    // The provider is called once per piece and the library may copy it, so the count lives behind
    // a shared pointer. It counts bytes sent in this reply, not the offset, so a range request
    // starting at 5000 also gets its full allowance before the cut. The captured body pointer
    // keeps the bytes alive until the reply is done.
    auto sent = std::make_shared<std::size_t>(0);
    response.set_content_provider(
        body->size(), type.c_str(),
        [this, body, sent, slow, cut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            std::size_t piece = length;
            // One piece is about a twentieth of a second's worth, and at least one byte so that
            // very low rates still advance. At 1000 bytes per second a piece is 50 bytes and the
            // wait 50 * 1000000 / 1000 = 50000 microseconds. With a cut at 120 the pieces are 50,
            // 50 and 20, and the next call ends the connection.
            if (slow > 0)
                piece = std::min<std::size_t>(piece, static_cast<std::size_t>(std::max(1L, slow / 20)));
            if (cut > 0) {
                // Closing the connection mid-body is what a dropped network does.
                if (*sent >= static_cast<std::size_t>(cut))
                    return false;
                piece = std::min<std::size_t>(piece, static_cast<std::size_t>(cut) - *sent);
            }
            if (slow > 0) {
                // Waiting before each piece (not after) holds back the last one too.
                auto until = std::chrono::steady_clock::now()
                             + std::chrono::microseconds(static_cast<long long>(piece) * 1000000 / slow);
                while (std::chrono::steady_clock::now() < until) {
                    if (m_stopping)
                        return false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
            if (!sink.write(body->data() + offset, piece))
                return false;
            *sent += piece;
            return true;
        });
}

void DevServer::sendText(httplib::Response& response, const std::string& body, const std::string& type) const
{
    sendBody(response, std::make_shared<const std::string>(body), type);
}

// Handlers capture this, so the server must not outlive the object. Captured parts of a path may
// contain slashes, since the patterns end in (.+); the handlers that open files therefore check
// the name themselves.
void DevServer::routes()
{
    httplib::Server& server = *m_server;
    server.set_payload_max_length(512u * 1024 * 1024);
    // Runs ahead of route matching, so unknown paths are logged too and can be made to hang or
    // fail.
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        std::string line = request.method + " " + request.path;
        if (request.has_header("Range"))
            line += " range=" + request.get_header_value("Range");
        {
            // The lock covers just the append. Held across hang(), it would block all other
            // requests. Logging first also lets a test see a request that is still hanging.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requestLog.push_back(line);
        }
        if (m_options.logRequests)
            std::fprintf(stderr, "devserver: %s\n", line.c_str());
        // Hanging comes before failing, so a path listed in both waits first and then gets the
        // 500.
        if (matches(m_options.hangPaths, request.path))
            hang();
        if (matches(m_options.failPaths, request.path)) {
            response.status = 500;
            response.set_content("devserver: failing " + request.path + "\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    server.Get("/version/iosInfo", [this](const httplib::Request& q, httplib::Response& r) { versionInfo(q, r); });
    server.Get("/resources/package.zip", [this](const httplib::Request&, httplib::Response& r) {
        if (m_options.packageDir.empty()) {
            r.status = 404;
            return;
        }
        sendBody(r, m_package, "application/zip");
    });
    server.Get("/access_token", [this](const httplib::Request&, httplib::Response& r) { accessToken(r); });
    server.Get("/ad/data_ad", [this](const httplib::Request&, httplib::Response& r) { sponsoredWords(r); });
    server.Get(R"(/ad/img/(.+))", [this](const httplib::Request& q, httplib::Response& r) { sponsoredPicture(q, r); });
    server.Get("/index.html", [this](const httplib::Request& q, httplib::Response& r) { sharePage(q, r); });
    for (const char* page : {"/download.html", "/wechat/download.html"}) {
        server.Get(page, [this](const httplib::Request&, httplib::Response& r) {
            sendText(r, htmlPage("翻翻猜猜", "<h1>翻翻猜猜</h1>\n<p>下载翻翻猜猜，和小伙伴一起玩！</p>"),
                     "text/html; charset=utf-8");
        });
    }
    server.Get("/morevideo_youku.html", [this](const httplib::Request&, httplib::Response& r) {
        std::string list;
        for (const std::string& name : videoFileNames())
            list += "<li><a href=\"" + htmlEscape(baseUrl() + "video/files/" + name) + "\">" + htmlEscape(name)
                    + "</a></li>\n";
        sendText(r, htmlPage("更多视频", "<h1>更多视频</h1>\n<ul>\n" + list + "</ul>"), "text/html; charset=utf-8");
    });
    server.Get("/go/rgn/vindaro/ffcc/jcvideodata.php",
               [this](const httplib::Request&, httplib::Response& r) { featuredVideos(r); });
    server.Get(R"(/video/id_(.+))", [this](const httplib::Request& q, httplib::Response& r) {
        videoPage(q.matches[1], r);
    });
    // Featured videos are named ".../e/1/<file>"; the player asks for
    // another "/e/<n>/" form of the same address.
    server.Get(R"(/video/e/[0-9]+/(.+))", [this](const httplib::Request& q, httplib::Response& r) {
        videoFile(q.matches[1], r);
    });
    server.Get(R"(/video/files/(.+))", [this](const httplib::Request& q, httplib::Response& r) {
        videoFile(q.matches[1], r);
    });
    server.Get(R"(/video/thumb/(.+))", [this](const httplib::Request& q, httplib::Response& r) {
        // The featured videos' covers, the size of the panel's placeholder.
        sendBody(r, std::make_shared<const std::string>(placeholderPng(q.matches[1], 320, 200)), "image/png");
    });
    server.Post("/video/upload", [this](const httplib::Request& q, httplib::Response& r) { upload(q, r); });
}

void DevServer::versionInfo(const httplib::Request& request, httplib::Response& response)
{
    // A missing, negative, too large or partly numeric version such as "7x" counts as 0, which
    // offers the package to the client. The upper limit keeps the value within an int.
    int local = 0;
    if (request.has_param("localVersion")) {
        const std::string text = request.get_param_value("localVersion");
        char* end = nullptr;
        long value = std::strtol(text.c_str(), &end, 10);
        if (end && *end == '\0' && value >= 0 && value < 1000000000)
            local = static_cast<int>(value);
    }
    // Only a higher version is an update. With package version 5, a client at 3 gets version 5
    // with address, digest and size; a client at 5 gets its own number back with empty strings and
    // no cards.
    const bool update = !m_options.packageDir.empty() && m_packageVersion > local;
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("version");
    writer.Int(update ? m_packageVersion : local);
    writeString(writer, "url", update ? baseUrl() + "resources/package.zip" : "");
    writeString(writer, "md5", update ? m_packageMd5 : "");
    writeString(writer, "size", update ? m_packageSize : "");
    writer.Key("new_cards");
    if (update)
        writer.RawValue(m_newCards.c_str(), m_newCards.size(), rapidjson::kArrayType);
    else {
        writer.StartArray();
        writer.EndArray();
    }
    writer.EndObject();
    sendText(response, buffer.GetString(), "application/json; charset=utf-8");
}

// Sends a fresh random token encrypted with the key text. The token is not stored, so upload() has
// nothing to compare it with.
void DevServer::accessToken(httplib::Response& response)
{
    if (m_keyText.empty()) {
        response.status = 500;
        response.set_content("devserver: no data-file key text\n", "text/plain");
        return;
    }
    TEA cipher;
    cipher.Init(m_keyText);
    // The game reads the reply up to its first NUL, so neither the token nor
    // its cipher text may hold one. 32 bytes are four whole blocks: none of
    // it goes out in clear.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string token = randomHex(32);
        std::string sealed(token.size(), '\0');
        cipher.encryptBuffer(reinterpret_cast<const unsigned char*>(token.data()),
                             reinterpret_cast<unsigned char*>(sealed.data()), token.size());
        if (sealed.find('\0') != std::string::npos)
            continue;
        sendText(response, sealed, "application/octet-stream");
        return;
    }
    response.status = 500;
}

void DevServer::sponsoredWords(httplib::Response& response)
{
    std::string table = kBuiltInWords;
    // A configured folder without a readable table gives 404 and does not fall back to the
    // built-in words.
    if (!m_options.adDir.empty() && !readWholeFile(m_options.adDir + "/data_ad.json", table)) {
        response.status = 404;
        return;
    }
    sendText(response, table, "application/json; charset=utf-8");
}

void DevServer::sponsoredPicture(const httplib::Request& request, httplib::Response& response)
{
    const std::string name = request.matches[1];
    if (!isPlainName(name)) {
        response.status = 404;
        return;
    }
    std::string bytes;
    // The folder and the built-in names are alternatives: once a folder is set, a built-in name is
    // found only if a file of that name is in it.
    if (!m_options.adDir.empty()) {
        if (!readWholeFile(m_options.adDir + "/" + name, bytes)) {
            response.status = 404;
            return;
        }
    } else if (std::find_if(std::begin(kBuiltInPictures), std::end(kBuiltInPictures),
                            [&name](const char* known) { return name == known; })
               != std::end(kBuiltInPictures)) {
        bytes = placeholderPng(name);
    } else {
        response.status = 404;
        return;
    }
    sendBody(response, std::make_shared<const std::string>(std::move(bytes)), "image/png");
}

void DevServer::sharePage(const httplib::Request& request, httplib::Response& response)
{
    const std::string id = request.get_param_value("vid");
    const std::string title = request.get_param_value("title");
    std::string body = "<h1>" + htmlEscape(title) + "</h1>\n";
    // An unusable or missing id only drops the player; the title and the download link are still
    // shown.
    if (isVideoId(id))
        body += "<video controls src=\"" + htmlEscape(baseUrl() + "video/files/" + id + ".mp4") + "\"></video>\n";
    body += "<p><a href=\"" + htmlEscape(baseUrl() + "download.html") + "\">下载翻翻猜猜</a></p>";
    sendText(response, htmlPage(title.empty() ? "翻翻猜猜" : title, body), "text/html; charset=utf-8");
}

// Lists the videos from the folder in name order, then the uploads this object has received in id
// order, including those kept on disk. Each name ends in ".mp4", which featuredVideos() relies on.
// It takes m_mutex, so callers must not hold it.
std::vector<std::string> DevServer::videoFileNames() const
{
    std::vector<std::string> names;
    std::error_code code;
    if (!m_options.videoDir.empty()) {
        for (fs::directory_iterator it(m_options.videoDir, code), end; !code && it != end; it.increment(code)) {
            const std::string name = it->path().filename().string();
            if (it->is_regular_file(code) && name.size() > 4 && name.compare(name.size() - 4, 4, ".mp4") == 0
                && isPlainName(name))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& [id, bytes] : m_uploads)
        names.push_back(id + ".mp4");
    return names;
}

void DevServer::featuredVideos(httplib::Response& response)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartArray();
    for (const std::string& name : videoFileNames()) {
        // Cutting four characters is in range because videoFileNames() returns only names with
        // that ending: "clip.mp4" gives "clip".
        const std::string stem = name.substr(0, name.size() - 4);
        writer.StartObject();
        writeString(writer, "videoname", stem);
        writeString(writer, "videourl", baseUrl() + "video/e/1/" + name);
        writeString(writer, "image", baseUrl() + "video/thumb/" + stem + ".png");
        writer.EndObject();
    }
    writer.EndArray();
    sendText(response, buffer.GetString(), "application/json; charset=utf-8");
}

// Looks in memory first, then in the upload folder, then in the video folder, and answers 404 if
// none has the video. The plain name check comes before any path is built from the name.
void DevServer::videoFile(const std::string& name, httplib::Response& response)
{
    if (!isPlainName(name)) {
        response.status = 404;
        return;
    }
    // Uploads are keyed without the ending, so both "v1.mp4" and "v1" find one. The video folder
    // is searched with the name exactly as requested.
    const std::string id = name.size() > 4 && name.compare(name.size() - 4, 4, ".mp4") == 0
                               ? name.substr(0, name.size() - 4)
                               : name;
    std::shared_ptr<const std::string> bytes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_uploads.find(id);
        // An entry with a null pointer marks an upload kept on disk, so it falls through to the
        // read below. Copying the pointer under the lock lets the bytes be sent after it is
        // released.
        if (it != m_uploads.end() && it->second)
            bytes = it->second;
    }
    std::string read;
    if (!bytes && !m_options.uploadDir.empty() && readWholeFile(m_options.uploadDir + "/" + id + ".mp4", read))
        bytes = std::make_shared<const std::string>(std::move(read));
    if (!bytes && !m_options.videoDir.empty() && readWholeFile(m_options.videoDir + "/" + name, read))
        bytes = std::make_shared<const std::string>(std::move(read));
    if (!bytes) {
        response.status = 404;
        return;
    }
    sendBody(response, bytes, "video/mp4");
}

// Does not check that the video exists; a well-formed but unknown id gets a page whose player then
// receives 404.
void DevServer::videoPage(const std::string& id, httplib::Response& response)
{
    if (!isVideoId(id)) {
        response.status = 404;
        return;
    }
    const std::string body = "<h1>视频 " + htmlEscape(id) + "</h1>\n<video controls src=\""
                             + htmlEscape(baseUrl() + "video/files/" + id + ".mp4") + "\"></video>";
    sendText(response, htmlPage("视频 " + id, body), "text/html; charset=utf-8");
}

// The counter makes ids unique within a run and sorts them by arrival up to v9999. It starts at 1
// again in each process, so the random digits keep a new upload from overwriting a file left by an
// earlier run. Takes m_mutex, so it must be called without it.
std::string DevServer::newVideoId()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    char id[32];
    std::snprintf(id, sizeof id, "v%04llu", static_cast<unsigned long long>(m_nextVideo++));
    return id + randomHex(8);
}

void DevServer::upload(const httplib::Request& request, httplib::Response& response)
{
    std::string bytes = request.body;
    // A form upload uses the part named "file", or the first part if there is none; any other
    // request is taken as the raw video.
    if (request.is_multipart_form_data()) {
        bytes.clear();
        if (request.has_file("file"))
            bytes = request.get_file_value("file").content;
        else if (!request.files.empty())
            bytes = request.files.begin()->second.content;
    }
    if (bytes.empty()) {
        response.status = 400;
        response.set_content("devserver: no video in the upload\n", "text/plain");
        return;
    }
    const std::string id = newVideoId();
    auto kept = std::make_shared<const std::string>(std::move(bytes));
    if (!m_options.uploadDir.empty()) {
        // Written before the id is entered in m_uploads, so videoFile() and the lists do not offer
        // an upload whose file is incomplete. If writing fails, the id is simply not used again.
        if (!writeWholeFile(m_options.uploadDir + "/" + id + ".mp4", *kept)) {
            response.status = 500;
            return;
        }
    }
    {
        // Kept on disk when there is an upload folder, otherwise in memory.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_uploads[id] = m_options.uploadDir.empty() ? kept : nullptr;
    }
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writeString(writer, "id", id);
    writer.EndObject();
    sendText(response, buffer.GetString(), "application/json; charset=utf-8");
}

const char* DevServer::usage()
{
    return "usage: devserver [--port N] [--settings PATH] [--key-text TEXT] [--package-dir DIR]\n"
           "                 [--ad-dir DIR] [--video-dir DIR] [--upload-dir DIR] [--base-url URL]\n"
           "                 [--fail PATH]... [--hang PATH]... [--slow-bytes-per-second N]\n"
           "                 [--cut-after-bytes N] [--quiet]\n";
}

// Fills options from left to right. A repeated option replaces the earlier value, except --fail
// and --hang, which add up. On false, options may already hold the values read so far.
bool DevServer::parseArguments(int argc, char** argv, Options& options, std::string& error)
{
    auto number = [&error](const std::string& flag, const char* text, long most, long& out) {
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        // The whole text has to be a number, so "80x" is refused. A value too large for long comes
        // back as the largest long and fails the upper limit: "--port 70000" gives "--port needs a
        // number from 0 to 65535".
        if (!end || *end != '\0' || value < 0 || value > most) {
            error = flag + " needs a number from 0 to " + std::to_string(most);
            return false;
        }
        out = value;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Options without a value are handled before the check below, so they may also come last
        // on the line.
        if (flag == "--quiet") {
            options.logRequests = false;
            continue;
        }
        if (flag == "--help" || flag == "-h") {
            // Not a real failure: the word "help" lets the caller tell a request for the usage
            // text from a mistake.
            error = "help";
            return false;
        }
        if (i + 1 >= argc) {
            error = flag + " needs a value";
            return false;
        }
        // Takes the next argument whatever it looks like, even if it starts with a dash, and moves
        // past it.
        const char* value = argv[++i];
        long n = 0;
        if (flag == "--port") {
            if (!number(flag, value, 65535, n))
                return false;
            options.port = static_cast<int>(n);
        } else if (flag == "--settings") {
            options.settingsPath = value;
        } else if (flag == "--key-text") {
            options.keyText = value;
        } else if (flag == "--package-dir") {
            options.packageDir = value;
        } else if (flag == "--ad-dir") {
            options.adDir = value;
        } else if (flag == "--video-dir") {
            options.videoDir = value;
        } else if (flag == "--upload-dir") {
            options.uploadDir = value;
        } else if (flag == "--base-url") {
            options.baseUrl = value;
        } else if (flag == "--fail") {
            options.failPaths.push_back(value);
        } else if (flag == "--hang") {
            options.hangPaths.push_back(value);
        } else if (flag == "--slow-bytes-per-second") {
            // The limit also keeps the waiting time in sendBody() from overflowing: a piece is at
            // most a twentieth of 2^40, about 5.5e10 bytes, and times 1000000 that is still far
            // below the largest long long.
            if (!number(flag, value, 1L << 40, n))
                return false;
            options.slowBytesPerSecond = n;
        } else if (flag == "--cut-after-bytes") {
            if (!number(flag, value, 1L << 40, n))
                return false;
            options.cutAfterBytes = n;
        } else {
            error = "unknown option " + flag;
            return false;
        }
    }
    return true;
}
