#include "platform/pictures/thumbnails.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gmock/gmock.h>

// Every test program runs with a real QApplication on the offscreen platform, and with a
// cache folder of its own: pictures shown by a test never leave thumbnails in the real home.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    const QTemporaryDir cache;
    if (!cache.isValid())
        return 1;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    tk::thumbnails::waitForStores();
    return result;
}
