#pragma once

// Something on sale that the tutorial may wait for: it only needs to know whether the wallet pays it now, not what
// sells it, so the tutorial does not depend on the purchase buttons that depend on it.
class PurchaseOffer {
public:
    virtual ~PurchaseOffer() = default;
    virtual bool IsAffordable() = 0;
};
