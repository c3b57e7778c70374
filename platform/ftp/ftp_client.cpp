// The FTP session over libcurl: one easy handle keeps the control connection between requests.
#include "ftp/ftp_client.h"

#include "win32/files.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace ftp {

namespace {

// Runs FTP requests through one libcurl handle whose connection is reused. Connect only prepares
// the handle, Login makes the first contact, and the file operations refuse to run until it has
// succeeded. An operation calls Reset for the shared options, adds its own callbacks or quoted
// commands, and ends in Perform, which builds the URL and keeps the reply code. Cancel reaches a
// running request through an atomic flag and the mutex-guarded socket list. Quit ends the
// connection within the session's time bound.
constexpr long kTransferBuffer = 2048;
constexpr size_t kListLimit = 1 << 20; // a folder listing longer than this is refused

CURL* Handle(void* p) {
    return static_cast<CURL*>(p);
}

// The host goes into the URL unescaped, so only the characters of names, IPv4 and bracketed IPv6
// addresses pass; a '/', '@' or '?' would begin another part of the URL.
bool HostIsSafe(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok) return false;
    }
    return true;
}

// An absolute remote path as the URL's path: the leading slash as %2F (so the server sees the
// path from its root), every byte outside the unreserved set escaped.
bool UrlPath(const std::string& path, std::string& out) {
    static const char* hex = "0123456789ABCDEF";
    out = "%2F";
    // Starts at 1 because %2F already stands for the leading slash, which Perform has checked. "/a
    // b/c" becomes "%2Fa%20b/c"; inner slashes stay as separators.
    for (size_t i = 1; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return true;
}

// Receives a download in either a file or a string. With limit left at 0 any data is refused, so
// the caller has to set it.
struct Sink {
    FILE* file = nullptr;
    std::string* text = nullptr;
    int64_t limit = 0;
    int64_t written = 0;
};

size_t WriteSink(char* data, size_t size, size_t count, void* user) {
    Sink* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // Tested before storing, so the limit is never passed: with limit 100 and 90 written, a block
    // of 20 is refused whole. libcurl takes the short count as a write error.
    if (sink->written + static_cast<int64_t>(n) > sink->limit) return 0; // ends the transfer
    sink->written += static_cast<int64_t>(n);
    if (sink->file) return fwrite(data, 1, n, sink->file);
    if (sink->text) sink->text->append(data, n);
    return n;
}

// Borrows the string, which must stay alive and unchanged until the upload ends.
struct Source {
    const std::string* data;
    size_t at = 0;
};

size_t ReadSource(char* out, size_t size, size_t count, void* user) {
    Source* src = static_cast<Source*>(user);
    size_t n = size * count;
    // Compares with what is left, so at cannot pass the end. With 5 bytes left and room for 2048
    // it hands over 5; the next call returns 0, which ends the upload.
    if (n > src->data->size() - src->at) n = src->data->size() - src->at;
    src->data->copy(out, n, src->at);
    src->at += n;
    return n;
}

// Reports all bytes as handled, since a smaller count would abort the request.
size_t IgnoreHeaders(char*, size_t size, size_t count, void*) {
    return size * count;
}

// The server's control replies, for the commands whose answer is in the reply text (SIZE).
size_t KeepReplies(char* data, size_t size, size_t count, void* user) {
    std::string* text = static_cast<std::string*>(user);
    // The size is tested before appending, so the text may pass 64 KiB by one block. Later replies
    // are dropped but still reported as handled, which lets the request go on.
    if (text->size() < 64 * 1024) text->append(data, size * count);
    return size * count;
}

// A non-zero result makes libcurl abort the request. The flag is atomic because Cancel may come
// from another thread.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const std::atomic<bool>* cancelled = static_cast<const std::atomic<bool>*>(user);
    return cancelled->load() ? 1 : 0;
}

// libcurl stores only the pointer to a quote list, so this object has to live until Perform
// returns; its destructor then frees the list on success and failure alike.
struct CommandList {
    curl_slist* list = nullptr;
    ~CommandList() { curl_slist_free_all(list); }
    void Add(const std::string& command) { list = curl_slist_append(list, command.c_str()); }
};

// The required leading slash is what lets UrlPath skip the first character.
bool PathIsSafe(const std::string& path) {
    return ArgumentIsSafe(path) && path[0] == '/';
}

} // namespace

