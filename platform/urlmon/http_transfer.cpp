// http and https through libcurl's multi interface, on the binding's worker thread.
//
// Redirects are followed here rather than by libcurl, so that every hop is checked as the first
// address was: http or https only, at most 10, and (in the test build) loopback only. TLS peers
// and host names are always verified. A full window pauses the transfer until the binding reads.
// A transfer that moves nothing for a while (seams.h) times out.
#include "platform/urlmon/binding.h"
#include "platform/urlmon/transfer.h"
#include "platform/urlmon/uri.h"
#include "platform/urlmon/urlmon.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <mutex>

namespace platform::urlmon {
namespace {

constexpr int kMaxRedirects = 10;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The host of an http(s) address, or "" when the address is not one.
std::string WebHost(const std::string& url) {
    Uri uri;
    if (!ParseUri(url, &uri) || !uri.hasAuthority) return {};
    const std::string scheme = LowerAscii(uri.scheme);
    if (scheme != "http" && scheme != "https") return {};
    return HostOf(uri.authority);
}

struct Transfer {
    Pipe* pipe = nullptr;
    CURL* easy = nullptr;
    std::string url;
    std::string host;
    long status = 0;
    bool begun = false;      // the final response's body has begun
    bool redirect = false;   // this response is a redirect: its body is dropped
    bool httpFailed = false; // a 4xx or 5xx answer
    bool paused = false;
    bool location = false; // the response being read has a Location header
};

curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto* t = static_cast<Transfer*>(user);
    if (LoopbackOnly()) {
        bool loopback = false;
        if (address->family == AF_INET) {
            sockaddr_in in{};
            std::memcpy(&in, &address->addr, sizeof in);
            loopback = (ntohl(in.sin_addr.s_addr) >> 24) == 127;
        } else if (address->family == AF_INET6) {
            sockaddr_in6 in6{};
            std::memcpy(&in6, &address->addr, sizeof in6);
            loopback = IN6_IS_ADDR_LOOPBACK(&in6.sin6_addr);
        }
        if (!loopback) return CURL_SOCKET_BAD;
    }
    t->pipe->Post({Event::Kind::kProgress, BINDSTATUS_CONNECTING, t->host, S_OK});
    return socket(address->family, address->socktype, address->protocol);
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    const std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) t->location = false; // a new response begins
    if (LowerAscii(line.substr(0, 9)) == "location:") t->location = true;
    if (n > 2 || (n >= 1 && data[0] != '\r' && data[0] != '\n')) return n;
    // The end of a response's header.
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200) return n; // 100 Continue and the like: the real answer follows
    t->status = status;
    t->redirect = status >= 300 && status < 400 && t->location;
    if (t->redirect) return n;
    // An error, or a redirection that names no address to go on to (300, 304 and the like): the
    // body is not the resource, so it is no success either.
    if (status >= 300) {
        t->httpFailed = true;
        return 0; // ends the transfer: no body of an error page is delivered
    }
    curl_off_t length = -1;
    curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t->pipe->Announce(length > 0 ? static_cast<uint64_t>(length) : 0);
    t->begun = true;
    t->pipe->Post({Event::Kind::kProgress, BINDSTATUS_BEGINDOWNLOADDATA, t->url, S_OK});
    return n;
}

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->redirect) return n;
    if (t->pipe->Aborted()) return 0;
    if (!t->pipe->HasRoom()) {
        t->paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    return t->pipe->Append(data, n) ? n : 0;
}

HRESULT ResultOf(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return S_OK;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return INET_E_UNKNOWN_PROTOCOL;
    case CURLE_URL_MALFORMAT:
        return INET_E_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return INET_E_RESOURCE_NOT_FOUND;
    case CURLE_COULDNT_CONNECT:
        return INET_E_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return INET_E_CONNECTION_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return INET_E_SECURITY_PROBLEM;
    case CURLE_OUT_OF_MEMORY:
        return E_OUTOFMEMORY;
    default:
        return INET_E_DOWNLOAD_FAILURE;
    }
}

// One request of the transfer (the first, or one after a redirect) on a fresh easy handle setup.
void Configure(Transfer& t, const HttpRequest& request, bool post) {
    CURL* e = t.easy;
    curl_easy_reset(e);
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, static_cast<long>(Pipe::kBlock));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
    // A peer that stops sending and taking bytes ends the transfer instead of holding the binding
    // (and a synchronous caller's thread) for ever; a transfer paused for a full window is not
    // measured.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, StallTimeout());
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    if (LoopbackOnly()) curl_easy_setopt(e, CURLOPT_PROXY, ""); // no proxy from the environment
    if (post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
}

} // namespace

HRESULT RunHttpTransfer(Pipe& pipe, const HttpRequest& request) {
    GlobalInit();
    Transfer t;
    t.pipe = &pipe;
    t.url = request.url;
    t.host = WebHost(t.url);
    CURLM* multi = curl_multi_init();
    t.easy = curl_easy_init();
    // The bytes of a post as given: no Content-Type of libcurl's, no wait for "100 Continue".
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type:");
    headers = curl_slist_append(headers, "Expect:");
    if (!multi || !t.easy || !headers) {
        curl_slist_free_all(headers);
        curl_easy_cleanup(t.easy);
        curl_multi_cleanup(multi);
        return E_OUTOFMEMORY;
    }
    pipe.SetWake([multi] { curl_multi_wakeup(multi); });
    pipe.Post({Event::Kind::kProgress, BINDSTATUS_FINDINGRESOURCE, t.host, S_OK});

    bool post = request.verb == BINDVERB_POST;
    int redirects = 0;
    HRESULT result = S_OK;
    Configure(t, request, post);
    if (post) curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, headers);
    curl_multi_add_handle(multi, t.easy);
    for (;;) {
        if (pipe.Aborted()) {
            result = E_ABORT;
            break;
        }
        if (t.paused && pipe.HasRoom()) {
            t.paused = false;
            curl_easy_pause(t.easy, CURLPAUSE_CONT);
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        CURLMsg* message = curl_multi_info_read(multi, &left);
        if (message && message->msg == CURLMSG_DONE) {
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, t.easy);
            if (t.httpFailed) {
                result =
                    t.status == 404 || t.status == 410 ? INET_E_OBJECT_NOT_FOUND : INET_E_DOWNLOAD_FAILURE;
                break;
            }
            if (code != CURLE_OK) {
                result = ResultOf(code);
                break;
            }
            if (!t.redirect) break; // done
            char* location = nullptr;
            curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
            const std::string next = location ? location : "";
            const std::string host = WebHost(next);
            if (host.empty() || ++redirects > kMaxRedirects) {
                result = INET_E_REDIRECT_FAILED;
                break;
            }
            if (LoopbackOnly() && !IsLoopbackHost(host)) {
                result = INET_E_CANNOT_CONNECT;
                break;
            }
            // 307 and 308 repeat the post; the others turn it into a GET.
            if (t.status != 307 && t.status != 308) post = false;
            t.url = next;
            t.host = host;
            t.redirect = false;
            pipe.Post({Event::Kind::kProgress, BINDSTATUS_REDIRECTING, next, S_OK});
            Configure(t, request, post);
            if (post) curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, headers);
            curl_multi_add_handle(multi, t.easy);
            continue;
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    if (result == S_OK && !t.begun) // an empty answer without a header end seen
        pipe.Post({Event::Kind::kProgress, BINDSTATUS_BEGINDOWNLOADDATA, t.url, S_OK});
    pipe.SetWake(nullptr);
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
    return result;
}

} // namespace platform::urlmon
