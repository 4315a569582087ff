// Draws Velmora's artwork into a folder: chart.gif, velmora.ico and the
// PNGs of the icon at 16, 32, 48, 64, 128 and 256 pixels.
//   generate_artwork OUTPUT_DIR

#include "chart.h"
#include "gif_writer.h"
#include "icon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

// Returns 2 for wrong usage and 1 at the first failure, leaving the files written until then in
// place.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_artwork OUTPUT_DIR\n");
        return 2;
    }
    // Has to come before the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Hides the folder argument from Qt. The application keeps a reference to this variable, so it
    // must live as long as app.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv); // fonts need a GUI application
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    using namespace velmora::artwork;
    // toPalette is required here, since writeGif refuses anything but an indexed image.
    if (!writeGif(toPalette(drawChart()), out.filePath(QStringLiteral("chart.gif")))) {
        std::fprintf(stderr, "cannot write chart.gif\n");
        return 1;
    }
    QFile ico(out.filePath(QStringLiteral("velmora.ico")));
    if (!ico.open(QIODevice::WriteOnly) || ico.write(iconFile()) < 0) {
        std::fprintf(stderr, "cannot write velmora.ico\n");
        return 1;
    }
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        if (!drawIcon(size).save(out.filePath(QStringLiteral("velmora-%1.png").arg(size)))) {
            std::fprintf(stderr, "cannot write the %d pixel PNG\n", size);
            return 1;
        }
    }
    return 0;
}
