#pragma once
// The element type of the wallet's collectible list, which stays empty.
struct NFTBean {
    bool operator==(const NFTBean& other) const = default;
};