bool ArgumentIsSafe(const std::string& text) {
    if (text.empty()) return false;
    // A line break would end an FTP command early and turn the rest into a second one; a NUL would
    // cut the text short wherever c_str() is used.
    for (char c : text)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

FtpClient::FtpClient() {
    static std::once_flag once;
    // The set-up is global to the process, so it runs once however many clients are made and from
    // whichever threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

FtpClient::~FtpClient() {
    Quit();
}

bool FtpClient::Connect(const std::string& host, int port) {
    // Any earlier session ends here, even when the new host or port is then refused.
    Quit();
    if (!HostIsSafe(host) || port <= 0 || port > 65535) return false;
    host_ = host;
    port_ = port;
    curl_ = curl_easy_init();
    return curl_ != nullptr;
}

// Time left in milliseconds, capped at timeout_. With a timeout of 30 s and a deadline 5 s away it
// gives 5000; with time_point::max(), meaning no deadline, 30000; past the deadline, 0.
long FtpClient::RemainingMs() const {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    if (deadline_ == Clock::time_point::max() || left > timeout_.count()) left = timeout_.count();
    return left > 0 ? static_cast<long>(left) : 0;
}

// The options every request shares; the connection itself survives the reset.
void FtpClient::Reset() {
    CURL* c = Handle(curl_);
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    // Stops libcurl from using signals for its time-outs, which do not mix with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
    if (!account_.empty()) curl_easy_setopt(c, CURLOPT_FTP_ACCOUNT, account_.c_str());
    // Sends the full path with the command instead of changing folder first, so a request does not
    // depend on where an earlier one left the session.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    // A null port selects passive mode; "-" selects active mode on the machine's default address.
    curl_easy_setopt(c, CURLOPT_FTPPORT, passive_ ? static_cast<const char*>(nullptr) : "-");
    // Data connections go to the control connection's host, whatever address PASV names.
    curl_easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    // Binary transfers keep the bytes as they are, while text transfers may convert line ends.
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, image_ ? 0L : 1L);
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kTransferBuffer);
    const long ms = RemainingMs() > 0 ? RemainingMs() : 1;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ms);
    // Covers the request from start to finish, so a long download also has to fit in the time
    // left.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ms);
    // libcurl does not call Progress unless its progress reports are switched on.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &cancelled_);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, IgnoreHeaders);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, SocketOpen);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, SocketClose);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, this);
}

curl_socket_t FtpClient::SocketOpen(void* client, curlsocktype, curl_sockaddr* address) {
    FtpClient* self = static_cast<FtpClient*>(client);
    std::lock_guard<std::mutex> lock(self->socketsMutex_);
    if (self->cancelled_) return CURL_SOCKET_BAD;
    const curl_socket_t s = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (s != CURL_SOCKET_BAD) self->sockets_.push_back(s);
    return s;
}

int FtpClient::SocketClose(void* client, curl_socket_t s) {
    FtpClient* self = static_cast<FtpClient*>(client);
    {
        // The socket leaves the list before it is closed: the system may reuse its number at once,
        // and a shutdown from Cancel must not hit the new owner.
        std::lock_guard<std::mutex> lock(self->socketsMutex_);
        self->sockets_.erase(std::remove(self->sockets_.begin(), self->sockets_.end(), s), self->sockets_.end());
    }
    return close(s);
}

// Whatever waits on these sockets sees them end: libcurl then gives up at once.
void FtpClient::SocketsShutdown() {
    // Sockets are shut down but not closed, because libcurl still uses them and closes them itself
    // through SocketClose.
    std::lock_guard<std::mutex> lock(socketsMutex_);
    for (curl_socket_t s : sockets_)
        shutdown(s, SHUT_RDWR);
}

void FtpClient::Cancel() {
    // The flag comes first. SocketOpen tests it under the lock that SocketsShutdown takes, so a
    // socket opened meanwhile is either refused or already listed for the shutdown.
    cancelled_ = true;
    SocketsShutdown();
}

