#pragma once
// How an IM REST call ended. Every call reports exactly one outcome, also when
// the network failed or the IM token was refused, so no caller waits forever.
enum class RestOutcome {
    Ok, // the server handled the call ("success" true)
    Refused, // the server answered but refused, or the reply was unusable
    TokenExpired, // the server no longer accepts the IM token ("code" 1)
    Transport, // no usable HTTP reply: network, TLS, time-out or non-2xx status
};
