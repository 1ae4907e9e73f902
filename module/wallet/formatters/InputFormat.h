#pragma once
// The wallet's input filters. Each allow-list keeps only the characters its
// expression matches; frDigits refuses whole edits that do not form an amount.
#include "RegExInputFormatter.h"

struct InputFormat {
    // Latin letters, the CJK ideographs U+4E00 to U+9FA5 and digits.
    static std::shared_ptr<const TextInputFormatter> textAndDigits();
    // A blank, Latin letters, digits, the square brackets and the comma.
    static std::shared_ptr<const TextInputFormatter> content();
    // Latin letters, digits and $ @ ! % * ? &.
    static std::shared_ptr<const TextInputFormatter> pwd();
    // Empty, or up to 100 integer digits without a leading zero (a lone 0
    // allowed) and up to 8 decimals.
    static std::shared_ptr<const RegExInputFormatter> frDigits();

    // Every password field of the wallet: the password filter and 20 characters.
    static constexpr int kPasswordMaxLength = 20;
    static TextInputFormatters password();

    // text-check: allow (a pattern of accepted characters, not a text)
    static constexpr const char* kTextAndDigits = "[a-zA-Z]|[一-龥]|[0-9]";
    static constexpr const char* kContent = "[ ]|[a-zA-Z]|[0-9]|[\\[\\],]";
    static constexpr const char* kPwd = "[a-zA-Z]|[0-9]|[$@$!%*?&]";
    static constexpr int kAmountDecimals = 8;
};
