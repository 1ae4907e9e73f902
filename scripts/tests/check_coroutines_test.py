#!/usr/bin/env python3
"""Runs scripts/check-coroutines over small sources: each case says whether the
coroutine in it uses its object after an await without a guard."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(__file__), "..", "check-coroutines")
HEADER = """
class Page : public QWidget {
public:
    QCoro::Task<void> load();
    static QCoro::Task<int> fetch(int id);
private:
    void render();
    int value_ = 0;
    std::shared_ptr<bool> alive_;
    ServiceLife life_;
    QCoro::Task<void> inlineLoad() { co_await fetch(1); value_ = 2; }
};
"""
CASES = [
    ("member written after the await", True,
     "QCoro::Task<void> Page::load() { const int v = co_await fetch(value_); value_ = v; }"),
    ("member function called after the await", True,
     "QCoro::Task<void> Page::load() { co_await fetch(1); render(); }"),
    ("this passed on after the await", True,
     "QCoro::Task<void> Page::load() { co_await fetch(1); connect(this, nullptr); }"),
    ("assignment from the await", True,
     "QCoro::Task<void> Page::load() { value_ = co_await fetch(1); }"),
    ("guard checked only before the second await", True,
     "QCoro::Task<void> Page::load() { QPointer<Page> self(this); co_await fetch(1);"
     " if (!self) co_return; render(); co_await fetch(2); render(); }"),
    ("guard after every await", False,
     "QCoro::Task<void> Page::load() { QPointer<Page> self(this); const int v = co_await fetch(value_);"
     " if (!self) co_return; value_ = v; co_await fetch(2); if (!self || v) { co_return; } render(); }"),
    ("use inside a block entered only while the page lives", False,
     "QCoro::Task<void> Page::load() { QPointer<Page> self(this); co_await fetch(1); if (self) render(); }"),
    ("use after that block", True,
     "QCoro::Task<void> Page::load() { QPointer<Page> self(this); co_await fetch(1); if (self) render(); value_ = 1; }"),
    ("member called in the operand of a second await", True,
     "QCoro::Task<void> Page::load() { co_await fetch(1); co_await fetch(value_); }"),
    ("locals and the operand of the await", False,
     "QCoro::Task<void> Page::load() { int value = 1; co_await fetch(value_); value = 2; }"),
    ("weak_ptr lock checked", False,
     "QCoro::Task<void> Page::load() { std::weak_ptr<Page> weak = weak_from_this(); co_await fetch(1);"
     " auto strong = weak.lock(); if (!strong) co_return; render(); }"),
    ("a shared alive flag checked", False,
     "QCoro::Task<void> Page::load() { auto alive = alive_; co_await fetch(1); if (!*alive) co_return; render(); }"),
    ("other cases of a switch", False,
     "QCoro::Task<void> Page::load() { switch (value_) { case 1: co_await fetch(1); break; default: render(); } }"),
    ("after a switch with an await", True,
     "QCoro::Task<void> Page::load() { switch (value_) { case 1: co_await fetch(1); break; default: break; } render(); }"),
    ("the other branch of an if", False,
     "QCoro::Task<void> Page::load() { if (value_) { co_await fetch(1); co_return; } else { render(); } render(); }"),
    ("a call that throws when the flag is down", False,
     "QCoro::Task<void> Page::load() { auto alive = alive_; co_await fetch(1); stillOpen(alive); render(); }"),
    ("a life watch checked after every await", False,
     "QCoro::Task<void> Page::load() { const ServiceLife::Watch alive = life_.watch(); co_await fetch(1);"
     " alive.check(); render(); for (;;) { co_await fetch(2); alive.check(); value_ = 1; } }"),
    ("a life watch checked only after the first await", True,
     "QCoro::Task<void> Page::load() { const ServiceLife::Watch alive = life_.watch(); co_await fetch(1);"
     " alive.check(); render(); co_await fetch(2); render(); }"),
    ("a life watch tested to end quietly", False,
     "QCoro::Task<void> Page::load() { const ServiceLife::Watch alive = life_.watch(); co_await fetch(1);"
     " if (!alive) co_return; render(); }"),
    ("check() on a local that watches nothing", True,
     "QCoro::Task<void> Page::load() { const Reply reply = start(); co_await fetch(1); reply.check(); render(); }"),
    ("a member handed to co_return, which the task moves from", True,
     "QCoro::Task<int> Page::load() { co_return value_; }"),
    ("a member handed to co_return through the guard", True,
     "QCoro::Task<int> Page::load() { QPointer<Page> self(this); co_await fetch(1); if (!self) co_return 0;"
     " co_return self->value_; }"),
    ("a member's value handed to co_return", True,
     "QCoro::Task<int> Page::load() { if (value_) co_return *alive_; co_return 0; }"),
    ("a pointer into the object handed to co_return", True,
     "QCoro::Task<int> Page::load() { Item* item = find(1); co_return *item; }"),
    ("a copy of a member, a local or a const member function's member", False,
     "QCoro::Task<int> Page::load() { int value = value_; co_return value; }\n"
     "QCoro::Task<int> Page::load() const { co_return value_; }\n"
     "QCoro::Task<int> Page::load() { co_return int(value_); }\\n"
     "QCoro::Task<int> Page::load() { std::optional<int> got = co_await fetch(1); co_return *got; }"),
    ("suppressed use", False,
     "QCoro::Task<void> Page::load() { co_await fetch(1);\n render(); // coroutine-check: allow (test)\n }"),
]


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        header = os.path.join(folder, "Page.h")
        with open(header, "w") as f:
            f.write(HEADER)
        result = subprocess.run([sys.executable, CHECK, header], capture_output=True, text=True)
        if "Page::inlineLoad" not in result.stdout:
            print("inline coroutine in a class body not found:", result.stdout)
            failures += 1
        for name, flagged, source in CASES:
            path = os.path.join(folder, "Page.cpp")
            with open(path, "w") as f:
                f.write(source + "\n")
            result = subprocess.run([sys.executable, CHECK, path], capture_output=True, text=True)
            found = "Page::load" in result.stdout
            if found != flagged or result.returncode != (1 if flagged else 0):
                print(f"{name}: expected {'a finding' if flagged else 'none'}, got: {result.stdout.strip()!r}")
                failures += 1
    print(f"{len(CASES) + 1 - failures} of {len(CASES) + 1} cases pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
