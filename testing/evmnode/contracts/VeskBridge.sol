// SPDX-License-Identifier: MIT
pragma solidity ^0.8.20;

interface IToken {
    function transferFrom(address from, address to, uint256 value) external returns (bool);
}

// The bridge's deposit side for node tests: takes the USDT amount from the
// sender (who must have approved it) and the native fee, and logs the order.
// The order signature is carried but not checked here.
contract VeskBridge {
    address public immutable token;

    event Deposited(address indexed from, address indexed receiver, uint256 amount, uint256 dstChainId, uint256 bizId,
                    uint256 orderType, uint256 fee, bytes signature);

    constructor(address token_) {
        token = token_;
    }

    function depositUSDT(uint256 amount, uint256 dstChainId, address receiver, uint256 bizId, uint256 orderType,
                         bool feeEnabled, uint256 feeAmount, address feeReceiver, bytes calldata signature)
        external payable
    {
        require(amount > 0, "amount is 0");
        require(msg.value == (feeEnabled ? feeAmount : 0), "wrong native fee");
        require(IToken(token).transferFrom(msg.sender, address(this), amount), "transfer failed");
        if (feeEnabled && feeAmount > 0 && feeReceiver != address(0))
            payable(feeReceiver).transfer(feeAmount);
        emit Deposited(msg.sender, receiver, amount, dstChainId, bizId, orderType, msg.value, signature);
    }
}
