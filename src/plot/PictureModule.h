#pragma once

#include "plot/PictureDrawer.h"

#include <QCoreApplication>

#include <memory>

// The pictures as a module (talvo-lcr-plot.so beside the program's libraries, with Qt Widgets
// and QCustomPlot): the command-line tool loads it only for a run that asks for a picture.
namespace PictureModule {

// The module's file: ../lib/.../talvo-lcr/modules/talvo-lcr-plot.so from the program's folder.
QString path(const char *argv0);
// The application that drawing needs (a widget application; the caller chooses the platform).
// Null with *error saying what is missing when the module cannot be loaded. `argc` must outlive
// the application.
std::unique_ptr<QCoreApplication> createApplication(int &argc, char **argv, QString *error);
// The drawer of the module loaded by createApplication (null before).
PictureDrawer *drawer();

} // namespace PictureModule

// What the module gives: talvo_lcr_create_picture_application, a new widget application, and
// talvo_lcr_picture_drawer, its drawer (the module's own, never deleted).
using CreatePictureApplication = QCoreApplication *(int &argc, char **argv);
using GetPictureDrawer = PictureDrawer *();
