#pragma once
// The wallet's plain pair: both values are set when it is made.
template <typename A, typename B> struct Pair {
    A first;
    B second;

    bool operator==(const Pair&) const = default;
};
