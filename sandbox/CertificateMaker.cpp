/*
 * Generates the key and the self-signed certificate with OpenSSL, writing the key first and the
 * certificate second, each as PEM. OpenSSL objects sit in unique_ptrs with their matching free
 * functions, so every early failure return releases them. New files are made unless both exist, so
 * a lone leftover file is overwritten.
 */
#include "CertificateMaker.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

template<typename T, void (*Free)(T *)>
struct Deleter
{
    void operator()(T *p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using NamePtr = std::unique_ptr<X509_NAME, Deleter<X509_NAME, X509_NAME_free>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

struct FileCloser
{
    void operator()(FILE *f) const { std::fclose(f); }
};

// The context names cert as both subject and issuer, which lets the "hash" subject key identifier
// be computed from the certificate's own public key; X509_add_ext stores a copy, so the local
// extension is freed on return.
bool addExtension(X509 *cert, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    ExtPtr ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

} // namespace

bool CertificateMaker::ensure(const std::string &certificatePath, const std::string &keyPath, std::string *error)
{
    auto fail = [error](const char *message) {
        if (error)
            *error = message;
        return false;
    };
    if (std::filesystem::exists(certificatePath) && std::filesystem::exists(keyPath))
        return true;

    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key)
        return fail("cannot make a key");
    CertPtr cert(X509_new());
    if (!cert)
        return fail("cannot make a certificate");
    // Version value 2 means X.509 v3, which the extensions added below need.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the 128-bit serial positive, as an ASN.1 INTEGER with that bit
    // set would read as negative.
    serial[0] &= 0x7F;
    BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Valid from a day before now to 825 days after, so a clock slightly behind the maker's still
    // accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -86400);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 825);
    X509_set_pubkey(cert.get(), key.get());
    NamePtr name(X509_NAME_new());
    X509_NAME_add_entry_by_txt(
        name.get(), "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Quillpost Sandbox"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(
        name.get(), "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    X509_set_subject_name(cert.get(), name.get());
    // Issuer equal to subject, with the signature by its own key below, makes the certificate
    // self-signed.
    X509_set_issuer_name(cert.get(), name.get());
    if (!addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE")
        || !addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign")
        || !addExtension(cert.get(), NID_ext_key_usage, "serverAuth")
        || !addExtension(cert.get(), NID_subject_key_identifier, "hash")
        || !addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"))
        return fail("cannot add certificate extensions");
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        return fail("cannot sign the certificate");

    {
        // The key file is readable by its owner only.
        const mode_t old = umask(077);
        std::unique_ptr<FILE, FileCloser> keyFile(std::fopen(keyPath.c_str(), "wb"));
        // The old mask is restored as soon as the key file is opened, so the certificate file gets
        // the usual permissions.
        umask(old);
        if (!keyFile || PEM_write_PrivateKey(keyFile.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
            return fail("cannot write the key file");
    }
    std::unique_ptr<FILE, FileCloser> certFile(std::fopen(certificatePath.c_str(), "wb"));
    if (!certFile || PEM_write_X509(certFile.get(), cert.get()) != 1)
        return fail("cannot write the certificate file");
    return true;
}
