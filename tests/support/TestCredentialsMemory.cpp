#include "TestCredentials.h"

#include "MemoryCredentialStore.h"

#include <map>

namespace {

// A handle on the in-memory items of one label, which live for the whole test program.
class SharedMemoryStore : public CredentialStore {
public:
    explicit SharedMemoryStore(MemoryCredentialStore& items)
        : items_(items) {}

    Error store(const QString& account, const QString& secret, Interaction interaction) override {
        return items_.store(account, secret, interaction);
    }
    Error remove(const QString& account, Interaction interaction) override {
        return items_.remove(account, interaction);
    }
    Items readAll() override { return items_.readAll(); }

private:
    MemoryCredentialStore& items_;
};

} // namespace

std::unique_ptr<CredentialStore> TestCredentials::open(const QString& serviceLabel) {
    static std::map<QString, MemoryCredentialStore> labels;
    return std::make_unique<SharedMemoryStore>(labels[serviceLabel]);
}

// Nothing here reaches a keyring.
void TestCredentials::requireTestKeyring() {}
