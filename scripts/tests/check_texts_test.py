#!/usr/bin/env python3
"""Runs scripts/check-texts over small sources: each case says whether the
source writes a user text into the code instead of reading a catalogue."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(__file__), "..", "check-texts")
CASES = [
    ("a label's Chinese text", True, 'label->setText(QStringLiteral("确定"));'),
    ("a Japanese text", True, 'button->setText(QStringLiteral("キャンセル"));'),
    ("a Korean text", True, 'button->setText(QStringLiteral("취소"));'),
    ("full-width punctuation only", True, 'label->setText(QStringLiteral("！"));'),
    ("a text after a log call in the same line", True, 'Log::info(QStringLiteral("x")); label->setText("确定");'),
    ("a log line", False, 'Log::info(QStringLiteral("连接成功: %1").arg(id));'),
    ("a log line over several lines", False, 'Log::warn(kTag\n    + QStringLiteral("加载失败: ")\n    + error);'),
    ("a log tag", False, 'const QString kTag = QStringLiteral("【商城】");'),
    ("a comment", False, '// 确定\n/* 取消 */ int x = 0;'),
    ("a catalogue key of the wallet", False, 'label->setText(i18nIn(this, QStringLiteral("取消")));'),
    ("a catalogue key through the kit", False, 'label->setText(walletI18n(QStringLiteral("取消")));'),
    ("a peer's text marked on its line", False,
     'if (body == QStringLiteral("[图片]")) // text-check: allow (what peers send)\n    return;'),
    ("a peer's text marked on the line above", False,
     '// text-check: allow (the server matches this text)\nconst QString k = QStringLiteral("未登录");'),
    ("a mark reaches one line only", True,
     '// text-check: allow (the server matches this text)\nint x = 0;\nlabel->setText(QStringLiteral("确定"));'),
    ("plain ASCII", False, 'label->setText(QStringLiteral("OK"));'),
]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for name, expected, source in CASES:
            path = os.path.join(folder, "Case.cpp")
            with open(path, "w", encoding="utf-8") as f:
                f.write("void f()\n{\n" + source + "\n}\n")
            result = subprocess.run([sys.executable, CHECK, path], capture_output=True, text=True)
            found = result.returncode != 0
            if found != expected:
                failures.append(f"{name}: expected {'a finding' if expected else 'none'}, got:\n{result.stdout}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
