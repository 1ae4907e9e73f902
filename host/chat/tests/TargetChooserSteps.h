#pragma once
// Choosing in the router's target chooser as a person does: the source's tab,
// a tap on its only row, then the save button. sourceBit: one TargetSource bit.
#include "harness/TestSupport.h"
#include "screens/TargetChooseViewController.h"

#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

inline void chooseOnlyTarget(TargetChooseViewController* chooser, int sourceBit, const QString& name)
{
    ASSERT_NE(chooser, nullptr);
    chooser->clickTab(sourceBit);
    auto* list = chooser->view()->findChild<QListView*>(QStringLiteral("targetChoose.list"));
    ASSERT_TRUE(testsupport::runUntil([&] { return list->model()->rowCount() == 1; }));
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::DisplayRole).toString(), name);
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center() + QPoint(80, 0));
    chooser->doSave();
}
