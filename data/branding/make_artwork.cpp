// telvanta-artwork DIR: draws the program's splash picture and icon into DIR.

#include "app/artwork.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: telvanta-artwork DIR\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parents, and it succeeds when DIR already exists.
    if (!QDir().mkpath(dir.path()))
        return 1;
    // Because of &&, the icon is not drawn when the splash picture cannot be saved.
    const bool ok = telvanta::app::drawSplash().save(dir.filePath(u"splash.png"_s))
                    && telvanta::app::drawIcon(64).save(dir.filePath(u"telvanta.png"_s));
    return ok ? 0 : 1;
}
