/*
 * Fetches one HTTP resource per request with libcurl and hands its body out in pieces.
 * InternetOpenA makes a session handle, and InternetOpenUrlA needs it to run the whole transfer
 * before returning, so later reads only copy from memory. Sessions and requests share one struct,
 * told apart by a flag, and one mutex-guarded set of live handles that every call checks its
 * handle against. The time-out is an atomic read as each request is set up.
 */
#include "wininet/wininet.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

// 1 << 20 is 1048576 bytes. A longer body fails the whole request instead of being cut short.
constexpr size_t kMaxBody = 1 << 20; // more is never needed from one request here

struct InternetHandle {
    bool isRequest = false;
    std::string body;
    size_t readAt = 0;
};

std::mutex gHandlesMutex;
std::set<InternetHandle*> gHandles;
std::atomic<unsigned> gTimeoutMs{5000};
std::once_flag gCurlOnce;

// Looks the pointer up by value before anything reads through it, so null or an already closed
// handle gives nullptr.
InternetHandle* Live(HINTERNET h) {
    std::lock_guard<std::mutex> lock(gHandlesMutex);
    auto* p = static_cast<InternetHandle*>(h);
    return gHandles.count(p) ? p : nullptr;
}

HINTERNET Track(InternetHandle* h) {
    std::lock_guard<std::mutex> lock(gHandlesMutex);
    gHandles.insert(h);
    return h;
}

// curl takes a return value other than the bytes offered as a write error, so the 0 makes
// InternetOpenUrlA return nullptr.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    if (body->size() + n > kMaxBody) return 0; // aborts the transfer
    body->append(data, n);
    return n;
}

} // namespace

HINTERNET InternetOpenA(const char*, DWORD, const char*, const char*, DWORD) {
    std::call_once(gCurlOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return Track(new InternetHandle);
}

HINTERNET InternetOpenUrlA(HINTERNET internet, const char* url, const char*, DWORD, DWORD flags, uintptr_t) {
    InternetHandle* session = Live(internet);
    if (!session || session->isRequest || !url || !url[0]) return nullptr;
    CURL* curl = curl_easy_init();
    if (!curl) return nullptr;
    auto* request = new InternetHandle;
    request->isRequest = true;
    curl_slist* headers = nullptr;
    if (flags & INTERNET_FLAG_RELOAD) {
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        headers = curl_slist_append(headers, "Pragma: no-cache");
    }
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its time-outs, which matters in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(gTimeoutMs.load()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(gTimeoutMs.load()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request->body);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    if (rc != CURLE_OK || status < 200 || status > 299) {
        delete request;
        return nullptr;
    }
    return Track(request);
}

BOOL InternetReadFile(HINTERNET file, void* buffer, DWORD bytesToRead, DWORD* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    InternetHandle* h = Live(file);
    if (!h || !h->isRequest || (!buffer && bytesToRead)) return 0;
    // A 10-byte body read 4 bytes at a time gives 4, 4, 2 and then 0, each time with a return of
    // 1.
    size_t n = std::min<size_t>(bytesToRead, h->body.size() - h->readAt);
    if (n) std::memcpy(buffer, h->body.data() + h->readAt, n);
    h->readAt += n;
    if (bytesRead) *bytesRead = static_cast<DWORD>(n);
    return 1;
}

BOOL InternetCloseHandle(HINTERNET handle) {
    std::lock_guard<std::mutex> lock(gHandlesMutex);
    auto* p = static_cast<InternetHandle*>(handle);
    // A handle not in the set, such as one closed twice, returns 0 before the delete.
    if (!gHandles.erase(p)) return 0;
    delete p;
    return 1;
}

namespace win32 {
void InternetSetRequestTimeout(unsigned milliseconds) {
    // At least 1, because curl reads a total time-out of 0 as no limit.
    gTimeoutMs.store(std::max(1u, milliseconds));
}
} // namespace win32
