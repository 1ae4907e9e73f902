#pragma once
// The wallet's circular progress indicators in #0978FE: LoadingWidget fills
// the loading dialog; Loading keeps 25 points of space around it, for pages.
// The ring turns while it is shown.
#include "kit/Palette.h"
#include "kit/Spinner.h"

#include <QWidget>

class ProgressRing : public kit::Spinner {
public:
    static constexpr QColor kColor = palette::accent;
    explicit ProgressRing(int size = 36, QWidget* parent = nullptr);
};

class LoadingWidget : public QWidget {
public:
    explicit LoadingWidget(QWidget* parent = nullptr);
};

class Loading : public QWidget {
public:
    explicit Loading(QWidget* parent = nullptr);
};
