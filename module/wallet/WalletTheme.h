#pragma once
// The wallet's look over the kit theme: its font, and its two button kinds.
// Filled buttons carry the accent with white text (the accent at a fifth of
// its strength when disabled); outlined buttons a thin accent border with
// accent text. Both fill the width, are 48 high, with corners of 9. A button
// without a tap callback is disabled.
#include "kit/SubmitButton.h"

class QWidget;

struct WalletTheme {
    static constexpr const char* kFontFamily = "DINPro";
    static constexpr int kButtonHeight = 48;
    static constexpr double kButtonRadius = 9;
    static constexpr double kOutlineWidth = 0.5;
    static constexpr int kDisabledAlpha = 51; // 20 %

    // Gives the wallet's root its font; pages below inherit it.
    static void apply(QWidget* root);
    // context: a widget of the engine whose palette the button takes.
    static kit::SubmitButton* filledButton(
        const QWidget* context, const QString& title, std::function<void()> onTap, QWidget* parent = nullptr);
    static kit::SubmitButton* outlinedButton(
        const QWidget* context, const QString& title, std::function<void()> onTap, QWidget* parent = nullptr);
};
