/*
 * Accepts TLS connections on a loopback port, performs the handshake and hangs up, counting how
 * each one ended; no request is answered. The constructor makes the certificate and the listening
 * socket, then starts one thread that takes clients in turn. That thread and the callers share the
 * counters and the stop flag under mutex_, and the destructor joins it before freeing what it
 * uses.
 */
#include "tests/support/http_server.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <stdexcept>

namespace wq5::test {

struct LoopbackTlsServer::Context {
    SSL_CTX* ssl = nullptr;
};

namespace {

// A key and a certificate for 127.0.0.1 and localhost, valid for an hour, signed by itself.
SSL_CTX* MakeContext() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    bool ok = key && cert && ctx;
    if (ok) {
        // The field counts from zero: 2 means version 3, which extensions need.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* san =
            X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        // The signature covers the extension, so that is added first. The context takes its own
        // references, so certificate and key can be freed below on success too.
        ok = san && X509_add_ext(cert, san, -1) == 1 && X509_sign(cert, key, EVP_sha256()) > 0 &&
             SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
        X509_EXTENSION_free(san);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!ok) {
        SSL_CTX_free(ctx);
        throw std::runtime_error("loopback TLS server: no certificate");
    }
    return ctx;
}

} // namespace

LoopbackTlsServer::LoopbackTlsServer() : context_(new Context) {
    try {
        context_->ssl = MakeContext();
        listener_ = ListenOnLoopback(&port_);
    } catch (...) {
        // No destructor runs after a constructor throws, so both are released here; ssl is still
        // null if MakeContext failed.
        SSL_CTX_free(context_->ssl);
        delete context_;
        throw;
    }
    acceptor_ = std::thread([this] {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
            }
            pollfd p{listener_, POLLIN, 0};
            // Waiting in slices of 50 ms lets the loop notice stopping_ when no client comes.
            if (poll(&p, 1, 50) <= 0) continue;
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            timeval limit{5, 0}; // a client that says nothing cannot hold the server
            setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            SSL* ssl = SSL_new(context_->ssl);
            bool completed = false;
            if (ssl && SSL_set_fd(ssl, connection) == 1) completed = SSL_accept(ssl) == 1;
            SSL_free(ssl);
            // SSL_free leaves a descriptor set by SSL_set_fd open.
            close(connection);
            {
                std::lock_guard lock(mutex_);
                ++ended_;
                if (completed) ++completed_;
            }
            changed_.notify_all();
        }
    });
}

LoopbackTlsServer::~LoopbackTlsServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    acceptor_.join();
    close(listener_);
    SSL_CTX_free(context_->ssl);
    delete context_;
}

std::string LoopbackTlsServer::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

// begun counts from the server's start, not from this call, and failed handshakes count as ended:
// after three clients, one of which broke off, 3 gives true with completed at 2. completed is
// written on a timeout too, so it must not be null.
bool LoopbackTlsServer::WaitForHandshakes(size_t begun, std::chrono::milliseconds timeout,
                                          size_t* completed) {
    std::unique_lock lock(mutex_);
    const bool ended = changed_.wait_for(lock, timeout, [&] { return ended_ >= begun; });
    *completed = completed_;
    return ended;
}

} // namespace wq5::test
