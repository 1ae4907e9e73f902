// The cold-start benchmark's baseline: a bare Qt program that shows a window
// of the phone's size, says so on stderr, and runs until it is terminated.
#include <QApplication>
#include <QMainWindow>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(390, 844);
    window.show();
    std::fprintf(stderr, "bare window shown\n");
    std::fflush(stderr);
    return app.exec();
}
