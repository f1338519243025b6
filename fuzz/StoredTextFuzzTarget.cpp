// Any text may be stored under "accounts" by a careless tool or a damaged disk: decoding it must
// not crash, and a list it reads must survive being written and read again.
#include "AccountListCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "Stored text round trip: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString stored =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const AccountListCodec::Decoded decoded = AccountListCodec::decode(stored);
    if (!decoded.error.isEmpty()) {
        require(decoded.accounts.isEmpty() && decoded.passwordInline.isEmpty(),
                "an unreadable text gave records");
        return 0;
    }
    require(decoded.accounts.size() == decoded.passwordInline.size(),
            "records and their password flags differ in number");

    const AccountListCodec::Decoded again =
        AccountListCodec::decode(QString::fromUtf8(AccountListCodec::encode(decoded.accounts)));
    require(again.error.isEmpty(), "the written list cannot be read");
    require(again.accounts.size() == decoded.accounts.size(), "the written list lost records");
    require(!again.passwordInline.contains(true), "the written list holds a password");
    for (qsizetype i = 0; i < again.accounts.size(); ++i) {
        require(again.accounts[i].customName == decoded.accounts[i].customName,
                "a custom name changed");
        require(again.accounts[i].account == decoded.accounts[i].account, "an account ID changed");
        require(again.accounts[i].password.isEmpty(), "a password was read back");
    }
    return 0;
}
