// An FTP (RFC 959) client session for the master server: log in, then binary transfers over
// passive data connections on the one control connection, then QUIT. It speaks FTP and nothing
// else (no proxies, no redirects), every operation is bounded by a time-out, and every argument
// that reaches the server is checked: paths are absolute, and CR, LF or NUL refuse the call.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <curl/curl.h>

namespace ftp {

// True when text may travel as one FTP argument: non-empty, no CR, LF or NUL.
bool ArgumentIsSafe(const std::string& text);

class FtpClient {
  public:
    using Clock = std::chrono::steady_clock;

    FtpClient();
    ~FtpClient(); // quits the session
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // The server to talk to; the connection itself is made by Login. False for an unusable host.
    bool Connect(const std::string& host, int port);
    // Connects and logs in; true only when the server accepted the login (reply 230 or 202).
    // The account string is sent only when the server asks for one.
    bool Login(const std::string& user, const std::string& password, const std::string& account);
    bool IsLoggedIn() const { return loggedIn_; }

    // Transfers are binary (TYPE I) and passive unless switched.
    void ImageTypeSet(bool image) { image_ = image; }
    void PassiveSet(bool passive) { passive_ = passive; }
    // Each operation's own time-out (10 s unless set) and an optional end for the whole session,
    // after which every operation fails at once.
    void TimeoutSet(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    void DeadlineSet(Clock::time_point deadline) { deadline_ = deadline; }
    // Makes a running and every later operation fail quickly, and Quit end at once (from any
    // thread): the session's connections are shut down under it.
    void Cancel();

    // Remote paths are absolute ("/folder/name"). False on any failure.
    bool Size(const std::string& remotePath, int64_t& size);
    // Downloads into localPath (an engine path), replacing it only when the whole file arrived;
    // a failure, or more than maxBytes, leaves no new local file.
    bool Retrieve(const std::string& remotePath, const std::string& localPath, int64_t maxBytes);
    // Uploads the bytes, creating or replacing the remote file.
    bool Store(const std::string& data, const std::string& remotePath);
    bool StoreFile(const std::string& localPath, const std::string& remotePath);
    bool Delete(const std::string& remotePath);
    bool Rename(const std::string& fromPath, const std::string& toPath);
    // The names in a folder, one a line (NLST).
    bool List(const std::string& folder, std::string& names);
    // Sends QUIT and closes the session. Its reply is awaited no longer than the session's
    // deadline and the operation time-out allow (not at all once cancelled or past the deadline):
    // a server that never answers, or answers with endless lines, is cut off.
    void Quit();

    // The last reply code the server gave (0 when none).
    long LastReply() const { return lastReply_; }

  private:
    bool Perform(const std::string& remotePath, bool directory);
    void Reset();
    long RemainingMs() const;
    void SocketsShutdown();
    static curl_socket_t SocketOpen(void* client, curlsocktype purpose, struct curl_sockaddr* address);
    static int SocketClose(void* client, curl_socket_t socket);

    void* curl_ = nullptr;
    std::string host_;
    int port_ = 21;
    std::string user_, password_, account_;
    bool loggedIn_ = false;
    bool image_ = true;
    bool passive_ = true;
    std::chrono::milliseconds timeout_{10000};
    Clock::time_point deadline_ = Clock::time_point::max();
    std::atomic<bool> cancelled_{false};
    long lastReply_ = 0;
    // The session's open sockets (control and data), for Cancel and a cut-off Quit.
    std::mutex socketsMutex_;
    std::vector<curl_socket_t> sockets_;
};

} // namespace ftp
