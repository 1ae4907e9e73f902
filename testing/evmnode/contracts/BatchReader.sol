// SPDX-License-Identifier: MIT
pragma solidity ^0.8.20;

// Batched read-only calls: each call may be allowed to fail, in which case
// its result says so instead of reverting the whole batch.
contract BatchReader {
    struct Call3 {
        address target;
        bool allowFailure;
        bytes callData;
    }

    struct Result {
        bool success;
        bytes returnData;
    }

    function aggregate3(Call3[] calldata calls) external payable returns (Result[] memory returnData) {
        uint256 length = calls.length;
        returnData = new Result[](length);
        for (uint256 i = 0; i < length; i++) {
            Call3 calldata call = calls[i];
            (bool ok, bytes memory data) = call.target.call(call.callData);
            require(ok || call.allowFailure, "call failed");
            returnData[i] = Result(ok, data);
        }
    }
}
