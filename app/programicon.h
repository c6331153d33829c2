#pragma once

#include <QIcon>

// The open book of the splash, at the sizes drawn from desktop/orsavine.svg.
QIcon programIcon();