// Runs the prepared request on remotePath (a file, or a folder when directory is set; empty for
// the server's root, for commands only).
bool FtpClient::Perform(const std::string& remotePath, bool directory) {
    if (!curl_ || cancelled_ || RemainingMs() <= 0) return false;
    if (!remotePath.empty() && !PathIsSafe(remotePath)) return false;
    std::string url = "ftp://" + host_ + ":" + std::to_string(port_) + "/";
    if (!remotePath.empty()) {
        std::string path;
        if (!UrlPath(remotePath, path)) return false;
        url += path;
        // libcurl treats a URL as a folder only when it ends in a slash, so "/pub" is sent as
        // "%2Fpub/".
        if (directory && url.back() != '/') url += '/';
    }
    CURL* c = Handle(curl_);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    const CURLcode rc = curl_easy_perform(c);
    // Read after failures too, so lastReply_ can tell why the server refused.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &lastReply_);
    // After these results a new Login is needed. Others, such as a refused command or a download
    // over its limit, leave loggedIn_ as it was.
    if (rc == CURLE_LOGIN_DENIED || rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST ||
        rc == CURLE_OPERATION_TIMEDOUT || rc == CURLE_WEIRD_SERVER_REPLY)
        loggedIn_ = false;
    return rc == CURLE_OK;
}

bool FtpClient::Login(const std::string& user, const std::string& password, const std::string& account) {
    // Cleared before the checks, so a refused argument also ends an earlier login.
    loggedIn_ = false;
    if (!curl_ || !ArgumentIsSafe(user) || (!password.empty() && !ArgumentIsSafe(password)) ||
        (!account.empty() && !ArgumentIsSafe(account)))
        return false;
    user_ = user;
    password_ = password;
    account_ = account;
    Reset();
    // Makes libcurl connect and log in without transferring anything.
    curl_easy_setopt(Handle(curl_), CURLOPT_NOBODY, 1L);
    loggedIn_ = Perform("", true);
    return loggedIn_;
}

