// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"

// Reads the system's local date afresh at each call.
class QtClock : public Clock
{
public:
    QDate today() const override { return QDate::currentDate(); }
};
