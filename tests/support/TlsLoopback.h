// HTTPS for the loopback server: a key and a self-signed certificate for 127.0.0.1, made here
// when the server starts, and each connection wrapped in TLS with them. Link OpenSSL::SSL.
#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/time.h>

#include <memory>

#include "support/LoopbackServer.h"

class TlsLoopback {
 public:
  TlsLoopback() : context_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);  // signed by itself: no authority vouches for it
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, "IP:127.0.0.1")) {
      X509_add_ext(cert, san, -1);
      X509_EXTENSION_free(san);
    }
    X509_sign(cert, key, EVP_sha256());
    SSL_CTX_use_certificate(context_.get(), cert);
    SSL_CTX_use_PrivateKey(context_.get(), key);
    X509_free(cert);
    EVP_PKEY_free(key);
  }

  // Wraps the loopback server's connections; hand it to LoopbackServer with the scheme "https".
  LoopbackServer::Wrapper Wrapper() const {
    SSL_CTX* context = context_.get();
    return [context](int fd) -> std::unique_ptr<LoopbackServer::Connection> { return std::make_unique<Connection>(fd, context); };
  }

 private:
  class Connection : public LoopbackServer::Connection {
   public:
    Connection(int fd, SSL_CTX* context) : LoopbackServer::Connection(fd), ssl_(SSL_new(context)) {
      timeval limit{5, 0};  // a client that stops talking does not hold the server
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      SSL_set_fd(ssl_, fd);
    }
    ~Connection() override {
      SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
    // A client that refuses the certificate ends the handshake here.
    bool Open() override { return SSL_accept(ssl_) == 1; }
    ssize_t Read(char* buffer, size_t size) override { return SSL_read(ssl_, buffer, static_cast<int>(size)); }
    ssize_t Write(const char* data, size_t size) override { return SSL_write(ssl_, data, static_cast<int>(size)); }

   private:
    SSL* ssl_;
  };

  std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> context_;
};