bool FtpClient::Size(const std::string& remotePath, int64_t& size) {
    // Stays -1 on every failure.
    size = -1;
    if (!loggedIn_ || !PathIsSafe(remotePath)) return false;
    Reset();
    std::string replies;
    CommandList commands;
    commands.Add("TYPE I"); // SIZE is defined for binary transfers only
    commands.Add("SIZE " + remotePath);
    curl_easy_setopt(Handle(curl_), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(Handle(curl_), CURLOPT_QUOTE, commands.list);
    curl_easy_setopt(Handle(curl_), CURLOPT_HEADERFUNCTION, KeepReplies);
    curl_easy_setopt(Handle(curl_), CURLOPT_HEADERDATA, &replies);
    if (!Perform("", true)) return false;
    // The text holds the replies of the entire request, so the last match is taken: "213 1048576"
    // gives 1048576.
    const size_t at = replies.rfind("213 ");
    if (at == std::string::npos) return false;
    char* end = nullptr;
    const long long n = std::strtoll(replies.c_str() + at + 4, &end, 10);
    // An end that has not moved means no digits followed the code.
    if (end == replies.c_str() + at + 4 || n < 0) return false;
    size = n;
    return true;
}

bool FtpClient::Retrieve(const std::string& remotePath, const std::string& localPath, int64_t maxBytes) {
    if (!loggedIn_ || localPath.empty() || !PathIsSafe(remotePath)) return false;
    static std::atomic<unsigned> counter{0};
    const std::string target = win32::NativePath(localPath.c_str());
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        win32::LeftoversRemove("", target); // what killed downloads of this file left
    else
        win32::LeftoversRemove(target.substr(0, slash + 1), target.substr(slash + 1));
    // The process id and counter keep parallel downloads of one file apart. The part file lies
    // beside the target, so the rename stays within one folder.
    const std::string part = target + ".part" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    Sink sink;
    sink.limit = maxBytes;
    sink.file = std::fopen(part.c_str(), "wb");
    if (!sink.file) return false;
    Reset();
    curl_easy_setopt(Handle(curl_), CURLOPT_WRITEFUNCTION, WriteSink);
    curl_easy_setopt(Handle(curl_), CURLOPT_WRITEDATA, &sink);
    bool ok = Perform(remotePath, false);
    // The close stands first in the && so that it runs after a failed transfer too. A failing
    // close means buffered bytes did not reach the file.
    ok = (std::fclose(sink.file) == 0) && ok;
    // The rename replaces an existing target in one step, so a failed download leaves the old file
    // untouched.
    if (ok) ok = std::rename(part.c_str(), target.c_str()) == 0;
    if (!ok) std::remove(part.c_str());
    return ok;
}

bool FtpClient::Store(const std::string& data, const std::string& remotePath) {
    if (!loggedIn_ || !PathIsSafe(remotePath)) return false;
    Reset();
    Source src{&data};
    curl_easy_setopt(Handle(curl_), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(Handle(curl_), CURLOPT_READFUNCTION, ReadSource);
    curl_easy_setopt(Handle(curl_), CURLOPT_READDATA, &src);
    curl_easy_setopt(Handle(curl_), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
    return Perform(remotePath, false);
}

bool FtpClient::StoreFile(const std::string& localPath, const std::string& remotePath) {
    std::string data;
    // The whole file is held in memory, and nothing is sent if it cannot be read.
    return win32::ReadWholeFile(localPath.c_str(), data) && Store(data, remotePath);
}

bool FtpClient::Delete(const std::string& remotePath) {
    if (!loggedIn_ || !PathIsSafe(remotePath)) return false;
    Reset();
    CommandList commands;
    // The path travels in the command itself, without URL escaping. A refusal by the server fails
    // Perform, so true means that DELE was accepted.
    commands.Add("DELE " + remotePath);
    curl_easy_setopt(Handle(curl_), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(Handle(curl_), CURLOPT_QUOTE, commands.list);
    return Perform("", true);
}

bool FtpClient::Rename(const std::string& fromPath, const std::string& toPath) {
    if (!loggedIn_ || !PathIsSafe(fromPath) || !PathIsSafe(toPath)) return false;
    Reset();
    CommandList commands;
    // RNTO has to follow RNFR directly. If RNFR is refused, libcurl stops there and RNTO is not
    // sent.
    commands.Add("RNFR " + fromPath);
    commands.Add("RNTO " + toPath);
    curl_easy_setopt(Handle(curl_), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(Handle(curl_), CURLOPT_QUOTE, commands.list);
    return Perform("", true);
}

// A listing over kListLimit returns false, yet names keeps what arrived before the limit; use it
// only on true.
bool FtpClient::List(const std::string& folder, std::string& names) {
    names.clear();
    if (!loggedIn_ || !PathIsSafe(folder)) return false;
    Reset();
    Sink sink;
    sink.text = &names;
    sink.limit = kListLimit;
    // Asks for bare names instead of detail lines, whose form differs between servers.
    curl_easy_setopt(Handle(curl_), CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(Handle(curl_), CURLOPT_WRITEFUNCTION, WriteSink);
    curl_easy_setopt(Handle(curl_), CURLOPT_WRITEDATA, &sink);
    return Perform(folder, true);
}

// Can be called repeatedly: without a handle it only clears the state, which Connect and the
// destructor rely on.
void FtpClient::Quit() {
    if (curl_) {
        // The clean-up sends QUIT on a live connection and waits for the reply by libcurl's own
        // clock (two minutes unless told); a watchdog cuts the connection off at the session's bound.
        const long bound = cancelled_ ? 0 : RemainingMs();
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::thread watchdog;
        if (bound <= 0) {
            // No time is left, so the sockets are shut down first and the clean-up finds nothing
            // to wait for.
            SocketsShutdown();
        } else {
            // The option takes whole seconds, so the bound is rounded up: 1500 ms becomes 2 s, and
            // the watchdog still cuts in at 1500 ms.
            curl_easy_setopt(Handle(curl_), CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, (bound + 999) / 1000));
            watchdog = std::thread([&] {
                std::unique_lock<std::mutex> lock(m);
                // Waiting on done means that a notify sent before the thread gets here is not
                // lost, and that a spurious wake-up does not end the wait.
                if (!cv.wait_for(lock, std::chrono::milliseconds(bound), [&] { return done; })) SocketsShutdown();
            });
        }
        // socketsMutex_ must not be held here, since the clean-up closes sockets through
        // SocketClose, which locks it.
        curl_easy_cleanup(Handle(curl_));
        if (watchdog.joinable()) {
            {
                std::lock_guard<std::mutex> lock(m);
                done = true;
            }
            cv.notify_one();
            // The thread uses m, cv and done from this stack frame, so it must finish before they
            // go out of scope.
            watchdog.join();
        }
        std::lock_guard<std::mutex> lock(socketsMutex_);
        sockets_.clear();
    }
    curl_ = nullptr;
    loggedIn_ = false;
}

} // namespace ftp
