#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "usage: talvo-lcr-cli COMMAND [options]\n");
    return 1;
}
