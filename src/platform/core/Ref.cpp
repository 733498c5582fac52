#include "platform/core/Ref.h"

#include <vector>

namespace platform {
namespace {
// Tokens are tiny and made for every object: recycle them through a free list.
std::vector<LifeToken*>& FreeTokens() {
    // Never destroyed: handles held in statics release their tokens during exit.
    static auto* free = new std::vector<LifeToken*>();
    return *free;
}
}  // namespace

LifeToken* LifeToken::Create() {
    auto& free = FreeTokens();
    if (!free.empty()) {
        LifeToken* t = free.back();
        free.pop_back();
        t->refs = 1;
        t->alive = true;
        return t;
    }
    return new LifeToken();
}

void LifeToken::Release() {
    if (--refs == 0) FreeTokens().push_back(this);
}

}  // namespace platform
