#!/usr/bin/env python3
"""Runs scripts/check-texts over small sources and data tables: each case says
whether it holds a user text outside the catalogues."""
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
TABLE_CASES = [
    ("a table's Chinese text", True, '{"tabs": [{"label": "钱包", "icon": "home"}]}'),
    ("a Japanese text in a list", True, '["キャンセル"]'),
    ("a Chinese key", True, '{"确定": 1}'),
    ("a table of catalogue keys", False, '{"tabs": [{"label": "wallet.tabs.home", "icon": "home"}]}'),
    ("a log line", False, '{"guardLog": "【好友列表】跳过请求"}'),
    ("a table marked as not user texts", False,
     '{"text-check": "allow (stored in the database)", "preview": {"image": "[图片]"}}'),
    ("a marked item covers itself only", True,
     '[{"text-check": "allow (what the server matches)", "name": "未登录"}, {"name": "确定"}]'),
    ("a mark without its reason", True, '{"text-check": "yes", "name": "确定"}'),
    ("not JSON", True, '{"name": '),
]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        cases = [(name, expected, "Case.cpp", "void f()\n{\n" + source + "\n}\n") for name, expected, source in CASES]
        cases += [(name, expected, "table.json", table) for name, expected, table in TABLE_CASES]
        for name, expected, file_name, text in cases:
            path = os.path.join(folder, file_name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            result = subprocess.run([sys.executable, CHECK, path], capture_output=True, text=True)
            found = result.returncode != 0
            if found != expected:
                failures.append(f"{name}: expected {'a finding' if expected else 'none'}, got:\n{result.stdout}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
