#pragma once

#include "screens/kit/qt_navigator.h"

// The window class of every screen code that a model opens through the Navigator.
QHash<QString, QtNavigator::Factory> screenTable();
