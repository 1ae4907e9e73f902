#pragma once
// The element type of the wallet's collectible list, which stays empty.
struct NFTBean {
};
