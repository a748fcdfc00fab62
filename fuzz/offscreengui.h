// The start of a fuzz target that decodes or draws pictures: Qt's image and painting code needs
// a GUI application, on the offscreen platform so that no display is needed. Included by one
// source file of each such target.
#pragma once

#include <QGuiApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication application(*argc, *argv);
    return 0;
}
