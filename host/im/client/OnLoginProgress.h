#pragma once
// The IM login's progress indicator: "正在连接 " with a 10-second time-out.
#include "im/base/BasicTool.h"
#include "im/base/ProgressHUDTimmer.h"
#include "ui/ProgressHUD.h"

class OnLoginProgress : public ProgressHUDTimmer {
public:
    OnLoginProgress()
        : ProgressHUDTimmer(10000, BasicTool::localizedString(QStringLiteral("im_connecting")))
    {
    }
};
